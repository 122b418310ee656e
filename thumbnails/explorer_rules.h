// Decisions of the thumbnail explorer, as plain functions.
#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

// The view styles of the explorer's list.
enum class TExplorerView { List, Details, Thumbnails };

// Thumbnails are made (again) when that view is shown for a folder other
// than the one whose cells the list holds.
bool NeedsThumbnails(TExplorerView view, const QString& folder, const QString& currentThumbFolder);

// "Save Thumbnail" choices: the size captions ("64 X 64" ...) and the
// format captions, each format with its file extension.
QStringList ThumbnailSizeCaptions();
QStringList ThumbnailFormatCaptions();
// The number before the first blank of a size caption (0 when none).
int ThumbnailSizeOf(const QString& caption);
// The lower-cased first three letters of a format caption ("jpg").
QString ThumbnailExtensionOf(const QString& caption);

// The client size of a picture's view window, whose client area may take up
// to `room` (the screen's free area less the window's frame): the picture
// + 4 when that fits, else the picture shrunk into the room keeping its
// shape (never thinner than a pixel), + 4.
QSize ViewWindowClientSize(QSize picture, QSize room);

// What happens to one thumbnail file before a save run.
enum class TThumbTarget { Write, SameAsSource, Exists };
// `target` is the thumbnail's path, `source` the picture's: never the
// source itself (the same file by any name), and an existing other file is
// asked about first.
TThumbTarget ClassifyThumbTarget(const QString& source, const QString& target);
