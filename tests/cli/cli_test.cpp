// vistamo-cli run as a program: info, convert, options and exit statuses.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <climits>
#include <cstdint>
#include <filesystem>

#include "PGraphic.h"
#include "support/cli_run.h"
#include "support/test_support.h"

namespace {

const std::string& kCli = vt::kCliProgram;
using TRun = vt::TCliRun;

TRun Cli(std::vector<std::string> args) { return vt::RunCli(std::move(args)); }
using vt::WritePicture;
using vt::WriteText;

}  // namespace

// Each file gets its own block that starts with its "File: " line; the a.bmp block is checked in
// full, but for b.dib only the lines up to Height are matched.
TEST(Cli, InfoPrintsOneBlockPerFile) {
  vt::TempDir dir;
  WritePicture(dir.File("a.bmp"), 12, 7);
  WritePicture(dir.File("b.dib"), 3, 4);
  const TRun r = Cli({"info", dir.File("a.bmp"), dir.File("b.dib")});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string block =
      "Format: Bitmap\nImages: 1\nWidth: 12\nHeight: 7\nBitsPerPixel: 24\nColors: 16.7M\n"
      "Subformat: Windows, RGB\nExtra: \n";
  // find() only needs the block somewhere in stdout, so the order of the two blocks is not checked
  // here.
  EXPECT_NE(r.out.find("File: " + dir.File("a.bmp") + "\n" + block), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("File: " + dir.File("b.dib") + "\nFormat: Bitmap\nImages: 1\nWidth: 3\nHeight: 4\n"),
            std::string::npos)
      << r.out;
}

// The copy is named .jpg while holding bitmap bytes; a successful convert shows the reader picked
// the format from the content.
TEST(Cli, ConvertKeepsPixelsAndUsesContentNotName) {
  vt::TempDir dir;
  WritePicture(dir.File("in.bmp"), 20, 9);
  // Bitmap data under a name that says otherwise is still read as a bitmap.
  std::filesystem::copy_file(dir.File("in.bmp"), dir.File("disguised.jpg"));
  const TRun r = Cli({"convert", dir.File("disguised.jpg"), dir.File("out.dib")});
  ASSERT_EQ(r.status, 0) << r.err;
  TPixelGraphic a, b;
  a.LoadFromFile(dir.File("in.bmp"));
  b.LoadFromFile(dir.File("out.dib"));
  ASSERT_EQ(b.Width(), 20);
  ASSERT_EQ(b.Height(), 9);
  // Every one of the 20 x 9 pixels must match the source, so the BMP to DIB route must not change
  // any colour.
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 20; ++x) ASSERT_EQ(a.Pixels(x, y), b.Pixels(x, y)) << x << "," << y;
}

TEST(Cli, ConvertResize) {
  vt::TempDir dir;
  WritePicture(dir.File("in.bmp"), 40, 30);
  // 40x30 has a 4:3 aspect and 10x6 does not, so getting exactly 10 by 6 back shows the trailing
  // "!" size is taken as given rather than fitted.
  const TRun r = Cli({"convert", dir.File("in.bmp"), dir.File("small.bmp"), "--resize", "10x6!", "--stretch-mode",
                      "fast"});
  ASSERT_EQ(r.status, 0) << r.err;
  TPixelGraphic g;
  g.LoadFromFile(dir.File("small.bmp"));
  EXPECT_EQ(g.Width(), 10);
  EXPECT_EQ(g.Height(), 6);
  // Resizing keeps the 24-bit colour resolution of the input.
  EXPECT_EQ(g.ColorResolution(), cr24Bit);
}

TEST(Cli, FailuresGiveTheEngineMessageAndNoOutput) {
  vt::TempDir dir;
  WritePicture(dir.File("good.bmp"), 4, 4);
  WriteText(dir.File("x.jpg"), "this is plain text, not a picture");
  // A bitmap whose info header claims 108 bytes.
  std::filesystem::copy_file(dir.File("good.bmp"), dir.File("v4.bmp"));
  {
    // A BMP's file header is 14 bytes, so offset 14 is the size field of the info header that
    // follows; overwriting it leaves an otherwise valid file with an unsupported header size.
    TFileStream s(dir.File("v4.bmp"), TFileMode::OpenReadWrite);
    s.SetPosition(14);
    s.WriteU32LE(108);
  }
  // "keep me" is 7 bytes; the size check at the end shows a failed convert did not overwrite this
  // file.
  WriteText(dir.File("existing.bmp"), "keep me");
  struct TCase {
    std::vector<std::string> args;
    int status;
    std::string stderrHas;
  };
  // Part of the expected message for an unknown output extension: the list of extensions the
  // program can write.
  const std::string writable =
      " (writable: avif, bmp, dib, gif, jif, jpeg, jpg, pbm, pgm, png, pnm, ppm, tga, tif, tiff, webp)";
  const std::string p = "vistamo-cli: ";
  // Status 1 marks a failure while reading or writing a picture, and status 2 marks a usage error
  // found before any picture is touched.
  const TCase cases[] = {
      {{"convert", dir.File("x.jpg"), dir.File("o1.bmp")}, 1, p + dir.File("x.jpg") + ": Unknown file format\n"},
      {{"convert", dir.File("v4.bmp"), dir.File("o2.bmp")}, 1,
       p + dir.File("v4.bmp") + ": BMP: Invalid size of BitmapInfoHeader/BitmapCoreHeader\n"},
      {{"convert", dir.File("good.bmp"), dir.File("o3.xyz")}, 1,
       p + dir.File("o3.xyz") + ": Unknown file extension \"xyz\"" + writable + "\n"},
      {{"convert", dir.File("missing.bmp"), dir.File("o4.bmp")}, 1,
       p + dir.File("missing.bmp") + ": No such file or directory\n"},
      {{"convert", dir.File("v4.bmp"), dir.File("existing.bmp")}, 1, p + dir.File("v4.bmp") + ": BMP: Invalid size"},
      {{"info", dir.File("v4.bmp")}, 1, p + dir.File("v4.bmp") + ": BMP: Invalid size of BitmapInfoHeader/BitmapCoreHeader\n"},
      {{"info", dir.File("x.jpg")}, 1, p + dir.File("x.jpg") + ": Unknown file format\n"},
      {{"info", dir.File("good.bmp"), "--index", "1"}, 1, p + dir.File("good.bmp") + ": BMP: Invalid value for Index\n"},
      {{"convert", dir.File("good.bmp"), dir.File("o5.bmp"), "--index", "1"}, 1,
       p + dir.File("good.bmp") + ": BMP: Index invalid\n"},
      {{"convert", dir.File("good.bmp"), dir.Path().string() + "/no/such/dir/o.bmp"}, 1,
       p + dir.Path().string() + "/no/such/dir/o.bmp: Cannot create file"},
      // usage errors
      {{}, 2, "Usage:"},
      {{"paint", dir.File("good.bmp")}, 2, p + "unknown command"},
      {{"convert", dir.File("good.bmp")}, 2, p + "convert needs IN and OUT"},
      {{"info"}, 2, p + "info needs at least one FILE"},
      {{"convert", dir.File("good.bmp"), dir.File("o6.bmp"), "--bogus"}, 2, p + "unknown option --bogus"},
      {{"convert", dir.File("good.bmp"), dir.File("o7.bmp"), "--resize", "10y"}, 2, p + "--resize: expected WxH"},
      {{"convert", dir.File("good.bmp"), dir.File("o8.bmp"), "--resize", "0x5"}, 2, p + "--resize"},
      {{"convert", dir.File("good.bmp"), dir.File("o9.bmp"), "--colors", "maybe"}, 2, p + "--colors: expected ignore|raise"},
      {{"convert", dir.File("good.bmp"), dir.File("o10.bmp"), "--index"}, 2, p + "--index needs an argument"},
      {{"info", dir.File("good.bmp"), "--resize", "2x2"}, 2, p + "unknown option --resize"},
  };
  // The arguments are joined only so a failing case shows its command line.
  for (const auto& c : cases) {
    std::string joined;
    for (const auto& a : c.args) joined += a + " ";
    const TRun r = Cli(c.args);
    EXPECT_EQ(r.status, c.status) << joined << "\n" << r.err;
    // find() returning 0 means stderr starts with the expected text, so the "vistamo-cli: " prefix
    // and the file named must come first.
    EXPECT_EQ(r.err.find(c.stderrHas), 0u) << joined << "\nstderr: " << r.err;
  }
  // Only o1 to o6 are named here, but the count of 4 below also rules out every other output path
  // used in the table.
  for (const char* name : {"o1.bmp", "o2.bmp", "o3.xyz", "o4.bmp", "o5.bmp", "o6.bmp"})
    EXPECT_FALSE(std::filesystem::exists(dir.File(name))) << name;
  TFileStream kept(dir.File("existing.bmp"), TFileMode::OpenRead);
  EXPECT_EQ(kept.Size(), 7) << "a failed convert leaves an existing output alone";
  // Nothing else (no temporary files) was left in the folder.
  int files = 0;
  // The four entries are good.bmp, x.jpg, v4.bmp and existing.bmp, so no output or temporary file
  // may remain from any case.
  for (const auto& e : std::filesystem::directory_iterator(dir.Path())) (void)e, ++files;
  EXPECT_EQ(files, 4);
}

TEST(Cli, ColourResolutionChangeFollowsColorsOption) {
  vt::TempDir dir;
  WritePicture(dir.File("in.bmp"), 16, 8);
  // A 24-bit picture as a black-and-white format: converted by default, refused with --colors raise.
  TRun r = Cli({"convert", dir.File("in.bmp"), dir.File("refused.pbm"), "--colors", "raise"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find(EngineMessageFmt(18, "Portable Bitmap", "16.7 million colors")), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir.File("refused.pbm")));
  // Without --colors the same conversion succeeds and the result really is 1-bit.
  r = Cli({"convert", dir.File("in.bmp"), dir.File("dithered.pbm")});
  ASSERT_EQ(r.status, 0) << r.err;
  TPixelGraphic g;
  g.LoadFromFile(dir.File("dithered.pbm"));
  EXPECT_EQ(g.ColorResolution(), cr1Bit);
  EXPECT_EQ(g.Width(), 16);
}

TEST(Cli, HelpListsCommandsAndOptions) {
  // Help must come out on stdout with status 0 both on its own and after a command name.
  for (const auto& args : {std::vector<std::string>{"--help"}, std::vector<std::string>{"convert", "--help"}}) {
    const TRun r = Cli(args);
    EXPECT_EQ(r.status, 0);
    for (const char* word : {"vistamo-cli info FILE...", "vistamo-cli convert IN OUT", "--index N", "--resize SIZE",
                             "--stretch-mode fast|medium|precise", "--colors ignore|raise",
                             "--read-warnings warn|ignore|raise", "--no-gamma-correction"})
      EXPECT_NE(r.out.find(word), std::string::npos) << word;
  }
}

namespace {

// A noisy picture saved as `file` (its extension picks the format), then cut
// to `keep` of its bytes.
void WriteCutPicture(const std::string& file, double keep) {
  // Each channel uses a different formula of x and y, giving a picture that compresses poorly, so
  // cutting the file loses real image data.
  TPixelGraphic g;
  g.SetSize(64, 48, cr24Bit);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) g.SetPixel(x, y, RGBOf(x * 37 + y * 11, (x * y * 7) & 0xFF, (x ^ y) * 5));
  g.SaveToFile(file);
  // Cutting to a fraction of the size keeps the header intact, so the damage is found only while
  // decoding and shows up as a warning from the format's reader.
  std::filesystem::resize_file(file, static_cast<std::uintmax_t>(std::filesystem::file_size(file) * keep));
}

}  // namespace

TEST(Cli, DamagedInputIsReportedAndEndsInStatus3) {
  vt::TempDir dir;
  WriteCutPicture(dir.File("cut.jpg"), 0.5);
  WriteCutPicture(dir.File("cut.png"), 0.6);
  struct TCase {
    std::string in;
    std::vector<std::string> options;
    int status;
    // A damaged file still yields a picture: status 3 means the output was written but the reader
    // warned, "ignore" gives status 0 with empty stderr, and "raise" turns the warning into an
    // error with status 1.
    std::string err;  // start of standard error; empty: nothing
  };
  const std::string p = "vistamo-cli: ";
  const TCase cases[] = {
      {"cut.jpg", {}, 3, p + dir.File("cut.jpg") + ": JPG Warning: "},
      {"cut.jpg", {"--read-warnings", "warn"}, 3, p + dir.File("cut.jpg") + ": JPG Warning: "},
      {"cut.jpg", {"--read-warnings", "ignore"}, 0, ""},
      {"cut.jpg", {"--read-warnings", "raise"}, 1, p + dir.File("cut.jpg") + ": JPG: "},
      {"cut.png", {}, 3, p + dir.File("cut.png") + ": PNG Warning: "},
      {"cut.png", {"--read-warnings", "ignore"}, 0, ""},
      {"cut.png", {"--read-warnings", "raise"}, 1, p + dir.File("cut.png") + ": PNG: "},
  };
  for (const TCase& c : cases) {
    // options[1] is the value given to --read-warnings, so the trace names the mode being tested.
    SCOPED_TRACE(c.in + (c.options.empty() ? "" : " " + c.options[1]));
    // The output is removed before each case so the existence check below applies to this run
    // alone.
    std::filesystem::remove(dir.File("out.bmp"));
    std::vector<std::string> args = {"convert", dir.File(c.in), dir.File("out.bmp")};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const TRun r = Cli(args);
    EXPECT_EQ(r.status, c.status) << r.err;
    if (c.err.empty())
      EXPECT_EQ(r.err, "");
    else
      EXPECT_EQ(r.err.rfind(c.err, 0), 0u) << r.err;
    // The output exists for statuses 0 and 3 and is missing only for status 1.
    EXPECT_EQ(std::filesystem::exists(dir.File("out.bmp")), c.status != 1);
  }
}

// A FIFO and a directory, each under a picture extension, must both be refused with status 1 and
// an exact message, and no output may be created.
TEST(Cli, OnlyRegularFilesAreRead) {
  vt::TempDir dir;
  // Opening a FIFO for reading blocks until a writer appears, which is why the program is started
  // under timeout below.
  ASSERT_EQ(mkfifo(dir.File("p.jpg").c_str(), 0600), 0);
  std::filesystem::create_directory(dir.File("folder.png"));
  const std::string p = "vistamo-cli: ";
  struct TCase {
    std::vector<std::string> args;
    std::string err;
  };
  const TCase cases[] = {
      {{"info", dir.File("p.jpg")}, p + dir.File("p.jpg") + ": Not a regular file\n"},
      {{"convert", dir.File("p.jpg"), dir.File("o.bmp")}, p + dir.File("p.jpg") + ": Not a regular file\n"},
      {{"info", dir.File("folder.png")}, p + dir.File("folder.png") + ": Is a directory\n"},
      {{"convert", dir.File("folder.png"), dir.File("o.bmp")}, p + dir.File("folder.png") + ": Is a directory\n"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    // Bounded, so a program that waits for a writer fails instead of hanging the test.
    std::vector<std::string> args = {"timeout", "20", kCli};
    args.insert(args.end(), c.args.begin(), c.args.end());
    TRun r;
    // timeout exits with 124 when it stops the program, so a hang fails the status check instead
    // of matching 1.
    r.status = vt::RunCommand(args, &r.out, &r.err);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.err);
    EXPECT_FALSE(std::filesystem::exists(dir.File("o.bmp")));
  }
}

TEST(Cli, SizeCapSaysTheSizeAndMaxMemoryRaisesIt) {
  vt::TempDir dir;
  // 2000 x 1000 pixels at 3 bytes each is 6,000,000 bytes, which is 5.72 MiB: above a 5 MiB cap
  // and below a 6 MiB one.
  WritePicture(dir.File("wide.bmp"), 2000, 1000);  // 6,000,000 bytes of pixels
  TRun r = Cli({"convert", dir.File("wide.bmp"), dir.File("o.png"), "--max-memory", "5"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "vistamo-cli: " + dir.File("wide.bmp") +
                       ": BMP: CreateDIBSection failed (the picture of 2000 x 1000 pixels at 24 bits needs 5.7 MiB; "
                       "the limit is 5 MiB, --max-memory MIB raises it)\n");
  r = Cli({"convert", dir.File("wide.bmp"), dir.File("o.png"), "--max-memory", "6"});
  EXPECT_EQ(r.status, 0) << r.err;

  // The size named is the one refused: the size asked for by --resize, not
  // the input's; and --max-memory is offered only where it can help.
  WritePicture(dir.File("small.bmp"), 4, 4);
  // Offsets 18 and 22 of a BMP are the width and height in the info header; writing them as raw
  // 32-bit values gives sizes no real picture could have.
  const auto header = [&](const std::string& name, std::int32_t width, std::int32_t height) {
    std::filesystem::copy_file(dir.File("small.bmp"), dir.File(name));
    TFileStream s(dir.File(name), TFileMode::OpenReadWrite);
    s.SetPosition(18);
    s.WriteU32LE(static_cast<std::uint32_t>(width));
    s.WriteU32LE(static_cast<std::uint32_t>(height));
  };
  // BMP stores top-down rows as a negative height, and INT32_MIN has magnitude 2147483648, one
  // more than the largest int32, which is the side limit the message names.
  header("minus.bmp", 4, INT32_MIN);
  header("huge.bmp", INT32_MAX, INT32_MAX);
  struct TCase {
    std::vector<std::string> args;
    std::string err;
  };
  const std::string p = "vistamo-cli: " + dir.File("small.bmp") + ": CreateDIBSection failed (the picture of ";
  // 20000 x 20000 x 3 bytes is 1144.4 MiB, over the 1024 MiB default, so --max-memory is offered;
  // 1048576 x 1048576 x 3 bytes is 3145728 MiB, over the 1048576 MiB ceiling, so it is not.
  const TCase cases[] = {
      {{dir.File("small.bmp"), "--resize", "20000x20000!"},
       p + "20000 x 20000 pixels at 24 bits needs 1144.4 MiB; the limit is 1024 MiB, --max-memory MIB raises it)"},
      {{dir.File("small.bmp"), "--resize", "1048576x1048576!"},
       p + "1048576 x 1048576 pixels at 24 bits needs 3145728 MiB, more than the 1048576 MiB that --max-memory "
           "allows at most)"},
      {{dir.File("minus.bmp")}, "vistamo-cli: " + dir.File("minus.bmp") +
                                    ": BMP: CreateDIBSection failed (the picture of 4 x 2147483648 pixels is larger "
                                    "than any picture can be: a side holds at most 2147483647 pixels)"},
      {{dir.File("huge.bmp")}, "vistamo-cli: " + dir.File("huge.bmp") +
                                   ": BMP: CreateDIBSection failed (the picture of 2147483647 x 2147483647 pixels at "
                                   "24 bits needs 13194139527168 MiB, more than the 1048576 MiB that --max-memory "
                                   "allows at most)"},
  };
  for (const TCase& c : cases) {
    // c.args[0] is the input; any options after it are placed after OUT.
    std::vector<std::string> args = {"convert", c.args[0], dir.File("o2.png")};
    args.insert(args.end(), c.args.begin() + 1, c.args.end());
    r = Cli(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.err + "\n");
  }
  EXPECT_FALSE(std::filesystem::exists(dir.File("o2.png")));
}

TEST(Cli, ResizeKeepsTheGammaOfTheFile) {
  vt::TempDir dir;
  TPixelGraphic g;
  g.SetSize(20, 10, cr24Bit);
  // PNG stores gAMA as 100000 / gamma, so 2.5 becomes 40000.
  g.Gamma = 2.5L;  // written as gAMA 1/2.5 = 40000
  g.SaveToFile(dir.File("in.png"));
  const TRun r = Cli({"convert", dir.File("in.png"), dir.File("out.png"), "--no-gamma-correction", "--resize", "10x5"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::string bytes;
  // cat is used only to read the output's bytes into a string.
  vt::RunCommand({"cat", dir.File("out.png")}, &bytes);
  const auto at = bytes.find("gAMA");
  ASSERT_NE(at, std::string::npos);
  // The four bytes after the chunk type "gAMA" are its value as a big-endian unsigned integer.
  const auto b = [&](std::size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 4 + i])); };
  // The resized file carries the same gAMA value as the input because --no-gamma-correction was
  // given.
  EXPECT_EQ((b(0) << 24) | (b(1) << 16) | (b(2) << 8) | b(3), 40000u);
}
