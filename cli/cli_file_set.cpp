/*
 * Identifies each file by the device and inode pair that stat reports, so TCliFileSet compares
 * names by the file they reach. Standard input is added only when it is a regular file, and Holds
 * never matches "-".
 */
#include "cli_file_set.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

bool Identify(const std::string& path, std::pair<unsigned long long, unsigned long long>& id) {
  struct stat st;
  if ((path == "-" ? fstat(STDIN_FILENO, &st) : stat(path.c_str(), &st)) != 0) return false;
  if (path == "-" && !S_ISREG(st.st_mode)) return false;
  id = {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino)};
  return true;
}

}  // namespace

void TCliFileSet::Add(const std::string& path) {
  std::pair<unsigned long long, unsigned long long> id;
  if (Identify(path, id)) fFiles.insert(id);
}

bool TCliFileSet::Holds(const std::string& path) const {
  std::pair<unsigned long long, unsigned long long> id;
  return path != "-" && Identify(path, id) && fFiles.count(id) > 0;
}
