// Incremental rename as plain functions: the numbered name of each line, the
// batch that renames the files one by one without ever replacing a file, and
// the undo of the last batch.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// Marks a line whose file could not be renamed.
inline const QString kRenameErrorMark = QStringLiteral("ERROR * ");

// `number` written with at least `width` digits, zeros in front ("001");
// a number with more digits is written in full.
QString FormatRenameNumber(qint64 number, int width);

// The first number and the width of the "Number" text: "0098" is 98 written
// with four digits. An empty text counts as "0".
void ParseRenameNumber(const QString& text, qint64* number, int* width);

// The new path of `path`: its folder, `base`, "_", the number and its
// extension (with the dot; none when the name has none).
QString IncrementalTarget(const QString& path, const QString& base, qint64 number, int width);

// One file that was renamed: the line it is on and both paths.
struct TRenameStep {
  int line = 0;
  QString from;
  QString to;
};

struct TRenameBatch {
  QStringList lines;               // the new path, or kRenameErrorMark + the old line
  std::vector<TRenameStep> done;   // the renames made, in order
};

// A base name the files may take: one that would put them into another
// folder ("/" in it) or holds a NUL is refused, as Rename refuses it.
bool IsValidRenameBase(const QString& base);

// Renames the file of each line in order, the number advancing for failed
// lines too. A name that is taken, also by a file a later line of the same
// batch still has to move away, fails that line: nothing is replaced. With a
// base that IsValidRenameBase refuses, every line fails and nothing moves.
TRenameBatch RenameBatch(const QStringList& lines, const QString& base, const QString& numberText);

// Renames the files of `done` back, last first, without replacing anything,
// and puts the old paths back into `lines`. Returns the number of files that
// could not be renamed back (they keep their new names and lines).
int UndoRenameBatch(const std::vector<TRenameStep>& done, QStringList* lines);
