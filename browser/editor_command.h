// The external editor's command as the preferences keep it: a program and
// its own arguments in one text. A program path holding blanks stays one
// program, whether "Locate" wrote it or a user typed it.
#pragma once

#include <QString>
#include <QStringList>

// The text "Locate" puts in a type's editor box for the program at `path`:
// the path as it is, or in double quotes when it holds blanks or quotes (a
// quote inside written as three, as the command is split).
QString EditorCommandForProgram(const QString& path);

// The program and its own arguments of an editor command. A text that names
// an executable file as a whole is that program alone; any other text is
// split into words at blanks, double quotes grouping. Empty for an empty
// command or one that starts with a blank.
QStringList EditorCommandParts(const QString& command);
