// PCX files of the public suites.
#include <gtest/gtest.h>

#include "support/conformance.h"

namespace {

using conf::EndsWith;
using conf::FileBytes;
using conf::U16;

// PCX files the reader refuses on purpose: palette information other than 1,
// a set reserved byte, layouts other than 1x1, 1x4, 8x1 and 8x3 bits x planes,
// lines shorter than a row, 8-bit files without their 256-colour trailer.
std::string PcxRefusal(const vt::ManifestEntry& e) {
  const auto d = FileBytes(e.FullPath());
  if (d.size() < 128) return "PCX: Unexpected end of file";
  if (U16(d, 68) != 1 || d[64] != 0) return "PCX: Unknown subformat";
  const int bits = d[3], planes = d[65];
  const bool known = (bits == 1 && (planes == 1 || planes == 4)) || (bits == 8 && (planes == 1 || planes == 3));
  if (!known) return "PCX: Unknown subformat";
  const std::int64_t width = std::int64_t{U16(d, 8)} - U16(d, 4) + 1;
  if (U16(d, 66) < (bits == 8 ? width : (width + 7) / 8)) return "PCX: Unknown subformat";
  if (bits == 8 && planes == 1 && (d.size() < 128 + 769 || d[d.size() - 769] != 12)) return "PCX: Unknown subformat";
  return "";
}

conf::TFormatRules PcxRules() {
  conf::TFormatRules r;
  r.name = "PCX";
  r.selects = [](const vt::ManifestEntry& e) { return e.format == "PCX" || EndsWith(e.path, ".pcx"); };
  r.lossless = true;
  r.refusal = PcxRefusal;
  // One-bit files are black and white whatever the header's 16 colours
  // hold; ImageMagick takes the header's first two, Pillow does not.
  r.reference = [](const vt::ManifestEntry& e, conf::TRgbImage& reference, std::string& decoder) {
    const auto d = FileBytes(e.FullPath());
    if (d.size() < 128 || d[3] != 1 || d[65] != 1) return false;
    std::string why;
    decoder = "Pillow";
    return conf::DecodeWithPillow(e.FullPath(), reference, why);
  };
  return r;
}
}  // namespace

TEST(Conformance, Pcx) { conf::RunConformance(PcxRules()); }
