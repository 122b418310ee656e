// The command text one Vistamo hands to the one already running, as the
// shell's association writes it: [Open("path")], several commands possibly
// in one line ("[Open("a")][Open("b")]").
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The commands in `lines`: in each line, every "][" ends a command (cut
// after its "]" and trimmed) and starts the next; the rest of the line is the
// last command, as it is.
QStringList SplitMacroCommands(const QStringList& lines);

// The path of an open command, [Open("path")] with blanks around allowed;
// "" for anything else. The path runs from the first quote to the quote
// before ")]", so a name holding quotes stays whole; the escapes
// OpenCommandText writes are undone.
QString PathOfOpenCommand(const QString& command);

// The open command for `path`, as bytes: the name's own bytes inside, with
// "%", "[", "]", CR, LF and NUL written as %25, %5B, %5D, %0D, %0A, %00, so
// no file name ("shot[1][2].jpg", a line break) can split or end a command.
QByteArray OpenCommandText(const QString& path);

// The lines of a received message (bytes decoded as file names, CR LF or LF).
QStringList MacroLinesOf(const QByteArray& message);
