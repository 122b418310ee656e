/*
 * Picks the folders the album windows start in, falling back to the home folder when the pictures
 * location is empty or missing.
 */
#include "albums/album_folders.h"

#include <QDir>
#include <QStandardPaths>

QString PicturesFolder() {
  const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  return pictures.isEmpty() ? QDir::homePath() : pictures;
}

QString StartFolder() {
  const QString pictures = PicturesFolder();
  return QDir(pictures).exists() ? pictures : QDir::homePath();
}
