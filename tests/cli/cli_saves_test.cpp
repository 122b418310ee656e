// vistamo-cli's saves as other programs meet them: --no-clobber against a
// name taken during the encode, outputs that would be inputs, links, pipes
// without readers, saves killed half way, and file names that would steer
// the terminal or break JSON.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <thread>

#include "PGraphic.h"
#include "support/cli_run.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using TRun = vt::TCliRun;
const std::string& kCli = vt::kCliProgram;

TRun Cli(std::vector<std::string> args) { return vt::RunCli(std::move(args)); }

TRun Shell(const std::string& script) { return vt::RunCliShell(script); }

std::string Bytes(const std::string& file) { return vt::FileContents(file); }

std::vector<std::string> NamesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A 24-bit bitmap of noise, written byte by byte: it takes PNG a good part
// of a second to encode.
void WriteNoiseBitmap(const std::string& file, int side) {
  const std::uint32_t row = static_cast<std::uint32_t>(side) * 3, image = row * static_cast<std::uint32_t>(side);
  std::string bytes = "BM";
  const auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>(v >> (8 * i));
  };
  const auto u16 = [&](std::uint16_t v) { bytes += static_cast<char>(v), bytes += static_cast<char>(v >> 8); };
  u32(54 + image), u32(0), u32(54), u32(40), u32(side), u32(side), u16(1), u16(24);
  for (int i = 0; i < 6; ++i) u32(0);
  std::mt19937 random(5);
  for (std::uint32_t i = 0; i < image; ++i) bytes += static_cast<char>(random());
  std::ofstream(file, std::ios::binary) << bytes;
}

// vistamo-cli running in the background, standard error into a file.
class TBackgroundCli {
 public:
  TBackgroundCli(const std::vector<std::string>& args, const std::string& errFile, bool namedTemporaries = false)
      : fErrFile(errFile) {
    fPid = fork();
    if (fPid == 0) {
      const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(err, STDERR_FILENO);
      if (namedTemporaries) setenv("VISTAMO_NO_O_TMPFILE", "1", 1);
      std::vector<char*> argv = {const_cast<char*>(kCli.c_str())};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
  }
  ~TBackgroundCli() {
    if (fPid > 0) {
      kill(fPid, SIGKILL);
      Wait();
    }
  }

  // Waits until the program holds a temporary file in `folder` open (a
  // nameless one shows as "folder/#inode (deleted)"); its name, "" after 30 s.
  std::string WaitForTemporary(const std::string& folder) {
    const std::string dir = fs::canonical(folder).string() + "/";
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < until) {
      std::error_code ec;
      for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(fPid) + "/fd", ec)) {
        const std::string target = fs::read_symlink(fd.path(), ec).string();
        if (ec || target.rfind(dir, 0) != 0) continue;
        const std::string name = target.substr(dir.size());
        if (name.rfind("#", 0) == 0 || name.rfind(".vistamo-tmp-", 0) == 0) return name;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return "";
  }
  void Signal(int signal) { kill(fPid, signal); }
  // The exit status; -1 when a signal ended the program.
  int Wait() {
    int status = 0;
    if (fPid <= 0 || waitpid(fPid, &status, 0) != fPid) return -2;
    fPid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Errors() const { return Bytes(fErrFile); }

 private:
  std::string fErrFile;
  pid_t fPid = -1;
};

// vistamo-cli with standard output on `stdoutFd`; its status (-1: ended by
// a signal) and standard error.
TRun RunWithStdout(const std::vector<std::string>& args, int stdoutFd, const std::string& errFile) {
  const pid_t pid = fork();
  if (pid == 0) {
    const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(err, STDERR_FILENO);
    dup2(stdoutFd, STDOUT_FILENO);
    std::vector<char*> argv = {const_cast<char*>(kCli.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, "", Bytes(errFile)};
}

void MakeOld(const std::string& file) {
  const timespec times[2] = {{std::time(nullptr) - 3600, 0}, {std::time(nullptr) - 3600, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << file;
}

}  // namespace

// --no-clobber keeps a name that another vistamo-cli or another program
// takes while the encode runs (the first save is stopped right after making
// its temporary file), with nameless and named temporary files.
TEST(CliSaves, NoClobberKeepsANameTakenDuringTheEncode) {
  vt::TempDir dir;
  WriteNoiseBitmap(dir.File("big.bmp"), 1000);
  vt::WritePicture(dir.File("small.bmp"), 8, 8);
  for (const bool named : {false, true}) {
    for (const bool byCli : {true, false}) {
      SCOPED_TRACE(std::string(named ? "named" : "nameless") + (byCli ? ", taken by vistamo-cli" : ", taken by a file"));
      const std::string out = dir.File("out.png");
      fs::remove(out);
      TBackgroundCli first({"convert", dir.File("big.bmp"), out, "--no-clobber"}, dir.File("err"), named);
      ASSERT_NE(first.WaitForTemporary(dir.Path()), "");
      first.Signal(SIGSTOP);
      if (byCli) {
        const TRun second = Cli({"convert", dir.File("small.bmp"), out, "--no-clobber"});
        EXPECT_EQ(second.status, 0) << second.err;
      } else {
        const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(fd, 0) << "the first save already wrote its file";
        ASSERT_EQ(write(fd, "the user's", 10), 10);
        close(fd);
      }
      const std::string before = Bytes(out);
      first.Signal(SIGCONT);
      EXPECT_EQ(first.Wait(), 1);
      EXPECT_EQ(first.Errors(), "vistamo-cli: " + out + ": exists; --no-clobber keeps it\n");
      EXPECT_EQ(Bytes(out), before);
      fs::remove(dir.File("err"));
      EXPECT_EQ(NamesIn(dir.Path()), (std::vector<std::string>{"big.bmp", "out.png", "small.bmp"}));
    }
  }
}

// No output may be an input, by whatever name (the same name, "./", a link,
// a hard link, standard input): refused before anything is read or written,
// by convert, thumbs and sheet.
TEST(CliSaves, OutputsNeverReplaceInputs) {
  vt::TempDir dir;
  const std::string d = dir.Path().string();
  vt::WritePicture(dir.File("x.bmp"), 6, 4);
  vt::WritePicture(dir.File("x.png"), 5, 3);
  ASSERT_EQ(Cli({"convert", dir.File("x.bmp"), dir.File("a.jpg")}).status, 0);
  ASSERT_EQ(Cli({"convert", dir.File("x.png"), dir.File("b.jpg")}).status, 0);
  fs::create_symlink("x.png", dir.File("link.png"));
  fs::create_hard_link(dir.File("x.png"), dir.File("hard.png"));
  fs::create_hard_link(dir.File("x.bmp"), dir.File("thm_x.bmp"));
  std::map<std::string, std::string> before;
  for (const std::string& name : NamesIn(d)) before[name] = Bytes(dir.File(name));
  const std::string p = "vistamo-cli: ";
  const std::string isInput = ": is an input; convert never writes over its inputs, choose another name or folder\n";
  struct TCase {
    std::string script, err;
  };
  const TCase cases[] = {
      {"cd '" + d + "' && $CLI convert x.bmp x.png -o ./ --format png", p + "./x.png" + isInput + p + "./x.png" + isInput},
      {"cd '" + d + "' && $CLI convert x.png ./x.png", p + "./x.png" + isInput},
      {"cd '" + d + "' && $CLI convert x.png link.png", p + "link.png" + isInput},
      {"cd '" + d + "' && $CLI convert x.png hard.png", p + "hard.png" + isInput},
      {"cd '" + d + "' && $CLI convert - x.png < x.png", p + "x.png" + isInput},
      {"cd '" + d + "' && $CLI thumbs x.bmp -o .",
       p + "x.bmp: the thumbnail ./thm_x.bmp would replace a picture; choose a prefix or another folder\n"},
      {"cd '" + d + "' && $CLI sheet a.jpg b.jpg -o a.jpg",
       p + "a.jpg: is one of the sheet's pictures; the sheet never replaces one, choose another name\n"},
      {"cd '" + d + "' && $CLI sheet b.jpg --bg-image a.jpg -o a.jpg",
       p + "a.jpg: is one of the sheet's pictures; the sheet never replaces one, choose another name\n"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.script);
    const TRun r = Shell(c.script);
    EXPECT_EQ(r.status, 1);
    // Two jobs may report in either order; here both lines are the same.
    EXPECT_EQ(r.err, c.err);
  }
  for (const auto& [name, bytes] : before) EXPECT_EQ(Bytes(dir.File(name)), bytes) << name;
  EXPECT_EQ(NamesIn(d).size(), before.size());
}

// A link as the output: the file it names is written and the link stays,
// also when that file does not exist yet; --no-clobber keeps any link.
TEST(CliSaves, LinkedOutputsStayLinks) {
  vt::TempDir dir;
  vt::WritePicture(dir.File("in.bmp"), 6, 4);
  fs::create_directory(dir.File("real"));
  fs::create_symlink("real/new.png", dir.File("dangling.png"));
  fs::create_symlink("real/kept.png", dir.File("kept.png"));
  TRun r = Cli({"convert", dir.File("in.bmp"), dir.File("dangling.png")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::is_symlink(dir.File("dangling.png")));
  TPixelGraphic g;
  g.LoadFromFile(dir.File("real/new.png"));
  EXPECT_EQ(g.Width(), 6);
  r = Cli({"convert", dir.File("in.bmp"), dir.File("kept.png"), "--no-clobber"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "vistamo-cli: " + dir.File("kept.png") + ": exists; --no-clobber keeps it\n");
  EXPECT_EQ(NamesIn(dir.File("real")), std::vector<std::string>{"new.png"});
}

// Pipes: a named pipe nobody reads is refused after a short wait instead of
// blocking for ever; a reader that goes away ends in a message and status 1,
// not a silent death by SIGPIPE.
TEST(CliSaves, PipesWithoutReaders) {
  vt::TempDir dir;
  WriteNoiseBitmap(dir.File("in.bmp"), 200);  // 120 KB of pixels: more than a pipe holds
  ASSERT_EQ(mkfifo(dir.File("fifo.ppm").c_str(), 0600), 0);
  const auto start = std::chrono::steady_clock::now();
  TRun r = Cli({"convert", dir.File("in.bmp"), dir.File("fifo.ppm")});
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "vistamo-cli: " + dir.File("fifo.ppm") + ": no program reads from this named pipe (waited 5 s)\n");
  struct stat st;
  ASSERT_EQ(stat(dir.File("fifo.ppm").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));

  // Standard output on a pipe whose reading end is closed.
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  close(fds[0]);
  const std::string broken = "vistamo-cli: standard output: Cannot write \"standard output\". Broken pipe\n";
  r = RunWithStdout({"convert", dir.File("in.bmp"), "-", "--format", "ppm"}, fds[1], dir.File("err"));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, broken);
  r = RunWithStdout({"info", dir.File("in.bmp")}, fds[1], dir.File("err"));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, broken);
  close(fds[1]);

  // A reader of the named pipe that leaves while the picture is written.
  const int reader = open(dir.File("fifo.ppm").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  TBackgroundCli writer({"convert", dir.File("in.bmp"), dir.File("fifo.ppm")}, dir.File("err"));
  char first[16];
  for (int i = 0; i < 30000 && read(reader, first, sizeof first) <= 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  close(reader);
  EXPECT_EQ(writer.Wait(), 1);
  EXPECT_EQ(writer.Errors(),
            "vistamo-cli: " + dir.File("fifo.ppm") + ": Cannot write \"" + dir.File("fifo.ppm") + "\". Broken pipe\n");
}

// Where temporary files have names, a save that is killed leaves one
// behind; the next save into that folder removes it once it is old, but
// never the file of a save that is still running.
TEST(CliSaves, KilledSaveLeavesNoLastingTemporary) {
  vt::TempDir dir;
  WriteNoiseBitmap(dir.File("big.bmp"), 1000);
  vt::WritePicture(dir.File("small.bmp"), 8, 8);
  // A save that runs (stopped) and keeps its file locked, made to look old.
  TBackgroundCli live({"convert", dir.File("big.bmp"), dir.File("live.png")}, dir.File("err2"), true);
  const std::string running = live.WaitForTemporary(dir.Path());
  ASSERT_EQ(running.rfind(".vistamo-tmp-", 0), 0u) << running;
  live.Signal(SIGSTOP);
  MakeOld(dir.File(running));
  // A save that is killed half way.
  TBackgroundCli killed({"convert", dir.File("big.bmp"), dir.File("killed.png")}, dir.File("err1"), true);
  const std::string dead = killed.WaitForTemporary(dir.Path());
  ASSERT_EQ(dead.rfind(".vistamo-tmp-", 0), 0u) << dead;
  killed.Signal(SIGKILL);
  EXPECT_EQ(killed.Wait(), -1);
  ASSERT_TRUE(fs::exists(dir.File(dead)));
  EXPECT_TRUE(fs::exists(dir.File(running)));
  MakeOld(dir.File(dead));

  const std::string env = "VISTAMO_NO_O_TMPFILE=1 ";
  const TRun next = Shell(env + "$CLI convert '" + dir.File("small.bmp") + "' '" + dir.File("next.png") + "'");
  EXPECT_EQ(next.status, 0) << next.err;
  EXPECT_FALSE(fs::exists(dir.File(dead))) << "the dead save's file stays";
  EXPECT_TRUE(fs::exists(dir.File(running))) << "the running save's file was taken";
  live.Signal(SIGCONT);
  EXPECT_EQ(live.Wait(), 0) << live.Errors();
  fs::remove(dir.File("err1"));
  fs::remove(dir.File("err2"));
  EXPECT_EQ(NamesIn(dir.Path()), (std::vector<std::string>{"big.bmp", "live.png", "next.png", "small.bmp"}));
}

// Names with escape sequences and newlines reach the terminal escaped, in
// errors and in info's text; info's JSON stays valid UTF-8 and gives the
// exact bytes of a name that is not UTF-8.
TEST(CliSaves, NamesNeverSteerTheTerminal) {
  vt::TempDir dir;
  const std::string evil = "evil\x1b]0;title\x07\x1b[2J\nline.bmp";
  const std::string shown = "evil\\x1b]0;title\\x07\\x1b[2J\\nline.bmp";
  vt::WritePicture(dir.File(evil), 3, 2);
  vt::WriteText(dir.File("bad\x1b[31m\x9b.jpg"), "not a picture");
  TRun r = Cli({"info", dir.File(evil)});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.rfind("File: " + dir.File(shown) + "\nFormat: Bitmap\n", 0), 0u) << r.out;
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 9);
  r = Cli({"convert", dir.File("bad\x1b[31m\x9b.jpg"), dir.File("out\r.png")});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "vistamo-cli: " + dir.File("bad\\x1b[31m\\x9b.jpg") + ": Unknown file format\n");
  r = Cli({"convert", dir.File(evil), dir.File("no\x1b[2Jdir/out.png")});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;

  if (!vt::HaveProgram("python3")) GTEST_SKIP() << "python3 is needed to read the JSON";
  const std::string latin1 = "caf\xe9\n\x1b.bmp";
  vt::WritePicture(dir.File(latin1), 4, 4);
  vt::WritePicture(dir.File("plain.bmp"), 4, 4);
  const std::string reader =
      "import base64, json, sys\n"
      "for line in sys.stdin.buffer:\n"
      "    o = json.loads(line.decode('utf-8'))\n"
      "    name = base64.b64decode(o['file_bytes']) if 'file_bytes' in o else o['file'].encode()\n"
      "    sys.stdout.buffer.write(name + b'|' + o['file'].encode() + b'|' + str(o['width']).encode() + b'\\n')\n";
  std::ofstream(dir.File("read.py")) << reader;
  r = Shell("$CLI info --format json '" + dir.File(latin1) + "' '" + dir.File("plain.bmp") + "' | python3 '" +
            dir.File("read.py") + "'");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, dir.File(latin1) + "|" + dir.File("caf\xEF\xBF\xBD\n\x1b.bmp") + "|4\n" + dir.File("plain.bmp") +
                       "|" + dir.File("plain.bmp") + "|4\n");
}
