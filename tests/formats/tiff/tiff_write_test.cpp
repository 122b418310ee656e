// TIFF writer: the directory it writes, strip sizes, PackBits packing, every
// option and resolution read back, several images in one file.
#include <gtest/gtest.h>

#include <random>
#include <thread>

#include "formats/tiff/packbits.h"
#include "formats/tiff/tiff.h"
#include "formats/tiff/tiff_directory.h"
#include "format_options.h"
#include "support/image_helpers.h"
#include "support/test_support.h"

using namespace vt;

namespace {

// All writer options back to their start values after each test.
class TiffWrite : public ::testing::Test {
 protected:
  // Every writer option a test below assigns needs its guard here; an option without one would
  // keep its value into later tests.
  OptionGuard<std::int32_t> compression{TIFFCompression};
  OptionGuard<bool> cmyk{TIFFWriteCMYK}, whiteIsZero{TIFFWhiteIsZero}, motorola{TIFFByteOrderMotorola},
      count{TIFFCountImages};
  OptionGuard<std::int32_t> unit{TIFFResolutionUnit};
  OptionGuard<std::uint32_t> xNum{TIFFXResolutionNum}, xDen{TIFFXResolutionDen}, yNum{TIFFYResolutionNum},
      yDen{TIFFYResolutionDen};
  TTIFFileFormatWriter writer;
  TTIFFileFormatReader reader;
};

// The directory of image `index` of a written file.
struct Written {
  // The comma expression rewinds the stream to 0 before the directory reads it. This works only
  // because stream is declared before dir and so is built first; swapping the two members would
  // hand the directory an unbuilt stream.
  explicit Written(const Bytes& data, int index = 0) : stream(data), dir((stream.SetPosition(0), stream), index) {}
  TMemoryStream stream;
  tiff::TDirectory dir;
};

// Builds a w by h image whose pixel values cover its palette: 2 values for 1-bit, 16 for 4-bit
// (even with pUnknown), 200 for an 8-bit pUnknown palette and 256 for other 8-bit kinds. 24-bit
// pixels get colours made from x and y instead.
std::unique_ptr<TPixelGraphic> Sample(TColorResolution res, TPaletteIdent ident, int w = 13, int h = 7) {
  const int colors = res == cr1Bit ? 2 : res == cr4Bit ? 16 : ident == pUnknown ? 200 : 256;
  auto g = MakeImage(w, h, res, ident, [&](int x, int y) -> std::uint32_t {
    if (res == cr24Bit) return RGBOf(x * 19, y * 37, (x * y * 7) % 256);
    return static_cast<std::uint32_t>((x * 3 + y * 5 + x * y) % colors);
  });
  // With this palette, entry 10 is RGB(50, 245, 2), since 10 × 77 = 770 and 770 % 256 = 2. The
  // colour map test reads these values back.
  if (ident == pUnknown) {  // a palette of our own
    g->SetPaletteCount(colors);
    for (int i = 0; i < g->PaletteCount(); ++i) g->SetPaletteEntry(i, RGBOf(i * 5, 255 - i, i * 77 % 256));
  }
  return g;
}

// A 200 × 100 true-colour image has 600-byte rows. Uncompressed, 54 rows make 32 400 bytes, while
// 55 would make 33 000, past the 32 767 named below, so 100 rows need 2 strips. With PackBits
// (32773) a strip is expected to hold half as many rows, 27, so 4 strips cover 108 ≥ 100 rows.
TEST_F(TiffWrite, RowsPerStripFromTheEstimate) {
  auto g = Sample(cr24Bit, pTrueColor, 200, 100);
  struct Case {
    std::int32_t compression;
    std::uint32_t rowsPerStrip, strips;
  };
  for (const Case& c : {Case{1, 54, 2}, Case{32773, 27, 4}}) {
    TIFFCompression = c.compression;
    Written w(Write(writer, *g));
    EXPECT_EQ(w.dir.GetTag(tiff::kRowsPerStrip), c.rowsPerStrip);
    EXPECT_EQ(w.dir.GetTagArray(tiff::kStripOffsets).size(), c.strips);
    EXPECT_EQ(w.dir.GetTagArray(tiff::kStripByteCounts).size(), c.strips);
    // Every strip must start at an even file offset.
    for (std::uint32_t offset : w.dir.GetTagArray(tiff::kStripOffsets)) EXPECT_EQ(offset % 2, 0u);
    // The image is written again only for the pixel check, so the round trip is proven for both
    // compressions.
    EXPECT_TRUE(SamePixels(*g, *Read(reader, Write(writer, *g))));
  }
  // A row longer than 32 767 bytes still gets one row per strip; a small
  // image fits one strip.
  TIFFCompression = 1;
  auto wide = Sample(cr24Bit, pTrueColor, 11000, 2);
  // 11 000 pixels × 3 bytes is 33 000 bytes per row, over the limit, yet rows per strip never
  // drops below 1.
  EXPECT_EQ(Written(Write(writer, *wide)).dir.GetTag(tiff::kRowsPerStrip), 1u);
  auto small = Sample(cr8Bit, pGray256, 10, 3);
  Written one(Write(writer, *small));
  EXPECT_EQ(one.dir.GetTag(tiff::kRowsPerStrip), 3u);
  // 10 × 3 one-byte gray pixels make the 30 bytes of the single strip.
  EXPECT_EQ(one.dir.GetTagArray(tiff::kStripByteCounts), (std::vector<std::uint32_t>{30}));
}

TEST_F(TiffWrite, DirectoryOfAPaletteImage) {
  auto g = Sample(cr8Bit, pUnknown);
  // Unit option 2 is written as ResolutionUnit 3, TIFF's centimetre (checked below). yDen keeps
  // its start value, and the Y rational comes out over 1.
  TIFFResolutionUnit = 2;
  TIFFXResolutionNum = 720;
  TIFFXResolutionDen = 3;
  TIFFYResolutionNum = 96;
  // Motorola order makes the file big-endian and start with 'MM'; the rational lambda below relies
  // on this when it assembles bytes high byte first.
  TIFFByteOrderMotorola = true;
  const Bytes out = Write(writer, *g);
  EXPECT_EQ(out[0], 'M');
  EXPECT_EQ(out[1], 'M');
  Written w(out);
  const auto& d = w.dir;
  EXPECT_TRUE(d.Has(tiff::kNewSubfileType));
  EXPECT_EQ(d.GetTag(tiff::kNewSubfileType), 0u);
  EXPECT_EQ(d.GetTag(tiff::kImageWidth), 13u);
  EXPECT_EQ(d.GetTag(tiff::kImageLength), 7u);
  EXPECT_EQ(d.GetTag(tiff::kBitsPerSample), 8u);
  EXPECT_EQ(d.GetTag(tiff::kCompression), 1u);
  EXPECT_EQ(d.GetTag(tiff::kPhotometric), 3u);
  EXPECT_EQ(d.GetTag(tiff::kSamplesPerPixel), 1u);
  EXPECT_EQ(d.GetTag(tiff::kResolutionUnit), 3u);
  const auto map = d.GetTagArray(tiff::kColorMap);
  ASSERT_EQ(map.size(), 768u);
  // The 8-bit colour map holds 256 reds, then 256 greens, then 256 blues, each 8-bit value scaled
  // by 256 to 16 bits: entry 10's red of 50 becomes 12 800.
  EXPECT_EQ(map[10], 50u * 256);           // red of entry 10
  EXPECT_EQ(map[256 + 10], 245u * 256);    // green
  EXPECT_EQ(map[512 + 10], (770u % 256) * 256);  // blue
  // Sample set 200 entries, so entries 200 to 255 are written as zero.
  EXPECT_EQ(map[250], 0u);                 // beyond PaletteCount
  // The rationals: numerator and denominator at the entry's offset.
  auto rational = [&](std::uint16_t tag) {
    for (std::size_t i = 0; i < 20; ++i) {
      const std::size_t e = 8 + 2 + 12 * i;
      if (((out[e] << 8) | out[e + 1]) == tag) {
        EXPECT_EQ(((out[e + 2] << 8) | out[e + 3]), 5);
        const std::size_t at = (std::size_t{out[e + 8]} << 24) | (out[e + 9] << 16) | (out[e + 10] << 8) | out[e + 11];
        auto u32 = [&](std::size_t p) { return (std::uint32_t{out[p]} << 24) | (out[p + 1] << 16) | (out[p + 2] << 8) | out[p + 3]; };
        return std::make_pair(u32(at), u32(at + 4));
      }
    }
    return std::make_pair(0u, 0u);
  };
  EXPECT_EQ(rational(tiff::kXResolution), std::make_pair(720u, 3u));
  EXPECT_EQ(rational(tiff::kYResolution), std::make_pair(96u, 1u));
  EXPECT_TRUE(SameColors(*g, *Read(reader, out)));
}

// Photometric values are TIFF's: 0 WhiteIsZero, 1 BlackIsZero, 2 RGB, 3 palette, 5 separated
// (CMYK). WhiteIsZero changes only the bilevel and gray cases; pSys16, pUnknown and RGB keep 3 and
// 2 with it set. CMYK adds a fourth sample.
TEST_F(TiffWrite, PhotometricAndSamplesByResolution) {
  struct Case {
    const char* name;
    TColorResolution res;
    TPaletteIdent ident;
    bool whiteIsZero, cmyk;
    std::uint32_t photometric, samples, bits;
  };
  const Case cases[] = {
      {"BlackWhite", cr1Bit, pBlackWhite, false, false, 1, 1, 1},
      {"BlackWhiteWZ", cr1Bit, pBlackWhite, true, false, 0, 1, 1},
      {"Gray16", cr4Bit, pGray16, false, false, 1, 1, 4},
      {"Gray16WZ", cr4Bit, pGray16, true, false, 0, 1, 4},
      {"Sys16", cr4Bit, pSys16, true, false, 3, 1, 4},
      {"Gray256", cr8Bit, pGray256, false, false, 1, 1, 8},
      {"Gray256WZ", cr8Bit, pGray256, true, false, 0, 1, 8},
      {"Colors256", cr8Bit, pUnknown, true, false, 3, 1, 8},
      {"Rgb", cr24Bit, pTrueColor, true, false, 2, 3, 8},
      {"Cmyk", cr24Bit, pTrueColor, false, true, 5, 4, 8},
  };
  for (const auto& c : cases) {
    TIFFWhiteIsZero = c.whiteIsZero;
    TIFFWriteCMYK = c.cmyk;
    auto g = Sample(c.res, c.ident);
    Written w(Write(writer, *g));
    EXPECT_EQ(w.dir.GetTag(tiff::kPhotometric), c.photometric) << c.name;
    EXPECT_EQ(w.dir.GetTag(tiff::kSamplesPerPixel), c.samples) << c.name;
    const auto bits = w.dir.GetTagArray(tiff::kBitsPerSample);
    EXPECT_EQ(bits, std::vector<std::uint32_t>(c.samples, c.bits)) << c.name;
    // A ColorMap is present exactly when the image is written as palette.
    EXPECT_EQ(w.dir.Has(tiff::kColorMap), c.photometric == 3) << c.name;
  }
}

// Every resolution the writer accepts with every option, read back by our
// reader with the same colours.
TEST_F(TiffWrite, RoundTripEveryResolutionAndOption) {
  // Seven kinds, each with two compressions, two byte orders and WhiteIsZero on and off. CMYK is
  // tried only on the 24-bit kind, giving 6 × 8 + 16 = 64 round trips.
  const std::pair<TColorResolution, TPaletteIdent> kinds[] = {
      {cr1Bit, pBlackWhite}, {cr4Bit, pGray16}, {cr4Bit, pSys16}, {cr4Bit, pUnknown},
      {cr8Bit, pGray256},    {cr8Bit, pUnknown}, {cr24Bit, pTrueColor}};
  for (auto [res, ident] : kinds)
    for (std::int32_t compression : {1, 32773})
      for (bool mm : {false, true})
        for (bool wz : {false, true})
          for (bool cm : {false, true}) {
            if (cm && res != cr24Bit) continue;
            TIFFCompression = compression;
            TIFFByteOrderMotorola = mm;
            TIFFWhiteIsZero = wz;
            TIFFWriteCMYK = cm;
            // 37 × 19 is odd in both directions, so 1- and 4-bit rows end part-way through a byte.
            auto g = Sample(res, ident, 37, 19);
            auto back = Read(reader, Write(writer, *g));
            EXPECT_TRUE(SameColors(*g, *back)) << "res " << int(res) << " ident " << int(ident) << " compression "
                                               << compression << " mm " << mm << " wz " << wz << " cmyk " << cm;
          }
}

TEST_F(TiffWrite, WhiteIsZeroFileWrittenBackWithBlackIsZero) {
  // A WhiteIsZero bilevel file: bit 1 is black.
  const Bytes wz = {'I', 'I', 42, 0, 8, 0, 0, 0,
                    7, 0,                                // seven entries
                    0, 1, 4, 0, 1, 0, 0, 0, 8, 0, 0, 0,  // width 8
                    1, 1, 4, 0, 1, 0, 0, 0, 1, 0, 0, 0,  // length 1
                    2, 1, 3, 0, 1, 0, 0, 0, 1, 0, 0, 0,  // 1 bit
                    3, 1, 3, 0, 1, 0, 0, 0, 1, 0, 0, 0,  // uncompressed
                    6, 1, 3, 0, 1, 0, 0, 0, 0, 0, 0, 0,  // WhiteIsZero
                    17, 1, 4, 0, 1, 0, 0, 0, 98, 0, 0, 0,
                    21, 1, 3, 0, 1, 0, 0, 0, 1, 0, 0, 0,
                    0, 0, 0, 0, 0xF0};
  // The reader inverts the stored 0xF0, so in the engine a set bit is white. The first byte is
  // 0x0F, and its leftmost pixel, the high bit 0, is black.
  auto g = Read(reader, wz);
  EXPECT_EQ(g->PaletteIdent(), pBlackWhite);
  EXPECT_EQ(g->ScanLine(0)[0], 0x0F);
  EXPECT_EQ(g->Colors(0, 0), RGBOf(0, 0, 0));
  // Written back, the same pixels are stored as BlackIsZero (1), with the strip byte kept as 0x0F
  // rather than the original 0xF0.
  const Bytes out = Write(writer, *g);
  Written w(out);
  EXPECT_EQ(w.dir.GetTag(tiff::kPhotometric), 1u);
  // The single strip's offset is read as a tag value and used directly as an index into the output
  // bytes.
  EXPECT_EQ(out[w.dir.GetTag(tiff::kStripOffsets)], 0x0F);
}

TEST_F(TiffWrite, SeveralImagesInOneFile) {
  std::vector<std::unique_ptr<TPixelGraphic>> images;
  images.push_back(Sample(cr24Bit, pTrueColor, 5, 4));
  images.push_back(Sample(cr1Bit, pBlackWhite, 9, 3));
  images.push_back(Sample(cr8Bit, pUnknown, 300, 200));
  images.push_back(Sample(cr4Bit, pGray16, 3, 3));
  for (bool mm : {false, true})
    for (std::int32_t compression : {1, 32773}) {
      TIFFByteOrderMotorola = mm;
      TIFFCompression = compression;
      TMemoryStream s;
      // Six bytes come before BeginFile, so every read below first seeks to 6, where the TIFF
      // header starts.
      s.WriteString("prefix");  // offsets count from where the file starts
      writer.BeginFile(s);
      // The call order for a multi-image file is BeginFile, one WriteImage per image, then
      // EndFile. The 60 000-byte 300 × 200 image spans several strips.
      for (auto& g : images) writer.WriteImage(s, *g);
      writer.EndFile(s);
      // EndFile must leave the stream positioned at its end.
      EXPECT_EQ(s.Position(), s.Size());
      // This is set while reading; GetInfo below must then report all 4 images.
      TIFFCountImages = true;
      for (int i = 0; i < static_cast<int>(images.size()); ++i) {
        s.SetPosition(6);
        TPixelGraphic back;
        reader.Read(s, back, i);
        EXPECT_TRUE(SameColors(*images[static_cast<std::size_t>(i)], back)) << "image " << i << " mm " << mm;
      }
      s.SetPosition(6);
      TFileInfo info;
      reader.GetInfo(s, 0, info);
      EXPECT_EQ(info.ImageCount, 4);
      TIFFCountImages = false;
    }
}

TEST_F(TiffWrite, Refusals) {
  auto g = Sample(cr8Bit, pGray256);
  TMemoryStream s;
  // 5 is TIFF's LZW code, which this writer refuses with an internal error of class
  // EPGTIFFileFormatWriter.
  TIFFCompression = 5;
  EXPECT_EQ(ErrorOf([&] { writer.Write(s, *g); }), "TIFF: Internal Error");
  EXPECT_THROW(writer.Write(s, *g), EPGTIFFileFormatWriter);
  TIFFCompression = 1;
  TPixelGraphic empty;
  // A zero width is refused even when the height is not zero.
  empty.SetSize(0, 4, cr8Bit);
  EXPECT_EQ(ErrorOf([&] { writer.Write(s, empty); }), "TIFF: Width = 0 or Height = 0");
  // Two-colour writing is the one resolution left out; the next test shows such an image going out
  // as 16 colours.
  EXPECT_EQ(writer.CanWriteResolutions, kAllWriteResolutions & ~WrSet({wr2Colors}));
  EXPECT_TRUE(writer.MultiImage);
}

// A 1-bit image of two colours other than black and white is saved with
// 16 colours.
TEST_F(TiffWrite, TwoColorImageSavedAsSixteenColors) {
  // Pixels alternate 0 and 1. Making entry 0 red means the palette is no longer black and white.
  auto g = MakeImage(4, 2, cr1Bit, pBlackWhite, [](int x, int) { return x % 2u; });
  g->SetPaletteEntry(0, RGBOf(200, 0, 0));
  // Ignore lets the save go on when the colour resolution must change, instead of stopping on the
  // warning.
  g->SaveColorResWarningAction = pgwaIgnore;
  TMemoryStream s;
  g->SaveToStreamByExtension(s, "tif");
  Written w(s.Data());
  EXPECT_EQ(w.dir.GetTag(tiff::kBitsPerSample), 4u);
  EXPECT_EQ(w.dir.GetTag(tiff::kPhotometric), 3u);
}

// ------------------------------------------------------------- PackBits

TEST(PackBits, PackingTable) {
  struct Case {
    const char* name;
    Bytes row, packed;
  };
  // PackBits headers: n from 0 to 127 copies the next n + 1 bytes, and n from −1 to −127 (0xFF to
  // 0x81) repeats the next byte 1 − n times. Run130 is 0x81 (128 sevens) then 0xFF (2 sevens);
  // Run129 leaves one seven, sent as literal header 0x00. A pair between single bytes stays in the
  // literal, while a pair alone or before a run becomes a run of 2.
  const Case cases[] = {
      {"Run130", Bytes(130, 7), {0x81, 7, 0xFF, 7}},
      {"Run129", Bytes(129, 7), {0x81, 7, 0x00, 7}},
      {"Single", {5}, {0x00, 5}},
      {"PairBetweenSingles", {1, 2, 2, 3}, {0x03, 1, 2, 2, 3}},
      {"PairBeforeSingle", {2, 2, 3}, {0x02, 2, 2, 3}},
      {"PairAfterSingle", {3, 2, 2}, {0x02, 3, 2, 2}},
      {"PairBeforeRun", {1, 1, 2, 2, 2}, {0xFF, 1, 0xFE, 2}},
      {"LiteralThenRun", {1, 2, 3, 4, 4, 4, 4}, {0x02, 1, 2, 3, 0xFD, 4}},
      {"OnlyPair", {9, 9}, {0xFF, 9}},
  };
  for (const auto& c : cases) {
    Bytes out;
    PackBitsRow(c.row.data(), static_cast<std::int64_t>(c.row.size()), out);
    EXPECT_EQ(out, c.packed) << c.name;
  }
  // 200 distinct bytes need two literal blocks: header 127 for 128 bytes, then at index 1 + 128 =
  // 129 header 71 for the last 72, making 202 bytes in all.
  Bytes distinct(200), out;
  for (int i = 0; i < 200; ++i) distinct[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
  PackBitsRow(distinct.data(), 200, out);
  ASSERT_EQ(out.size(), 202u);
  EXPECT_EQ(out[0], 127);
  EXPECT_EQ(out[129], 71);
}

// Random rows of few values (many short runs) unpack to themselves.
TEST(PackBits, RandomRowsUnpackToThemselves) {
  // The fixed seed gives every run the same 300 rows of 1 to 700 bytes. spread cycles through 1 to
  // 4 values, and 1 makes a row a single run.
  std::mt19937 random(7);
  for (int trial = 0; trial < 300; ++trial) {
    Bytes row(static_cast<std::size_t>(1 + random() % 700));
    const unsigned spread = 1 + trial % 4;
    for (auto& b : row) b = static_cast<std::uint8_t>(random() % spread);
    Bytes packed;
    PackBitsRow(row.data(), static_cast<std::int64_t>(row.size()), packed);
    Bytes unpacked;
    // Unpacks by the rules the packing table shows. −128 is PackBits' no-op header and must never
    // be emitted.
    for (std::size_t i = 0; i < packed.size();) {
      const int n = static_cast<std::int8_t>(packed[i++]);
      ASSERT_NE(n, -128);
      if (n >= 0) {
        unpacked.insert(unpacked.end(), packed.begin() + static_cast<long>(i), packed.begin() + static_cast<long>(i) + n + 1);
        i += static_cast<std::size_t>(n) + 1;
      } else {
        unpacked.insert(unpacked.end(), static_cast<std::size_t>(1 - n), packed[i++]);
      }
    }
    ASSERT_EQ(unpacked, row) << "trial " << trial;
    // The bound allows one literal header per 128 bytes, so a 700-byte row may pack to at most 706
    // bytes.
    EXPECT_LE(packed.size(), row.size() + (row.size() + 127) / 128);
  }
}

}  // namespace

// Two threads save different files through the registry's one TIFF writer at
// once, each with options of its own; every file reads back as its image,
// in its byte order and compression.
TEST_F(TiffWrite, TwoThreadsSaveAtOnce) {
  vt::TempDir dir;
  struct TSaver {
    std::unique_ptr<TPixelGraphic> image;
    TFormatOptions options;
    std::string prefix;
    std::vector<std::string> errors;
  };
  // Both option sets start from the current engine-wide ones, and each saver then gets its own
  // byte order and compression. Both images are large enough to need more than one strip.
  TSaver savers[2] = {{Sample(cr24Bit, pTrueColor, 97, 300), CurrentFormatOptions(), "a", {}},
                      {Sample(cr8Bit, pUnknown, 61, 700), CurrentFormatOptions(), "b", {}}};
  savers[0].options.tiffByteOrderMotorola = true;
  savers[0].options.tiffCompression = kTIFFCompressionPackBits;
  savers[1].options.tiffByteOrderMotorola = false;
  savers[1].options.tiffCompression = kTIFFCompressionNone;
  constexpr int kFiles = 25;
  auto run = [&](TSaver& s) {
    // The scope applies this saver's options to every save in this thread. If the other thread's
    // options reached these saves, the byte-order and compression checks below would fail.
    const TFormatOptionsScope scope(s.options);
    for (int i = 0; i < kFiles; ++i) {
      try {
        s.image->SaveToFile(dir.File(s.prefix + std::to_string(i) + ".tif"));
      } catch (const std::exception& e) {
        s.errors.push_back(e.what());
      }
    }
  };
  std::thread first(run, std::ref(savers[0])), second(run, std::ref(savers[1]));
  first.join();
  second.join();
  for (const TSaver& s : savers) {
    // errors.front() is evaluated only when the expectation fails, that is, only when errors is
    // not empty.
    EXPECT_TRUE(s.errors.empty()) << s.prefix << ": " << s.errors.front();
    for (int i = 0; i < kFiles; ++i) {
      const std::string file = dir.File(s.prefix + std::to_string(i) + ".tif");
      TPixelGraphic back;
      ASSERT_NO_THROW(back.LoadFromFile(file)) << file;
      EXPECT_TRUE(SameColors(*s.image, back)) << file;
      TFileStream stream(file, TFileMode::OpenRead);
      // The directory is read straight from the file to see the byte order and compression each
      // save actually used.
      const tiff::TDirectory directory(stream, 0);
      EXPECT_EQ(directory.Motorola(), s.options.tiffByteOrderMotorola) << file;
      EXPECT_EQ(directory.GetTag(tiff::kCompression), static_cast<std::uint32_t>(s.options.tiffCompression)) << file;
    }
  }
}

// A file of several images keeps the options it began with: changing the
// engine-wide ones between its images changes nothing in it.
TEST_F(TiffWrite, SeveralImagesKeepTheOptionsTheFileBeganWith) {
  TIFFCompression = kTIFFCompressionPackBits;
  TIFFByteOrderMotorola = true;
  TIFFResolutionUnit = 2;
  TMemoryStream s;
  writer.BeginFile(s);
  auto first = Sample(cr24Bit, pTrueColor, 30, 20);
  writer.WriteImage(s, *first);
  // These change between the two images; both directories must still show Motorola order, PackBits
  // and unit 3, the values set before BeginFile.
  TIFFCompression = kTIFFCompressionNone;
  TIFFByteOrderMotorola = false;
  TIFFResolutionUnit = 0;
  auto second = Sample(cr8Bit, pGray256, 40, 10);
  writer.WriteImage(s, *second);
  writer.EndFile(s);
  TIFFCountImages = true;
  for (int i = 0; i < 2; ++i) {
    Written w(s.Data(), i);
    EXPECT_TRUE(w.dir.Motorola()) << i;
    EXPECT_EQ(w.dir.GetTag(tiff::kCompression), static_cast<std::uint32_t>(kTIFFCompressionPackBits)) << i;
    EXPECT_EQ(w.dir.GetTag(tiff::kResolutionUnit), 3u) << i;  // centimetre
  }
}
