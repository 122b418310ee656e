// TfrmGIFTrans, "GIF Transparency Selector": the caller puts a copy of its
// picture into the view and shows the dialog; while the mouse moves over the
// picture the colour under it (the palette colour for palette pictures) is
// the picked colour, shown as R=, G=, B= in the status bar. A click on the
// picture closes the dialog. The picked colour stays between uses.
#pragma once

#include <QDialog>

#include "engine/pg_types.h"

class TPGImage;
class TStatusPanels;

class TfrmGIFTrans : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmGIFTrans(QWidget* parent = nullptr);

  TPGImage* PGImage1() const { return fView; }
  TStatusPanels* StatusBar1() const { return fStatus; }
  TRGB PickedColor() const { return fPicked; }
  // The picture colour at picture-box point (x, y) becomes the picked one.
  void PickAt(int x, int y);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TPGImage* fView;
  TStatusPanels* fStatus;
  TRGB fPicked = 0;
};
