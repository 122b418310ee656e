// "Image Properties": what the engine reads from a file's headers, its date
// and size, over a dark red to black gradient, with a small preview for
// files the engine recognises that are under 6,000 KB.
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class TPGImage;

// The gradient's red at column x of `width` columns: 140 at the left edge
// down to black (integer division).
int GradientRed(int x, int width);

// Files from this size on are not previewed (6,000 KB).
inline constexpr qint64 kPreviewSizeLimit = 6145024;

class TfrmFileProp : public QDialog {
  Q_OBJECT
 public:
  explicit TfrmFileProp(QWidget* parent = nullptr);

  // Fills every field for the file at `path` (the preview included).
  void SetFile(const QString& path);
  // SetFile and shows the dialog modally.
  void ShowFile(const QString& path);

  // The value shown for a caption ("FileName", "File Date", ..., "GraphicCount").
  QString Value(const QString& caption) const;

  TPGImage* Background = nullptr;
  TPGImage* Preview = nullptr;

 private:
  void SetValue(int row, const QString& text);
  QList<QLabel*> fValues;
};
