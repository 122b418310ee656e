// Portable bitmaps, Targa and TIFF files of the public suites, and the three
// writers' output checked by independent decoders.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <tuple>
#include <map>
#include <sstream>

#include "conformance.h"
#include "formats/pnm.h"
#include "formats/tga.h"
#include "formats/tiff.h"
#include "pg_messages.h"

namespace {

// Reads the file as raw bytes; callers check the size before indexing, so an empty or short result
// just makes them stop.
std::string ReadWhole(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Pillow's pixels as the reference, where ImageMagick reads a format
// differently from its definition.
bool PillowReference(const vt::ManifestEntry& e, conf::TRgbImage& reference, std::string& decoder) {
  // The name is set even when decoding fails, and the failure reason in why is dropped.
  std::string why;
  decoder = "Pillow";
  return conf::DecodeWithPillow(e.FullPath(), reference, why);
}

// The entry whose valid file is being checked; the rules' difference
// explanations need to know what kind of file it is.
const vt::ManifestEntry* gCurrent = nullptr;

// ------------------------------------------------------------------- PNM

struct TPnmHeader {
  // True once width and height, and the maximum where the variant has one, were found as numbers.
  bool ok = false;
  // The character after the leading 'P'.
  char variant = 0;
  // maximum stays 1 for variants '1' and '4', which have no maximum field.
  long long width = 0, height = 0, maximum = 0;
};

TPnmHeader PeekPnm(const std::filesystem::path& file) {
  TPnmHeader h;
  const std::string data = ReadWhole(file);
  if (data.size() < 2 || data[0] != 'P') return h;
  h.variant = data[1];
  std::size_t pos = 2;
  // Skips any non-digit characters, and skips '#' through the end of its line, then reads decimal
  // digits; for example "P5\n# c\n3 2\n65535\n" gives 3, 2 and 65535.
  auto number = [&](long long& v) {
    while (pos < data.size() && !std::isdigit(static_cast<unsigned char>(data[pos]))) {
      if (data[pos] == '#')
        while (pos < data.size() && data[pos] != '\n') ++pos;
      else
        ++pos;
    }
    if (pos >= data.size()) return false;
    v = 0;
    // Digits stop being taken once v reaches 2^40, so v*10 never overflows a long long however
    // long the digit run is.
    while (pos < data.size() && std::isdigit(static_cast<unsigned char>(data[pos])) && v < (1ll << 40))
      v = v * 10 + (data[pos++] - '0');
    return true;
  };
  // With &&, height is not read when width is missing, and ok stays false.
  h.ok = number(h.width) && number(h.height);
  h.maximum = 1;
  // Only the variants other than '1' and '4' read a third number; a missing one clears ok.
  if (h.variant != '1' && h.variant != '4') h.ok = h.ok && number(h.maximum);
  return h;
}

conf::TFormatRules PnmRules() {
  conf::TFormatRules r;
  r.name = "PBM/PGM/PPM";
  // rfind(x, 0) == 0 tests whether the format name starts with x, so names like "PGM binary" are
  // also selected.
  r.selects = [](const vt::ManifestEntry& e) {
    return e.format.rfind("PBM", 0) == 0 || e.format.rfind("PGM", 0) == 0 || e.format.rfind("PPM", 0) == 0 ||
           e.format.rfind("PNM", 0) == 0;
  };
  // Binary samples above 8 bits are not read.
  r.refusal = [](const vt::ManifestEntry& e) -> std::string {
    // Keeps the entry for explainDifference-style lookups, which read gCurrent instead of taking
    // the entry.
    gCurrent = &e;
    const TPnmHeader h = PeekPnm(e.FullPath());
    // variant >= '4' covers the binary variants; a maximum of 256 or more means two-byte samples.
    // A P5 file with maximum 65535 gets the refusal text, while the same maximum in an ASCII P2
    // file gets "" (expected to load).
    if (h.ok && h.variant >= '4' && h.maximum >= 256) return "PBM, PGM, PPM: Not supported subformat";
    return "";
  };
  // v * 255 div maximum cuts where other decoders round: one step apart.
  r.tolerance = [](const vt::ManifestEntry& e) {
    // Maxima of 255 and 1 scale exactly. With maximum 7 and v = 4, 1020 / 7 truncates to 145,
    // while rounding gives 146, hence the tolerance of 1.
    const TPnmHeader h = PeekPnm(e.FullPath());
    return h.maximum == 255 || h.maximum == 1 ? 0 : 1;
  };
  r.prepare = [] { GammaCorrection = true; };
  return r;
}

// ------------------------------------------------------------------- TGA

conf::TFormatRules TgaRules() {
  conf::TFormatRules r;
  r.name = "TGA";
  r.selects = [](const vt::ManifestEntry& e) { return e.format.rfind("TGA", 0) == 0; };
  // ImageMagick shifts pictures by the origin fields and reads some run-length
  // files differently; Pillow follows the format's definition.
  r.reference = PillowReference;
  // Returns the refusal text expected for the file, or "" when it should load; files shorter than
  // the 18-byte header get "".
  r.refusal = [](const vt::ManifestEntry& e) -> std::string {
    gCurrent = &e;
    const std::string d = ReadWhole(e.FullPath());
    if (d.size() < 18) return "";
    // Bytes 1, 7 and 16 of the header are the colour map type, the map entry size in bits, and the
    // pixel depth.
    const int mapType = static_cast<std::uint8_t>(d[1]), depth = static_cast<std::uint8_t>(d[16]);
    const int entrySize = static_cast<std::uint8_t>(d[7]);
    if (depth != 8 && depth != 16 && depth != 24 && depth != 32) return "TGA: Not supported subformat";
    // Only colour-mapped 8-bit files check the entry size: an 8-bit map with 15-bit entries is
    // refused, while 8-bit grey files (map type 0) pass whatever byte 7 holds.
    if (depth == 8 && mapType == 1 && entrySize != 16 && entrySize != 24 && entrySize != 32)
      return "TGA: Not supported subformat";
    return "";
  };
  // 16-bit pixels are widened by times 8 (no low bits repeated).
  r.tolerance = [](const vt::ManifestEntry& e) {
    const std::string d = ReadWhole(e.FullPath());
    // Image types 3 and 11 are uncompressed and run-length grey; at 16 bits these are grey with
    // alpha, not 5-5-5 colour.
    const bool grayAlpha = d.size() >= 18 && (d[2] == 3 || d[2] == 11);
    // A 16-bit entry is either a 16-bit colour pixel or a colour map with 16-bit entries. A 5-bit
    // value 31 widened by 8 gives 248 instead of 255, which is the tolerance of 7.
    const bool sixteen = d.size() >= 18 && ((d[16] == 16 && !grayAlpha) || (d[1] == 1 && d[7] == 16));
    return sixteen ? 7 : 0;
  };
  r.prepare = [] { GammaCorrection = true; };
  return r;
}

// ------------------------------------------------------------------ TIFF

// The first directory of a TIFF file, read independently of the engine.
struct TTiffPeek {
  bool ok = false;   // classic TIFF header and a readable first directory
  bool motorola = false;
  std::map<int, std::pair<int, std::vector<std::uint64_t>>> tags;  // tag -> type, values
  // The file's size in bytes, used to tell an empty or tiny file from a non-classic one.
  std::uint64_t length = 0;

  bool Has(int tag) const { return tags.count(tag) > 0; }
  int Type(int tag) const { return Has(tag) ? tags.at(tag).first : 0; }
  // Gives the first decoded value, or missing when the tag is absent or its values could not be
  // decoded.
  std::uint64_t Value(int tag, std::uint64_t missing = 0) const {
    return Has(tag) && !tags.at(tag).second.empty() ? tags.at(tag).second[0] : missing;
  }
  // Counts decoded values, not the entry's count field: a tag of an unread type, or with data past
  // the end of the file, counts 0.
  std::size_t Count(int tag) const { return Has(tag) ? tags.at(tag).second.size() : 0; }
};

// Reads only the first directory; later directories are never followed.
TTiffPeek PeekTiff(const std::filesystem::path& file) {
  TTiffPeek p;
  const std::string d = ReadWhole(file);
  p.length = d.size();
  if (d.size() < 8) return p;
  const bool ii = d[0] == 'I' && d[1] == 'I', mm = d[0] == 'M' && d[1] == 'M';
  if (!ii && !mm) return p;
  p.motorola = mm;
  auto u8 = [&](std::uint64_t at) { return static_cast<std::uint64_t>(static_cast<std::uint8_t>(d[at])); };
  // Byte order comes from the "II" / "MM" mark: "MM" assembles most significant byte first.
  auto u16 = [&](std::uint64_t at) { return mm ? (u8(at) << 8) | u8(at + 1) : u8(at) | (u8(at + 1) << 8); };
  auto u32 = [&](std::uint64_t at) {
    return mm ? (u16(at) << 16) | u16(at + 2) : u16(at) | (u16(at + 2) << 16);
  };
  // 42 is the classic TIFF version number; BigTIFF files carry another value and stop here with ok
  // false.
  if (u16(2) != 42) return p;
  const std::uint64_t ifd = u32(4);
  // Checks that the directory's entry count fits in the file before reading it, and then that all
  // its 12-byte entries fit.
  if (ifd + 2 > d.size()) return p;
  const std::uint64_t n = u16(ifd);
  if (ifd + 2 + 12 * n > d.size()) return p;
  for (std::uint64_t i = 0; i < n; ++i) {
    const std::uint64_t e = ifd + 2 + 12 * i;
    const int tag = static_cast<int>(u16(e)), type = static_cast<int>(u16(e + 2));
    const std::uint64_t count = u32(e + 4);
    // Field types 1, 3 and 4 are byte, short and long; other types are recorded with no values so
    // that the refusal check can still see the type.
    const int size = type == 1 ? 1 : type == 3 ? 2 : type == 4 ? 4 : 0;
    std::vector<std::uint64_t> values;
    if (size && count * size <= d.size()) {
      // Values totalling 4 bytes or fewer sit in the entry itself; larger ones sit at the offset
      // stored there. Two shorts (4 bytes) are inline, while three shorts of BitsPerSample (6
      // bytes) are read from the offset.
      std::uint64_t at = count * size <= 4 ? e + 8 : u32(e + 8);
      if (at + count * size <= d.size())
        for (std::uint64_t k = 0; k < count; ++k, at += size)
          values.push_back(size == 1 ? u8(at) : size == 2 ? u16(at) : u32(at));
    }
    // A tag repeated in the directory keeps its last entry.
    p.tags[tag] = {type, values};
  }
  p.ok = true;
  return p;
}

// Why the engine refuses a TIFF file, in the order it checks.
std::string TiffRefusal(const vt::ManifestEntry& e) {
  // Stored so the TIFF explainDifference, which gets no entry, can re-read this file.
  gCurrent = &e;
  const TTiffPeek p = PeekTiff(e.FullPath());
  // No classic header (BigTIFF): no reader recognises the data.
  if (!p.ok) return p.length >= 4 ? EngineMessage(6) : "";
  // Tags the reader asks for, in its order; other field types are refused.
  // Missing SamplesPerPixel, BitsPerSample and Compression take the baseline
  // value 1.
  const auto spp = p.Value(277, 1);
  // Compression and the other tag numbers are the standard TIFF tags named in the messages below:
  // 256/257 width/length, 262 photometric, 284 planar configuration, 273 strip offsets, 278 rows
  // per strip, 320 colour map, 317 predictor.
  const std::uint64_t compression = p.Value(259, 1);
  for (int tag : {256, 257, 259, 262, 284, 277, 258, 273, 278, 320, 317}) {
    const int type = p.Type(tag);
    if (type != 0 && type != 1 && type != 3 && type != 4) return "TIFF: Unsupported field Type: " + std::to_string(type);
    // A missing PlanarConfiguration reads as 0 and passes; only values above 1 are refused.
    if (tag == 284 && p.Value(284) > 1) return "TIFF: PlanarConfiguration invalid";
    // A field-type error on an earlier tag in the list is reported before this check.
    if (tag == 277 && spp != 1 && spp != 3 && spp != 4) return "TIFF: Invalid SamplesPerPixel";
    if (tag == 258) {
      // Because Count counts decoded values, this also enforces one BitsPerSample value per sample
      // before b is indexed below.
      if (p.Has(258) && p.Count(258) != spp) return "TIFF: Invalid count of SamplesPerPixel";
      // Without the tag, each sample counts as 1 bit, so a file with neither tag is read as 1-bit
      // with one sample.
      const std::vector<std::uint64_t> b = p.Has(258) ? p.tags.at(258).second : std::vector<std::uint64_t>(spp, 1);
      // A missing photometric value reads as 0, which the one-sample case accepts.
      const auto ph = p.Value(262);
      bool fits = false;
      // For example, a 16-bit grey file (one sample, 16 bits) fails here and gets the
      // SamplesPerPixel message, not a bit-depth one.
      if (spp == 1) fits = (ph == 0 || ph == 1 || ph == 3) && (b[0] == 1 || b[0] == 4 || b[0] == 8);
      if (spp == 3) fits = ph == 2 && b[0] == 8 && b[1] == 8 && b[2] == 8;
      if (spp == 4) fits = (ph == 2 || ph == 5) && b[0] == 8 && b[1] == 8 && b[2] == 8 && b[3] == 8;
      if (!fits) return "TIFF: Invalid SamplesPerPixel";
    }
    // A missing RowsPerStrip also reads as 0, so it is only accepted with exactly one decoded
    // strip offset.
    if (tag == 278 && p.Value(278) == 0 && p.Count(273) != 1) return "TIFF: Invalid RowsPerStrip";
  }
  // Only 1 (none) and 32773 (PackBits) fall through to the later checks.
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
  // The first BitsPerSample value decides: predictor 2 with 4-bit grey is refused, and predictor 2
  // with 8,8,8 passes.
  const std::uint64_t bits = p.Has(258) ? p.Value(258) : 1;
  if (predictor != 1 && !(predictor == 2 && bits == 8)) return "TIFF: Unsupported predictor " + std::to_string(predictor);
  // A RowsPerStrip of 0 or above the height means one strip. With a height of 100 and 30 rows,
  // there are (100 + 29) / 30 = 4 strips, so 4 offsets or a single one are accepted.
  const std::uint64_t height = p.Value(257);
  std::uint64_t rps = p.Value(278);
  if (rps == 0 || rps > height) rps = height;
  // A height of 0 leaves rps at 0 and expects zero strips, or a single offset.
  const std::uint64_t strips = rps ? (height + rps - 1) / rps : 0;
  if (strips != p.Count(273) && p.Count(273) != 1)
    return "TIFF: NumStripOffsets<>(ImageLength+RowsPerStrip-1) div RowsPerStrip";
  return "";
}

conf::TFormatRules TiffRules() {
  conf::TFormatRules r;
  r.name = "TIFF";
  // BigTIFF entries are selected too; PeekTiff rejects their header, so their refusal is
  // EngineMessage(6) for files of 4 bytes or more.
  r.selects = [](const vt::ManifestEntry& e) { return e.format == "TIFF" || e.format == "BigTIFF"; };
  r.refusal = TiffRefusal;
  // ImageMagick shows 4-bit WhiteIsZero data uninverted; Pillow and netpbm
  // do not.
  r.reference = PillowReference;
  // Colour maps keep the high byte of each 16-bit value where other decoders
  // round: one step apart.
  r.tolerance = [](const vt::ManifestEntry& e) { return PeekTiff(e.FullPath()).Value(262) == 3 ? 1 : 0; };
  // The images are not looked at: the reason comes from gCurrent's tags alone, first match wins.
  // The colour-map tolerance above covers cases such as 0x7FFF, whose high byte is 127 while 32767
  // / 257 = 127.5 rounds to 128.
  r.explainDifference = [](const TPixelGraphic&, const conf::TRgbImage&, const conf::TRgbImage&) -> std::string {
    // Relies on gCurrent still pointing at the entry last passed to TiffRefusal.
    const TTiffPeek p = PeekTiff(gCurrent->FullPath());
    if (p.Value(262) == 5) return "CMYK is converted by subtraction (R = 255 - C - K)";
    if (p.Value(266) == 2) return "FillOrder 2 (bits reversed in each byte) is not read";
    // Tag 338 is ExtraSamples; value 1 is associated alpha, so it is tested before the general
    // case below, which catches any other ExtraSamples value.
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

// Each test runs the shared conformance loop with one format's rules.
TEST(Conformance, Pnm) { conf::RunConformance(PnmRules()); }
TEST(Conformance, Tga) { conf::RunConformance(TgaRules()); }
TEST(Conformance, Tiff) { conf::RunConformance(TiffRules()); }

// ------------------------------------------------ writers, read back twice

namespace {

// A PNM of any variant (as netpbm and Pillow write them) as RGB.
bool ParseAnyPnm(const std::string& data, std::size_t& pos, conf::TRgbImage& out) {
  // Skips whitespace and '#' comments, with pos shared by both lambdas and left on the next token.
  auto skip = [&] {
    while (pos < data.size() && (std::isspace(static_cast<unsigned char>(data[pos])) || data[pos] == '#')) {
      if (data[pos] == '#')
        while (pos < data.size() && data[pos] != '\n') ++pos;
      else
        ++pos;
    }
  };
  // Unlike PeekPnm, a non-digit at the token start is a failure, not something to skip.
  auto number = [&](long& v) {
    skip();
    if (pos >= data.size() || !std::isdigit(static_cast<unsigned char>(data[pos]))) return false;
    v = 0;
    while (pos < data.size() && std::isdigit(static_cast<unsigned char>(data[pos]))) v = v * 10 + (data[pos++] - '0');
    return true;
  };
  skip();
  if (pos + 2 > data.size() || data[pos] != 'P') return false;
  const char variant = data[pos + 1];
  pos += 2;
  long w, h, maximum = 1;
  // Maxima above 255 would need two-byte samples, which this reader does not take; P4 keeps
  // maximum 1.
  if (!number(w) || !number(h) || (variant != '4' && !number(maximum)) || maximum <= 0 || maximum > 255) return false;
  // Steps over the single whitespace byte that separates the header from binary data.
  ++pos;
  out = conf::TRgbImage{};
  out.width = static_cast<int>(w);
  out.height = static_cast<int>(h);
  out.rgb.resize(static_cast<std::size_t>(w * h * 3));
  const int samples = variant == '6' ? 3 : 1;
  for (long y = 0; y < h; ++y) {
    for (long x = 0; x < w; ++x) {
      std::uint8_t* o = &out.rgb[static_cast<std::size_t>((y * w + x) * 3)];
      if (variant == '4') {
        // Each P4 row is padded to whole bytes: a width of 67 takes (67 + 7) / 8 = 9 bytes per
        // row.
        const std::size_t at = pos + static_cast<std::size_t>(y * ((w + 7) / 8) + x / 8);
        if (at >= data.size()) return false;
        // The most significant bit is the leftmost pixel, and a set bit is black.
        const bool black = (static_cast<std::uint8_t>(data[at]) >> (7 - x % 8)) & 1;
        o[0] = o[1] = o[2] = black ? 0 : 255;
        continue;
      }
      const std::size_t at = pos + static_cast<std::size_t>((y * w + x) * samples);
      if (at + samples > data.size()) return false;
      for (int c = 0; c < 3; ++c) {
        const long v = static_cast<std::uint8_t>(data[at + (samples == 3 ? c : 0)]);
        // Scales with rounding: maximum 7 and v = 4 give (1020 + 3) / 7 = 146. A grey sample is
        // copied to all three channels.
        o[c] = static_cast<std::uint8_t>((v * 255 + maximum / 2) / maximum);
      }
    }
  }
  // Leaves pos just after the pixel data.
  pos += variant == '4' ? static_cast<std::size_t>(h * ((w + 7) / 8)) : static_cast<std::size_t>(w * h * samples);
  // Only the binary variants P4, P5 and P6 report success.
  return variant == '4' || variant == '5' || variant == '6';
}

// Pillow's reading of frame `frame` of `file`.
bool PillowFrame(const std::string& file, int frame, conf::TRgbImage& out) {
  // Writes the frame as a P6 image with spaces between header fields, which ParseAnyPnm accepts.
  static const char* kScript =
      "import sys\n"
      "from PIL import Image\n"
      "im = Image.open(sys.argv[1])\n"
      "im.seek(int(sys.argv[2]))\n"
      "im = im.convert('RGB')\n"
      "sys.stdout.buffer.write(b'P6 %d %d 255\\n' % im.size + im.tobytes())\n";
  std::string ppm, errors;
  if (vt::RunCommand({"/usr/bin/python3", "-c", kScript, file, std::to_string(frame)}, &ppm, &errors) != 0)
    return false;
  std::size_t pos = 0;
  return ParseAnyPnm(ppm, pos, out);
}

// netpbm's reading (tifftopnm, tgatoppm, or the PNM itself).
bool NetpbmRead(const std::string& file, conf::TRgbImage& out) {
  const std::string ext = LowerExtensionOf(file);
  // The tool is picked from the lower-cased extension; any other extension goes through pnmtopnm.
  std::string tool = ext == "tif" ? "tifftopnm" : ext == "tga" ? "tgatoppm" : "pnmtopnm";
  std::string pnm, errors;
  if (vt::RunCommand({tool, file}, &pnm, &errors) != 0) return false;
  std::size_t pos = 0;
  return ParseAnyPnm(pnm, pos, out);
}

// One writer case: name labels files and messages, res is the resolution, and ident is the palette
// kind.
struct TWrittenCase {
  std::string name;
  TColorResolution res;
  TPaletteIdent ident;
};

// An image at a resolution and palette kind, with every palette entry used.
std::unique_ptr<TPixelGraphic> WriterSample(const TWrittenCase& c, int w = 67, int h = 23) {
  auto g = std::make_unique<TPixelGraphic>();
  g->SetSize(w, h, c.res);
  // For cr24Bit the count is unused.
  const int colors = c.res == cr1Bit ? 2 : c.res == cr4Bit ? 16 : 256;
  if (c.res != cr24Bit) {
    if (c.ident == pUnknown) {
      // A free-form 8-bit palette gets 252 entries, and 1- or 4-bit ones get 2 or 16, filled with
      // computed colours.
      g->SetPaletteCount(colors == 256 ? 252 : colors);
      for (int i = 0; i < g->PaletteCount(); ++i) g->SetPaletteEntry(i, RGBOf(i * 41 % 256, 255 - i, i * 13 % 256));
    } else {
      g->SetPaletteIdent(c.ident);
    }
  }
  // used is 0 for true colour, but the modulo branch below is never taken then.
  const int used = c.res == cr24Bit ? 0 : g->PaletteCount();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (c.res == cr24Bit)
        g->SetPixel(x, y, RGBOf(x * 251 / w, y * 255 / h, (x * y * 3) % 256));
      else
        g->SetPixel(x, y, static_cast<std::uint32_t>((x + y * 7 + (x * y) / 5) % used));
    }
  g->IdentifyPalette();
  g->SaveColorResWarningAction = pgwaRaise;  // no conversion: each case is what the writer takes
  return g;
}

// Saves through the registry, reads back with the engine and with every
// independent decoder that knows the format; all must give the image's colours
// (ImageMagick within `magickTolerance`; below 0: not asked).
void CheckWritten(TPixelGraphic& g, const std::string& file, bool pillow, bool netpbm, int magickTolerance,
                  const std::string& what) {
  g.SaveToFile(file);
  // The expected colours come from the image in memory, so each reader is checked against what was
  // meant to be saved.
  const conf::TRgbImage expected = conf::EngineRgb(g);
  TPixelGraphic back;
  // The engine's own reading must match exactly, with a tolerance of 0.
  back.LoadFromFile(file);
  EXPECT_EQ(conf::ComparePixels(conf::EngineRgb(back), expected, 0), "") << what << ": engine";
  conf::TRgbImage other;
  std::string why;
  if (pillow) {
    // An ASSERT failure here returns from this helper only; the calling test keeps looping.
    ASSERT_TRUE(PillowFrame(file, 0, other)) << what << ": Pillow cannot read it";
    EXPECT_EQ(conf::ComparePixels(other, expected, 0), "") << what << ": Pillow";
  }
  if (netpbm) {
    ASSERT_TRUE(NetpbmRead(file, other)) << what << ": netpbm cannot read it";
    EXPECT_EQ(conf::ComparePixels(other, expected, 0), "") << what << ": netpbm";
  }
  // A negative tolerance skips ImageMagick.
  if (magickTolerance >= 0) {
    ASSERT_TRUE(conf::DecodeWithImageMagick(file, other, why)) << what << ": " << why;
    EXPECT_EQ(conf::ComparePixels(other, expected, magickTolerance), "") << what << ": ImageMagick";
  }
}

// CMYK files: every decoder turns inks into colours its own way, so the inks
// themselves are compared: Pillow's raw samples against C = 255 - R, M, Y
// alike, K = min(C, M, Y), each of C, M, Y less K. The engine reads the
// colours back exactly.
void CheckCmykInks(TPixelGraphic& g, const std::string& file, const std::string& what) {
  g.SaveToFile(file);
  TPixelGraphic back;
  back.LoadFromFile(file);
  EXPECT_EQ(conf::ComparePixels(conf::EngineRgb(back), conf::EngineRgb(g), 0), "") << what << ": engine";
  // Prints the mode name, a space and the raw samples, so the prefix check below also proves
  // Pillow kept the file as CMYK.
  static const char* kScript =
      "import sys\n"
      "from PIL import Image\n"
      "im = Image.open(sys.argv[1])\n"
      "sys.stdout.buffer.write(im.mode.encode() + b' ' + im.tobytes())\n";
  std::string raw, errors;
  ASSERT_EQ(vt::RunCommand({"/usr/bin/python3", "-c", kScript, file}, &raw, &errors), 0) << what << errors;
  ASSERT_EQ(raw.substr(0, 5), "CMYK ") << what;
  // Four ink bytes per pixel, row by row.
  ASSERT_EQ(raw.size(), 5u + 4u * g.Width() * g.Height()) << what;
  const std::uint8_t* p = reinterpret_cast<const std::uint8_t*>(raw.data()) + 5;
  int wrong = 0;
  for (int y = 0; y < g.Height(); ++y)
    for (int x = 0; x < g.Width(); ++x, p += 4) {
      const TRGB c = g.Colors(x, y);
      // For example, RGB (255, 128, 0) gives C 0, M 127, Y 255, K 0, and grey (100, 100, 100)
      // gives 0, 0, 0, 155.
      const int cy = 255 - int(RedOf(c)), m = 255 - int(GreenOf(c)), ye = 255 - int(BlueOf(c));
      const int k = std::min({cy, m, ye});
      // Mismatches are counted rather than reported per pixel, so one failure line covers the
      // whole image.
      if (p[0] != cy - k || p[1] != m - k || p[2] != ye - k || p[3] != k) ++wrong;
    }
  EXPECT_EQ(wrong, 0) << what << ": Pillow's ink samples";
}

// The written-file tests skip unless Python, ImageMagick's convert and the three netpbm converters
// are present.
bool HaveDecoders() {
  return std::filesystem::exists("/usr/bin/python3") && std::filesystem::exists("/usr/bin/convert") &&
         vt::HaveProgram("tifftopnm") && vt::HaveProgram("tgatoppm") && vt::HaveProgram("pnmtopnm");
}

}  // namespace

TEST(WrittenFiles, PnmEveryVariant) {
  if (!HaveDecoders()) GTEST_SKIP() << "independent decoders missing";
  vt::TempDir dir;
  const std::pair<std::string, TWrittenCase> cases[] = {
      {"pbm", {"bw", cr1Bit, pBlackWhite}}, {"pgm", {"gray", cr8Bit, pGray256}}, {"ppm", {"rgb", cr24Bit, pTrueColor}}};
  // The global writer switch is restored after the loop, even if a helper's ASSERT failed, since
  // that only leaves the helper.
  const bool saved = PxMWriteBinary;
  for (bool binary : {false, true})
    for (const auto& [ext, c] : cases) {
      PxMWriteBinary = binary;
      auto g = WriterSample(c);
      CheckWritten(*g, dir.File(c.name + (binary ? "_bin." : "_ascii.") + ext), true, true, 0,
                   ext + (binary ? " binary" : " ascii"));
    }
  PxMWriteBinary = saved;
}

TEST(WrittenFiles, TgaColorMappedAndTrueColor) {
  if (!HaveDecoders()) GTEST_SKIP() << "independent decoders missing";
  vt::TempDir dir;
  // An 8-bit image with its own palette and a 24-bit one.
  for (const TWrittenCase& c : {TWrittenCase{"map", cr8Bit, pUnknown}, TWrittenCase{"rgb", cr24Bit, pTrueColor}}) {
    auto g = WriterSample(c);
    // ImageMagick is not asked: it shows these files scrambled, where Pillow
    // and netpbm agree with each other.
    CheckWritten(*g, dir.File(c.name + ".tga"), true, true, -1, "tga " + c.name);
  }
}

TEST(WrittenFiles, TiffEveryResolutionAndOption) {
  if (!HaveDecoders()) GTEST_SKIP() << "independent decoders missing";
  vt::TempDir dir;
  const TWrittenCase cases[] = {
      {"bw", cr1Bit, pBlackWhite},    {"gray16", cr4Bit, pGray16},   {"sys16", cr4Bit, pSys16},
      {"colors16", cr4Bit, pUnknown}, {"gray256", cr8Bit, pGray256}, {"colors256", cr8Bit, pUnknown},
      {"rgb", cr24Bit, pTrueColor}};
  // The four global TIFF writer options are saved here and restored at the end, because each
  // iteration overwrites them.
  const auto saved = std::make_tuple(TIFFCompression, TIFFByteOrderMotorola, TIFFWhiteIsZero, TIFFWriteCMYK);
  for (const auto& c : cases)
    for (std::int32_t compression : {1, 32773})
      for (bool mm : {false, true})
        for (bool wz : {false, true})
          for (bool cmyk : {false, true}) {
            // CMYK is only written from true-colour images: 56 plain files plus 8 CMYK files.
            if (cmyk && c.res != cr24Bit) continue;
            TIFFCompression = compression;
            TIFFByteOrderMotorola = mm;
            TIFFWhiteIsZero = wz;
            TIFFWriteCMYK = cmyk;
            // A tall image: several strips.
            auto g = WriterSample(c, 67, c.res == cr24Bit ? 300 : 1200);
            // For example "gray16 packbits MM white-is-zero", which also becomes the file name
            // with underscores.
            const std::string what = c.name + (compression == 1 ? " none" : " packbits") + (mm ? " MM" : " II") +
                                     (wz ? " white-is-zero" : "") + (cmyk ? " cmyk" : "");
            std::string file = what;
            std::replace(file.begin(), file.end(), ' ', '_');
            // ImageMagick multiplies CMYK inks where Pillow and netpbm subtract
            // like the engine, shows 4-bit WhiteIsZero data uninverted, and
            // rounds the 16-bit map values (written as component x 256) where
            // the others take their high byte.
            int magick = 0;
            // These cases are not compared with ImageMagick at all.
            if (cmyk || (c.res == cr4Bit && wz && c.ident == pGray16)) magick = -1;
            // Free-form and system 16-colour palettes (sys16, colors16, colors256) go through the
            // 16-bit colour map, so ImageMagick may differ by one step.
            if (c.ident != pGray16 && c.ident != pGray256 && c.res != cr24Bit && c.res != cr1Bit) magick = 1;
            if (cmyk) {
              CheckCmykInks(*g, dir.File(file + ".tif"), what);
              continue;
            }
            CheckWritten(*g, dir.File(file + ".tif"), true, true, magick, what);
          }
  // Puts all four options back at once.
  std::tie(TIFFCompression, TIFFByteOrderMotorola, TIFFWhiteIsZero, TIFFWriteCMYK) = saved;
}

TEST(WrittenFiles, TiffSeveralImagesReadPageByPage) {
  if (!HaveDecoders()) GTEST_SKIP() << "independent decoders missing";
  vt::TempDir dir;
  const std::string file = dir.File("pages.tif");
  std::vector<std::unique_ptr<TPixelGraphic>> pages;
  // Three pages of different resolutions and sizes; the last is 700 rows tall.
  pages.push_back(WriterSample({"rgb", cr24Bit, pTrueColor}, 40, 30));
  pages.push_back(WriterSample({"bw", cr1Bit, pBlackWhite}, 33, 9));
  pages.push_back(WriterSample({"colors256", cr8Bit, pUnknown}, 20, 700));
  // PackBits is set only while the pages are written.
  const auto saved = TIFFCompression;
  TIFFCompression = 32773;
  {
    // The block ends the stream before any tool reads the file.
    TFileStream s(file, TFileMode::Create);
    TTIFFileFormatWriter writer;
    writer.BeginFile(s);
    for (auto& p : pages) writer.WriteImage(s, *p);
    writer.EndFile(s);
  }
  TIFFCompression = saved;
  std::string info;
  // tiffinfo prints one "TIFF Directory" heading per image, which is counted against the page
  // count.
  ASSERT_EQ(vt::RunCommand({"tiffinfo", file}, &info, nullptr), 0);
  std::size_t directories = 0;
  for (std::size_t at = info.find("TIFF Directory"); at != std::string::npos; at = info.find("TIFF Directory", at + 1))
    ++directories;
  EXPECT_EQ(directories, pages.size());
  for (int i = 0; i < static_cast<int>(pages.size()); ++i) {
    conf::TRgbImage other;
    // Each page must match, as Pillow reads it, the image it was written from.
    ASSERT_TRUE(PillowFrame(file, i, other)) << "page " << i;
    EXPECT_EQ(conf::ComparePixels(other, conf::EngineRgb(*pages[static_cast<std::size_t>(i)]), 0), "") << "page " << i;
  }
}

// Bilevel, gray and palette files as Pillow writes them leave out
// SamplesPerPixel (and bilevel files BitsPerSample too): read with the
// baseline defaults, they show what Pillow shows.
TEST(ReadFiles, TiffWrittenByPillow) {
  if (!std::filesystem::exists("/usr/bin/python3")) GTEST_SKIP() << "python3 with Pillow missing";
  vt::TempDir dir;
  // Writes 8 files, four modes with two compressions each, from the same gradient; palette mode is
  // quantized to 47 colours.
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
      // The engine's reading is compared with Pillow's, not with the source gradient.
      g.LoadFromFile(file);
      conf::TRgbImage pillow;
      ASSERT_TRUE(PillowFrame(file, 0, pillow));
      EXPECT_EQ(conf::ComparePixels(conf::EngineRgb(g), pillow, 0), "");
      ++files;
    }
  // The count only reaches 8 if no ASSERT ended the test early.
  EXPECT_EQ(files, 8);
}
