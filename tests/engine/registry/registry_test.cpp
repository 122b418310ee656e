// The format registry: lookups, filter strings, file information and the
// save negotiation with its warning actions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "PGraphic.h"
#include "format_errors.h"
#include "support/test_support.h"
#include "support/warning_recorder.h"

namespace {

// Builds a blank image of the given size and depth and saves it with SaveToStream. The tests below
// detect the result as a bitmap. Paletted depths get a named palette: black and white for 1 bit,
// 16 greys for 4 bits, and 256 greys for 8 bits.
std::vector<std::uint8_t> BmpBytes(int width, int height, TColorResolution res) {
  TPixelGraphic g;
  g.SetSize(width, height, res);
  if (res != cr24Bit) g.SetPaletteIdent(res == cr1Bit ? pBlackWhite : res == cr4Bit ? pGray16 : pGray256);
  TMemoryStream s;
  g.SaveToStream(s);
  return s.Data();
}

std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

std::string Lower(std::string s) {
  // The cast to unsigned char keeps std::tolower defined for bytes above 127.
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// An exact, case-sensitive match on the stored extension. nullptr means no such reader, which lets
// tests skip formats not registered.
TFileFormatReader* ReaderWithExtension(const std::string& ext) {
  for (const auto& r : FileFormatReaders())
    if (r->Extension == ext) return r.get();
  return nullptr;
}

}  // namespace

TEST(FormatRegistry, ListsAreSortedByExtensionAndBitmapIsRegistered) {
  // The loop runs over a one-element list. Each neighbouring pair must be in non-decreasing order,
  // ignoring case.
  for (const auto* list : {&FileFormatReaders()}) {
    for (std::size_t i = 1; i < list->size(); ++i)
      EXPECT_LE(Lower((*list)[i - 1]->Extension), Lower((*list)[i]->Extension));
  }
  for (std::size_t i = 1; i < FileFormatWriters().size(); ++i)
    EXPECT_LE(Lower(FileFormatWriters()[i - 1]->Extension), Lower(FileFormatWriters()[i]->Extension));
  for (const char* ext : {"bmp", "dib", "rle"}) {
    TFileFormatReader* r = ReaderWithExtension(ext);
    ASSERT_NE(r, nullptr) << ext;
    EXPECT_TRUE(r->DetectsContent);
    EXPECT_EQ(r->Description, "Bitmap");
  }
  // "DIB" in upper case finds the dib writer, so the writer lookup ignores case. That writer stays
  // out of the filter, as the save filter check further down confirms.
  TFileFormatWriter* dib = FindWriter("DIB");
  ASSERT_NE(dib, nullptr);
  EXPECT_FALSE(dib->InFilter);
  EXPECT_EQ(dib->CanWriteResolutions, kAllWriteResolutions);
}

// The two "tif" entries must keep their insertion order, and "BMP" in capitals must sort before
// "jpg".
TEST(FormatRegistry, SortByExtensionIsStableAndCaseInsensitive) {
  std::vector<std::unique_ptr<TFileFormatWriter>> list;
  // A minimal writer: only the class name is given, and extension and description are set by put.
  struct TNamed : TFileFormatWriter {
    std::string ClassName() const override { return "TNamed"; }
  };
  auto put = [&](const char* ext, const char* desc) {
    auto w = std::make_unique<TNamed>();
    w->Extension = ext;
    w->Description = desc;
    list.push_back(std::move(w));
  };
  put("tif", "first tif");
  put("BMP", "bmp");
  put("tif", "second tif");
  put("jpg", "jpg");
  SortByExtension(list);
  std::vector<std::string> order;
  for (const auto& w : list) order.push_back(w->Description);
  EXPECT_EQ(order, (std::vector<std::string>{"bmp", "jpg", "first tif", "second tif"}));
}

TEST(FormatRegistry, FindReaderByContentThenExtension) {
  const auto bmp = BmpBytes(3, 2, cr8Bit);
  const auto text = Bytes("just some text, not an image at all\n");
  struct TCase {
    const char* what;
    std::vector<std::uint8_t> data;
    std::string ext;
    const char* expected;  // extension of the expected reader; nullptr: none
  };
  const TCase cases[] = {
      {"bitmap without extension", bmp, "", "bmp"},
      {"bitmap named .jpg", bmp, "jpg", "bmp"},
      {"bitmap with dotted extension", bmp, ".RLE", "bmp"},
      {"text named .jpg", text, "jpg", nullptr},
      {"text named .bmp", text, "bmp", nullptr},
      {"empty data", {}, "bmp", nullptr},
      {"two bytes 'BM'", Bytes("BM"), "", "bmp"},
  };
  for (const auto& c : cases) {
    // The stream is set back to 0 so that the position check at the end has a known start.
    TMemoryStream s(c.data);
    s.SetPosition(0);
    TFileFormatReader* r = FindReader(s, c.ext);
    // The cases show that content decides: bitmap bytes are found under any extension, including a
    // dotted upper-case one. Text is refused even under a bitmap extension, and two bytes "BM" are
    // enough to match.
    if (c.expected) {
      ASSERT_NE(r, nullptr) << c.what;
      // The three bitmap readers sort bmp first; a content test picks the first.
      EXPECT_EQ(r->Extension, c.expected) << c.what;
    } else {
      EXPECT_EQ(r, nullptr) << c.what;
    }
    // Every case, found or not, must leave the stream where it started.
    EXPECT_EQ(s.Position(), 0) << c.what << ": FindReader returns to the start";
  }
}

TEST(FormatRegistry, ContentWinsOverNameForOtherFormats) {
  // Once the PNG reader is registered, a PNG file named photo.bmp loads as PNG.
  TFileFormatReader* png = ReaderWithExtension("png");
  if (!png) GTEST_SKIP() << "no PNG reader registered yet";
  vt::TempDir dir;
  TPixelGraphic g;
  g.SetSize(5, 3, cr24Bit);
  g.SetPixel(4, 2, RGBOf(10, 200, 30));
  {
    TFileStream s(dir.File("photo.bmp"), TFileMode::Create);
    // The file gets PNG content under a bitmap name.
    g.SaveToStreamByExtension(s, "png");
  }
  TFileStream s(dir.File("photo.bmp"), TFileMode::OpenRead);
  EXPECT_EQ(FindReader(s, "bmp"), png);
  TPixelGraphic back;
  back.LoadFromFile(dir.File("photo.bmp"));
  // Loading by file name follows the content too, and the pixel set at (4, 2) survives.
  EXPECT_EQ(back.Pixels(4, 2), RGBOf(10, 200, 30));
}

// A reader without a content test is picked only by its extension: any case, with or without a
// leading dot. With no extension, it is not found.
TEST(FormatRegistry, ReaderWithoutContentTestIsFoundOnlyByExtension) {
  TFileFormatReader* tga = ReaderWithExtension("tga");
  if (!tga) GTEST_SKIP() << "no TGA reader registered yet";
  EXPECT_FALSE(tga->DetectsContent);
  const auto data = std::vector<std::uint8_t>(40, 0);
  for (const char* ext : {"tga", "TGA", ".Tga"}) {
    TMemoryStream s(data);
    EXPECT_EQ(FindReader(s, ext), tga) << ext;
  }
  TMemoryStream s(data);
  EXPECT_EQ(FindReader(s, ""), nullptr);
  TPixelGraphic g;
  TMemoryStream s2(data);
  try {
    // Without a name there is no way to reach that reader, so loading fails with the generic
    // unknown format error.
    g.LoadFromStream(s2);
    FAIL() << "loaded TGA data without a name";
  } catch (const EPGUnknownFileFormat& e) {
    EXPECT_STREQ(e.what(), "Unknown file format");
  }
}

TEST(FormatRegistry, FilterStrings) {
  // The expected string is rebuilt below from the reader list, skipping readers kept out of the
  // filter.
  const std::string open = OpenFilterString();
  // "Image files|" + all listed patterns in extension order + one entry per reader + "All files|*.*".
  std::string patterns, entries;
  for (const auto& r : FileFormatReaders()) {
    if (!r->InFilter) continue;
    patterns += (patterns.empty() ? "*." : "; *.") + r->Extension;
    std::string upper = r->Extension;
    for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Each entry is the upper-case extension, " - ", the description, then the single pattern,
    // each part ended by "|".
    entries += upper + " - " + r->Description + "|*." + r->Extension + "|";
  }
  EXPECT_EQ(open, "Image files|" + patterns + "|" + entries + "All files|*.*");
  EXPECT_EQ(open.rfind("Image files|*.avif; *.bmp; *.dib; ", 0), 0u) << open;
  EXPECT_NE(open.find("|BMP - Bitmap|*.bmp|DIB - Bitmap|*.dib|"), std::string::npos) << open;

  // The save filter has only per-writer entries in extension order, with no combined group, no dib
  // and no "All files".
  const std::string save = SaveFilterString();
  EXPECT_EQ(save.rfind("AVIF - AV1 Image File Format|*.avif|BMP - Bitmap|*.bmp|", 0), 0u) << save;
  EXPECT_EQ(save.find("dib"), std::string::npos) << save;
  EXPECT_EQ(save.find("All files"), std::string::npos) << save;
}

TEST(FormatRegistry, FileInformation) {
  vt::TempDir dir;
  // A 4-bit image gives 16 colours, which the file information reports as text.
  const auto bmp = BmpBytes(7, 5, cr4Bit);
  const std::string file = dir.File("picture.dib");
  {
    TFileStream out(file, TFileMode::Create);
    out.WriteBuffer(bmp.data(), static_cast<std::int64_t>(bmp.size()));
  }
  TFileInfo info;
  std::string format;
  ASSERT_TRUE(GetFileInfoByName(file, 0, info, format));
  EXPECT_EQ(format, "Bitmap");
  EXPECT_EQ(info.ImageCount, 1);
  EXPECT_EQ(info.Width, 7);
  EXPECT_EQ(info.Height, 5);
  EXPECT_EQ(info.BitsPerPixel, 4);
  EXPECT_EQ(info.ColorsText, "16");
  EXPECT_EQ(info.SubformatText, "Windows, RGB");

  // Failures answer false with cleared outputs.
  EXPECT_FALSE(GetFileInfoByName(file, 1, info, format));
  EXPECT_EQ(info.Width, 0);
  EXPECT_FALSE(GetFileInfoByName(dir.File("missing.bmp"), 0, info, format));
  // A path naming a folder fails too, and the format text is left empty.
  EXPECT_FALSE(GetFileInfoByName(dir.Path().string() + "/", 0, info, format));
  EXPECT_EQ(format, "");

  // The stream position is kept, also when the header is broken.
  auto broken = bmp;
  // Byte 14 is the first byte of the info header size in a bitmap. 108 claims a V4 header while
  // the data is laid out for a 40-byte one.
  broken[14] = 108;  // V4 header size
  TMemoryStream s(broken);
  s.SetPosition(0);
  EXPECT_FALSE(GetFileInfo(s, "bmp", 0, info, format));
  TMemoryStream good(bmp);
  good.SetPosition(0);
  // An empty extension still succeeds through the content test.
  EXPECT_TRUE(GetFileInfo(good, "", 0, info, format));
  EXPECT_EQ(good.Position(), 0);
}

// ------------------------------------------------------------ save negotiation

TEST(SaveNegotiation, PreferenceTableRows) {
  // Each row, best first: taking away the pick each time must give the row.
  const std::vector<std::vector<int>> rows = {
      {0, 1, 2, 3, 4, 5, 6, 7}, {1, 4, 6, 7, 3, 0, 2, 5}, {2, 4, 5, 6, 7, 3, 0, 1}, {3, 4, 6, 7, 2, 5, 0, 1},
      {4, 6, 7, 3, 2, 5, 0, 1}, {5, 6, 7, 2, 4, 3, 0, 1}, {6, 7, 4, 3, 5, 2, 0, 1}, {7, 6, 4, 3, 5, 2, 0, 1},
  };
  // For each start resolution c, the preferred one among those still allowed is taken and removed,
  // until none is left. The order of picks must equal row c, so row 0 is just 0 to 7.
  for (int c = 0; c < 8; ++c) {
    TWriteResolutions can = kAllWriteResolutions;
    std::vector<int> picked;
    TWriteResolution t;
    while (PreferredWriteResolution(static_cast<TWriteResolution>(c), can, t)) {
      picked.push_back(t);
      // Clearing bit t takes the pick out of the allowed set for the next round.
      can = static_cast<TWriteResolutions>(can & ~(1u << t));
    }
    EXPECT_EQ(picked, rows[c]) << "row " << c;
  }
  TWriteResolution t;
  // Given only 256 greys and true colour, 16 greys go to 256 greys. Without the two-colour option,
  // two colours go to 16 colours.
  EXPECT_TRUE(PreferredWriteResolution(wr16Grays, WrSet({wr256Grays, wrTrueColor}), t));
  EXPECT_EQ(t, wr256Grays) << "16 grays as JPEG become 256 grays";
  EXPECT_TRUE(PreferredWriteResolution(wr2Colors, kAllWriteResolutions & ~WrSet({wr2Colors}), t));
  EXPECT_EQ(t, wr16Colors) << "two colours as TIFF become 16 colours";
}

TEST(SaveNegotiation, CurrentResolutionFollowsPaletteKind) {
  struct TCase {
    TColorResolution res;
    TPaletteIdent ident;
    TWriteResolution expected;
  };
  const TCase cases[] = {
      {cr1Bit, pBlackWhite, wrBlackWhite}, {cr1Bit, pUnknown, wr2Colors},   {cr4Bit, pSys16, wr16SysColors},
      {cr4Bit, pGray16, wr16Grays},        {cr4Bit, pUnknown, wr16Colors},  {cr8Bit, pGray256, wr256Grays},
      {cr8Bit, pSpecial216, wr256Colors},  {cr24Bit, pTrueColor, wrTrueColor},
  };
  for (const auto& c : cases) {
    TPixelGraphic g;
    g.SetSize(2, 2, c.res);
    // The unknown kinds get a two-entry palette of ordinary colours, so IdentifyPalette cannot
    // match a named one. True colour needs no palette.
    if (c.ident == pUnknown) {
      g.SetPaletteCount(2);
      g.SetPaletteEntry(0, RGBOf(10, 20, 30));
      g.SetPaletteEntry(1, RGBOf(200, 20, 30));
    } else if (c.res != cr24Bit) {
      g.SetPaletteIdent(c.ident);
    }
    g.IdentifyPalette();
    EXPECT_EQ(CurrentWriteResolution(g), c.expected) << int(c.res) << "/" << int(c.ident);
  }
}

namespace {

// Accepts only black and white; records what it was given.
class TBlackWhiteWriter : public TFileFormatWriter {
 public:
  // A writer that can take only black and white. It records the bit count and palette kind of the
  // image it receives.
  TBlackWhiteWriter() {
    Extension = "bw";
    Description = "Portable Bitmap";
    CanWriteResolutions = WrSet({wrBlackWhite});
  }
  std::string ClassName() const override { return "TBlackWhiteWriter"; }
  void Write(TStream& stream, TPixelGraphic& graphic) override {
    ++writes;
    bits = graphic.BitCount();
    ident = graphic.PaletteIdent();
    stream.WriteString("written");
  }
  int writes = 0;
  int bits = 0;
  TPaletteIdent ident = pNone;
};

}  // namespace

TEST(SaveNegotiation, WarningActions) {
  // Message 17 is the warning box text, naming the format, the current resolution and the target.
  // Message 18 is the refusal text, naming only the format and the current resolution.
  const std::string text17 = EngineMessageFmt(17, "Portable Bitmap", "16.7 million colors", "black and white");
  const std::string text18 = EngineMessageFmt(18, "Portable Bitmap", "16.7 million colors");
  struct TCase {
    TPGWarningAction action;
    TWarningAnswer answer;
    bool written;
    int boxes;
    TWarningButtons buttons;
  };
  const TCase cases[] = {
      {pgwaIgnore, TWarningAnswer::OK, true, 0, TWarningButtons::OK},
      {pgwaOKBox, TWarningAnswer::Cancel, true, 1, TWarningButtons::OK},  // OK box: the answer does not matter
      {pgwaOKCancelBox, TWarningAnswer::OK, true, 1, TWarningButtons::OKCancel},
      {pgwaOKCancelBox, TWarningAnswer::Cancel, false, 1, TWarningButtons::OKCancel},
      {pgwaRaise, TWarningAnswer::OK, false, 0, TWarningButtons::OK},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "action " << int(c.action) << " answer " << int(c.answer));
    vt::TWarningRecorder warnings;
    warnings.answer = c.answer;
    TPixelGraphic g;
    g.SetSize(4, 3, cr24Bit);
    // One white pixel gives the conversion to black and white something visible.
    g.SetPixel(1, 1, RGBOf(255, 255, 255));
    g.SaveColorResWarningAction = c.action;
    TBlackWhiteWriter writer;
    TMemoryStream out;
    if (c.written) {
      SaveWithWriter(g, out, writer);
      EXPECT_EQ(writer.writes, 1);
      EXPECT_EQ(writer.bits, 1) << "the writer gets a converted copy";
      EXPECT_EQ(writer.ident, pBlackWhite);
      // The conversion works on a copy: the caller's image keeps its depth and pixel.
      EXPECT_EQ(g.ColorResolution(), cr24Bit) << "the image itself is not changed";
      EXPECT_EQ(g.Pixels(1, 1), RGBOf(255, 255, 255));
    } else {
      try {
        SaveWithWriter(g, out, writer);
        ADD_FAILURE() << "saved although refused";
      } catch (const EPGCannotWriteColorRes& e) {
        EXPECT_EQ(e.what(), text18);
      }
      EXPECT_EQ(writer.writes, 0);
      EXPECT_EQ(out.Size(), 0);
    }
    // The raise action shows no box, and an OK box ignores the answer, as the case table records.
    ASSERT_EQ(static_cast<int>(warnings.boxes.size()), c.boxes);
    if (c.boxes) {
      EXPECT_EQ(warnings.boxes[0].caption, "Warning");
      EXPECT_EQ(warnings.boxes[0].text, text17);
      EXPECT_EQ(warnings.boxes[0].buttons, c.buttons);
    }
  }
}

// A writer of 256 colours gets 236 optimised colours followed by the 16
// system colours, 252 entries, as the GIF output does.
TEST(SaveNegotiation, TwoHundredFiftySixColoursAreOptimisedPlusSystemColours) {
  class TPalettedWriter : public TFileFormatWriter {
   public:
    TPalettedWriter() { CanWriteResolutions = WrSet({wr256Colors}); }
    std::string ClassName() const override { return "TPalettedWriter"; }
    void Write(TStream&, TPixelGraphic& graphic) override {
      // Copies the palette of the image it receives, for inspection after the save.
      palette.assign(graphic.Palette(), graphic.Palette() + graphic.PaletteCount());
    }
    std::vector<TRGB> palette;
  } writer;
  TPixelGraphic g;
  g.SetSize(64, 32, cr24Bit);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 64; ++x) g.SetPixel(x, y, RGBOf(x * 4, y * 8, (x * y) & 0xFF));  // 2048 colours
  // Ignoring the warning keeps a box out of this test.
  g.SaveColorResWarningAction = pgwaIgnore;
  TMemoryStream out;
  SaveWithWriter(g, out, writer);
  ASSERT_EQ(writer.palette.size(), 252u);
  const std::vector<TRGB> system = NamedPalette(pSpecial252);
  // The last 16 entries must be the first 16 of the pSpecial252 palette, in order.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(writer.palette[236 + static_cast<std::size_t>(i)], system[static_cast<std::size_t>(i)]) << i;
}

TEST(SaveNegotiation, ErrorsOfTheLookup) {
  TPixelGraphic g;
  g.SetSize(2, 2, cr24Bit);
  TMemoryStream out;
  // The lookup drops a leading dot and ignores case, and the message always shows the lower-case
  // form without the dot.
  for (const char* ext : {"XYZ", ".XYZ", "xyz"}) {
    try {
      g.SaveToStreamByExtension(out, ext);
      ADD_FAILURE() << ext;
    } catch (const EPGUnknownExtension& e) {
      EXPECT_STREQ(e.what(), "Unknown file extension \"xyz\"");
    }
  }
  // A writer that leaves CanWriteResolutions at its default. The error shows that default is
  // empty, and the message names the class through ClassName.
  class TNothingWriter : public TFileFormatWriter {
   public:
    std::string ClassName() const override { return "TNothingWriter"; }
  } nothing;
  try {
    SaveWithWriter(g, out, nothing);
    ADD_FAILURE();
  } catch (const EPGCanWriteResolutionsEmpty& e) {
    EXPECT_STREQ(e.what(), "TNothingWriter.CanWriteResolutions is empty");
  }
  EXPECT_EQ(out.Size(), 0);
}

// ---------------------------------------------------------------- entry points

namespace {

// Writes part of a file and fails, the way a full disk would.
class TFailingSave : public TPixelGraphic {
 public:
  // Writes 5000 bytes and then fails. The test relies on SaveToFile reaching this override.
  void SaveToStreamByExtension(TStream& stream, const std::string&) override {
    stream.WriteString(std::string(5000, 'x'));
    throw EStreamError("Stream write error");
  }
};

std::string ReadAll(const std::string& file) {
  TFileStream s(file, TFileMode::OpenRead);
  std::string data(static_cast<std::size_t>(s.Size()), '\0');
  s.ReadBuffer(data.data(), static_cast<std::int64_t>(data.size()));
  return data;
}

std::size_t FilesIn(const vt::TempDir& dir) {
  return static_cast<std::size_t>(
      std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator()));
}

}  // namespace

TEST(SaveToFile, FailureLeavesAnExistingFileIntactAndANewOneAbsent) {
  vt::TempDir dir;
  const std::string existing = dir.File("keep.bmp");
  {
    TFileStream s(existing, TFileMode::Create);
    s.WriteString("the user's file");
  }
  TFailingSave g;
  g.SetSize(10, 10, cr24Bit);
  // A failed save into an existing name must leave the old contents as they were.
  EXPECT_THROW(g.SaveToFile(existing), EStreamError);
  EXPECT_EQ(ReadAll(existing), "the user's file");
  EXPECT_THROW(g.SaveToFile(dir.File("new.bmp")), EStreamError);
  EXPECT_FALSE(std::filesystem::exists(dir.File("new.bmp")));
  TPixelGraphic plain;
  plain.SetSize(3, 3, cr8Bit);
  // An unknown extension is refused. Afterwards only the original file remains, so that save left
  // nothing either.
  EXPECT_THROW(plain.SaveToFile(dir.File("keep.xyz")), EPGUnknownExtension);
  EXPECT_EQ(FilesIn(dir), 1u) << "no temporary file is left behind";
}

TEST(SaveToFile, ReplacesAnExistingFileKeepingItsPermissions) {
  vt::TempDir dir;
  // An upper-case extension still selects the bitmap writer, as the load below shows.
  const std::string file = dir.File("Picture.BMP");
  {
    TFileStream s(file, TFileMode::Create);
    s.WriteString("old");
  }
  std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                         std::filesystem::perms::group_read);
  TPixelGraphic g;
  g.SetSize(5, 4, cr24Bit);
  g.SetPixel(4, 3, RGBOf(1, 2, 3));
  g.SaveToFile(file);
  EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                std::filesystem::perms::group_read);
  TPixelGraphic back;
  back.LoadFromFile(file);
  EXPECT_EQ(back.Width(), 5);
  EXPECT_EQ(back.Pixels(4, 3), RGBOf(1, 2, 3));
  EXPECT_EQ(FilesIn(dir), 1u);
}

TEST(PixelGraphicIO, LoadFailuresAndNotification) {
  TPixelGraphic g;
  g.SetSize(4, 4, cr8Bit);
  int changes = 0;
  g.OnChange = [&](TPixelGraphic*) { ++changes; };
  TMemoryStream text(Bytes("hello, world; no image here"));
  // LoadFromStream empties the image before reading. A failed load therefore leaves an empty
  // image, with the update count back at 0 and exactly one change notification.
  try {
    g.LoadFromStream(text);
    FAIL();
  } catch (const EPGUnknownFileFormat& e) {
    EXPECT_STREQ(e.what(), "Unknown file format");
  }
  EXPECT_TRUE(g.Empty()) << "the image was emptied before reading";
  EXPECT_EQ(g.UpdateCount(), 0);
  EXPECT_EQ(changes, 1);
  // A missing file fails as a stream error, not as an unknown format.
  EXPECT_THROW(g.LoadFromFile("/nonexistent/x.bmp"), EStreamError);
}

TEST(PixelGraphicIO, ReadDataEndsAfterTheFullLength) {
  TPixelGraphic g;
  g.SetSize(3, 2, cr24Bit);
  g.SetPixel(2, 1, RGBOf(9, 8, 7));
  TMemoryStream data;
  // WriteData puts a 4-byte little-endian length before the bitmap, so the bitmap itself is Size -
  // 4 bytes.
  g.WriteData(data);
  const std::int64_t bmpLength = data.Size() - 4;
  // Declare 100 more bytes than the bitmap holds, then a marker.
  data.SetPosition(0);
  data.WriteU32LE(static_cast<std::uint32_t>(bmpLength + 100));
  data.SetPosition(data.Size());
  data.WriteString(std::string(100, '\0') + "MARK");
  data.SetPosition(0);
  TPixelGraphic back;
  back.ReadData(data);
  // ReadData must read up to the declared end, 4 + bmpLength + 100, leaving the stream at the
  // marker. It must not stop right after the bitmap.
  EXPECT_EQ(data.Position(), 4 + bmpLength + 100);
  EXPECT_EQ(back.Pixels(2, 1), RGBOf(9, 8, 7));
}

TEST(PixelGraphicIO, ClipboardDIBRoundTrip) {
  TPixelGraphic g;
  g.SetSize(9, 3, cr4Bit);
  g.SetPaletteCount(3);
  g.SetPaletteEntry(0, RGBOf(1, 2, 3));
  g.SetPaletteEntry(1, RGBOf(100, 110, 120));
  g.SetPaletteEntry(2, RGBOf(250, 0, 5));
  // Pixel x gets index x % 3 on row x % 3, and every other pixel keeps index 0.
  for (int x = 0; x < 9; ++x) g.SetPixel(x, x % 3, static_cast<std::uint32_t>(x % 3));
  const std::vector<std::uint8_t> dib = g.SaveToClipboardFormat();
  // Clipboard data has no 14-byte file header: a 40-byte info header, 4 bytes per palette entry,
  // then the pixels.
  EXPECT_EQ(dib.size(), 40u + 3 * 4 + static_cast<std::size_t>(g.ImageSize()));

  TPixelGraphic back;
  back.LoadFromClipboardFormat(TPixelGraphic::CF_DIB, dib.data(), static_cast<std::int64_t>(dib.size()));
  ASSERT_EQ(back.ColorResolution(), cr4Bit);
  ASSERT_EQ(back.PaletteCount(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(back.PaletteEntries(i), g.PaletteEntries(i));
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 9; ++x) EXPECT_EQ(back.Pixels(x, y), g.Pixels(x, y));

  // Any format other than CF_DIB is refused with the clipboard error, even with valid data.
  for (int format : {0, 1, 3}) {
    try {
      back.LoadFromClipboardFormat(format, dib.data(), static_cast<std::int64_t>(dib.size()));
      ADD_FAILURE() << format;
    } catch (const EPGUnknownClipboardFormat& e) {
      EXPECT_STREQ(e.what(), "Unknown clipboard format");
    }
  }
  EXPECT_THROW(back.LoadFromClipboardFormat(TPixelGraphic::CF_DIB, nullptr, 0), EPGUnknownClipboardFormat);
  // No data counts as an unknown format. Data of 20 bytes, shorter than the 40-byte header,
  // instead reaches the bitmap reader and fails there.
  EXPECT_THROW(back.LoadFromClipboardFormat(TPixelGraphic::CF_DIB, dib.data(), 20), EPGBMPFileFormatReader);
}

TEST(ReadWarnings, FollowTheImagesAction) {
  struct TCase {
    TPGWarningAction action;
    TWarningAnswer answer;
    const char* raises;  // nullptr: goes on
    int boxes;
  };
  // Cancel in an OK/Cancel box raises the abort message, and the raise action raises the warning
  // text itself. Both carry the "XYZ: " prefix.
  const TCase cases[] = {
      {pgwaIgnore, TWarningAnswer::OK, nullptr, 0},
      {pgwaOKBox, TWarningAnswer::Cancel, nullptr, 1},
      {pgwaOKCancelBox, TWarningAnswer::OK, nullptr, 1},
      {pgwaOKCancelBox, TWarningAnswer::Cancel, "XYZ: Operation aborted on user request", 1},
      {pgwaRaise, TWarningAnswer::OK, "XYZ: bad crc", 0},
  };
  for (const auto& c : cases) {
    vt::TWarningRecorder warnings;
    warnings.answer = c.answer;
    TPixelGraphic g;
    g.ReadWarningAction = c.action;
    std::string raised;
    try {
      ReadWarning<EPGPNGFileFormatReaderWriter>(g, "XYZ", "bad crc");
    } catch (const EPGPNGFileFormatReaderWriter& e) {
      raised = e.what();
    }
    EXPECT_EQ(raised, c.raises ? c.raises : "") << int(c.action);
    ASSERT_EQ(static_cast<int>(warnings.boxes.size()), c.boxes) << int(c.action);
    if (c.boxes) {
      // The box caption is the prefix followed by "Warning", and the text carries no prefix.
      EXPECT_EQ(warnings.boxes[0].caption, "XYZ Warning");
      EXPECT_EQ(warnings.boxes[0].text, "bad crc");
    }
  }
}

TEST(FormatErrors, EngineFailuresUnderAReaderCarryItsPrefix) {
  // GuardFormatErrors runs body and turns engine failures inside it into the reader's exception
  // type, with the "TGA: " prefix.
  auto run = [](auto body) -> std::string {
    try {
      GuardFormatErrors<EPGTGAFileFormatReader>("TGA", body);
    } catch (const EPGTGAFileFormatReader& e) {
      return e.what();
    }
    return "";
  };
  EXPECT_EQ(run([] {
    TMemoryStream empty;
    // Reading a byte from an empty stream fails with the engine's stream read error.
    empty.ReadByte();
  }),
            "TGA: Stream read error");
  EXPECT_EQ(run([] { FormatError<EPGTGAFileFormatReader>("TGA", "own text"); }), "TGA: own text");
  // A body that raises nothing passes through with no exception.
  EXPECT_EQ(run([] {}), "");
}
