// "View Image" of the thumbnail explorer: one picture in a small window
// that stays on top; the window frees itself when closed.
#pragma once

#include <QWidget>

class TPGImage;

class TfrmThumbVis : public QWidget {
  Q_OBJECT
 public:
  explicit TfrmThumbVis(QWidget* owner);
  // Loads the picture at `path`, sizes the window to it and shows it.
  // False (and the window is not shown) when the picture cannot be read.
  bool ShowPicture(const QString& path);
  TPGImage* PGImage1 = nullptr;
};
