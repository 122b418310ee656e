// The atomic file every save goes through: nothing left behind by a save
// that dies half way, errors that name the file the user chose, permissions
// of new and replaced files, commits that never replace, links, batches, and
// the temporary files of saves that died.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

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

std::string Contents(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteContents(const std::string& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

std::vector<std::string> NamesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// While it lives, saves use named temporary files, as on a file system
// without O_TMPFILE.
class TNamedTemporaries {
 public:
  explicit TNamedTemporaries(bool on) : fOn(on) {
    if (fOn) setenv("VISTAMO_NO_O_TMPFILE", "1", 1);
  }
  ~TNamedTemporaries() {
    if (fOn) unsetenv("VISTAMO_NO_O_TMPFILE");
  }

 private:
  bool fOn;
};

// The atomic file's error number for what `body` raises; 0 when it raises nothing.
int AtomicError(const std::function<void()>& body) {
  try {
    body();
  } catch (const EAtomicFileError& e) {
    return e.Error();
  }
  return 0;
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

// A commit that may not replace fails when another program takes the name
// while the file is being written, with named and nameless temporary files
// alike; what took the name stays, and nothing is left behind.
TEST(AtomicFile, NeverReplacesWhatAppearsMeanwhile) {
  for (const bool named : {false, true}) {
    SCOPED_TRACE(named ? "named temporary file" : "nameless temporary file");
    const TNamedTemporaries mode(named);
    vt::TempDir dir;
    const std::string target = dir.File("out.png");
    TAtomicFile file(target, TAtomicReplace::Never);
    WriteContents(file.TempName(), "the save");
    WriteContents(target, "made meanwhile");
    EXPECT_EQ(AtomicError([&] { file.Commit(); }), EEXIST);
    EXPECT_EQ(Contents(target), "made meanwhile");
    EXPECT_EQ(NamesIn(dir.Path()), std::vector<std::string>{"out.png"});
  }
  // A name that is taken, by a file or by a link that leads nowhere, is refused at once.
  vt::TempDir dir;
  WriteContents(dir.File("taken.png"), "x");
  fs::create_symlink(dir.File("nowhere.png"), dir.File("link.png"));
  EXPECT_EQ(AtomicError([&] { TAtomicFile f(dir.File("taken.png"), TAtomicReplace::Never); }), EEXIST);
  EXPECT_EQ(AtomicError([&] { TAtomicFile f(dir.File("link.png"), TAtomicReplace::Never); }), EEXIST);
  EXPECT_TRUE(fs::is_symlink(dir.File("link.png")));
  EXPECT_FALSE(fs::exists(dir.File("nowhere.png")));
}

// A save through a symbolic link writes the file the link names, also when
// that file does not exist yet; the link stays a link.
TEST(AtomicFile, SavesThroughLinksKeepTheLinks) {
  vt::TempDir dir;
  fs::create_directory(dir.File("real"));
  WriteContents(dir.File("real/old.bmp"), "old");
  fs::create_symlink("real/old.bmp", dir.File("to-old.bmp"));
  fs::create_symlink("real/new.bmp", dir.File("dangling.bmp"));
  fs::create_symlink("dangling.bmp", dir.File("chain.bmp"));
  WriteFileAtomically(dir.File("to-old.bmp"), [](TStream& s) { s.WriteString("replaced"); });
  WriteFileAtomically(dir.File("chain.bmp"), [](TStream& s) { s.WriteString("new"); });
  for (const char* link : {"to-old.bmp", "dangling.bmp", "chain.bmp"}) EXPECT_TRUE(fs::is_symlink(dir.File(link))) << link;
  EXPECT_EQ(Contents(dir.File("real/old.bmp")), "replaced");
  EXPECT_EQ(Contents(dir.File("real/new.bmp")), "new");
  EXPECT_EQ(NamesIn(dir.File("real")), (std::vector<std::string>{"new.bmp", "old.bmp"}));
}

// A batch vouches at Finish for the files committed in it, and only for
// those that are still the files it committed: a caller that deletes a
// source for its copy must not delete it when the copy is gone.
TEST(AtomicFile, BatchVouchesOnlyForItsOwnFiles) {
  vt::TempDir dir;
  WriteContents(dir.File("replaced.bmp"), "old");
  TSyncBatch batch;
  const auto commit = [&](const std::string& name, const std::string& text) {
    TAtomicFile file(dir.File(name), TAtomicReplace::Allowed, &batch);
    WriteContents(file.TempName(), text);
    file.Commit();
  };
  commit("a.bmp", "a");
  commit("b.bmp", "b");
  commit("replaced.bmp", "new");
  EXPECT_TRUE(batch.Finish().empty());
  EXPECT_EQ(Contents(dir.File("a.bmp")), "a");
  EXPECT_EQ(Contents(dir.File("replaced.bmp")), "new");

  commit("kept.bmp", "kept");
  commit("gone.bmp", "gone");
  commit("swapped.bmp", "first");
  fs::remove(dir.File("gone.bmp"));
  fs::remove(dir.File("swapped.bmp"));
  WriteContents(dir.File("swapped.bmp"), "another file");
  const std::vector<TSyncBatch::TFailure> failures = batch.Finish();
  ASSERT_EQ(failures.size(), 2u);
  EXPECT_EQ(failures[0].file, dir.File("gone.bmp"));
  EXPECT_EQ(failures[1].file, dir.File("swapped.bmp"));
  EXPECT_TRUE(batch.Finish().empty()) << "a finished batch starts again empty";
}

// Where temporary files have names, they are recognisably ours, and the
// next save into a folder removes those of saves that died: old, this
// user's, and with their lock free. A live save's file, a young one and
// files of other names stay.
TEST(AtomicFile, TemporariesOfDeadSavesAreRemoved) {
  vt::TempDir dir;
  const auto make = [&](const std::string& name, bool old) {
    WriteContents(dir.File(name), std::string(1000, 'x'));
    if (!old) return;
    const timespec times[2] = {{std::time(nullptr) - 3600, 0}, {std::time(nullptr) - 3600, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, dir.File(name).c_str(), times, 0), 0);
  };
  make(".vistamo-tmp-DeadSave0001", true);
  make(".vistamo-tmp-YoungSave001", false);
  make(".vistamo-tmp-LiveSave0001", true);
  make(".vistamo-tmp-short", true);
  make(".photo.jpg.Ab12Cd", true);
  const int live = open(dir.File(".vistamo-tmp-LiveSave0001").c_str(), O_RDONLY);
  ASSERT_EQ(flock(live, LOCK_EX), 0);

  const TNamedTemporaries mode(true);
  TPixelGraphic g;
  g.SetSize(2, 2, cr24Bit);
  {
    TAtomicFile file(dir.File("new.bmp"));
    EXPECT_EQ(file.TempName().rfind(dir.File(".vistamo-tmp-"), 0), 0u) << file.TempName();
    EXPECT_EQ(fs::path(file.TempName()).filename().string().size(), 25u);
  }
  g.SaveToFile(dir.File("new.bmp"));
  close(live);
  EXPECT_EQ(NamesIn(dir.Path()), (std::vector<std::string>{".photo.jpg.Ab12Cd", ".vistamo-tmp-LiveSave0001",
                                                            ".vistamo-tmp-YoungSave001", ".vistamo-tmp-short",
                                                            "new.bmp"}));
}
