// The two panes the file dialogs add beside their file list: the preview of
// the selected file in a sunken frame, with a progress clock while it is
// being made, and the lines of information about the file.
#pragma once

#include <QColor>
#include <QStringList>
#include <QWidget>

#include "view/paint_thread.h"

class TPreviewPane : public QWidget {
  Q_OBJECT
 public:
  explicit TPreviewPane(QWidget* parent = nullptr);

  // The preview shown (none: an empty pane). Ends the progress clock.
  void SetPreview(TPixelGraphicPtr preview);
  const TPixelGraphic* Preview() const { return fPreview.get(); }
  // The clock in the middle of the pane until the preview arrives.
  void ShowProgress(int step, int percent, const QColor& lineColor, const QColor& backColor);
  bool ClockShown() const { return fClock; }
  // The pane less its frame: where the preview goes.
  QRect Inside() const { return rect().adjusted(2, 2, -2, -2); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TPixelGraphicPtr fPreview;
  bool fClock = false;
  int fStep = 1, fPercent = 0;
  QColor fClockLine, fClockBack;
};

class TInfoPane : public QWidget {
  Q_OBJECT
 public:
  explicit TInfoPane(QWidget* parent = nullptr);
  // Lines spread evenly down the pane; none leaves it empty.
  void SetLines(const QStringList& lines);
  const QStringList& Lines() const { return fLines; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QStringList fLines;
};
