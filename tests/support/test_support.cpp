/*
 * Finds the public image suites, reads their manifest, makes temporary folders and runs outside
 * programs. TestImagesDir prefers VISTAMO_TEST_IMAGES over the built-in directory. HaveTestImages
 * and Manifest both look for MANIFEST.tsv there. RunCommand forks and execs argv with no shell. It
 * sends standard output through a pipe and, when asked, standard error into an unlinked temporary
 * file. It returns the child's exit status, or -1.
 */
#include "support/test_support.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

namespace vt {

std::filesystem::path ManifestEntry::FullPath() const { return TestImagesDir() / suite / path; }

std::filesystem::path TestImagesDir() {
  // The environment is read on every call. Manifest, though, keeps whatever the first call found.
  if (const char* env = std::getenv("VISTAMO_TEST_IMAGES")) return env;
  return VISTAMO_TEST_DATA_DIR;
}

bool HaveTestImages() { return std::filesystem::exists(TestImagesDir() / "MANIFEST.tsv"); }

const std::vector<ManifestEntry>& Manifest() {
  // The static is filled once, on the first call, and C++ makes that first initialisation
  // thread-safe. A missing manifest gives an empty list.
  static const std::vector<ManifestEntry> entries = [] {
    std::vector<ManifestEntry> out;
    std::ifstream in(TestImagesDir() / "MANIFEST.tsv");
    std::string line;
    bool header = true;
    while (std::getline(in, line)) {
      // The first line is the column header.
      if (header) {
        header = false;
        continue;
      }
      std::vector<std::string> f;
      std::stringstream ss(line);
      std::string field;
      while (std::getline(ss, field, '\t')) f.push_back(field);
      // Lines with fewer than five tab-separated fields are skipped. A sixth field is the note,
      // and further fields are ignored.
      if (f.size() < 5) continue;
      ManifestEntry e;
      e.suite = f[0];
      e.path = f[1];
      e.format = f[2];
      // atoll gives 0 for a size field that is not a number.
      e.size = std::atoll(f[3].c_str());
      e.expected = f[4];
      if (f.size() > 5) e.note = f[5];
      out.push_back(std::move(e));
    }
    return out;
  }();
  return entries;
}

TempDir::TempDir() {
  std::random_device rd;
  for (;;) {
    // create_directory returns false when the name already exists, so the loop tries another
    // random number. Other filesystem errors throw.
    fPath = std::filesystem::temp_directory_path() / ("vistamo-test-" + std::to_string(rd()));
    if (std::filesystem::create_directory(fPath)) break;
  }
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload keeps the destructor from throwing when removal fails.
  std::filesystem::remove_all(fPath, ec);
}

int RunCommand(const std::vector<std::string>& argv, std::string* output) { return RunCommand(argv, output, nullptr); }

int RunCommand(const std::vector<std::string>& argv, std::string* output, std::string* errors) {
  // Standard error goes to an unlinked temporary file, so neither stream can
  // block the other.
  int errFd = -1;
  if (errors) {
    char name[] = "/tmp/vistamo-stderr-XXXXXX";
    // The file is unlinked at once. It lives only through errFd and disappears when that is
    // closed.
    errFd = mkstemp(name);
    if (errFd < 0) return -1;
    unlink(name);
  }
  int pipefd[2];
  if (pipe(pipefd) != 0) return -1;
  const pid_t pid = fork();
  if (pid < 0) return -1;
  // The child redirects its streams and closes both pipe ends before exec. If exec fails, it exits
  // with 127, so the caller sees a nonzero status.
  if (pid == 0) {
    if (errFd >= 0) dup2(errFd, STDERR_FILENO);
    dup2(pipefd[1], STDOUT_FILENO);
    close(pipefd[0]);
    close(pipefd[1]);
    std::vector<char*> args;
    // execvp takes non-const pointers. The strings stay alive until exec replaces the process.
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  // The parent must close its write end, or read would never see end of file.
  close(pipefd[1]);
  std::string out;
  char buf[65536];
  ssize_t n;
  while ((n = read(pipefd[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
  close(pipefd[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (output) *output = std::move(out);
  if (errors) {
    errors->clear();
    // The child's writes moved the shared file offset, so the file is rewound before standard
    // error is read back.
    lseek(errFd, 0, SEEK_SET);
    while ((n = read(errFd, buf, sizeof buf)) > 0) errors->append(buf, static_cast<std::size_t>(n));
    close(errFd);
  }
  // A child ended by a signal reports -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool HaveProgram(const std::string& name) {
  // The name is passed as $0, so it needs no quoting inside the script. command -v exits with 0
  // only when the name resolves.
  return RunCommand({"sh", "-c", "command -v \"$0\" >/dev/null 2>&1", name}) == 0;
}

}  // namespace vt
