// The atomic file every save goes through: nothing left behind by a save
// that dies half way, errors that name the file the user chose, permissions
// of new and replaced files.
#include <gtest/gtest.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "PGraphic.h"
#include "atomic_file.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

std::size_t FilesIn(const fs::path& dir) {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

// Runs `body` in a child process that first becomes the user "nobody" when
// it runs as root (whom permissions do not bind); returns what `body` gave.
std::string Unprivileged(const std::function<std::string()>& body) {
  int fds[2];
  if (pipe(fds) != 0) return "pipe failed";
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    std::string result;
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
      result = "could not become nobody";
    else
      result = body();
    if (write(fds[1], result.data(), result.size()) < 0) _exit(2);
    _exit(0);
  }
  close(fds[1]);
  std::string out;
  char buffer[256];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<std::size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return out;
}

std::string SaveError(const std::string& file) {
  TPixelGraphic g;
  g.SetSize(4, 4, cr24Bit);
  try {
    g.SaveToFile(file);
  } catch (const EStreamError& e) {
    return e.what();
  }
  return "saved";
}

}  // namespace

// A save that dies after writing most of the file leaves no file behind
// (the temporary file has no name until it is complete).
TEST(AtomicFile, ASaveThatDiesLeavesNothingBehind) {
  vt::TempDir dir;
  const pid_t pid = fork();
  if (pid == 0) {
    TAtomicFile file(dir.File("big.bmp"));
    TFileStream stream(file.TempName(), TFileMode::Create);
    stream.WriteString(std::string(1 << 20, 'x'));
    stream.Flush();
    _exit(7);  // dies here, with the file open: no destructor runs
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7) << "the save did not get as far as writing";
  EXPECT_EQ(FilesIn(dir.Path()), 0u);
}

// Refusals name the file the user chose, never the temporary one.
TEST(AtomicFile, ErrorsNameTheTarget) {
  vt::TempDir dir;
  fs::permissions(dir.Path(), fs::perms::all);
  const std::string readOnlyFile = dir.File("locked.bmp");
  {
    TFileStream s(readOnlyFile, TFileMode::Create);
    s.WriteString("the user's file");
  }
  fs::permissions(readOnlyFile, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::create_directory(dir.File("closed"));
  fs::permissions(dir.File("closed"), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                          fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  const std::string inClosedFolder = dir.File("closed/new.bmp");
  const std::string missingFolder = dir.File("none/new.bmp");

  EXPECT_EQ(Unprivileged([&] { return SaveError(readOnlyFile); }),
            "Cannot create file \"" + readOnlyFile + "\". Permission denied");
  EXPECT_EQ(Unprivileged([&] { return SaveError(inClosedFolder); }),
            "Cannot create file \"" + inClosedFolder + "\". Permission denied");
  EXPECT_EQ(SaveError(missingFolder), "Cannot create file \"" + missingFolder + "\". No such file or directory");
  TFileStream s(readOnlyFile, TFileMode::OpenRead);
  EXPECT_EQ(s.Size(), 15) << "the read-only file is untouched";
  EXPECT_EQ(FilesIn(dir.Path()), 2u);
}

// A new file gets 0666 less the umask, which stays as it was; a replaced
// private file stays private.
TEST(AtomicFile, PermissionsOfNewAndReplacedFiles) {
  vt::TempDir dir;
  const mode_t saved = umask(027);
  TPixelGraphic g;
  g.SetSize(2, 2, cr24Bit);
  g.SaveToFile(dir.File("new.bmp"));
  EXPECT_EQ(umask(saved), 027u);
  EXPECT_EQ(fs::status(dir.File("new.bmp")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

  fs::permissions(dir.File("new.bmp"), fs::perms::owner_read | fs::perms::owner_write);
  g.SaveToFile(dir.File("new.bmp"));
  EXPECT_EQ(fs::status(dir.File("new.bmp")).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(FilesIn(dir.Path()), 1u);
}
