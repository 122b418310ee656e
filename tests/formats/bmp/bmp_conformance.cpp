// Bitmap files of the public suites.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "support/conformance.h"
#include "formats/bmp/bmp.h"

namespace {

struct TBmpHeader {
  bool ok = false;
  std::uint32_t size = 0;
  int planes = 0, bits = 0;
  std::uint32_t compression = 0;
  std::int64_t width = 0;
  std::int32_t height = 0;
  std::uint32_t clrUsed = 0;
  std::uint32_t masks[3] = {0, 0, 0};
  std::int64_t fileSize = 0;
};

int BitsIn(std::uint32_t m) {
  int n = 0;
  for (; m; m &= m - 1) ++n;
  return n;
}

// Bytes the engine reads for an uncompressed file: headers, masks, every
// listed colour-table entry and the pixels, in sequence.
std::int64_t UncompressedLength(const TBmpHeader& h) {
  const std::int64_t rows = h.height < 0 ? -std::int64_t{h.height} : h.height;
  const std::int64_t pixels = ((h.bits * h.width + 31) / 32) * 4 * rows;
  if (h.size == 12) return 14 + 12 + (h.bits < 24 ? 3 << h.bits : 0) + pixels;
  std::int64_t table = 4 * std::int64_t{h.clrUsed};
  if (h.bits <= 8 && h.clrUsed == 0) table = 4 << h.bits;
  return 14 + 40 + (h.compression == 3 ? 12 : 0) + table + pixels;
}

TBmpHeader PeekHeader(const std::filesystem::path& file) {
  TBmpHeader h;
  std::ifstream in(file, std::ios::binary);
  unsigned char b[14 + 40] = {};
  in.read(reinterpret_cast<char*>(b), sizeof b);
  const auto got = in.gcount();
  if (got < 18) return h;
  auto u16 = [&](int at) { return b[at] | (b[at + 1] << 8); };
  auto u32 = [&](int at) { return std::uint32_t(u16(at)) | (std::uint32_t(u16(at + 2)) << 16); };
  h.ok = true;
  h.size = u32(14);
  if (h.size == 12) {
    h.width = u16(18);
    h.height = u16(20);
    h.planes = u16(22);
    h.bits = u16(24);
  } else if (got >= 54) {
    h.width = static_cast<std::int32_t>(u32(18));
    h.height = static_cast<std::int32_t>(u32(22));
    h.planes = u16(26);
    h.bits = u16(28);
    h.compression = u32(30);
    h.clrUsed = u32(46);
    unsigned char m[12] = {};
    in.clear();
    in.read(reinterpret_cast<char*>(m), sizeof m);
    if (h.compression == 3 && in.gcount() == 12)
      for (int i = 0; i < 3; ++i) h.masks[i] = m[4 * i] | (m[4 * i + 1] << 8) | (m[4 * i + 2] << 16) | (std::uint32_t(m[4 * i + 3]) << 24);
    else if (h.bits == 16)
      h.masks[0] = 0x7C00, h.masks[1] = 0x3E0, h.masks[2] = 0x1F;
  }
  std::error_code ec;
  h.fileSize = static_cast<std::int64_t>(std::filesystem::file_size(file, ec));
  return h;
}

// Files the engine refuses on purpose: only the 12- and 40-byte headers, the
// bit counts and compressions they define, and run-length data bottom-up.
// The colour table and pixels are read in sequence after the header (the data
// offset is not used), so an uncompressed file shorter than that layout (a
// short OS/2 palette, a cut last row) ends in the stream's read error.
std::string BmpRefusal(const vt::ManifestEntry& e) {
  const TBmpHeader h = PeekHeader(e.FullPath());
  if (!h.ok) return "";
  if (h.size != 12 && h.size != 40) return "BMP: Invalid size of BitmapInfoHeader/BitmapCoreHeader";
  if (h.size == 12) {
    if (h.planes != 1) return "BMP: BitmapCoreHeader.bcPlanes invalid";
    if (h.bits != 1 && h.bits != 4 && h.bits != 8 && h.bits != 24) return "BMP: BitmapCoreHeader.bcBitCount invalid";
    return h.fileSize < UncompressedLength(h) ? "BMP: Stream read error" : "";
  }
  if (h.planes != 1) return "BMP: BitmapInfoHeader.biPlanes invalid";
  const int b = h.bits;
  if (b != 1 && b != 4 && b != 8 && b != 16 && b != 24 && b != 32) return "BMP: BitmapInfoHeader.biBitCount invalid";
  const bool ok = h.compression == 0 || (h.compression == 3 && (b == 16 || b == 32)) ||
                  (h.compression == 2 && b == 4 && h.height >= 0) || (h.compression == 1 && b == 8 && h.height >= 0);
  if (!ok) return "BMP: BitmapInfoHeader.biCompression invalid";
  if (h.compression != 1 && h.compression != 2 && h.fileSize < UncompressedLength(h)) return "BMP: Stream read error";
  return "";
}

conf::TFormatRules BmpRules() {
  conf::TFormatRules r;
  r.name = "BMP";
  r.selects = [](const vt::ManifestEntry& e) { return e.format.rfind("BMP", 0) == 0; };
  r.lossless = true;
  r.refusal = BmpRefusal;
  // 16-bit channels are widened by adding one step of their lowest bit, not
  // by repeating their top bits as other decoders do: up to one step apart.
  // Channels wider than 8 bits keep their top 8 bits; others round: 1 apart.
  r.tolerance = [](const vt::ManifestEntry& e) {
    const TBmpHeader h = PeekHeader(e.FullPath());
    int narrowest = 8, widest = 0;
    for (auto m : h.masks)
      if (m) narrowest = std::min(narrowest, BitsIn(m)), widest = std::max(widest, BitsIn(m));
    if (h.bits == 16) return 256 >> narrowest;
    return widest > 8 ? 1 : 0;
  };
  // Run-length data that skips pixels or stops early, and indices past the
  // palette, leave index 0 / entry 0 where other decoders show black.
  r.explainDifference = [](const TPixelGraphic& image, const conf::TRgbImage& actual,
                           const conf::TRgbImage& reference) -> std::string {
    if (image.ColorResolution() == cr24Bit || image.ColorTable().empty()) return "";
    const std::uint32_t entry0 = image.ColorTable()[0];
    const std::uint8_t zero[3] = {static_cast<std::uint8_t>(entry0 >> 16), static_cast<std::uint8_t>(entry0 >> 8),
                                  static_cast<std::uint8_t>(entry0)};
    for (std::size_t i = 0; i < actual.rgb.size(); i += 3) {
      if (std::equal(&actual.rgb[i], &actual.rgb[i] + 3, &reference.rgb[i])) continue;
      const bool black = reference.rgb[i] == 0 && reference.rgb[i + 1] == 0 && reference.rgb[i + 2] == 0;
      if (!black || !std::equal(zero, zero + 3, &actual.rgb[i])) return "";
    }
    return "unset pixels and indices past the palette show palette entry 0, the reference black";
  };
  r.prepare = [] {
    GammaCorrection = true;
    BMP16BitExpand = true;
  };
  return r;
}

}  // namespace

TEST(Conformance, Bmp) { conf::RunConformance(BmpRules()); }
