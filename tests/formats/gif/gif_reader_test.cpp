// GIF reader: colour tables, interlacing, image N of a file, broken code
// streams and the information texts.
#include <gtest/gtest.h>

#include "gif_builder.h"
#include "formats/gif/gif_lzw_encoder.h"
#include "formats/gif/pggif.h"

using namespace vt;

namespace {

struct Decoded {
  std::unique_ptr<TPixelGraphic> graphic = std::make_unique<TPixelGraphic>();
  std::string error;  // empty when Read succeeded
};

Decoded ReadGif(const Bytes& file, int index = 0) {
  Decoded d;
  tGifFileFormatReader reader;
  TMemoryStream stream(file);
  d.graphic->BeginUpdate();
  try {
    reader.Read(stream, *d.graphic, index);
  } catch (const EPixelGraphic& e) {
    d.error = e.what();
  }
  d.graphic->EndUpdate();
  return d;
}

TFileInfo InfoOf(const Bytes& file, int index = 0) {
  tGifFileFormatReader reader;
  TMemoryStream stream(file);
  TFileInfo info;
  reader.GetInfo(stream, index, info);
  return info;
}

std::string InfoError(const Bytes& file, int index) {
  try {
    InfoOf(file, index);
  } catch (const EPixelGraphic& e) {
    return e.what();
  }
  return "";
}

Bytes Indices(const TPixelGraphic& g) {
  Bytes out;
  for (int y = 0; y < g.Height(); ++y)
    for (int x = 0; x < g.Width(); ++x) out.push_back(static_cast<std::uint8_t>(g.Pixels(x, y)));
  return out;
}

GifFile OneImage(int w, int h, int colours, bool local = false) {
  GifFile f;
  f.screenWidth = w;
  f.screenHeight = h;
  GifImage img;
  img.width = w;
  img.height = h;
  img.pixels = Pattern(w, h, colours);
  img.minCodeSize = std::max(2, TableBits(static_cast<std::size_t>(colours)));
  (local ? img.localTable : f.globalTable) = Ramp(1 << TableBits(static_cast<std::size_t>(colours)));
  f.images.push_back(img);
  return f;
}

}  // namespace

TEST(GifReader, ColourTableSizeChoosesResolutionAndPalette) {
  struct Case {
    int colours;
    bool local;
    TColorResolution resolution;
    int paletteCount;
  } cases[] = {
      {2, false, cr1Bit, 2},   {4, true, cr4Bit, 4},     {16, true, cr4Bit, 16},
      {32, false, cr8Bit, 32}, {256, false, cr8Bit, 256}, {256, true, cr8Bit, 256},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.colours << " colours, local " << c.local);
    const GifFile f = OneImage(13, 7, c.colours, c.local);
    const Decoded d = ReadGif(BuildGif(f));
    ASSERT_EQ(d.error, "");
    const TPixelGraphic& g = *d.graphic;
    EXPECT_EQ(g.Width(), 13);
    EXPECT_EQ(g.Height(), 7);
    EXPECT_EQ(g.ColorResolution(), c.resolution);
    ASSERT_EQ(g.PaletteCount(), c.paletteCount);
    const auto table = Ramp(c.paletteCount);
    for (int i = 0; i < c.paletteCount; ++i) EXPECT_EQ(g.PaletteEntries(i), table[static_cast<std::size_t>(i)]);
    EXPECT_EQ(Indices(g), f.images[0].pixels);
  }
}

TEST(GifReader, InterlacedRowsArriveInPassOrder) {
  // Row k of the stream carries value k; the image row it lands on shows the order.
  struct Case {
    int height;
    std::vector<int> streamRowOfImageRow;
  } cases[] = {
      {8, {0, 4, 2, 5, 1, 6, 3, 7}},  // stream order 0, 4, 2, 6, 1, 3, 5, 7
      {3, {0, 2, 1}},                 // stream order 0, 2, 1
      {1, {0}},
      {10, {0, 5, 3, 6, 2, 7, 4, 8, 1, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    GifFile f;
    f.globalTable = Ramp(16);
    GifImage img;
    img.width = 5;
    img.height = c.height;
    img.interlaced = true;
    img.minCodeSize = 4;
    for (int k = 0; k < c.height; ++k) img.pixels.insert(img.pixels.end(), 5, static_cast<std::uint8_t>(k));
    f.images.push_back(img);
    const Decoded d = ReadGif(BuildGif(f));
    ASSERT_EQ(d.error, "");
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < 5; ++x) EXPECT_EQ(d.graphic->Pixels(x, y), static_cast<std::uint32_t>(c.streamRowOfImageRow[y]));
  }
}

TEST(GifReader, ImageNOfAnAnimationAtItsOwnSizeAndTable) {
  GifFile f;
  f.screenWidth = 40;
  f.screenHeight = 30;
  f.globalTable = Ramp(256);
  GifImage first;
  first.width = 40;
  first.height = 30;
  first.pixels = Pattern(40, 30, 256);
  GifImage second;
  second.left = 7;
  second.top = 9;
  second.width = 11;
  second.height = 6;
  second.localTable = Ramp(16);
  std::reverse(second.localTable.begin(), second.localTable.end());
  second.minCodeSize = 4;
  second.pixels = Pattern(11, 6, 16, 3);
  f.images = {first, second};
  const Bytes file = BuildGif(f);

  EXPECT_EQ(InfoOf(file).ImageCount, 2);
  const Decoded d = ReadGif(file, 1);
  ASSERT_EQ(d.error, "");
  EXPECT_EQ(d.graphic->Width(), 11);
  EXPECT_EQ(d.graphic->Height(), 6);
  EXPECT_EQ(d.graphic->ColorResolution(), cr4Bit);
  ASSERT_EQ(d.graphic->PaletteCount(), 16);
  EXPECT_EQ(d.graphic->PaletteEntries(0), second.localTable[0]);
  EXPECT_EQ(Indices(*d.graphic), second.pixels);

  const Decoded d0 = ReadGif(file, 0);
  EXPECT_EQ(Indices(*d0.graphic), first.pixels);
}

TEST(GifReader, ReadsThatDecodeNothingRaise) {
  const Bytes good = BuildGif(OneImage(4, 4, 4));
  Bytes lowerCase = good;
  lowerCase[0] = 'g';
  Bytes cutHeader(good.begin(), good.begin() + 10);
  Bytes cutDescriptor(good.begin(), good.begin() + 13 + 12 + 5);  // inside the image descriptor
  GifFile zeroWidth = OneImage(4, 4, 4);
  zeroWidth.images[0].width = 0;

  struct Case {
    const char* name;
    Bytes file;
    int index;
    const char* message;
  } cases[] = {
      {"empty", {}, 0, "Not a proper GIF file"},
      {"lower-case signature", lowerCase, 0, "Not a proper GIF file"},
      {"short header", cutHeader, 0, "Not a proper GIF file"},
      {"cut descriptor", cutDescriptor, 0, "Not a proper GIF file"},
      {"zero width", BuildGif(zeroWidth), 0, "Not a proper GIF file"},
      {"index past the end", good, 1, "Index out of bounds"},
      {"negative index", good, -1, "Index out of bounds"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Decoded d = ReadGif(c.file, c.index);
    EXPECT_EQ(d.error, c.message);
  }
  EXPECT_EQ(InfoError({}, 0), "Not a proper GIF file");
  EXPECT_EQ(InfoError(good, 1), "Index out of bounds");
  EXPECT_EQ(InfoError(good, -1), "Index out of bounds");
}

TEST(GifReader, CorruptCodeStreamsEndTheImage) {
  // Minimum code sizes the 4096-entry tables cannot hold decode nothing.
  for (int m : {0, 12, 13, 255}) {
    SCOPED_TRACE(m);
    GifFile f = OneImage(4, 4, 4);
    f.images[0].minCodeSize = m;
    f.images[0].data = {0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(ReadGif(BuildGif(f)).error, "Not a proper GIF file");
  }
  // A code above the next free code after one full row: that row stays,
  // the rest keeps the cleared background, and the read reports success.
  GifFile f = OneImage(3, 3, 4);
  f.images[0].minCodeSize = 2;  // clear 4, end 5, first free 6
  // After 1, 2, 3 the table holds 6 and 7, the width is 4 bits and 8 is next.
  f.images[0].data = PackCodes({{4, 3}, {1, 3}, {2, 3}, {3, 3}, {9, 4}, {1, 4}, {5, 4}});
  const Decoded d = ReadGif(BuildGif(f));
  ASSERT_EQ(d.error, "");
  EXPECT_EQ(Indices(*d.graphic), (Bytes{1, 2, 3, 0, 0, 0, 0, 0, 0}));
  // Corrupt from the first code on: nothing decoded.
  f.images[0].data = PackCodes({{4, 3}, {7, 3}, {5, 3}});
  EXPECT_EQ(ReadGif(BuildGif(f)).error, "Not a proper GIF file");
}

TEST(GifReader, CodeWidthStaysAtTwelveBitsOnceTheTableIsFull) {
  // 6000 literals without a clear code: the table fills at 4096 entries and
  // every later code is read with 12 bits and adds nothing.
  GifFile f = OneImage(100, 60, 256);
  GifImage& img = f.images[0];
  img.data = PackCodes(LiteralCodes(img.pixels, 8, /*clears=*/false));
  const Decoded d = ReadGif(BuildGif(f));
  ASSERT_EQ(d.error, "");
  EXPECT_EQ(Indices(*d.graphic), img.pixels);
}

TEST(GifReader, TableCodesAndRepeatedClears) {
  // clear, 1, 1 (adds 6 = "1 1"), 6 (= "1 1", adds 7, width 4), 8 (the code
  // being defined: "1 1 1"), clear, clear, 2, end.
  GifFile f = OneImage(8, 1, 4);
  f.images[0].minCodeSize = 2;
  f.images[0].data = PackCodes({{4, 3}, {1, 3}, {1, 3}, {6, 3}, {8, 4}, {4, 4}, {4, 3}, {2, 3}, {5, 3}});
  const Decoded d = ReadGif(BuildGif(f));
  ASSERT_EQ(d.error, "");
  EXPECT_EQ(Indices(*d.graphic), (Bytes{1, 1, 1, 1, 1, 1, 1, 2}));
}

// A header may claim up to 65535 x 65535 pixels in a few bytes. The picture is
// sized only when the codes could plausibly give that many pixels (LZW gives
// fewer than 4096 per code); a flat picture compressed as far as LZW goes
// still reads.
TEST(GifReader, HugeImagesNeedCodesThatCanFillThem) {
  GifFile huge = OneImage(1, 1, 256);
  huge.screenWidth = huge.images[0].width = 32000;
  huge.screenHeight = huge.images[0].height = 32000;
  huge.images[0].data = PackCodes({{256, 9}, {7, 9}, {257, 9}});
  const Bytes file = BuildGif(huge);
  ASSERT_LT(file.size(), 800u);
  const Decoded d = ReadGif(file);
  EXPECT_EQ(d.error, "Not a proper GIF file");
  EXPECT_TRUE(d.graphic->Empty()) << "nothing allocated for the claimed gigabyte";
  EXPECT_EQ(InfoOf(file).Width, 32000) << "the header is still described";

  GifFile flat = OneImage(1, 1, 2);
  flat.images[0].width = flat.images[0].height = 4400;  // more than 16 MiB of pixels
  flat.images[0].minCodeSize = 2;
  const Bytes zeros(4400u * 4400u, 0);
  GifLzwEncode(zeros.data(), zeros.size(), 2, flat.images[0].data);
  const Decoded ok = ReadGif(BuildGif(flat));
  ASSERT_EQ(ok.error, "");
  EXPECT_EQ(ok.graphic->Width(), 4400);
  EXPECT_EQ(ok.graphic->Pixels(4399, 4399), 0u);
}

TEST(GifReader, TruncatedDataGivesAPartialImage) {
  GifFile f = OneImage(20, 10, 16);
  const Bytes full = BuildGif(f);
  const Bytes cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(full.size() / 2));
  const Decoded d = ReadGif(cut);
  ASSERT_EQ(d.error, "");
  ASSERT_EQ(d.graphic->Height(), 10);
  const Bytes got = Indices(*d.graphic);
  EXPECT_TRUE(std::equal(got.begin(), got.begin() + 20, f.images[0].pixels.begin()));  // first row decoded
  EXPECT_EQ(got.back(), 0);                                                            // last row never reached
}

TEST(GifReader, ProgressPerRowAndAbortAfterTheCurrentRow) {
  const GifFile f = OneImage(6, 5, 4);
  TMemoryStream stream(BuildGif(f));
  TPixelGraphic g;
  std::vector<std::pair<int, int>> steps;
  int starts = 0, ends = 0;
  g.OnProgressStart = [&](TPixelGraphic*) { ++starts; };
  g.OnProgressEnd = [&](TPixelGraphic*) { ++ends; };
  g.OnProgress = [&](TPixelGraphic*, int step, int max, bool& abort) {
    steps.push_back({step, max});
    abort = step == 2;
  };
  tGifFileFormatReader reader;
  reader.Read(stream, g, 0);
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(steps, (std::vector<std::pair<int, int>>{{1, 4}, {2, 4}}));
  EXPECT_EQ(g.Pixels(1, 1), f.images[0].pixels[7]);
  EXPECT_EQ(g.Pixels(1, 2), 0u);  // not decoded after the abort
}

TEST(GifReader, InfoTexts) {
  GifFile f = OneImage(12, 8, 32);
  f.version = "87a";
  TFileInfo info = InfoOf(BuildGif(f));
  EXPECT_EQ(info.ImageCount, 1);
  EXPECT_EQ(info.BitsPerPixel, 5);
  EXPECT_EQ(info.ColorsText, "32");
  EXPECT_EQ(info.Width, 12);
  EXPECT_EQ(info.Height, 8);
  EXPECT_EQ(info.ExtraText, "Non-interlaced");
  EXPECT_EQ(info.SubformatText, "87a");

  for (auto [version, text] : {std::pair{"89a", "89a"}, std::pair{"8xa", "89a"}, std::pair{"7?a", "89a"}}) {
    f.version = version;
    EXPECT_EQ(InfoOf(BuildGif(f)).SubformatText, text) << version;
  }

  // "Interlaced" when any image is; B of image 1 grows with an earlier,
  // larger local table (the global one has 4 entries).
  GifFile anim;
  anim.globalTable = Ramp(4);
  GifImage a;
  a.width = 2;
  a.height = 2;
  a.localTable = Ramp(64);
  a.minCodeSize = 6;
  a.pixels = Pattern(2, 2, 64);
  a.interlaced = true;
  GifImage b;
  b.width = 3;
  b.height = 2;
  b.minCodeSize = 2;
  b.pixels = Pattern(3, 2, 4);
  anim.images = {a, b};
  info = InfoOf(BuildGif(anim), 1);
  EXPECT_EQ(info.ImageCount, 2);
  EXPECT_EQ(info.ExtraText, "Interlaced");
  EXPECT_EQ(info.BitsPerPixel, 6);
  EXPECT_EQ(info.ColorsText, "64");
  EXPECT_EQ(info.Width, 3);
  // The image read the same way: 8-bit with 64 entries, first four from the global table.
  const Decoded d = ReadGif(BuildGif(anim), 1);
  ASSERT_EQ(d.error, "");
  EXPECT_EQ(d.graphic->ColorResolution(), cr8Bit);
  EXPECT_EQ(d.graphic->PaletteCount(), 64);
  EXPECT_EQ(d.graphic->PaletteEntries(3), anim.globalTable[3]);
  EXPECT_EQ(Indices(*d.graphic), b.pixels);
}

TEST(GifReader, ContentTestNeedsUpperCaseSignature) {
  tGifFileFormatReader reader;
  const std::uint8_t upper[17] = {'G', 'I', 'F', '8', '9', 'a'};
  const std::uint8_t lower[17] = {'g', 'i', 'f', '8', '9', 'a'};
  EXPECT_TRUE(reader.IsFormat(upper, 17));
  EXPECT_FALSE(reader.IsFormat(lower, 17));
  EXPECT_FALSE(reader.IsFormat(upper, 2));
  EXPECT_EQ(reader.Extension, "gif");
  EXPECT_EQ(reader.Description, "GIF");
  EXPECT_TRUE(reader.DetectsContent);
}

TEST(GifReader, UnknownBlocksEndTheFileAfterTheImagesBeforeThem) {
  GifFile f = OneImage(3, 3, 4);
  f.trailer = false;
  Bytes file = BuildGif(f);
  const Bytes second = [&] {
    GifFile g = OneImage(3, 3, 4);
    const Bytes b = BuildGif(g);
    return Bytes(b.begin() + 13 + 12, b.end() - 1);  // its image descriptor and data
  }();
  file.insert(file.end(), {0x21, 0x99, 0});  // an extension label this reader does not know
  file.insert(file.end(), second.begin(), second.end());
  EXPECT_EQ(InfoOf(file).ImageCount, 1);
  EXPECT_EQ(ReadGif(file, 0).error, "");
  EXPECT_EQ(ReadGif(file, 1).error, "Index out of bounds");
}

TEST(GifReader, AnimationInfoDescribesEveryFrame) {
  GifFile f;
  f.screenWidth = 20;
  f.screenHeight = 10;
  f.globalTable = Ramp(4);
  f.loopCount = 0;
  GifImage a;
  a.width = 20;
  a.height = 10;
  a.minCodeSize = 2;
  a.pixels = Pattern(20, 10, 4);
  a.control = true;
  a.delay = 12;
  a.disposal = 1;
  GifImage b;
  b.left = 3;
  b.top = 4;
  b.width = 5;
  b.height = 2;
  b.minCodeSize = 2;
  b.pixels = Pattern(5, 2, 4);
  b.control = true;
  b.disposal = 6;  // not a defined method: counts as 2
  b.transparent = true;
  b.transparentIndex = 3;
  b.interlaced = true;
  GifImage c = a;
  c.control = false;
  f.images = {a, b, c};
  tGifFileFormatReader reader;
  TMemoryStream stream(BuildGif(f));
  const TGifAnimationInfo info = reader.ReadAnimationInfo(stream);
  EXPECT_EQ(info.ScreenWidth, 20);
  EXPECT_EQ(info.ScreenHeight, 10);
  EXPECT_EQ(info.LoopCount, 0);
  EXPECT_EQ(info.Version, "89a");
  ASSERT_EQ(info.Frames.size(), 3u);
  EXPECT_EQ(info.Frames[0].DelayMs, 120);
  EXPECT_EQ(info.Frames[0].Disposal, 1);
  EXPECT_FALSE(info.Frames[0].Transparent);
  EXPECT_EQ(info.Frames[1].Left, 3);
  EXPECT_EQ(info.Frames[1].Top, 4);
  EXPECT_EQ(info.Frames[1].Width, 5);
  EXPECT_EQ(info.Frames[1].Height, 2);
  EXPECT_EQ(info.Frames[1].Disposal, 2);
  EXPECT_TRUE(info.Frames[1].Transparent);
  EXPECT_EQ(info.Frames[1].TransparentIndex, 3);
  EXPECT_TRUE(info.Frames[1].Interlaced);
  // The control block belongs to the image after it only.
  EXPECT_EQ(info.Frames[2].DelayMs, 0);
  EXPECT_EQ(info.Frames[2].Disposal, 0);
}
