// TIFF files of the public suites, and the writer's output checked by
// independent decoders.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "formats/tiff/tiff.h"
#include "support/conformance.h"

namespace {

// The entry whose valid file is being checked; the rules' difference
// explanations need to know what kind of file it is.
const vt::ManifestEntry* gCurrent = nullptr;

// The first directory of a TIFF file, read independently of the engine.
struct TTiffPeek {
  bool ok = false;   // classic TIFF header and a readable first directory
  bool motorola = false;
  std::map<int, std::pair<int, std::vector<std::uint64_t>>> tags;  // tag -> type, values
  std::uint64_t length = 0;

  bool Has(int tag) const { return tags.count(tag) > 0; }
  int Type(int tag) const { return Has(tag) ? tags.at(tag).first : 0; }
  std::uint64_t Value(int tag, std::uint64_t missing = 0) const {
    return Has(tag) && !tags.at(tag).second.empty() ? tags.at(tag).second[0] : missing;
  }
  std::size_t Count(int tag) const { return Has(tag) ? tags.at(tag).second.size() : 0; }
};

TTiffPeek PeekTiff(const std::filesystem::path& file) {
  TTiffPeek p;
  const std::string d = conf::FileText(file);
  p.length = d.size();
  if (d.size() < 8) return p;
  const bool ii = d[0] == 'I' && d[1] == 'I', mm = d[0] == 'M' && d[1] == 'M';
  if (!ii && !mm) return p;
  p.motorola = mm;
  auto u8 = [&](std::uint64_t at) { return static_cast<std::uint64_t>(static_cast<std::uint8_t>(d[at])); };
  auto u16 = [&](std::uint64_t at) { return mm ? (u8(at) << 8) | u8(at + 1) : u8(at) | (u8(at + 1) << 8); };
  auto u32 = [&](std::uint64_t at) {
    return mm ? (u16(at) << 16) | u16(at + 2) : u16(at) | (u16(at + 2) << 16);
  };
  if (u16(2) != 42) return p;
  const std::uint64_t ifd = u32(4);
  if (ifd + 2 > d.size()) return p;
  const std::uint64_t n = u16(ifd);
  if (ifd + 2 + 12 * n > d.size()) return p;
  for (std::uint64_t i = 0; i < n; ++i) {
    const std::uint64_t e = ifd + 2 + 12 * i;
    const int tag = static_cast<int>(u16(e)), type = static_cast<int>(u16(e + 2));
    const std::uint64_t count = u32(e + 4);
    const int size = type == 1 ? 1 : type == 3 ? 2 : type == 4 ? 4 : 0;
    std::vector<std::uint64_t> values;
    if (size && count * size <= d.size()) {
      std::uint64_t at = count * size <= 4 ? e + 8 : u32(e + 8);
      if (at + count * size <= d.size())
        for (std::uint64_t k = 0; k < count; ++k, at += size)
          values.push_back(size == 1 ? u8(at) : size == 2 ? u16(at) : u32(at));
    }
    p.tags[tag] = {type, values};
  }
  p.ok = true;
  return p;
}

// Why the engine refuses a TIFF file, in the order it checks.
std::string TiffRefusal(const vt::ManifestEntry& e) {
  gCurrent = &e;
  const TTiffPeek p = PeekTiff(e.FullPath());
  // No classic header (BigTIFF): no reader recognises the data.
  if (!p.ok) return p.length >= 4 ? EngineMessage(6) : "";
  // Tags the reader asks for, in its order; other field types are refused.
  // Missing SamplesPerPixel, BitsPerSample and Compression take the baseline
  // value 1.
  const auto spp = p.Value(277, 1);
  const std::uint64_t compression = p.Value(259, 1);
  for (int tag : {256, 257, 259, 262, 284, 277, 258, 273, 278, 320, 317}) {
    const int type = p.Type(tag);
    if (type != 0 && type != 1 && type != 3 && type != 4) return "TIFF: Unsupported field Type: " + std::to_string(type);
    if (tag == 284 && p.Value(284) > 1) return "TIFF: PlanarConfiguration invalid";
    if (tag == 277 && spp != 1 && spp != 3 && spp != 4) return "TIFF: Invalid SamplesPerPixel";
    if (tag == 258) {
      if (p.Has(258) && p.Count(258) != spp) return "TIFF: Invalid count of SamplesPerPixel";
      const std::vector<std::uint64_t> b = p.Has(258) ? p.tags.at(258).second : std::vector<std::uint64_t>(spp, 1);
      const auto ph = p.Value(262);
      bool fits = false;
      if (spp == 1) fits = (ph == 0 || ph == 1 || ph == 3) && (b[0] == 1 || b[0] == 4 || b[0] == 8);
      if (spp == 3) fits = ph == 2 && b[0] == 8 && b[1] == 8 && b[2] == 8;
      if (spp == 4) fits = (ph == 2 || ph == 5) && b[0] == 8 && b[1] == 8 && b[2] == 8 && b[3] == 8;
      if (!fits) return "TIFF: Invalid SamplesPerPixel";
    }
    if (tag == 278 && p.Value(278) == 0 && p.Count(273) != 1) return "TIFF: Invalid RowsPerStrip";
  }
  switch (compression) {
    case 1:
    case 32773: break;
    case 2: return "TIFF: Unsupported compression CCITT 1D";
    case 3: return "TIFF: Unsupported compression Group 3 Fax";
    case 4: return "TIFF: Unsupported compression Group 4 Fax";
    case 5: return "TIFF: Unsupported compression LZW";
    case 6: return "TIFF: Unsupported compression JPEG";
    default: return "TIFF: Unsupported compression " + std::to_string(compression);
  }
  // Horizontal differencing is undone for 8-bit samples only.
  const std::uint64_t predictor = p.Value(317, 1);
  const std::uint64_t bits = p.Has(258) ? p.Value(258) : 1;
  if (predictor != 1 && !(predictor == 2 && bits == 8)) return "TIFF: Unsupported predictor " + std::to_string(predictor);
  const std::uint64_t height = p.Value(257);
  std::uint64_t rps = p.Value(278);
  if (rps == 0 || rps > height) rps = height;
  const std::uint64_t strips = rps ? (height + rps - 1) / rps : 0;
  if (strips != p.Count(273) && p.Count(273) != 1)
    return "TIFF: NumStripOffsets<>(ImageLength+RowsPerStrip-1) div RowsPerStrip";
  return "";
}

conf::TFormatRules TiffRules() {
  conf::TFormatRules r;
  r.name = "TIFF";
  r.selects = [](const vt::ManifestEntry& e) { return e.format == "TIFF" || e.format == "BigTIFF"; };
  r.refusal = TiffRefusal;
  // ImageMagick shows 4-bit WhiteIsZero data uninverted; Pillow and netpbm
  // do not.
  r.reference = conf::PillowReference;
  // Colour maps keep the high byte of each 16-bit value where other decoders
  // round: one step apart.
  r.tolerance = [](const vt::ManifestEntry& e) { return PeekTiff(e.FullPath()).Value(262) == 3 ? 1 : 0; };
  r.explainDifference = [](const TPixelGraphic&, const conf::TRgbImage&, const conf::TRgbImage&) -> std::string {
    const TTiffPeek p = PeekTiff(gCurrent->FullPath());
    if (p.Value(262) == 5) return "CMYK is converted by subtraction (R = 255 - C - K)";
    if (p.Value(266) == 2) return "FillOrder 2 (bits reversed in each byte) is not read";
    if (p.Value(277) == 4 && p.Value(338) == 1) return "associated alpha is ignored, not divided out";
    if (p.Value(277) == 4 && p.Has(338)) return "the extra sample is ignored, not composited";
    return "";
  };
  r.prepare = [] {
    GammaCorrection = true;
    TIFFCountImages = false;
  };
  return r;
}
}  // namespace

TEST(Conformance, Tiff) { conf::RunConformance(TiffRules()); }

namespace {

// CMYK files: every decoder turns inks into colours its own way, so the inks
// themselves are compared: Pillow's raw samples against C = 255 - R, M, Y
// alike, K = min(C, M, Y), each of C, M, Y less K. The engine reads the
// colours back exactly.
void CheckCmykInks(TPixelGraphic& g, const std::string& file, const std::string& what) {
  g.SaveToFile(file);
  TPixelGraphic back;
  back.LoadFromFile(file);
  EXPECT_EQ(conf::ComparePixels(conf::EngineRgb(back), conf::EngineRgb(g), 0), "") << what << ": engine";
  static const char* kScript =
      "import sys\n"
      "from PIL import Image\n"
      "im = Image.open(sys.argv[1])\n"
      "sys.stdout.buffer.write(im.mode.encode() + b' ' + im.tobytes())\n";
  std::string raw, errors;
  ASSERT_EQ(vt::RunCommand({"/usr/bin/python3", "-c", kScript, file}, &raw, &errors), 0) << what << errors;
  ASSERT_EQ(raw.substr(0, 5), "CMYK ") << what;
  ASSERT_EQ(raw.size(), 5u + 4u * g.Width() * g.Height()) << what;
  const std::uint8_t* p = reinterpret_cast<const std::uint8_t*>(raw.data()) + 5;
  int wrong = 0;
  for (int y = 0; y < g.Height(); ++y)
    for (int x = 0; x < g.Width(); ++x, p += 4) {
      const TRGB c = g.Colors(x, y);
      const int cy = 255 - int(RedOf(c)), m = 255 - int(GreenOf(c)), ye = 255 - int(BlueOf(c));
      const int k = std::min({cy, m, ye});
      if (p[0] != cy - k || p[1] != m - k || p[2] != ye - k || p[3] != k) ++wrong;
    }
  EXPECT_EQ(wrong, 0) << what << ": Pillow's ink samples";
}
}  // namespace

TEST(WrittenFiles, TiffEveryResolutionAndOption) {
  if (!conf::HaveDecoders()) GTEST_SKIP() << "independent decoders missing";
  vt::TempDir dir;
  const conf::TWrittenCase cases[] = {
      {"bw", cr1Bit, pBlackWhite},    {"gray16", cr4Bit, pGray16},   {"sys16", cr4Bit, pSys16},
      {"colors16", cr4Bit, pUnknown}, {"gray256", cr8Bit, pGray256}, {"colors256", cr8Bit, pUnknown},
      {"rgb", cr24Bit, pTrueColor}};
  const auto saved = std::make_tuple(TIFFCompression, TIFFByteOrderMotorola, TIFFWhiteIsZero, TIFFWriteCMYK);
  for (const auto& c : cases)
    for (std::int32_t compression : {1, 32773})
      for (bool mm : {false, true})
        for (bool wz : {false, true})
          for (bool cmyk : {false, true}) {
            if (cmyk && c.res != cr24Bit) continue;
            TIFFCompression = compression;
            TIFFByteOrderMotorola = mm;
            TIFFWhiteIsZero = wz;
            TIFFWriteCMYK = cmyk;
            // A tall image: several strips.
            auto g = conf::WriterSample(c, 67, c.res == cr24Bit ? 300 : 1200);
            const std::string what = c.name + (compression == 1 ? " none" : " packbits") + (mm ? " MM" : " II") +
                                     (wz ? " white-is-zero" : "") + (cmyk ? " cmyk" : "");
            std::string file = what;
            std::replace(file.begin(), file.end(), ' ', '_');
            // ImageMagick multiplies CMYK inks where Pillow and netpbm subtract
            // like the engine, shows 4-bit WhiteIsZero data uninverted, and
            // rounds the 16-bit map values (written as component x 256) where
            // the others take their high byte.
            int magick = 0;
            if (cmyk || (c.res == cr4Bit && wz && c.ident == pGray16)) magick = -1;
            if (c.ident != pGray16 && c.ident != pGray256 && c.res != cr24Bit && c.res != cr1Bit) magick = 1;
            if (cmyk) {
              CheckCmykInks(*g, dir.File(file + ".tif"), what);
              continue;
            }
            conf::CheckWritten(*g, dir.File(file + ".tif"), true, true, magick, what);
          }
  std::tie(TIFFCompression, TIFFByteOrderMotorola, TIFFWhiteIsZero, TIFFWriteCMYK) = saved;
}

TEST(WrittenFiles, TiffSeveralImagesReadPageByPage) {
  if (!conf::HaveDecoders()) GTEST_SKIP() << "independent decoders missing";
  vt::TempDir dir;
  const std::string file = dir.File("pages.tif");
  std::vector<std::unique_ptr<TPixelGraphic>> pages;
  pages.push_back(conf::WriterSample({"rgb", cr24Bit, pTrueColor}, 40, 30));
  pages.push_back(conf::WriterSample({"bw", cr1Bit, pBlackWhite}, 33, 9));
  pages.push_back(conf::WriterSample({"colors256", cr8Bit, pUnknown}, 20, 700));
  const auto saved = TIFFCompression;
  TIFFCompression = 32773;
  {
    TFileStream s(file, TFileMode::Create);
    TTIFFileFormatWriter writer;
    writer.BeginFile(s);
    for (auto& p : pages) writer.WriteImage(s, *p);
    writer.EndFile(s);
  }
  TIFFCompression = saved;
  std::string info;
  ASSERT_EQ(vt::RunCommand({"tiffinfo", file}, &info, nullptr), 0);
  std::size_t directories = 0;
  for (std::size_t at = info.find("TIFF Directory"); at != std::string::npos; at = info.find("TIFF Directory", at + 1))
    ++directories;
  EXPECT_EQ(directories, pages.size());
  for (int i = 0; i < static_cast<int>(pages.size()); ++i) {
    conf::TRgbImage other;
    ASSERT_TRUE(conf::PillowFrame(file, i, other)) << "page " << i;
    EXPECT_EQ(conf::ComparePixels(other, conf::EngineRgb(*pages[static_cast<std::size_t>(i)]), 0), "") << "page " << i;
  }
}

// Bilevel, gray and palette files as Pillow writes them leave out
// SamplesPerPixel (and bilevel files BitsPerSample too): read with the
// baseline defaults, they show what Pillow shows.
TEST(ReadFiles, TiffWrittenByPillow) {
  if (!std::filesystem::exists("/usr/bin/python3")) GTEST_SKIP() << "python3 with Pillow missing";
  vt::TempDir dir;
  static const char* kScript =
      "import sys\n"
      "from PIL import Image\n"
      "w, h = 37, 11\n"
      "im = Image.new('RGB', (w, h))\n"
      "im.putdata([((x * 7 + y * 13) % 256, (x * y) % 256, (x * 3) % 256) for y in range(h) for x in range(w)])\n"
      "for mode in ('1', 'L', 'P', 'RGB'):\n"
      "  out = im.quantize(47) if mode == 'P' else im.convert(mode)\n"
      "  for comp in ('raw', 'packbits'):\n"
      "    out.save('%s/%s_%s.tif' % (sys.argv[1], mode, comp), compression=comp)\n";
  std::string output, errors;
  ASSERT_EQ(vt::RunCommand({"/usr/bin/python3", "-c", kScript, dir.Path().string()}, &output, &errors), 0) << errors;
  int files = 0;
  for (const char* mode : {"1", "L", "P", "RGB"})
    for (const char* comp : {"raw", "packbits"}) {
      const std::string file = dir.File(std::string(mode) + "_" + comp + ".tif");
      SCOPED_TRACE(file);
      TPixelGraphic g;
      g.LoadFromFile(file);
      conf::TRgbImage pillow;
      ASSERT_TRUE(conf::PillowFrame(file, 0, pillow));
      EXPECT_EQ(conf::ComparePixels(conf::EngineRgb(g), pillow, 0), "");
      ++files;
    }
  EXPECT_EQ(files, 8);
}
