// Decisions about names that the file commands share: which typed names a
// file or folder may take, and free names for files made beside others.
#pragma once

#include <QString>
#include <functional>

// True for a name that names one entry of a folder: not empty, no "/", no
// NUL, and neither "." nor "..". Other characters (blanks, quotes, ";") are
// part of a name like any letter.
bool IsValidNewName(const QString& name);

// The n-th candidate for `name` (n from 1): the name itself, then
// "stem (2).ext", "stem (3).ext", ... A leading dot does not start an
// extension (".profile" gives ".profile (2)").
QString NumberedName(const QString& name, int n);

// The first NumberedName of `name` (up to `limit` tries) for which `taken`
// is false; "" when every try is taken.
QString FreeName(const QString& name, const std::function<bool(const QString&)>& taken, int limit = 10000);

// The file name of a path (after its last "/").
QString FileNameOf(const QString& path);
// The folder of a path (before its last "/"; "/" for a file at the root).
QString FolderOf(const QString& path);
