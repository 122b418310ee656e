// The decisions of vistamo-cli as plain functions: sizes from geometry
// arguments, output names from patterns, the progress line and the JPEG
// load scale of thumbnails.
#include <gtest/gtest.h>

#include "cli_geometry.h"
#include "cli_options.h"
#include "cli_output_names.h"
#include "cli_progress.h"
#include "cli_text.h"
#include "cli_thumbnail.h"

TEST(CliGeometry, TargetSizes) {
  struct TCase {
    std::string text;
    int srcW, srcH, w, h;
  };
  // Fit uses the smaller ratio: for 800x600 of 6000x4000, 800/6000 is below 600/4000, so the
  // height is 4000*800/6000 = 533.3, rounded to 533. "x600" gives 6000*600/4000 = 900. "!" takes
  // the sizes as given, and a missing side keeps the source's. For 3x3 of 1x1000 the width would
  // round to 0 and is held at 1.
  const TCase cases[] = {
      {"800x600", 6000, 4000, 800, 533},   // width limits
      {"800x600", 4000, 6000, 400, 600},   // height limits
      {"800x600", 400, 300, 800, 600},     // fit also enlarges
      {"800x", 6000, 4000, 800, 533},
      {"800", 6000, 4000, 800, 533},
      {"x600", 6000, 4000, 900, 600},
      {"800x600!", 6000, 4000, 800, 600},
      {"10x6!", 40, 30, 10, 6},
      {"800x!", 6000, 4000, 800, 4000},
      {"50%", 6000, 4001, 3000, 2001},     // 2000.5 rounds away from zero
      {"12.5%", 800, 600, 100, 75},
      {"1%", 50, 50, 1, 1},                // never below one pixel
      {"800x600>", 6000, 4000, 800, 533},  // shrinks a larger picture
      {"800x600>", 400, 300, 400, 300},    // leaves a smaller one
      {"200%>", 10, 10, 10, 10},
      {"800x600<", 400, 300, 800, 600},    // enlarges a smaller picture
      {"800x600<", 6000, 4000, 6000, 4000},
      {"3x3", 1, 1000, 1, 3},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.text + " of " + std::to_string(c.srcW) + "x" + std::to_string(c.srcH));
    int w = 0, h = 0;
    CliTargetSize(ParseCliGeometry("--resize", c.text), c.srcW, c.srcH, w, h);
    EXPECT_EQ(w, c.w);
    EXPECT_EQ(h, c.h);
  }
  // Refused: empty or missing sides, zero or negative sizes, three sides, "!" with a percentage,
  // 0% and 10001%, two flags, an oversized side, and stray characters.
  for (const char* bad : {"", "x", "0x5", "5x0", "axb", "-5x5", "5x5x5", "50%!", "0%", "10001%", "5x5<>", "5x5!!",
                          "2000000x1", "%", "5%x"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(ParseCliGeometry("--resize", bad), TCliUsageError);
  }
}

namespace {

// Stands in for the program's format table with three known extensions.
bool KnownFormat(const std::string& ext) { return ext == "png" || ext == "ppm" || ext == "jpg"; }

}  // namespace

TEST(CliOutputNames, PatternsFoldersAndFormats) {
  struct TCase {
    std::string out;
    bool folder;
    std::string format, input, inputExt;
    int number;
    std::string path, ext;
  };
  // --format wins over the name's extension, and a prefix wins over both. %e takes the format's
  // extension, so photo.JPG gives jpg. %d of an input without a folder is ".", %% is a literal
  // percent, and standard input is named stdin for %n.
  const TCase cases[] = {
      {"out.png", false, "", "a.jpg", "jpg", 1, "out.png", "png"},
      {"out.dat", false, "ppm", "a.jpg", "jpg", 1, "out.dat", "ppm"},
      {"ppm:out.dat", false, "", "a.jpg", "jpg", 1, "out.dat", "ppm"},
      {"ppm:-", false, "", "-", "", 1, "-", "ppm"},
      {"-", false, "png", "a.jpg", "jpg", 1, "-", "png"},
      {"-", false, "", "a.jpg", "jpg", 1, "-", ""},  // no format: the caller refuses
      {"outdir/", true, "png", "pics/a.b.jpg", "jpg", 3, "outdir/a.b.png", "png"},
      {"outdir", true, "", "pics/c.gif", "gif", 3, "outdir/c.gif", "gif"},
      {"out/%n_small.%e", false, "png", "/x/y/photo.JPG", "jpg", 2, "out/photo_small.png", "png"},
      {"out/%n_small.%e", false, "", "/x/y/photo.JPG", "jpg", 2, "out/photo_small.jpg", "jpg"},
      {"%d/%n.%i.%e", false, "tga", "pics/a.jpg", "jpg", 12, "pics/a.12.tga", "tga"},
      {"%d/%n.%e", false, "tga", "a.jpg", "jpg", 1, "./a.tga", "tga"},
      {"%n-100%%.png", false, "", "a.jpg", "jpg", 1, "a-100%.png", "png"},
      {"frame%i.png", false, "", "-", "", 7, "frame7.png", "png"},
      {"%n.ppm", false, "", "-", "", 1, "stdin.ppm", "ppm"},
      {"noext", false, "", "a.jpg", "jpg", 1, "noext", ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.out + " for " + c.input);
    const TCliName out = SplitCliName(c.out, KnownFormat);
    const TCliOutputName name = CliOutputName(out, c.folder, c.format, c.input, c.inputExt, c.number);
    EXPECT_EQ(name.path, c.path);
    EXPECT_EQ(name.ext, c.ext);
  }
  // An unknown escape and a lone % at the end are usage errors.
  EXPECT_THROW(CliOutputName({"", "%q.png"}, false, "", "a.jpg", "jpg", 1), TCliUsageError);
  EXPECT_THROW(CliOutputName({"", "a%"}, false, "", "a.jpg", "jpg", 1), TCliUsageError);
  // A prefix counts only when it names a format and comes before any folder.
  EXPECT_EQ(SplitCliName("dir/png:x", KnownFormat).path, "dir/png:x");
  EXPECT_EQ(SplitCliName("notes:x.png", KnownFormat).path, "notes:x.png");
  EXPECT_EQ(SplitCliName("PNG:x", KnownFormat).prefix, "png");
  // Distinct names per input come from %i or from a folder; %d alone is not enough, since two
  // inputs in one folder would get one name.
  EXPECT_TRUE(CliOutputNamesEachInput({"", "o/%i.png"}, false));
  EXPECT_TRUE(CliOutputNamesEachInput({"", "o"}, true));
  EXPECT_FALSE(CliOutputNamesEachInput({"", "o/%d.png"}, false));
}

TEST(CliProgress, LineFitsTheTerminal) {
  // The line is the counter, then the name, step and percent, as long as it fits.
  EXPECT_EQ(CliProgressLine(3, 200, "b.jpg", "decode", 45, 80), "[3/200] b.jpg: decode 45%");
  EXPECT_EQ(CliProgressLine(200, 200, "", "", 0, 80), "[200/200]");
  const std::string longName = "/a/very/long/folder/name/with/many/parts/and/a/picture-name.jpg";
  // At width 40 the line has 39 characters, with the name cut from the left behind "...". At width
  // 20 nothing but the counter fits.
  const std::string line = CliProgressLine(3, 200, longName, "encode", 100, 40);
  EXPECT_EQ(line.size(), 39u) << line;
  EXPECT_EQ(line, "[3/200] ...icture-name.jpg: encode 100%");
  EXPECT_EQ(CliProgressLine(3, 200, longName, "encode", 100, 20), "[3/200]");
  // A name that would steer the terminal shows escaped; a cut long name
  // starts on a whole character.
  EXPECT_EQ(CliProgressLine(1, 2, "a\x1b]0;x\x07.jpg", "decode", 5, 80), "[1/2] a\\x1b]0;x\\x07.jpg: decode 5%");
  // Forty two-byte characters; widths 30 to 35 cut the name at both odd and even byte offsets, and
  // each line must stay valid UTF-8.
  std::string accents;
  for (int i = 0; i < 40; ++i) accents += "\xc3\xa9";
  for (int width = 30; width < 36; ++width) EXPECT_TRUE(IsUtf8(CliProgressLine(1, 2, accents, "decode", 5, width))) << width;
}

TEST(CliText, EscapesWhatWouldSteerATerminal) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain name.jpg", "plain name.jpg"},
      {"caf\xc3\xa9 \xf0\x9f\x98\x80.png", "caf\xc3\xa9 \xf0\x9f\x98\x80.png"},  // UTF-8 passes
      {"a\nb\rc\td", "a\\nb\\rc\\td"},
      {"\x1b[2J\x1b]0;title\x07", "\\x1b[2J\\x1b]0;title\\x07"},
      {"del\x7f", "del\\x7f"},
      {"csi\xc2\x9b" "2J", "csi\\u009b2J"},                    // C1 control as UTF-8
      {"latin1 caf\xe9", "latin1 caf\\xe9"},                   // not UTF-8
      {"overlong \xc0\xaf", "overlong \\xc0\\xaf"},
      {"surrogate \xed\xa0\x80", "surrogate \\xed\\xa0\\x80"},
      {"cut \xe2\x82", "cut \\xe2\\x82"},
      {"lone \x9b", "lone \\x9b"},
  };
  for (const auto& [raw, shown] : cases) EXPECT_EQ(TerminalText(raw), shown) << shown;
  EXPECT_EQ(JsonString("a\"\\\n\x1b\xe9\xc3\xa9"), "\"a\\\"\\\\\\u000a\\u001b\xEF\xBF\xBD\xc3\xa9\"");
  EXPECT_TRUE(IsUtf8("caf\xc3\xa9"));
  EXPECT_FALSE(IsUtf8("caf\xe9"));
  // One trailing byte gives two "=" of padding, two bytes give one, and three give none.
  const std::pair<std::string, std::string> base64[] = {{"", ""},          {"f", "Zg=="},         {"fo", "Zm8="},
                                                        {"foo", "Zm9v"},   {"foob", "Zm9vYg=="},  {"fooba", "Zm9vYmE="},
                                                        {"foobar", "Zm9vYmFy"}, {"\xff\xfe", "//4="}};
  for (const auto& [bytes, text] : base64) EXPECT_EQ(Base64(bytes), text);
}

TEST(CliThumbnail, JpegLoadScaleStaysAtOrAboveTheTarget) {
  // The largest of 8, 4, 2 and 1 is chosen whose reduced size stays at or above the target on both
  // sides: 6000/8 = 750 is enough for 128, while 800 needs 1500 from /4, and 3001 exceeds 3000
  // from /2, so /1. 1001/8 rounds up to 126, so 126 still allows /8 but 127 needs /4.
  EXPECT_EQ(CliLoadScaleDenominator(6000, 4000, 128, 85), 8);
  EXPECT_EQ(CliLoadScaleDenominator(6000, 4000, 800, 533), 4);   // 1500 x 1000
  EXPECT_EQ(CliLoadScaleDenominator(6000, 4000, 1600, 1067), 2);  // 3000 x 2000
  EXPECT_EQ(CliLoadScaleDenominator(6000, 4000, 3001, 2001), 1);
  EXPECT_EQ(CliLoadScaleDenominator(1001, 1001, 126, 126), 8);   // rounds up: 126 x 126
  EXPECT_EQ(CliLoadScaleDenominator(1001, 1001, 127, 127), 4);
}
