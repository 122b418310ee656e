// The bookmark file: one folder path per line, CR LF after each, in menu
// order, kept in the program's data folder. Paths are written with their own
// bytes (UTF-8 for ordinary names).
#pragma once

#include <QString>
#include <QStringList>

// "<data folder>/bookmrks.dat".
QString BookmarkFilePath();

// The folders of the file; empty when it is missing or unreadable. Empty
// lines are skipped.
QStringList ReadBookmarks(const QString& file);

// Writes the folders (replacing the file as a whole, never half); false on
// failure. The data folder is made when missing.
bool WriteBookmarks(const QString& file, const QStringList& folders);

// True when `folder` is in `list`. Folders are compared as the file system
// names them: letter case counts ("/pics" and "/PICS" are two folders), a
// trailing "/" or a "/./" does not.
bool IsBookmarked(const QStringList& list, const QString& folder);

// A line break in a folder's name would split its line in two.
bool CanBookmark(const QString& folder);
