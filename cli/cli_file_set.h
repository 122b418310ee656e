// Files known by device and inode, so that every name of one file (a link,
// "./a.png" beside "a.png") counts as that file. Outputs are checked against
// the inputs with it before any work: a run never writes over what it reads.
#pragma once

#include <set>
#include <string>
#include <utility>

class TCliFileSet {
 public:
  // Adds the file `path` names, links followed ("-": standard input, when
  // it is a file). A name that does not exist adds nothing.
  void Add(const std::string& path);
  // True when `path` names a file of the set.
  bool Holds(const std::string& path) const;

 private:
  std::set<std::pair<unsigned long long, unsigned long long>> fFiles;  // device, inode
};
