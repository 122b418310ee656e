// A file written under a unique temporary name beside its target and moved
// over the target only when complete, so a failed save never touches an
// existing file and leaves nothing behind for a new one.
#pragma once

#include <string>

class TAtomicFile {
 public:
  // Makes the temporary file; raises EStreamError when it cannot. A target
  // that is a symbolic link is resolved: the file it points to is replaced.
  explicit TAtomicFile(const std::string& target);
  // Removes the temporary file unless it was committed.
  ~TAtomicFile();
  TAtomicFile(const TAtomicFile&) = delete;
  TAtomicFile& operator=(const TAtomicFile&) = delete;

  // Where to write the contents.
  const std::string& TempName() const { return fTemp; }
  // Moves the finished file over the target; raises EStreamError on failure.
  void Commit();

 private:
  std::string fTarget, fTemp;
};
