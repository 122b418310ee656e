// The one way the program writes a file: beside its target, flushed to the
// disk, and put in the target's place only when complete, so a failed save
// never touches an existing file and leaves nothing behind for a new one.
//
// Where the file system allows it the contents go into a file without a name
// (O_TMPFILE) that is linked into the folder on Commit: a run that is killed
// leaves nothing behind. Elsewhere a hidden ".vistamo-tmp-XXXXXXXXXXXX" file
// beside the target takes its place; it is locked while its save runs, and
// the next save into that folder removes those left by saves that died. The
// process umask is never touched: a new file gets the usual 0666 less the
// umask from the kernel, a replaced file keeps its permissions.
// VISTAMO_NO_O_TMPFILE in the environment asks for named temporary files
// everywhere (for tests, and for file systems whose nameless files fail).
//
// A commit either may replace what has the name, or never does: then the
// file is linked in (or renamed with RENAME_NOREPLACE), which fails as one
// step when the name was taken meanwhile, even by a file made a moment
// before.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "pg_stream.h"

// A failure of the atomic file; the text names the target, Error() is the
// system's error number (EEXIST: the name is taken and may not be replaced).
class EAtomicFileError : public EStreamError {
 public:
  EAtomicFileError(const std::string& text, int error) : EStreamError(text), fError(error) {}
  int Error() const { return fError; }

 private:
  int fError;
};

enum class TAtomicReplace {
  Allowed,  // an existing file is replaced in one step (through a symbolic link: the file it names)
  Never,    // a name that is taken, by anything, fails with EEXIST and stays as it was
};

// Commits that share a batch reach the disk together, at Finish: a thousand
// copies wait for the disk once instead of a thousand times. Until Finish a
// committed new file may not have reached the disk yet, so a caller deletes
// nothing that the batch's files stand in for before Finish has vouched for
// them. A file that replaces another is always flushed before it takes the
// name, batch or not, so an existing file is never lost. Thread-safe.
class TSyncBatch {
 public:
  struct TFailure {
    std::string file;  // the committed file, as its commit named it
    int error;
  };
  TSyncBatch() = default;
  // Finishes what is left, quietly.
  ~TSyncBatch();
  TSyncBatch(const TSyncBatch&) = delete;
  TSyncBatch& operator=(const TSyncBatch&) = delete;

  // Flushes every file committed since the last Finish, then the folders
  // that got them. Returns the files that are not known to be on the disk
  // (all of a folder's when the folder could not be flushed); empty when
  // all are.
  std::vector<TFailure> Finish();

 private:
  friend class TAtomicFile;
  struct TEntry {
    std::string file, shownName, folder;
    unsigned long long device, inode;
    bool flushed;  // the data went to the disk at its commit
  };
  void Add(TEntry entry);
  std::mutex fLock;
  std::vector<TEntry> fEntries;
};

class TAtomicFile {
 public:
  // Makes the temporary file; raises EAtomicFileError naming the target when
  // it cannot, when the target exists and may not be written, or (Never)
  // when the name is taken. With Allowed, a target that is a symbolic link,
  // dangling or not, is followed: the file it names is written, the link
  // stays. `batch` (may be null) defers the flush of a new file and of its
  // folder to the batch's Finish.
  explicit TAtomicFile(const std::string& target, TAtomicReplace replace = TAtomicReplace::Allowed,
                       TSyncBatch* batch = nullptr);
  // Discards the temporary file unless it was committed.
  ~TAtomicFile();
  TAtomicFile(const TAtomicFile&) = delete;
  TAtomicFile& operator=(const TAtomicFile&) = delete;

  // A path that opens the temporary file for writing the contents. Close
  // what was opened on it before Commit.
  const std::string& TempName() const { return fTemp; }
  // The temporary file itself, open for writing, for callers that write
  // with system calls; it stays the atomic file's to close.
  int Descriptor() const { return fFd; }
  // The permission bits the file gets on Commit (instead of those of a new
  // file or of the file it replaces).
  void SetPermissions(unsigned mode) { fMode = mode & 07777; }
  // Flushes the contents to the disk (or leaves that to the batch) and puts
  // the file in the target's place; raises EAtomicFileError naming the
  // target on failure (EEXIST: Never, and the name was taken meanwhile).
  void Commit();

 private:
  [[noreturn]] void Fail(int error) const;
  void Put();
  void Place();
  void LinkNameless();
  // Closes and removes the temporary file.
  void Discard();

  std::string fShownName;  // the target as the caller named it, for messages
  std::string fTarget;     // the name that is written (links resolved with Allowed)
  std::string fTemp;
  TAtomicReplace fReplace;
  TSyncBatch* fBatch;
  int fFd = -1;          // the temporary file
  bool fNamed = false;   // the temporary file has a name in the folder
  unsigned fMode = 0;    // permissions the file gets on Commit
};

// Writes a whole file through a TAtomicFile: `write` fills the stream, then
// the file takes the target's place. Nothing changes when `write` raises.
void WriteFileAtomically(const std::string& fileName, const std::function<void(TStream&)>& write,
                         TAtomicReplace replace = TAtomicReplace::Allowed);

// Renames `from` to `to` unless `to` exists, as one step where the file
// system allows it. Returns 0 or the errno of the failure (EEXIST when `to`
// exists).
int RenameWithoutReplacing(const std::string& from, const std::string& to);
