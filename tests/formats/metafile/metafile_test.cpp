// The metafile readers and their player: headers and sizes, the drawing of
// the records, and hostile input.
#include <gtest/gtest.h>

#include "PGraphic.h"
#include "formats/metafile/dc_state.h"
#include "formats/metafile/mapping.h"
#include "formats/metafile/metafile_device.h"
#include "formats/metafile/metafile_header.h"
#include "formats/metafile/pgmeta.h"
#include "formats/metafile/metafile_fixtures.h"

namespace {

using mft::TEmf;
using mft::TWmf;

// TRGB keeps red in the low byte and blue in the high byte, the same order as the COLORREF that
// TWmf::Lo and Hi split.
constexpr TRGB kRed = 0x0000FF, kWhite = 0xFFFFFF, kBlue = 0xFF0000;

struct TRead {
  bool ok = false;
  std::string error;
};

// Runs a reader between BeginUpdate and EndUpdate. An EPixelGraphic is caught and its message
// kept, so EndUpdate runs on both paths and tests can compare the message.
TRead ReadInto(TFileFormatReader& reader, const std::vector<std::uint8_t>& bytes, TPixelGraphic& g) {
  TBorrowedMemoryStream s(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  TRead r;
  g.BeginUpdate();
  try {
    reader.Read(s, g, 0);
    r.ok = true;
  } catch (const EPixelGraphic& e) {
    r.error = e.what();
  }
  g.EndUpdate();
  return r;
}

// Unlike ReadInto, this lets exceptions through; NotAMetafile expects GetInfo to throw on junk.
TFileInfo InfoOf(TFileFormatReader& reader, const std::vector<std::uint8_t>& bytes) {
  TBorrowedMemoryStream s(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  TFileInfo info;
  reader.GetInfo(s, 0, info);
  return info;
}

// A pen-less red rectangle over the window (0, 0)-(1000, 500), whose right
// half is then painted blue.
TWmf RedAndBlue() {
  // Each new object takes the lowest free slot of the table, so the null pen gets 0 and the two
  // brushes get 1 and 2. SELECTOBJECT later refers to these indices.
  TWmf w;
  w.Rec(0x02FA, {5, 0, 0, 0, 0});                             // CREATEPENINDIRECT PS_NULL -> 0
  w.Rec(0x02FC, {0, TWmf::Lo(kRed), TWmf::Hi(kRed), 0});      // CREATEBRUSHINDIRECT red -> 1
  w.Rec(0x02FC, {0, TWmf::Lo(kBlue), TWmf::Hi(kBlue), 0});    // blue -> 2
  w.Rec(0x012D, {0}).Rec(0x012D, {1});
  w.Rec(0x041B, {500, 1000, 0, 0});                           // RECTANGLE b, r, t, l
  w.Rec(0x012D, {2});
  // The second rectangle starts at x = 500, half of the 1000-unit window, so only the right half
  // turns blue.
  w.Rec(0x041B, {500, 1000, 0, 500});
  return w;
}

// ------------------------------------------------------------- arithmetic

TEST(MetafileMapping, PageTransformPerMapMode) {
  // Each case maps one point through the window and viewport. Anisotropic: 500 * 100 / 1000 = 50
  // and 250 * 100 / 500 = 50. Isotropic: the scales are 2 and 0.5, the smaller one is used on both
  // axes, so 100 * 0.5 = 50. The fields after the ninth are device pixels per millimetre: at 96 /
  // 25.4, 1440 twips (one inch) become 96 pixels.
  struct TCase {
    const char* name;
    TPageMapping m;
    TPointD in, out;
  } cases[] = {
      {"text: origins only", {MM_TEXT, 10, 20, 1, 1, 5, 6, 1, 1}, {10, 20}, {5, 6}},
      {"anisotropic: extents per axis", {MM_ANISOTROPIC, 0, 0, 1000, 500, 0, 0, 100, 100}, {500, 250}, {50, 50}},
      {"anisotropic: negative extent flips", {MM_ANISOTROPIC, 0, 100, 100, -100, 0, 0, 10, 10}, {0, 100}, {0, 0}},
      {"isotropic: smaller scale on both", {MM_ISOTROPIC, 0, 0, 100, 100, 0, 0, 200, 50}, {100, 100}, {50, 50}},
      {"isotropic keeps each sign", {MM_ISOTROPIC, 0, 0, 100, -100, 0, 0, 200, 50}, {100, 100}, {50, -50}},
      {"lometric: y up, 0.1 mm", {MM_LOMETRIC, 0, 0, 1, 1, 0, 0, 1, 1, 10, 10}, {10, 10}, {10, -10}},
      {"twips", {MM_TWIPS, 0, 0, 1, 1, 0, 0, 1, 1, 96 / 25.4, 96 / 25.4}, {1440, 0}, {96, 0}},
  };
  for (const auto& c : cases) {
    const TPointD p = PageTransform(c.m).Apply(c.in);
    EXPECT_NEAR(p.x, c.out.x, 1e-9) << c.name;
    EXPECT_NEAR(p.y, c.out.y, 1e-9) << c.name;
  }
}

// A zero extent is refused and leaves the mapping as it was, so winExtX keeps its default 1.
// ScaleExt refuses a zero denominator. Otherwise it multiplies by each ratio: 10 * 1 / 2 = 5 and
// 10 * 3 / 1 = 30.
TEST(MetafileMapping, ZeroExtentsAreRefused) {
  TPageMapping m;
  EXPECT_FALSE(SetWindowExt(m, 0, 5));
  EXPECT_FALSE(SetViewportExt(m, 5, 0));
  EXPECT_EQ(m.winExtX, 1);
  double x = 10, y = 10;
  EXPECT_FALSE(ScaleExt(x, y, 1, 0, 1, 1));
  EXPECT_FALSE(ScaleExt(x, y, 0, 1, 1, 1));
  EXPECT_TRUE(ScaleExt(x, y, 1, 2, 3, 1));
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, 30);
}

// The longer side is fitted to 130 pixels and the other is scaled in proportion with the result
// truncated. For example, 300 x 1000 gives 300 * 130 / 1000 = 39, and 1000 x 3 gives 0.39, which
// becomes 0. Pictures already within the limit, such as 100 x 50, are left alone.
TEST(MetafileSize, FastLoadFitsIntoTheLimit) {
  struct TCase {
    std::int64_t w, h, fw, fh;
  } cases[] = {{400, 200, 130, 65}, {200, 400, 65, 130}, {130, 130, 130, 130},
               {100, 50, 100, 50},  {1000, 3, 130, 0},   {300, 1000, 39, 130}};
  for (const auto& c : cases) {
    std::int64_t w = c.w, h = c.h;
    FitInto(w, h, kFastLoadLimit);
    EXPECT_EQ(w, c.fw) << c.w << "x" << c.h;
    EXPECT_EQ(h, c.fh) << c.w << "x" << c.h;
  }
}

// 1000 x 500 units at 1000 per inch make 1 x 0.5 inch, which is 96 x 48 pixels at 96 per inch.
TEST(MetafileSize, PixelSizeOfTheHeaders) {
  TWmfPicture p;
  p.right = 1000;
  p.bottom = 500;
  p.inch = 1000;
  std::int64_t w, h;
  PixelSize(p, w, h);
  EXPECT_EQ(w, 96);
  EXPECT_EQ(h, 48);
  ASSERT_TRUE(LoadWmf(TWmf().File(false), p));
  PixelSize(p, w, h);  // the default box of 99 x 49 units at 96 per inch
  EXPECT_EQ(w, 99);
  EXPECT_EQ(h, 49);
  // MulDiv rounds halves away from zero, so 2.5 becomes 3 and -2.5 becomes -3. A zero divisor
  // yields 0.
  EXPECT_EQ(MulDiv(5, 1, 2), 3);
  EXPECT_EQ(MulDiv(-5, 1, 2), -3);
  EXPECT_EQ(MulDiv(5, 1, 0), 0);
}

TEST(MetafileRop, RasterOperationsTheBackEndDraws) {
  struct TCase {
    std::uint32_t rop;
    TRop::Kind kind;
    TBlend blend;
  } cases[] = {{0x00CC0020, TRop::Source, TBlend::Copy},         {0x00EE0086, TRop::Source, TBlend::Or},
               {0x008800C6, TRop::Source, TBlend::And},          {0x00660046, TRop::Source, TBlend::Xor},
               {0x00330008, TRop::SourceInverted, TBlend::Copy}, {0x00F00021, TRop::Pattern, TBlend::Copy},
               {0x00550009, TRop::InvertDest, TBlend::Invert},   {0x00000042, TRop::Black, TBlend::Copy},
               {0x00FF0062, TRop::White, TBlend::Copy},          {0x00AA0029, TRop::Nothing, TBlend::Copy},
               {0x00E20746, TRop::Source, TBlend::Copy}};  // other source operations copy
  // The last case checks that a source raster operation with no listed meaning falls back to a
  // plain copy.
  for (const auto& c : cases) {
    const TRop r = DecodeRop(c.rop);
    EXPECT_EQ(r.kind, c.kind) << std::hex << c.rop;
    EXPECT_EQ(r.blend, c.blend) << std::hex << c.rop;
  }
}

TEST(MetafileObjects, LowestFreeSlotAndBound) {
  // The table holds three objects, and AddLowest fails once all three slots are used. Deleting
  // slot 1 frees it exactly once, and the next AddLowest reuses it. Index 3 lies past the end and
  // returns null. A huge Put is refused, and a huge requested size is capped at kMaxObjects.
  TObjectTable t(3);
  EXPECT_TRUE(t.AddLowest(TPen{}));
  EXPECT_TRUE(t.AddLowest(TBrush{}));
  EXPECT_TRUE(t.AddLowest(TFont{}));
  EXPECT_FALSE(t.AddLowest(TPen{}));  // full
  EXPECT_TRUE(t.Delete(1));
  EXPECT_FALSE(t.Delete(1));
  EXPECT_TRUE(t.AddLowest(TPen{}));
  ASSERT_NE(t.Get(1), nullptr);
  EXPECT_TRUE(std::holds_alternative<TPen>(*t.Get(1)));
  EXPECT_EQ(t.Get(3), nullptr);
  EXPECT_FALSE(t.Put(std::uint64_t{1} << 40, TPen{}));
  EXPECT_EQ(TObjectTable(std::size_t{1} << 30).Count(), TObjectTable::kMaxObjects);
}

// ----------------------------------------------------------------- reader

TEST(MetafileReader, RecognisesItsHeaders) {
  tWMFFileFormatReader wmf;
  tEMFFileFormatReader emf;
  const auto placeable = TWmf().File(true);
  const auto bare = RedAndBlue().File(false);
  std::vector<std::uint8_t> noObjects = bare;
  // Without a placeable header, bytes 10 and 11 are the standard header's object count. A zero
  // count makes the file unrecognised.
  noObjects[10] = noObjects[11] = 0;
  const auto emf88 = TEmf().File();
  const auto emf108 = TEmf().File(2540, 1270, 4, 108);
  std::vector<std::uint8_t> emfShort = emf88;
  // Byte 4 is the EMF header size. Lowering it from 88 to 80 must make the EMF reader refuse the
  // file.
  emfShort[4] = 80;
  struct TCase {
    const char* name;
    const TFileFormatReader& reader;
    const std::vector<std::uint8_t>& bytes;
    bool is;
  } cases[] = {{"placeable", wmf, placeable, true},         {"no header", wmf, bare, true},
               {"no objects", wmf, noObjects, false},       {"EMF to the WMF reader", wmf, emf88, false},
               {"EMF 88-byte header", emf, emf88, true},    {"EMF 108-byte header", emf, emf108, true},
               {"EMF header too short", emf, emfShort, false}, {"WMF to the EMF reader", emf, placeable, false}};
  // IsFormat is given at most the first 17 bytes, so recognition must rest on the start of each
  // file.
  for (const auto& c : cases)
    EXPECT_EQ(c.reader.IsFormat(c.bytes.data(), std::min<int>(17, static_cast<int>(c.bytes.size()))), c.is) << c.name;
}

TEST(MetafileReader, PlaceableWmfDrawsItsRecordsAtItsOwnSize) {
  tWMFFileFormatReader reader;
  TPixelGraphic g;
  ASSERT_TRUE(ReadInto(reader, RedAndBlue().File(true), g).ok);
  // The placeable box is 1000 x 500 units at 1000 units per inch.
  ASSERT_EQ(g.Width(), 96);  // one inch by half an inch at 96 pixels per inch
  ASSERT_EQ(g.Height(), 48);
  EXPECT_EQ(g.ColorResolution(), cr24Bit);
  EXPECT_EQ(g.Colors(10, 24), kRed);
  EXPECT_EQ(g.Colors(80, 24), kBlue);
  const TFileInfo info = InfoOf(reader, RedAndBlue().File(true));
  EXPECT_EQ(info.SubformatText, "Placeable, Aldus header");
  EXPECT_EQ(info.Width, 96);
  EXPECT_EQ(info.ColorsText, "16.7M");
  EXPECT_EQ(info.BitsPerPixel, 24);
}

TEST(MetafileReader, DefaultBoxForNoHeaderAndForABadChecksum) {
  tWMFFileFormatReader reader;
  auto bad = RedAndBlue().File(true);
  // Byte 20 is the first byte of the placeable header's checksum. Flipping its bits makes the
  // checksum disagree, and the picture falls back to the 99 x 49 default box. GetInfo still calls
  // the file placeable.
  bad[20] ^= 0x55;
  struct TCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* subformat;
  } cases[] = {{"no header", RedAndBlue().File(false), "No header"},
               {"bad checksum", bad, "Placeable, Aldus header"}};
  for (const auto& c : cases) {
    TPixelGraphic g;
    ASSERT_TRUE(ReadInto(reader, c.bytes, g).ok) << c.name;
    EXPECT_EQ(g.Width(), 99) << c.name;
    EXPECT_EQ(g.Height(), 49) << c.name;
    EXPECT_EQ(InfoOf(reader, c.bytes).SubformatText, c.subformat) << c.name;
  }
}

TEST(MetafileReader, FastLoadAndThePaletteCase) {
  tWMFFileFormatReader reader;
  TPixelGraphic fast;
  fast.FastLoad = true;
  // 4000 x 2000 units at 960 per inch make 400 x 200 pixels, which fast load fits to 130 x 65. The
  // red rectangle spans 1000 x 500 units, the top-left quarter.
  ASSERT_TRUE(ReadInto(reader, RedAndBlue().File(true, 0, 0, 4000, 2000, 960), fast).ok);
  EXPECT_EQ(fast.Width(), 130);  // 400 x 200 fitted
  EXPECT_EQ(fast.Height(), 65);
  EXPECT_EQ(fast.Colors(5, 5), kRed);  // the rectangle covers a quarter of the box

  // CREATEPALETTE with 16 entries: black, then reds, the last one white.
  std::vector<std::uint8_t> palette;
  mft::Put16(palette, 0x300);
  mft::Put16(palette, 16);
  for (int i = 0; i < 16; ++i) {
    const int v = i == 15 ? 255 : i * 16;
    palette.insert(palette.end(), {static_cast<std::uint8_t>(i == 15 ? 255 : v), static_cast<std::uint8_t>(i == 15 ? 255 : 0),
                                   static_cast<std::uint8_t>(i == 15 ? 255 : 0), 0});
  }
  // A file holding only the palette record: nothing is drawn, the result is a 4-bit picture with
  // the 16 entries, and an undrawn pixel reads white.
  TWmf w;
  w.RecBytes(0x00F7, palette);
  const auto bytes = w.File(true);
  TPixelGraphic g;
  ASSERT_TRUE(ReadInto(reader, bytes, g).ok);
  EXPECT_EQ(g.ColorResolution(), cr4Bit);
  EXPECT_EQ(g.PaletteCount(), 16);
  EXPECT_EQ(g.Colors(5, 5), kWhite);
  const TFileInfo info = InfoOf(reader, bytes);
  EXPECT_EQ(info.ColorsText, "16");
  EXPECT_EQ(info.BitsPerPixel, 4);
}

TEST(MetafileReader, NotAMetafile) {
  tWMFFileFormatReader wmf;
  tEMFFileFormatReader emf;
  const std::vector<std::uint8_t> junk(64, 0x11);
  // Both readers ignore junk in Read and leave the graphic empty. GetInfo must instead throw
  // "Invalid Metafile".
  for (TFileFormatReader* r : {static_cast<TFileFormatReader*>(&wmf), static_cast<TFileFormatReader*>(&emf)}) {
    TPixelGraphic g;
    EXPECT_TRUE(ReadInto(*r, junk, g).ok) << r->Extension;  // no error, nothing read
    EXPECT_TRUE(g.Empty()) << r->Extension;
    try {
      InfoOf(*r, junk);
      ADD_FAILURE() << "GetInfo accepted junk";
    } catch (const EPixelGraphic& e) {
      EXPECT_STREQ(e.what(), "Invalid Metafile");
    }
  }
}

TEST(MetafileReader, ExtentsAboveTheCapEndInTheSizeMessage) {
  tWMFFileFormatReader wmf;
  tEMFFileFormatReader emf;
  struct TCase {
    const char* name;
    TFileFormatReader& reader;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      // 32000 x 32000 units at one unit per inch: about 3 million pixels a side.
      {"above the memory cap", wmf, TWmf().File(true, 0, 0, 32000, 32000, 1)},
      // 75 million pixels wide and one high: within the memory cap, but it
      // would take thousands of passes over the records.
      {"absurdly thin", emf, TEmf().File(2000000000, 27)},
  };
  // Both pictures end in the allocation message before anything is drawn, so the graphic stays
  // empty.
  for (auto& c : cases) {
    TPixelGraphic g;
    const TRead r = ReadInto(c.reader, c.bytes, g);
    EXPECT_FALSE(r.ok) << c.name;
    EXPECT_EQ(r.error, "CreateDIBSection failed") << c.name;
    EXPECT_TRUE(g.Empty()) << c.name;
  }
}

TEST(MetafileReader, RegisteredForBothExtensions) {
  TFileFormatReader* wmf = nullptr;
  TFileFormatReader* emf = nullptr;
  for (const auto& r : FileFormatReaders()) {
    if (r->Extension == "wmf") wmf = r.get();
    if (r->Extension == "emf") emf = r.get();
  }
  ASSERT_NE(wmf, nullptr);
  ASSERT_NE(emf, nullptr);
  EXPECT_EQ(wmf->Description, "Windows Metafile");
  EXPECT_EQ(emf->Description, "Enhanced Metafile");
  EXPECT_TRUE(wmf->DetectsContent && emf->DetectsContent && wmf->InFilter && emf->InFilter);
  // Found by content whatever the name.
  const auto bytes = RedAndBlue().File(true);
  TBorrowedMemoryStream s(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  // The extension "bmp" is given, yet the placeable WMF is still matched to the WMF reader by its
  // content.
  EXPECT_EQ(FindReader(s, "bmp"), wmf);
}

// ----------------------------------------------------------------- player

TEST(MetafilePlayer, HostileRecordsAreSkippedOrEndThePlay) {
  tWMFFileFormatReader reader;
  // Each record added after the red and blue rectangles carries an index, count or length that
  // does not fit the data. None of them may erase what the rectangles drew, or make the read fail.
  TWmf w = RedAndBlue();
  w.Rec(0x012D, {999});        // SELECTOBJECT beyond the table
  w.Rec(0x01F0, {60000});      // DELETEOBJECT beyond the table
  w.Rec(0x0324, {30000, 1, 2});  // POLYGON claiming more points than it holds
  w.Rec(0x0538, {-1, 5});      // POLYPOLYGON with a bogus count
  for (int i = 0; i < 2000; ++i) w.Rec(0x001E, {});  // SAVEDC beyond the stack's bound
  w.Rec(0x0127, {-32768});     // RESTOREDC far out
  w.Rec(0x0A32, {0, 0, 30000, 0});  // EXTTEXTOUT with a false length
  auto bytes = w.File(true);
  // A last record whose size runs past the end of the data.
  bytes.resize(bytes.size() - 6);
  mft::Put32(bytes, 0x7FFFFFFF);
  mft::Put16(bytes, 0x041B);
  TPixelGraphic g;
  ASSERT_TRUE(ReadInto(reader, bytes, g).ok);
  EXPECT_EQ(g.Colors(10, 24), kRed);  // what was drawn before stays
  EXPECT_EQ(g.Colors(80, 24), kBlue);
}

TEST(MetafilePlayer, TextIsDrawnInTheTextColour) {
  tWMFFileFormatReader reader;
  TWmf w;
  // A negative height asks for the character height rather than the cell height. The weight 700
  // follows four zero words, and the face name is padded to the record's 50 bytes.
  w.RecBytes(0x02FB, [] {  // CREATEFONTINDIRECT, height -300 units
    std::vector<std::uint8_t> f;
    mft::Put16(f, -300);
    for (int i = 0; i < 4; ++i) mft::Put16(f, 0);
    mft::Put16(f, 700);
    for (int i = 0; i < 8; ++i) f.push_back(0);
    for (char c : std::string("Sans")) f.push_back(static_cast<std::uint8_t>(c));
    f.resize(50, 0);
    return f;
  }());
  w.Rec(0x012D, {0});
  w.Rec(0x0102, {1});                                     // SETBKMODE transparent
  w.Rec(0x0209, {TWmf::Lo(kBlue), TWmf::Hi(kBlue)});      // SETTEXTCOLOR
  // TEXTOUT's words are the count, the string padded to whole words, then y and then x.
  w.RecBytes(0x0521, {4, 0, 'M', 'M', 'M', 'M', 100, 0, 0, 0});  // TEXTOUT at (0, 100)
  TPixelGraphic g;
  ASSERT_TRUE(ReadInto(reader, w.File(true), g).ok);
  // With a transparent background, every pixel is either white, blue text, or a blend of the two.
  // A pixel where blue is weaker than red or green would mean some other colour was drawn.
  int blue = 0, notBlue = 0;
  for (int y = 0; y < g.Height(); ++y)
    for (int x = 0; x < g.Width(); ++x) {
      const TRGB c = g.Colors(x, y);
      if (c == kBlue) ++blue;
      if (BlueOf(c) < RedOf(c) || BlueOf(c) < GreenOf(c)) ++notBlue;  // smoothed edges only mix blue with white
    }
  EXPECT_GT(blue, 50);
  EXPECT_EQ(notBlue, 0);
}

TEST(MetafilePlayer, EmfWorldTransformPathsAndObjects) {
  tEMFFileFormatReader reader;
  TEmf e;
  e.Rec(39, {1, 0, kRed, 0});           // CREATEBRUSHINDIRECT 1: red
  e.Rec(37, {1});                       // SELECTOBJECT
  // The high bit marks a stock object. This selects the null pen, so the path is filled without an
  // outline.
  e.Rec(37, {0x80000008});              // NULL_PEN
  e.Rec(37, {77});                      // an index beyond the handles: ignored
  // Moves everything 48 pixels to the right (eM11, eM12, eM21, eM22, eDx, eDy as floats).
  e.Rec(35, {0x3F800000, 0, 0, 0x3F800000, 0x42400000, 0});
  e.Rec(59, {});                                            // BEGINPATH
  e.Rec(27, {0, 0});                                        // MOVETOEX
  // The bounds come first, then the count of 3 and points packed as x plus y shifted 16. From (0,
  // 0) the curve runs through (0, 48) and (48, 48) to (48, 0), and the world transform moves it
  // into the right half.
  e.Rec(88, {0, 0, 0, 0, 3, 0 | (48 << 16), 48 | (48 << 16), 48 | (0 << 16)});  // POLYBEZIERTO16
  e.Rec(61, {});                                            // CLOSEFIGURE
  e.Rec(60, {});                                            // ENDPATH
  e.Rec(62, {0, 0, 0, 0});                                  // FILLPATH
  // A frame of 2540 x 1270 hundredths of a millimetre is 1 x 0.5 inch, hence 96 x 48 pixels.
  const auto bytes = e.File();
  TPixelGraphic g;
  ASSERT_TRUE(ReadInto(reader, bytes, g).ok);
  ASSERT_EQ(g.Width(), 96);
  ASSERT_EQ(g.Height(), 48);
  EXPECT_EQ(g.Colors(10, 10), kWhite);  // left half untouched: the path was moved
  EXPECT_EQ(g.Colors(72, 20), kRed);    // inside the curve's hull, moved right
  // The EMF reader reports no subformat text.
  EXPECT_EQ(InfoOf(reader, bytes).SubformatText, "");
}

}  // namespace
