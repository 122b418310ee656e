// vistamo-cli as a batch tool: pipes, many files with folders and patterns,
// parallel jobs, the progress line, conventions and bad input.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "PGraphic.h"
#include "support/cli_run.h"
#include "support/image_helpers.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

// The program path is needed where the command is not run through the helpers, as under script in
// the progress test.
const std::string& kCli = vt::kCliProgram;
using TRun = vt::TCliRun;

// Runs the program directly with these arguments and collects its status, standard output and
// standard error.
TRun Cli(std::vector<std::string> args) { return vt::RunCli(std::move(args)); }

// Runs a shell script in which $CLI stands for the program, for pipes, redirections and ulimit.
TRun Shell(const std::string& script) { return vt::RunCliShell(script); }

std::string Bytes(const std::string& file) { return vt::FileContents(file); }

// The pattern depends on the seed, so pictures written with different seeds have different pixels.
void WritePicture(const std::string& file, int width, int height, int seed = 1) {
  TPixelGraphic g;
  g.SetSize(width, height, cr24Bit);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) g.SetPixel(x, y, RGBOf(x * 7 + seed, y * 11, (x + y) * 3 * seed));
  g.SaveToFile(file);
}

// The names are sorted, so comparisons do not depend on directory order and show that nothing
// extra was left behind.
std::vector<std::string> FolderNames(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

TEST(CliBatch, StandardInputAndOutput) {
  vt::TempDir dir;
  WritePicture(dir.File("in.bmp"), 30, 20);
  const std::string d = dir.Path().string();
  // Standard input in, PPM out through a prefix, and the same through --format.
  TRun r = Shell("cat '" + d + "/in.bmp' | $CLI convert - ppm:- > '" + d + "/a.ppm'");
  ASSERT_EQ(r.status, 0) << r.err;
  // P6 is the magic of binary PPM.
  EXPECT_EQ(Bytes(dir.File("a.ppm")).substr(0, 3), "P6\n");
  EXPECT_TRUE(vt::SameColorsInFiles(dir.File("in.bmp"), dir.File("a.ppm")));
  // Standard input is taken from /dev/null, so here "-" can only mean standard output, which
  // --format gives a type.
  r = Shell("$CLI convert '" + d + "/in.bmp' - --format png < /dev/null > '" + d + "/b.png'");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(vt::SameColorsInFiles(dir.File("in.bmp"), dir.File("b.png")));
  // The TIFF writer seeks back to fill in offsets, also on its way to a pipe.
  r = Shell("cat '" + d + "/in.bmp' | $CLI convert - tif:- | cat > '" + d + "/d.tif'");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(vt::SameColorsInFiles(dir.File("in.bmp"), dir.File("d.tif")));
  // TGA is found by its name only: the prefix names it on standard input.
  ASSERT_EQ(Cli({"convert", dir.File("in.bmp"), dir.File("in.tga")}).status, 0);
  r = Shell("$CLI convert tga:- '" + d + "/c.bmp' < '" + d + "/in.tga'");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(vt::SameColorsInFiles(dir.File("in.bmp"), dir.File("c.bmp")));
  // Without a prefix, TGA on standard input is not recognised: status 1 and a single error line.
  r = Shell("$CLI info - < '" + d + "/in.tga'");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "vistamo-cli: standard input: Unknown file format\n");
  // Standard output has no extension to go by.
  r = Cli({"convert", dir.File("in.bmp"), "-"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.rfind("vistamo-cli: standard output: no output format", 0), 0u) << r.err;
  EXPECT_EQ(r.out, "");
  // Runs only when both netpbm and libjpeg tools are installed. JPEG is lossy, so the reference is
  // the program's own decode of a.jpg, not in.bmp.
  if (vt::HaveProgram("pnmtopng") && vt::HaveProgram("cjpeg")) {
    // The pipeline of the netpbm habit, on a JPEG.
    r = Shell("cat '" + d + "/a.ppm' | cjpeg > '" + d + "/a.jpg' && cat '" + d + "/a.jpg' | $CLI convert - ppm:- | pnmtopng > '" +
              d + "/a.png'");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(Cli({"convert", dir.File("a.jpg"), dir.File("ref.bmp")}).status, 0);
    EXPECT_TRUE(vt::SameColorsInFiles(dir.File("ref.bmp"), dir.File("a.png")));
  }
}

TEST(CliBatch, NamedPipeIsWrittenInto) {
  vt::TempDir dir;
  WritePicture(dir.File("in.bmp"), 16, 9);
  ASSERT_EQ(mkfifo(dir.File("pipe.png").c_str(), 0600), 0);
  const std::string d = dir.Path().string();
  // cat reads the pipe in the background while the program writes into it. s keeps the program's
  // status across wait, so the script exits with it.
  const TRun r = Shell("cat '" + d + "/pipe.png' > '" + d + "/got.png' & $CLI convert '" + d + "/in.bmp' '" + d +
                       "/pipe.png'; s=$?; wait; exit $s");
  ASSERT_EQ(r.status, 0) << r.err;
  struct stat st;
  ASSERT_EQ(stat(dir.File("pipe.png").c_str(), &st), 0);
  // The output must be opened and written in place; replacing the path by another file would leave
  // no FIFO here.
  EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the pipe was replaced";
  EXPECT_TRUE(vt::SameColorsInFiles(dir.File("in.bmp"), dir.File("got.png")));
  // Only the input, the pipe and what was read from it exist, so no temporary file is left.
  EXPECT_EQ(FolderNames(d), (std::vector<std::string>{"got.png", "in.bmp", "pipe.png"}));
}

TEST(CliBatch, ManyFilesIntoAFolderOrByPattern) {
  vt::TempDir dir;
  fs::create_directories(dir.File("pics"));
  WritePicture(dir.File("pics/a.bmp"), 40, 20, 1);
  WritePicture(dir.File("pics/b.bmp"), 20, 40, 2);
  std::ofstream(dir.File("pics/bad.jpg")) << "not a picture";
  fs::create_directories(dir.File("out"));
  // A failing file is reported; the others are converted; the status says a file failed.
  TRun r = Cli({"convert", dir.File("pics/a.bmp"), dir.File("pics/bad.jpg"), dir.File("pics/b.bmp"), "-o",
                dir.File("out") + "/", "--format", "png", "-j", "2"});
  // Status 1 means a file failed, unlike status 2 for the usage errors further down.
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "vistamo-cli: " + dir.File("pics/bad.jpg") + ": Unknown file format\n");
  EXPECT_EQ(FolderNames(dir.File("out")), (std::vector<std::string>{"a.png", "b.png"}));
  EXPECT_TRUE(vt::SameColorsInFiles(dir.File("pics/a.bmp"), dir.File("out/a.png")));
  EXPECT_TRUE(vt::SameColorsInFiles(dir.File("pics/b.bmp"), dir.File("out/b.png")));

  // Patterns: name, extension of the format, number, folder of the input.
  r = Cli({"convert", dir.File("pics/a.bmp"), dir.File("pics/b.bmp"), "--output", dir.File("out") + "/%n_small.%e",
           "--resize", "50%"});
  ASSERT_EQ(r.status, 0) << r.err;
  TPixelGraphic g;
  g.LoadFromFile(dir.File("out/a_small.bmp"));
  EXPECT_EQ(g.Width(), 20);
  g.LoadFromFile(dir.File("out/b_small.bmp"));
  EXPECT_EQ(g.Height(), 20);
  // %d is the input's folder and %i its position among the inputs, counted from 1, so b.bmp, given
  // first, becomes 1-b.tga.
  r = Cli({"convert", dir.File("pics/b.bmp"), dir.File("pics/a.bmp"), "-o", "%d/%i-%n.%e", "--format", "tga", "-j1"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::exists(dir.File("pics/1-b.tga")));
  EXPECT_TRUE(fs::exists(dir.File("pics/2-a.tga")));

  // Two inputs of the same name would write one output: the second is refused.
  fs::create_directories(dir.File("more"));
  WritePicture(dir.File("more/a.bmp"), 5, 5);
  // Both inputs would be written to twice/a.bmp, so the second is refused and the status says a
  // file failed.
  r = Cli({"convert", dir.File("pics/a.bmp"), dir.File("more/a.bmp"), "-o", dir.File("twice") + "/"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "vistamo-cli: " + dir.File("twice/a.bmp") +
                       ": is the output of an earlier input too; use %i or %d in the --output pattern\n");
  // One name for several inputs, and --format with a name nothing writes, are usage errors.
  struct TUsage {
    std::vector<std::string> args;
    std::string err;
  };
  // Each of these is checked by the start of its message and must exit with status 2. The --format
  // message lists only formats the program can write.
  const TUsage usage[] = {
      {{"convert", dir.File("pics/a.bmp"), dir.File("pics/b.bmp"), "-o", dir.File("one.png")},
       "vistamo-cli: several inputs need -o DIR/ or a --output pattern with %n or %i"},
      {{"convert", dir.File("pics/a.bmp"), "-o", dir.File("x") + "/", "--format", "pcx"},
       "vistamo-cli: --format: expected avif|bmp|dib|gif|jif|jpeg|jpg|pbm|pgm|png|pnm|ppm|tga|tif|tiff|webp, got \"pcx\""},
      {{"convert", "-", "-", "-o", dir.File("x") + "/"}, "vistamo-cli: standard input (-) can be read only once"},
  };
  for (const TUsage& u : usage) {
    const TRun bad = Cli(u.args);
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.err.rfind(u.err, 0), 0u) << bad.err;
  }
}

// Four copies of one picture go through four parallel jobs with random filters.
TEST(CliBatch, EachJobHasItsOwnOptions) {
  vt::TempDir dir;
  WritePicture(dir.File("a.bmp"), 64, 48);
  for (const char* copy : {"b.bmp", "c.bmp", "d.bmp"}) fs::copy_file(dir.File("a.bmp"), dir.File(copy));
  // Random effects start from the seed in every job, so parallel jobs give
  // what one file alone gives.
  const std::vector<std::string> effects = {"--filter", "spray:40", "--filter", "noise-color:30", "--filter",
                                            "sharpen:1,150", "--seed", "7"};
  std::vector<std::string> alone = {"convert", dir.File("a.bmp"), dir.File("alone.bmp")};
  alone.insert(alone.end(), effects.begin(), effects.end());
  // The reference output comes from a single file with the same filters and seed.
  ASSERT_EQ(Cli(alone).status, 0);
  std::vector<std::string> batch = {"convert", dir.File("a.bmp"), dir.File("b.bmp"), dir.File("c.bmp"),
                                    dir.File("d.bmp"), "-o", dir.File("out") + "/", "-j", "4"};
  batch.insert(batch.end(), effects.begin(), effects.end());
  const TRun r = Cli(batch);
  ASSERT_EQ(r.status, 0) << r.err;
  // Byte equality with the single-file output holds only if no job's random state depends on the
  // other jobs.
  for (const char* name : {"a.bmp", "b.bmp", "c.bmp", "d.bmp"})
    EXPECT_EQ(Bytes(dir.File("out/") + name), Bytes(dir.File("alone.bmp"))) << name;
}

// Each failure must exit with status 1, print exactly one line and leave no partial output file.
TEST(CliBatch, BadInputAndOutputEndInOneLineAndLeaveNothing) {
  vt::TempDir dir;
  WritePicture(dir.File("in.bmp"), 300, 300);
  std::ofstream(dir.File("file")) << "x";
  std::ofstream(dir.File("keep.png")) << "old";
  const std::string d = dir.Path().string();
  const std::string p = "vistamo-cli: ";
  struct TCase {
    std::string script;
    std::string err;  // start of the one line
  };
  const TCase cases[] = {
      {"$CLI convert '" + d + "/missing.bmp' '" + d + "/o1.png'", p + d + "/missing.bmp: No such file or directory\n"},
      {"$CLI convert '" + d + "' '" + d + "/o2.png'", p + d + ": Is a directory\n"},
      {"$CLI convert '" + d + "/in.bmp' '" + d + "/no/such/o3.png'", p + d + "/no/such/o3.png: Cannot create file"},
      {"$CLI convert '" + d + "/in.bmp' '" + d + "/file/o4.png'", p + d + "/file/o4.png: Cannot create file"},
      // A full disk, as a file-size limit of 16 blocks: the 270 KB bitmap does not fit.
      {"ulimit -f 16; $CLI convert '" + d + "/in.bmp' '" + d + "/o5.bmp'",
       p + d + "/o5.bmp: Stream write error. File too large\n"},
      {"$CLI convert '" + d + "/in.bmp' '" + d + "/keep.png' --no-clobber",
       p + d + "/keep.png: exists; --no-clobber keeps it\n"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.script);
    const TRun r = Shell(c.script);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind(c.err, 0), 0u) << r.err;
    // Exactly one newline on standard error, so any extra diagnostics fail the case.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
  // After all cases the folder holds only what was there before, and keep.png still has its old
  // bytes.
  EXPECT_EQ(FolderNames(d), (std::vector<std::string>{"file", "in.bmp", "keep.png"}));
  EXPECT_EQ(Bytes(dir.File("keep.png")), "old");
}

// The PNM kind follows the colours used: black and white only gives P4, grays give P5, anything
// else P6; --pxm-ascii gives P1 to P3.
TEST(CliBatch, PnmOutputIsBinaryAndPicksTheKindByColours) {
  vt::TempDir dir;
  TPixelGraphic g;
  g.SetSize(9, 2, cr24Bit);
  // Row 0 alternates black and white and row 1 is black, so the first file has only two colours.
  for (int x = 0; x < 9; ++x) g.SetPixel(x, 0, x % 2 ? RGBOf(255, 255, 255) : 0), g.SetPixel(x, 1, 0);
  g.SaveToFile(dir.File("bw.bmp"));
  // Row 1 becomes a gray ramp from 0 to 160, so the picture is gray but no longer black and white.
  for (int x = 0; x < 9; ++x) g.SetPixel(x, 1, RGBOf(x * 20, x * 20, x * 20));
  g.SaveToFile(dir.File("gray.bmp"));
  // One pixel with unequal channels makes the whole picture colour.
  g.SetPixel(3, 1, RGBOf(1, 2, 3));
  g.SaveToFile(dir.File("colour.bmp"));
  struct TCase {
    std::string in;
    std::vector<std::string> options;
    std::string magic;
  };
  const TCase cases[] = {
      {"bw.bmp", {}, "P4\n"},     {"gray.bmp", {}, "P5\n"},     {"colour.bmp", {}, "P6\n"},
      {"bw.bmp", {"--pxm-ascii"}, "P1\n"}, {"gray.bmp", {"--pxm-ascii"}, "P2\n"}, {"colour.bmp", {"--pxm-ascii"}, "P3\n"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.in);
    std::vector<std::string> args = {"convert", dir.File(c.in), dir.File("out.pnm")};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const TRun r = Cli(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Bytes(dir.File("out.pnm")).substr(0, 3), c.magic);
    EXPECT_TRUE(vt::SameColorsInFiles(dir.File(c.in), dir.File("out.pnm")));
  }
}

TEST(CliBatch, ThumbnailAndResizeGiveTheSameSize) {
  vt::TempDir dir;
  WritePicture(dir.File("in.bmp"), 640, 480);
  // Quality 95 keeps JPEG losses small, so the two decodes below can be compared closely.
  ASSERT_EQ(Cli({"convert", dir.File("in.bmp"), dir.File("in.jpg"), "--jpeg-quality", "95"}).status, 0);
  ASSERT_EQ(Cli({"convert", dir.File("in.jpg"), dir.File("thumb.bmp"), "--thumbnail", "100"}).status, 0);
  ASSERT_EQ(Cli({"convert", dir.File("in.jpg"), dir.File("resized.bmp"), "--resize", "100"}).status, 0);
  TPixelGraphic thumb, resized;
  thumb.LoadFromFile(dir.File("thumb.bmp"));
  resized.LoadFromFile(dir.File("resized.bmp"));
  ASSERT_EQ(thumb.Width(), 100);
  // 640x480 brought to a width of 100 keeps the 4:3 ratio, giving 100x75.
  ASSERT_EQ(thumb.Height(), 75);
  ASSERT_EQ(resized.Width(), 100);
  // Decoded at 1/4 first, the picture stays close to the full decode.
  long diff = 0;
  for (int y = 0; y < 75; ++y)
    for (int x = 0; x < 100; ++x) {
      const TRGB a = thumb.Colors(x, y), b = resized.Colors(x, y);
      diff += std::abs(int(RedOf(a)) - int(RedOf(b))) + std::abs(int(GreenOf(a)) - int(GreenOf(b))) +
              std::abs(int(BlueOf(a)) - int(BlueOf(b)));
    }
  // The mean absolute difference per channel over the 100x75 pixels must stay under 4 of 255.
  EXPECT_LT(diff / (100 * 75 * 3), 4);
}

TEST(CliBatch, ProgressLineOnlyOnATerminal) {
  // script gives the command a pseudo-terminal; -q drops its own messages, -e returns the
  // command's status, and the typescript goes to /dev/null.
  if (!vt::HaveProgram("script")) GTEST_SKIP() << "script (util-linux) is needed for a terminal";
  vt::TempDir dir;
  WritePicture(dir.File("a.bmp"), 50, 50);
  WritePicture(dir.File("b.bmp"), 50, 50);
  const std::string convert = "'" + kCli + "' convert '" + dir.File("a.bmp") + "' '" + dir.File("b.bmp") + "' -o '" +
                              dir.File("out") + "/' --format png -j 1";
  TRun r;
  r.status = vt::RunCommand({"script", "-qec", convert, "/dev/null"}, &r.out, &r.err);
  ASSERT_EQ(r.status, 0) << r.out;
  // Under script, standard error reaches the terminal and is captured in out. The first line
  // appears before any file is done, so it starts at [0/2].
  EXPECT_NE(r.out.find("[0/2] " + dir.File("a.bmp") + ": decode"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("[2/2]"), std::string::npos) << r.out;
  // A carriage return followed by the erase-to-end-of-line sequence removes the progress line.
  EXPECT_NE(r.out.find("\r\033[K"), std::string::npos) << "the line is cleared at the end";
  r.status = vt::RunCommand({"script", "-qec", convert + " --quiet", "/dev/null"}, &r.out, &r.err);
  EXPECT_EQ(r.out, "");
  // Without a terminal, standard error stays empty even without --quiet.
  r = Shell(convert);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "") << "no progress when standard error is not a terminal";
}

TEST(CliBatch, Conventions) {
  TRun r = Cli({"--version"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind("vistamo-cli ", 0), 0u);
  for (const auto& args : {std::vector<std::string>{"convert", "a", "b", "-h"}, std::vector<std::string>{"info", "--help"}}) {
    r = Cli(args);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("Usage:"), std::string::npos);
    std::size_t start = 0, longest = 0;
    // Measures each line up to its newline; every line of the help must fit in 80 columns.
    for (std::size_t end; (end = r.out.find('\n', start)) != std::string::npos; start = end + 1)
      longest = std::max(longest, end - start);
    EXPECT_LE(longest, 80u);
    // The help must state the accepted range of each option that has one.
    for (const char* range : {"--jpeg-quality Q", "0..100", "-j, --jobs N", "1..256", "sigma 0.1..10", "-o, --output"})
      EXPECT_NE(r.out.find(range), std::string::npos) << range;
  }
  // An unknown option is a usage error, status 2, and the message lists the options convert takes.
  r = Cli({"convert", "a.bmp", "b.bmp", "--bogus"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("unknown option --bogus; convert takes --all-images, --avif-quality, --colors,"), std::string::npos) << r.err;
  r = Cli({"convert", "a.bmp", "b.bmp", "--filter", "sepia"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("unknown filter \"sepia\"; the filters are autosharpen, bcg,"), std::string::npos) << r.err;
}

TEST(CliBatch, InfoAsJson) {
  vt::TempDir dir;
  WritePicture(dir.File("a\"b.bmp"), 12, 7);
  const TRun r = Cli({"info", "--format", "json", dir.File("a\"b.bmp"), dir.File("missing.png")});
  EXPECT_EQ(r.status, 1);
  // The quote in the file name is escaped in the JSON. The missing file does not stop the first
  // from being printed, but it makes the status 1.
  EXPECT_EQ(r.out, "{\"file\": \"" + dir.Path().string() +
                       "/a\\\"b.bmp\", \"format\": \"Bitmap\", \"images\": 1, \"width\": 12, \"height\": 7, "
                       "\"bitsPerPixel\": 24, \"colors\": \"16.7M\", \"subformat\": \"Windows, RGB\", \"extra\": \"\"}\n");
  EXPECT_EQ(r.err, "vistamo-cli: " + dir.File("missing.png") + ": No such file or directory\n");
}
