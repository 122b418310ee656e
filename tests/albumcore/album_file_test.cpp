// The album file: the designed bytes, a round trip, old files without
// rotation bytes or in Windows-1252, and files that end early.
#include <gtest/gtest.h>

#include <filesystem>

#include "albumcore/album_file.h"
#include "engine/pg_stream.h"
#include "support/test_support.h"

namespace {

// The 1000-byte version block that AlbumBytes writes right after the 67-byte header.
const std::string kBlock = "7.80" + std::string(996, ' ');

TAlbum Sample() {
  TAlbum a;
  a.entries = {{"/pics/a.jpg", "Sea", 1}, {"/pics/b c.png", "", 0}, {"/pics/d.bmp", "Café", 3}};
  return a;
}

}  // namespace

TEST(AlbumFile, HeaderAndEntryBytes) {
  TAlbum a;  // rows 3, cols 2, border 100, frames off, Arial 8 black regular
  a.captionOption = 1;
  a.entries = {{"C:\\a.jpg", "Sea", 1}};
  const std::string bytes = AlbumBytes(a);
  // Header columns as the tests below use them: 0 to 10 layout and options, 11 to 50 the font name
  // right-aligned in 40 columns, 51 to 52 the size, 53 to 64 the colour, then two flag bytes.
  EXPECT_EQ(bytes.substr(0, 67), "  3  2100" "01" + std::string(35, ' ') + "Arial" + " 8" + std::string(11, ' ') + "0" "00");
  EXPECT_EQ(bytes.substr(67, 1000), kBlock);
  // An entry line is a rotation byte, the file, a tab, the caption and CR LF: 1 + 8 + 1 + 3 + 2 =
  // 15 bytes.
  EXPECT_EQ(bytes.substr(1067), std::string("\x01" "C:\\a.jpg\tSea\r\n", 15));
}

TEST(AlbumFile, RoundTripsAndClampsFieldsThatWouldShift) {
  struct Case {
    const char* what;
    TAlbum album;
    TAlbum expected;
  };
  TAlbum plain = Sample();
  TAlbum styled = Sample();
  // Comma operators: each assignment in turn.
  styled.rows = "6", styled.cols = "5", styled.border = "500", styled.printFrames = true, styled.captionOption = 2;
  styled.font = {"DejaVu Sans", 12, 0x800000, true, true};
  TAlbum negative = Sample();
  // Written as a sum because 2147483648 alone does not fit an int; it has to round-trip through
  // the 12-column colour field.
  negative.font.colour = -2147483647 - 1;  // a system colour value
  TAlbum longFont = Sample();
  longFont.font.name = std::string(45, 'N');
  longFont.font.size = 120;
  TAlbum longExpected = longFont;
  longExpected.font.name = std::string(40, 'N');
  // The name is cut to its 40 columns and the size is held at 99, the most its 2 columns hold.
  longExpected.font.size = 99;
  TAlbum breaks = Sample();
  breaks.entries[0].caption = "one\ttwo\r\nthree";
  TAlbum breaksExpected = breaks;
  // The tab, the CR and the LF each become one space.
  breaksExpected.entries[0].caption = "one two  three";
  const Case cases[] = {
      {"plain", plain, plain},
      {"every header field set", styled, styled},
      {"lowest colour value", negative, negative},
      {"font name over 40, size over 99", longFont, longExpected},
      {"tab and line breaks in a caption", breaks, breaksExpected},
  };
  for (const Case& c : cases) {
    const std::string bytes = AlbumBytes(c.album);
    const TAlbumReadResult r = ReadAlbumBytes(bytes);
    EXPECT_TRUE(r.complete) << c.what << ": " << r.error;
    EXPECT_EQ(r.album, c.expected) << c.what;
    // Every file written starts its version block with '7', whatever the album's contents.
    EXPECT_EQ(bytes[67], '7') << c.what;
  }
}

TEST(AlbumFile, OldAndForeignFiles) {
  const std::string head = AlbumBytes(TAlbum{}).substr(0, 67);
  // A version block not starting with "7": no rotation bytes.
  TAlbumReadResult r = ReadAlbumBytes(head + "6.00" + std::string(996, ' ') + "/a.jpg\tOne\r\n/b.jpg\tTwo\r\n");
  ASSERT_TRUE(r.complete) << r.error;
  EXPECT_EQ(r.album.entries, (std::vector<TAlbumEntry>{{"/a.jpg", "One", 0}, {"/b.jpg", "Two", 0}}));
  // Not valid UTF-8: Windows-1252 ("é" is 0xE9, "€" 0x80).
  std::string legacy = head + kBlock + std::string("\x02/p/caf\xE9.jpg\t\x80 5\r\n", 17);
  // Puts a 40-column font name, right-aligned and with two trailing blanks, into columns 11 to 50.
  legacy.replace(11, 40, std::string(33, ' ') + "Ari\xE1l" + "  ");
  r = ReadAlbumBytes(legacy);
  ASSERT_TRUE(r.complete) << r.error;
  EXPECT_EQ(r.album.entries, (std::vector<TAlbumEntry>{{"/p/café.jpg", "€ 5", 2}}));
  EXPECT_EQ(r.album.font.name, "Ariál");
  // The last entry without its line feed still counts.
  r = ReadAlbumBytes(head + kBlock + std::string("\x00/a.jpg\tx\r", 10));
  EXPECT_TRUE(r.complete) << r.error;
  EXPECT_EQ(r.album.entries.size(), 1u);
}

TEST(AlbumFile, ReadingThatFailsKeepsTheEntriesBeforeIt) {
  const std::string good = AlbumBytes(Sample());
  struct Case {
    const char* what;
    std::string bytes;
    std::size_t entries;
  };
  std::string badSize = good;
  // A non-digit in the two size columns 51 to 52.
  badSize.replace(51, 2, "x8");
  std::string badColour = good;
  badColour.replace(53, 12, "      blue  ");
  const Case cases[] = {
      {"shorter than the header", good.substr(0, 500), 0},
      {"size not a number", badSize, 0},
      {"colour not a number", badColour, 0},
      {"cut inside the third entry", good.substr(0, good.size() - 5), 2},
      {"a rotation byte beyond 3", good + std::string("\x07/x.jpg\t\r\n"), 3},
  };
  for (const Case& c : cases) {
    const TAlbumReadResult r = ReadAlbumBytes(c.bytes);
    EXPECT_FALSE(r.complete) << c.what;
    EXPECT_FALSE(r.error.empty()) << c.what;
    EXPECT_EQ(r.album.entries.size(), c.entries) << c.what;
  }
}

TEST(AlbumFile, SavedAtomicallyAndReadBack) {
  vt::TempDir dir;
  const std::string path = dir.File("trip.alb");
  SaveAlbumFile(path, Sample());
  TAlbumReadResult r = ReadAlbumFile(path);
  EXPECT_TRUE(r.complete);
  EXPECT_EQ(r.album, Sample());
  // A file name that cannot be stored leaves the saved album as it was.
  TAlbum bad = Sample();
  bad.entries.push_back({"/a\tb.jpg", "", 0});
  // A tab separates the file from the caption, so a file name that contains one is refused before
  // anything is written.
  EXPECT_THROW(SaveAlbumFile(path, bad), std::invalid_argument);
  EXPECT_EQ(ReadAlbumFile(path).album, Sample());
  // The folder's first entry is still the album file after the failed save.
  EXPECT_EQ(std::filesystem::directory_iterator(dir.Path())->path().filename(), "trip.alb");
}

TEST(AlbumFile, Utf8Checks) {
  EXPECT_TRUE(IsValidUtf8("plain é € 😀"));
  // Byte sequences IsValidUtf8 must reject.
  for (const char* bad : {"\xE9", "\xC3", "\xE2\x82", "\xC0\xAF", "\xED\xA0\x80", "\xF8\x88\x80\x80\x80"})
    EXPECT_FALSE(IsValidUtf8(bad)) << bad;
  // CutUtf8 will not split a character: "é" takes two bytes in UTF-8, so a limit of 2 keeps only
  // "a" and a limit of 3 keeps both.
  EXPECT_EQ(CutUtf8("aé", 2), "a");
  EXPECT_EQ(CutUtf8("aé", 3), "aé");
}
