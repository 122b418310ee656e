// The Frame Setup values of printed albums, stored as text under the
// program's settings key, and the small dialog that edits them.
#pragma once

#include <QDialog>

#include "albums/album_print.h"

class QSpinBox;
class QCheckBox;
class QButtonGroup;

struct TFrameSetup {
  int cols = 2, rows = 3, border = 100, caption = 0, quality = 1;
  bool frames = false;
};

// The stored values, each held to its range (defaults when absent).
TFrameSetup ReadFrameSetup();
void WriteFrameSetup(const TFrameSetup& setup);

class TfAPrefs : public QDialog {
  Q_OBJECT
 public:
  explicit TfAPrefs(QWidget* parent = nullptr);
  void SetValues(const TFrameSetup& setup);
  TFrameSetup Values() const;

 private:
  QSpinBox* fCols;
  QSpinBox* fRows;
  QSpinBox* fBorder;
  QButtonGroup* fCaption;
  QButtonGroup* fQuality;
  QCheckBox* fFrames;
};
