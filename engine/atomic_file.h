// A file written beside its target and put in the target's place only when
// complete, so a failed save never touches an existing file and leaves
// nothing behind for a new one.
//
// Where the file system allows it the contents go into a file without a name
// (O_TMPFILE) that is linked into the folder on Commit: a run that is killed
// leaves nothing behind. Elsewhere a hidden ".name.XXXXXX" file beside the
// target takes its place. The process umask is never touched: a new file gets
// the usual 0666 less the umask from the kernel, a replaced file keeps its
// permissions.
#pragma once

#include <functional>
#include <string>

class TStream;

class TAtomicFile {
 public:
  // Makes the temporary file; raises EStreamError naming the target when it
  // cannot, or when the target exists and may not be written. A target that
  // is a symbolic link is resolved: the file it points to is replaced, the
  // link stays.
  explicit TAtomicFile(const std::string& target);
  // Discards the temporary file unless it was committed.
  ~TAtomicFile();
  TAtomicFile(const TAtomicFile&) = delete;
  TAtomicFile& operator=(const TAtomicFile&) = delete;

  // A path that opens the temporary file for writing the contents. Close
  // what was opened on it before Commit.
  const std::string& TempName() const { return fTemp; }
  // Flushes the contents to the disk and moves the file into the target's
  // place; raises EStreamError naming the target on failure.
  void Commit();

 private:
  [[noreturn]] void Fail(int error) const;
  void LinkNameless();
  // Closes and removes the temporary file.
  void Discard();

  std::string fShownName;  // the target as the caller named it, for messages
  std::string fTarget;     // the file that is replaced (links resolved)
  std::string fTemp;
  int fFd = -1;          // the temporary file
  bool fNamed = false;   // the temporary file has a name in the folder
  bool fKeepMode = false;
  unsigned fMode = 0;    // permissions of the replaced file
};

// Writes a whole file through a TAtomicFile: `write` fills the stream, then
// the file takes the target's place. Nothing changes when `write` raises.
void WriteFileAtomically(const std::string& fileName, const std::function<void(TStream&)>& write);
