// vistamo-cli thumbs and sheet run as a program: the files they write, the
// pictures they never replace, and a sheet equal to the library's drawing.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "PGraphic.h"
#include "support/cli_run.h"
#include "support/test_support.h"
#include "thumbcore/sheet_render.h"
#include "thumbcore/thumb_picture.h"

namespace {

namespace fs = std::filesystem;
using TRun = vt::TCliRun;

TRun Cli(std::vector<std::string> args) { return vt::RunCli(std::move(args)); }
using vt::WritePicture;
using vt::WriteText;

// Reads the whole file into a string so outputs can be compared byte for byte.
std::string Contents(const std::string& file) {
  TFileStream s(file, TFileMode::OpenRead);
  std::string text(std::size_t(s.Size()), '\0');
  s.ReadBuffer(text.data(), text.size());
  return text;
}

// The sheet the library draws of `files` with `options`, row for row the
// one vistamo-cli wrote as `written`.
::testing::AssertionResult SameAsLibrarySheet(const std::string& written, const TSheetOptions& options,
                                              const std::vector<std::string>& files) {
  TSheetEvents events;
  // The expected sheet is drawn in process from the same file list and options the CLI was given.
  const auto expected = RenderSheet(options, files, events, 1);
  TPixelGraphic sheet;
  sheet.LoadFromFile(written);
  if (sheet.Width() != expected->Width() || sheet.Height() != expected->Height())
    return ::testing::AssertionFailure() << "size " << sheet.Width() << "x" << sheet.Height() << ", the library's "
                                         << expected->Width() << "x" << expected->Height();
  // Each row is compared as Width * 3 bytes, three bytes per pixel, so both pictures must be
  // 24-bit for this comparison to hold.
  for (int y = 0; y < sheet.Height(); ++y)
    if (std::memcmp(sheet.ScanLine(y), expected->ScanLine(y), std::size_t(sheet.Width()) * 3) != 0)
      return ::testing::AssertionFailure() << "row " << y << " differs";
  return ::testing::AssertionSuccess();
}

}  // namespace

TEST(CliThumbs, FolderBecomesSquareThumbnailFiles) {
  vt::TempDir dir;
  fs::create_directory(dir.File("in"));
  WritePicture(dir.File("in/wide.bmp"), 200, 100);
  WritePicture(dir.File("in/small.bmp"), 30, 20);
  WriteText(dir.File("in/notes.txt"), "not a picture type: left out");
  // notes.txt is skipped because of its extension, so only two thumbnails are written, each named
  // with the thm_ prefix and the chosen format's extension.
  const TRun r = Cli({"thumbs", dir.File("in"), "-o", dir.File("out"), "--size", "80", "--format", "png", "-j", "2"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir.File("out"))) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"thm_small.png", "thm_wide.png"}));

  TPixelGraphic wide, small;
  wide.LoadFromFile(dir.File("out/thm_wide.png"));
  small.LoadFromFile(dir.File("out/thm_small.png"));
  ASSERT_EQ(wide.Width(), 80);
  ASSERT_EQ(wide.Height(), 80);
  // 200 x 100 scaled to fit 80 becomes 80 x 40, placed at the top: row 20 lies inside the picture
  // and row 60 below it.
  EXPECT_EQ(wide.Colors(40, 60), kThumbListBackground);  // 80 x 40 picture on top, background below
  EXPECT_NE(wide.Colors(40, 20), kThumbListBackground);
  // A small picture keeps its size, centred at the top: x = (80 - 30) / 2.
  EXPECT_EQ(small.Colors(24, 0), kThumbListBackground);
  EXPECT_EQ(small.Colors(25, 0), RGBOf(0, 0, 0));
  EXPECT_EQ(small.Colors(25, 20), kThumbListBackground);
}

// The background --help names for thumbs is the one they get.
TEST(CliThumbs, HelpNamesTheDefaultBackground) {
  const TRun help = Cli({"--help"});
  const std::string key = "thumbs default #";
  // The key ends in '#', so starting one character back takes "#" plus six hex digits, a
  // 7-character colour.
  const std::size_t at = help.out.find(key);
  ASSERT_NE(at, std::string::npos) << help.out;
  const std::string named = help.out.substr(at + key.size() - 1, 7);
  vt::TempDir dir;
  WritePicture(dir.File("tall.bmp"), 20, 60);
  // A 20 x 60 picture fits 64 only at about 21 x 64, so background shows at the sides and the
  // default background can be read from pixel (0, 0).
  ASSERT_EQ(Cli({"thumbs", dir.File("tall.bmp"), "-o", dir.File("default"), "--size", "64"}).status, 0);
  const TRun r = Cli({"thumbs", dir.File("tall.bmp"), "-o", dir.File("named"), "--size", "64", "--bg", named});
  ASSERT_EQ(r.status, 0) << r.err;
  // Passing the colour printed by --help through --bg must give a byte-for-byte identical file.
  EXPECT_EQ(Contents(dir.File("named/thm_tall.bmp")), Contents(dir.File("default/thm_tall.bmp"))) << named;
  TPixelGraphic g;
  g.LoadFromFile(dir.File("default/thm_tall.bmp"));
  EXPECT_EQ(g.Colors(0, 0), RGBOf(254, 255, 230));
}

TEST(CliThumbs, NeverReplacesAPictureAndGoesOnAfterAFailure) {
  vt::TempDir dir;
  WritePicture(dir.File("photo.bmp"), 40, 40);
  WritePicture(dir.File("other.bmp"), 50, 40);
  WriteText(dir.File("broken.png"), "no picture here");
  const std::string before = Contents(dir.File("photo.bmp"));
  // No prefix, the pictures' own folder and format: every thumbnail would
  // be its own source.
  TRun r = Cli({"thumbs", dir.File("photo.bmp"), dir.File("other.bmp"), "-o", dir.Path().string(), "--prefix", "",
                "--format", "bmp", "-q"});
  // Every thumbnail path would equal its source, so the run ends with status 1 and the source file
  // is unchanged.
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("would replace a picture"), std::string::npos) << r.err;
  EXPECT_EQ(Contents(dir.File("photo.bmp")), before);

  // broken.png is named first; it fails, but photo.bmp after it is still converted, and the status
  // is 1 because one file failed.
  r = Cli({"thumbs", dir.File("broken.png"), dir.File("photo.bmp"), "-o", dir.File("out"), "-q"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find(dir.File("broken.png")), std::string::npos) << r.err;
  EXPECT_TRUE(fs::exists(dir.File("out/thm_photo.bmp")));
  EXPECT_FALSE(fs::exists(dir.File("out/thm_broken.bmp")));

  r = Cli({"thumbs", dir.File("photo.bmp"), "-o", dir.File("out"), "--size", "100"});
  // Status 2 means the --size value is refused as a usage error before any picture is processed.
  EXPECT_EQ(r.status, 2) << r.err;
}

TEST(CliSheet, SameSheetAsTheLibraryDraws) {
  vt::TempDir dir;
  std::vector<std::string> files;
  for (int i = 0; i < 5; ++i) {
    files.push_back(dir.File("picture_" + std::to_string(i) + ".bmp"));
    // Each of the five pictures has a different size and aspect, from 40 x 90 to 160 x 50.
    WritePicture(files.back(), 40 + 30 * i, 90 - 10 * i);
  }
  WritePicture(dir.File("tile.bmp"), 31, 17);
  std::vector<std::string> args = {"sheet"};
  args.insert(args.end(), files.begin(), files.end());
  // The "" after -o and after --bg-image are placeholders that the next two lines fill in with
  // paths.
  for (const char* a : {"-o", "", "--size", "64", "--cols", "3", "--hspace", "12", "--vspace", "24", "--bg",
                        "#102030", "--text-color", "yellow", "--sharpen", "70", "--border", "lime", "--shadow",
                        "--bevel", "--title", "Holiday", "--footer", "Last page", "--bg-image", ""})
    args.push_back(a);
  args[std::size_t(std::find(args.begin(), args.end(), "-o") - args.begin()) + 1] = dir.File("sheet.png");
  // --bg-image is the last option, so its value is the last argument.
  args.back() = dir.File("tile.bmp");
  const TRun r = Cli(args);
  ASSERT_EQ(r.status, 0) << r.err;

  // Each field mirrors one option given above; "yellow" and "lime" are the colour names for (255,
  // 255, 0) and (0, 255, 0).
  TSheetOptions o;
  o.grid = {64, 3, 12, 24};
  o.background = RGBOf(0x10, 0x20, 0x30);
  o.textColor = RGBOf(255, 255, 0);
  o.sharpenFactor = 70;
  o.borderColor = RGBOf(0, 255, 0);
  o.bevel = true;
  o.title = o.footer = true;
  o.titleText = "Holiday";
  o.footerText = "Last page";
  o.useBackgroundImage = true;
  o.backgroundImage = dir.File("tile.bmp");
  EXPECT_TRUE(SameAsLibrarySheet(dir.File("sheet.png"), o, files));
}

// Without options the sheet has the ThumbVis Options window's defaults
// (sharpened, red border, shadow); each effect has a switch to leave it off.
TEST(CliSheet, DefaultsAreTheOptionsWindowsAndEachEffectSwitchesOff) {
  vt::TempDir dir;
  const std::vector<std::string> files = {dir.File("a.bmp"), dir.File("b.bmp")};
  WritePicture(files[0], 120, 50);
  WritePicture(files[1], 40, 90);
  struct Case {
    std::vector<std::string> switches;
    TSheetOptions options;
  };
  // cases[0] has no switches and compares against a default TSheetOptions, so the CLI's defaults
  // must equal the library's; cases[1] turns off the three effects on both sides.
  std::vector<Case> cases(2);
  cases[1].switches = {"--no-sharpen", "--no-border", "--no-shadow"};
  cases[1].options.autoSharpen = cases[1].options.border = cases[1].options.shadow = false;
  for (const Case& c : cases) {
    std::vector<std::string> args = {"sheet", files[0], files[1], "-o", dir.File("sheet.png")};
    args.insert(args.end(), c.switches.begin(), c.switches.end());
    const TRun r = Cli(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(SameAsLibrarySheet(dir.File("sheet.png"), c.options, files)) << c.switches.size() << " switches";
  }
}

TEST(CliSheet, OversizedSheetIsRefusedByItsSize) {
  vt::TempDir dir;
  WritePicture(dir.File("a.bmp"), 10, 10);
  std::vector<std::string> args = {"sheet", "-o", dir.File("sheet.bmp"), "--size", "900", "--cols", "2"};
  // 3000 copies of one file in 2 columns at size 900 give a sheet whose size the message must give
  // exactly, and no output is written.
  for (int i = 0; i < 3000; ++i) args.push_back(dir.File("a.bmp"));
  const TRun r = Cli(args);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("1860 X 1395030 pixels"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(dir.File("sheet.bmp")));

  // --cols 1 and an unknown --border colour name are both usage errors with status 2.
  EXPECT_EQ(Cli({"sheet", dir.File("a.bmp"), "-o", dir.File("s.bmp"), "--cols", "1"}).status, 2);
  EXPECT_EQ(Cli({"sheet", dir.File("a.bmp"), "-o", dir.File("s.bmp"), "--border", "nocolour"}).status, 2);
}
