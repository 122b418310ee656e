// File-type filters and file names of the open and save dialogs as plain
// functions. A filter is in the engine's form: pairs of display text and
// patterns separated by "|" ("BMP - Bitmap|*.bmp|PNG - ...|*.png|"), the
// patterns of one entry joined by "; "; entries are counted from 1.
#pragma once

#include <QString>
#include <QStringList>

// The entries as QFileDialog name filters, "text (*.a *.b)". "*.*" becomes
// "*", so every file shows, with or without a dot in its name.
QStringList NameFilters(const QString& filter);
// The entry a dialog's selected name filter stands for, whether the dialog
// reports it whole ("text (*.a)") or by its text alone; 0 when none.
int FilterIndexOf(const QString& filter, const QString& selectedNameFilter);
// The extension of entry `index` (from its first pattern "*.ext"); empty
// when the entry does not exist or names no single extension.
QString FilterExtension(const QString& filter, int index);
// The first entry whose extension is the extension of `fileName` (ignoring
// case); 0 when the name has none or no entry matches.
int FilterIndexForName(const QString& filter, const QString& fileName);

// The name for the name box after the save dialog's type changed to one with
// `extension`: the name with its extension replaced (or added), without its
// folder when that is the current one. Empty (leave the box alone) when the
// path is a folder or the type has no extension.
QString NameForNewType(const QString& path, bool isFolder, const QString& currentFolder, const QString& extension);
// `name` with "." and `extension` added when its file name has no extension.
QString WithDefaultExtension(const QString& name, const QString& extension);
