// Targa files of the public suites, and the writer's output checked by
// independent decoders.
#include <gtest/gtest.h>

#include "formats/tga/tga.h"
#include "support/conformance.h"

namespace {

conf::TFormatRules TgaRules() {
  conf::TFormatRules r;
  r.name = "TGA";
  r.selects = [](const vt::ManifestEntry& e) { return e.format.rfind("TGA", 0) == 0; };
  // ImageMagick shifts pictures by the origin fields and reads some run-length
  // files differently; Pillow follows the format's definition.
  r.reference = conf::PillowReference;
  r.refusal = [](const vt::ManifestEntry& e) -> std::string {
    const std::string d = conf::FileText(e.FullPath());
    if (d.size() < 18) return "";
    const int mapType = static_cast<std::uint8_t>(d[1]), depth = static_cast<std::uint8_t>(d[16]);
    const int entrySize = static_cast<std::uint8_t>(d[7]);
    if (depth != 8 && depth != 16 && depth != 24 && depth != 32) return "TGA: Not supported subformat";
    if (depth == 8 && mapType == 1 && entrySize != 16 && entrySize != 24 && entrySize != 32)
      return "TGA: Not supported subformat";
    return "";
  };
  // 16-bit pixels are widened by times 8 (no low bits repeated).
  r.tolerance = [](const vt::ManifestEntry& e) {
    const std::string d = conf::FileText(e.FullPath());
    const bool grayAlpha = d.size() >= 18 && (d[2] == 3 || d[2] == 11);
    const bool sixteen = d.size() >= 18 && ((d[16] == 16 && !grayAlpha) || (d[1] == 1 && d[7] == 16));
    return sixteen ? 7 : 0;
  };
  r.prepare = [] { GammaCorrection = true; };
  return r;
}
}  // namespace

TEST(Conformance, Tga) { conf::RunConformance(TgaRules()); }

TEST(WrittenFiles, TgaColorMappedAndTrueColor) {
  if (!conf::HaveDecoders()) GTEST_SKIP() << "independent decoders missing";
  vt::TempDir dir;
  const conf::TWrittenCase cases[] = {{"map", cr8Bit, pUnknown}, {"rgb", cr24Bit, pTrueColor}};
  for (const conf::TWrittenCase& c : cases) {
    auto g = conf::WriterSample(c);
    // ImageMagick is not asked: it shows these files scrambled, where Pillow
    // and netpbm agree with each other.
    conf::CheckWritten(*g, dir.File(c.name + ".tga"), true, true, -1, "tga " + c.name);
  }
}
