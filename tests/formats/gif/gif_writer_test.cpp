// GIF writer: file layout, colour table order, transparency rules, size
// limits, atomic replacement and round trips through three decoders.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "gif_builder.h"
#include "formats/gif/gif_writer.h"
#include "formats/gif/pggif.h"
#include "support/test_support.h"

using namespace vt;
namespace fs = std::filesystem;

namespace {

// Builds a w x h bitmap whose pixels are stored blue, green, red. A seeded mt19937 makes the same
// seed give the same picture. About one pixel in four takes a random colour; the rest follow
// diagonal stripes, for example x = 12, y = 1 with 4 colours picks (12/5 + 1) % 4 = 3. The colour
// list must not be empty, since the pick is taken modulo its size.
TBitmap24 Picture(int w, int h, const std::vector<TRGB>& colours, unsigned seed = 1) {
  TBitmap24 b;
  b.Width = w;
  b.Height = h;
  b.Pixels.resize(static_cast<std::size_t>(3 * w * h));
  std::mt19937 rng(seed);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Runs of equal pixels mixed with noise, so that the code table both
      // finds long strings and fills up.
      const std::size_t pick = (rng() % 4 == 0) ? rng() % colours.size() : static_cast<std::size_t>(x / 5 + y) % colours.size();
      const TRGB c = colours[pick];
      std::uint8_t* p = b.Row(y) + 3 * x;
      p[0] = static_cast<std::uint8_t>(BlueOf(c));
      p[1] = static_cast<std::uint8_t>(GreenOf(c));
      p[2] = static_cast<std::uint8_t>(RedOf(c));
    }
  return b;
}

std::vector<TRGB> Distinct(int n) {
  std::vector<TRGB> c;
  // Red is i & 0xFF and blue is i >> 8, so every i below 65536 gives its own red-blue pair. For
  // example, index 256 is RGBOf(0, 0, 1) while index 0 is black.
  for (int i = 0; i < n; ++i) c.push_back(RGBOf(i & 0xFF, (i * 7) & 0xFF, i >> 8));
  return c;
}

// Encodes in memory. Failure or a nonzero status is recorded with EXPECT, which does not stop the
// test, and the bytes are returned either way.
Bytes Encode(const TBitmap24& b, bool interlaced = false, TRGB transparentColor = 0, bool transparent = false) {
  Bytes out;
  EXPECT_TRUE(EncodeBitmapAsGIF(b, interlaced, transparentColor, transparent, out));
  EXPECT_EQ(GIFWriteStatus, 0);
  return out;
}

// Offsets of the pieces after the global table.
struct Layout {
  int bits = 0;
  std::size_t control = 0;  // graphic control extension
  std::size_t descriptor = 0;
};

Layout LayoutOf(const Bytes& gif) {
  Layout l;
  // The low three bits of the packed byte give a table of 2^bits entries of 3 bytes each after the
  // 13-byte header. For example, 0x80 gives bits 1, control at 13 + 6 = 19 and descriptor at 27.
  l.bits = (gif[10] & 7) + 1;
  l.control = 13 + 3 * (std::size_t{1} << l.bits);
  l.descriptor = l.control + 8;
  return l;
}

// The image as blue-green-red rows, read by this system's GIF reader.
Bytes ReadBack(const Bytes& gif) {
  TMemoryStream stream(gif);
  TPixelGraphic g;
  // Decodes image 0; a decoding exception is not caught and reaches the test.
  tGifFileFormatReader().Read(stream, g, 0);
  Bytes out;
  for (int y = 0; y < g.Height(); ++y)
    for (int x = 0; x < g.Width(); ++x) {
      const TRGB c = g.Colors(x, y);
      out.insert(out.end(), {static_cast<std::uint8_t>(BlueOf(c)), static_cast<std::uint8_t>(GreenOf(c)),
                             static_cast<std::uint8_t>(RedOf(c))});
    }
  return out;
}

// The same through an independent decoder, as red-green-blue rows.
bool DecodeWith(const std::string& tool, const std::string& file, Bytes& rgb) {
  std::string out;
  int rc = 1;
  // Any tool name other than "pillow" runs ImageMagick convert on frame [0], writing raw 8-bit RGB
  // to standard output.
  if (tool == "pillow")
    rc = vt::RunCommand({"/usr/bin/python3", "-c",
                         "import sys\nfrom PIL import Image\nsys.stdout.buffer.write(Image.open(sys.argv[1]).convert('RGB').tobytes())",
                         file},
                        &out);
  else
    rc = vt::RunCommand({"/usr/bin/convert", file + "[0]", "-depth", "8", "rgb:-"}, &out);
  // The output is kept even on failure; only an exit status of 0 counts as success.
  rgb.assign(out.begin(), out.end());
  return rc == 0;
}

Bytes ToRgb(const TBitmap24& b) {
  Bytes rgb(b.Pixels.size());
  for (std::size_t i = 0; i < b.Pixels.size(); i += 3) {
    rgb[i] = b.Pixels[i + 2];
    rgb[i + 1] = b.Pixels[i + 1];
    rgb[i + 2] = b.Pixels[i];
  }
  return rgb;
}

// Reads the whole file as bytes; a file that cannot be opened gives an empty result.
Bytes FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(GifWriter, OnePixelFileLayout) {
  const TBitmap24 b = Picture(1, 1, {RGBOf(10, 20, 30)});
  const Bytes gif = Encode(b);
  const std::string banner = kGifWriterBanner;
  // One colour still gets a two-entry table, the smallest a GIF table can be. Packed byte 0x80
  // sets the global table flag with size bits 0.
  Bytes want = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0,
                10,  20,  30,  0,   0,   0,        // two table entries, the second unused
                0x21, 0xF9, 4, 0, 0, 0, 255, 0,    // no transparency, index 255
                0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0,   // descriptor, no local table
                2,                                 // minimum code size 2 for one bit
                2, 0x44, 0x01, 0,                  // clear, 0, end in 3-bit codes
                0x21, 0xFE, static_cast<std::uint8_t>(banner.size())};
  // The expected bytes assume the banner fits a single comment sub-block, whose length is one
  // byte, followed by the block terminator 0 and the trailer 0x3B.
  want.insert(want.end(), banner.begin(), banner.end());
  want.insert(want.end(), {0, 0x3B});
  EXPECT_EQ(gif, want);
}

TEST(GifWriter, ColourCountsAndTableBits) {
  struct Case {
    int colours, bits;
  } cases[] = {{2, 1}, {3, 2}, {5, 3}, {16, 4}, {17, 5}, {64, 6}, {65, 7}, {256, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.colours);
    // Every colour once in the first row, in order, then noise.
    TBitmap24 b = Picture(c.colours, 3, Distinct(c.colours));
    // The width equals the colour count, so the first row can show every colour once in order; the
    // table then lists them by first appearance.
    for (int x = 0; x < c.colours; ++x) {
      const TRGB col = Distinct(c.colours)[static_cast<std::size_t>(x)];
      b.Row(0)[3 * x] = static_cast<std::uint8_t>(BlueOf(col));
      b.Row(0)[3 * x + 1] = static_cast<std::uint8_t>(GreenOf(col));
      b.Row(0)[3 * x + 2] = static_cast<std::uint8_t>(RedOf(col));
    }
    const Bytes gif = Encode(b);
    const Layout l = LayoutOf(gif);
    EXPECT_EQ(l.bits, c.bits);
    // The descriptor is 10 bytes long, so offset 10 is the LZW minimum code size. GIF does not
    // allow a minimum below 2, so a 1-bit table is written with 2.
    EXPECT_EQ(gif[l.descriptor + 10], c.bits == 1 ? 2 : c.bits);
    for (int i = 0; i < (1 << c.bits); ++i) {
      // Entries past the colour count must be zero, that is, black.
      const TRGB want = i < c.colours ? Distinct(c.colours)[static_cast<std::size_t>(i)] : 0;
      EXPECT_EQ(RGBOf(gif[13 + 3 * i], gif[14 + 3 * i], gif[15 + 3 * i]), want) << i;
    }
    EXPECT_EQ(ReadBack(gif), b.Pixels);
  }
}

TEST(GifWriter, MoreThan256ColoursFailWithStatus4AndTouchNothing) {
  vt::TempDir dir;
  const std::string target = dir.File("keep.gif");
  // A file already exists at the target, so the test can show that the failing write leaves it
  // byte for byte.
  ASSERT_TRUE(WriteBitmapAsGIF(target, Picture(20, 20, Distinct(4)), false, 0, false));
  const Bytes before = FileBytes(target);

  TBitmap24 b = Picture(257, 1, Distinct(257));
  // Blue takes x and red takes x >> 8 across the whole first row, so 257 different colours are
  // certain whatever the noise put there.
  for (int x = 0; x < 257; ++x) {  // 257 different blue-red pairs
    b.Row(0)[3 * x] = static_cast<std::uint8_t>(x);
    b.Row(0)[3 * x + 2] = static_cast<std::uint8_t>(x >> 8);
  }
  EXPECT_FALSE(WriteBitmapAsGIF(target, b, false, 0, false));
  EXPECT_EQ(GIFWriteStatus, 4);
  EXPECT_EQ(FileBytes(target), before);
  EXPECT_FALSE(WriteBitmapAsGIF(dir.File("new.gif"), b, false, 0, false));
  EXPECT_FALSE(fs::exists(dir.File("new.gif")));
  // Only keep.gif remains: the failed writes left no new file and no temporary.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
}

TEST(GifWriter, TransparencyRules) {
  // Colours in first-met order: index i holds Distinct(256)[i].
  TBitmap24 full = Picture(256, 1, Distinct(256));
  for (int x = 0; x < 256; ++x) {
    const TRGB c = Distinct(256)[static_cast<std::size_t>(x)];
    full.Row(0)[3 * x] = static_cast<std::uint8_t>(BlueOf(c));
    full.Row(0)[3 * x + 1] = static_cast<std::uint8_t>(GreenOf(c));
    full.Row(0)[3 * x + 2] = static_cast<std::uint8_t>(RedOf(c));
  }
  struct Case {
    const char* name;
    TRGB colour;
    bool transparent;
    int flag, index;
  } cases[] = {
      {"found at 17", Distinct(256)[17], true, 1, 17},
      {"found at 0", Distinct(256)[0], true, 1, 0},
      {"not in the picture", RGBOf(1, 2, 3), true, 0, 255},
      {"found at 255 counts as none", Distinct(256)[255], true, 0, 255},
      {"transparency off", Distinct(256)[17], false, 0, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes gif = Encode(full, false, c.colour, c.transparent);
    const Layout l = LayoutOf(gif);
    ASSERT_EQ(gif[l.control], 0x21);
    // Offset 3 of the control extension is its packed byte, with the transparency flag in bit 0.
    // Offset 6 is the transparent index, and 255 is written whenever no transparency is set,
    // including for a colour found at 255.
    EXPECT_EQ(gif[l.control + 3], c.flag);
    EXPECT_EQ(gif[l.control + 6], c.index);
  }
}

TEST(GifWriter, InterlacedRowsAndTableOrder) {
  // Ten rows of ten different colours: the table lists them in the order
  // the rows are written, 0, 8, 4, 2, 6, 1, 3, 5, 7, 9.
  const std::vector<TRGB> colours = Distinct(10);
  TBitmap24 b;
  b.Width = 3;
  b.Height = 10;
  b.Pixels.resize(90);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 3; ++x) {
      b.Row(y)[3 * x] = static_cast<std::uint8_t>(BlueOf(colours[static_cast<std::size_t>(y)]));
      b.Row(y)[3 * x + 1] = static_cast<std::uint8_t>(GreenOf(colours[static_cast<std::size_t>(y)]));
      b.Row(y)[3 * x + 2] = static_cast<std::uint8_t>(RedOf(colours[static_cast<std::size_t>(y)]));
    }
  const Bytes gif = Encode(b, true);
  const int order[10] = {0, 8, 4, 2, 6, 1, 3, 5, 7, 9};
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(RGBOf(gif[13 + 3 * i], gif[14 + 3 * i], gif[15 + 3 * i]), colours[static_cast<std::size_t>(order[i])]);
  // Byte 9 of the descriptor is its packed byte: 0x40 is the interlace flag with no local table,
  // and 0 means neither.
  EXPECT_EQ(gif[LayoutOf(gif).descriptor + 9], 0x40);
  EXPECT_EQ(ReadBack(gif), b.Pixels);
  const Bytes plain = Encode(b, false);
  EXPECT_EQ(plain[LayoutOf(plain).descriptor + 9], 0);
}

TEST(GifWriter, SidesAboveSixteenBitsAreRefused) {
  struct Case {
    int w, h;
    bool ok;
  } cases[] = {{65536, 1, false}, {1, 65536, false}, {0, 5, false}, {65535, 2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    const TBitmap24 b = Picture(c.w, c.h, Distinct(3));
    Bytes out;
    EXPECT_EQ(EncodeBitmapAsGIF(b, false, 0, false, out), c.ok);
    EXPECT_EQ(GIFWriteStatus, c.ok ? 0 : 2);
    if (c.ok) {
      EXPECT_EQ(ReadBack(out), b.Pixels);
    }
  }
}

TEST(GifWriter, WritesAtomicallyBesideTheTarget) {
  vt::TempDir dir;
  const std::string target = dir.File("out.gif");
  const TBitmap24 first = Picture(30, 20, Distinct(5), 1);
  const TBitmap24 second = Picture(40, 10, Distinct(9), 2);
  ASSERT_TRUE(WriteBitmapAsGIF(target, first, false, 0, false));
  ASSERT_TRUE(WriteBitmapAsGIF(target, second, true, 0, false));
  EXPECT_EQ(ReadBack(FileBytes(target)), second.Pixels);
  // One entry left means the second write replaced the first and removed its temporary.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);  // no temporary left

  // A folder that does not exist: the file system's error, and nothing written.
  const std::string missing = dir.File("no/such/folder/x.gif");
  // The stream error escapes as an exception, yet GIFWriteStatus is still set to 2.
  EXPECT_THROW(WriteBitmapAsGIF(missing, first, false, 0, false), EStreamError);
  EXPECT_EQ(GIFWriteStatus, 2);
  // A target that is a folder: the rename fails, the temporary is removed.
  fs::create_directory(dir.File("folder.gif"));
  EXPECT_THROW(WriteBitmapAsGIF(dir.File("folder.gif"), first, false, 0, false), EStreamError);
  // Two entries are out.gif and the folder, so the temporary from the failed rename is gone.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 2);
}

// The GIF goes through the engine's atomic file like every other save: a
// private file stays private, and a symbolic link keeps pointing to the
// replaced file.
TEST(GifWriter, ReplacingKeepsPermissionsAndLinks) {
  vt::TempDir dir;
  const TBitmap24 first = Picture(6, 4, Distinct(3), 1);
  const TBitmap24 second = Picture(5, 5, Distinct(7), 2);
  const std::string real = dir.File("real.gif");
  ASSERT_TRUE(WriteBitmapAsGIF(real, first, false, 0, false));
  // The target is made private to its owner so the test can check that replacing it keeps those
  // permissions.
  fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write);
  fs::create_symlink("real.gif", dir.File("link.gif"));
  ASSERT_TRUE(WriteBitmapAsGIF(dir.File("link.gif"), second, false, 0, false));
  EXPECT_TRUE(fs::is_symlink(dir.File("link.gif")));
  EXPECT_EQ(ReadBack(FileBytes(real)), second.Pixels);
  EXPECT_EQ(fs::status(real).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  // Real file plus link and nothing else: no temporary remains after writing through the link.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 2);
}

TEST(GifWriter, RoundTripThroughIndependentDecoders) {
  struct Case {
    int w, h, colours;
    bool interlaced;
  } cases[] = {{300, 200, 256, false}, {300, 200, 256, true}, {7, 5, 3, true},
               {1000, 3, 2, false},    {64, 64, 16, true},    {517, 389, 200, false}};
  vt::TempDir dir;
  // Each decoder is looked for once. A missing one only drops its own checks; the engine's
  // read-back still runs for every case.
  const bool pillow = vt::RunCommand({"/usr/bin/python3", "-c", "import PIL"}) == 0;
  const bool magick = vt::HaveProgram("/usr/bin/convert");
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " " << c.colours << (c.interlaced ? " interlaced" : ""));
    // Seeding with w + h gives each case a different but repeatable picture.
    const TBitmap24 b = Picture(c.w, c.h, Distinct(c.colours), static_cast<unsigned>(c.w + c.h));
    const std::string file = dir.File("rt" + std::to_string(n++) + ".gif");
    ASSERT_TRUE(WriteBitmapAsGIF(file, b, c.interlaced, 0, false));
    EXPECT_EQ(ReadBack(FileBytes(file)), b.Pixels);
    Bytes rgb;
    if (pillow) {
      ASSERT_TRUE(DecodeWith("pillow", file, rgb));
      EXPECT_TRUE(rgb == ToRgb(b)) << "Pillow differs";
    }
    if (magick) {
      ASSERT_TRUE(DecodeWith("magick", file, rgb));
      EXPECT_TRUE(rgb == ToRgb(b)) << "ImageMagick differs";
    }
  }
  // The skip comes after the loop, so every check that could run has already run.
  if (!pillow || !magick) GTEST_SKIP() << "independent decoder missing (Pillow " << pillow << ", ImageMagick " << magick << ")";
}

TEST(GifWriter, BitmapFromPalettedImages) {
  for (TColorResolution r : {cr1Bit, cr4Bit, cr8Bit, cr24Bit}) {
    SCOPED_TRACE(BitCount(r));
    TPixelGraphic g;
    g.SetSize(13, 4, r);
    // Zero marks the 24-bit case, where pixels hold colours instead of palette indices and no
    // palette is set.
    const int colours = r == cr24Bit ? 0 : ColorTableSize(r);
    if (colours) {
      g.SetPaletteCount(colours);
      for (int i = 0; i < colours; ++i) g.SetPaletteEntry(i, Ramp(colours)[static_cast<std::size_t>(i)]);
    }
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 13; ++x) g.SetPixel(x, y, colours ? static_cast<std::uint32_t>((x + y) % colours) : RGBOf(x, y, 7));
    const TBitmap24 b = AssignToBitmap(g);
    ASSERT_EQ(b.Width, 13);
    ASSERT_EQ(b.Height, 4);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 13; ++x) {
        const std::uint8_t* p = b.Row(y) + 3 * x;
        // The bitmap keeps blue, green, red per pixel, so p[2] is red; the colour must match what
        // the graphic reports for the same pixel.
        EXPECT_EQ(RGBOf(p[2], p[1], p[0]), g.Colors(x, y));
      }
  }
}
