// Portable bitmaps of the public suites, and the writer's output checked by
// independent decoders.
#include <gtest/gtest.h>

#include "formats/pnm/pnm.h"
#include "support/conformance.h"

namespace {

// Result of a light header scan. ok is true only when every number the variant needs was found,
// and maximum stays 1 for the bitmap variants '1' and '4', which carry none.
struct TPnmHeader {
  bool ok = false;
  char variant = 0;
  long long width = 0, height = 0, maximum = 0;
};

// Reads the whole file as text and walks it with one shared position. Each number skips
// non-digits, and skips '#' comments to their line end, then reads digits. Example: "P5 3 1 15\n"
// gives variant '5', width 3, height 1, maximum 15.
TPnmHeader PeekPnm(const std::filesystem::path& file) {
  TPnmHeader h;
  const std::string data = conf::FileText(file);
  if (data.size() < 2 || data[0] != 'P') return h;
  h.variant = data[1];
  std::size_t pos = 2;
  auto number = [&](long long& v) {
    while (pos < data.size() && !std::isdigit(static_cast<unsigned char>(data[pos]))) {
      if (data[pos] == '#')
        while (pos < data.size() && data[pos] != '\n') ++pos;
      else
        ++pos;
    }
    if (pos >= data.size()) return false;
    v = 0;
    // The 2^40 bound keeps v far below the long long limit: before each multiply v is under 2^40,
    // so v * 10 + 9 still fits.
    while (pos < data.size() && std::isdigit(static_cast<unsigned char>(data[pos])) && v < (1ll << 40))
      v = v * 10 + (data[pos++] - '0');
    return true;
  };
  h.ok = number(h.width) && number(h.height);
  h.maximum = 1;
  // Only the gray and color variants store a maximum, so only they must supply a third number for
  // ok to hold.
  if (h.variant != '1' && h.variant != '4') h.ok = h.ok && number(h.maximum);
  return h;
}

conf::TFormatRules PnmRules() {
  conf::TFormatRules r;
  r.name = "PBM/PGM/PPM";
  // rfind(prefix, 0) == 0 is a starts-with test, so every manifest entry whose format begins with
  // one of the four names is taken.
  r.selects = [](const vt::ManifestEntry& e) {
    return e.format.rfind("PBM", 0) == 0 || e.format.rfind("PGM", 0) == 0 || e.format.rfind("PPM", 0) == 0 ||
           e.format.rfind("PNM", 0) == 0;
  };
  // Binary samples above 8 bits are not read.
  r.refusal = [](const vt::ManifestEntry& e) -> std::string {
    const TPnmHeader h = PeekPnm(e.FullPath());
    // Variant digits from '4' up are binary, and a maximum of 256 or more means two bytes per
    // sample. The text is the one the reader raises for such files.
    if (h.ok && h.variant >= '4' && h.maximum >= 256) return "PBM, PGM, PPM: Not supported subformat";
    return "";
  };
  // v * 255 div maximum cuts where other decoders round: one step apart.
  r.tolerance = [](const vt::ManifestEntry& e) {
    const TPnmHeader h = PeekPnm(e.FullPath());
    // A maximum of 255 or 1 maps samples exactly, so no difference is allowed. Otherwise one step
    // is allowed. Example: maximum 100, sample 50: 50 * 255 / 100 = 127.5, cut to 127 here where a
    // rounding decoder gives 128.
    return h.maximum == 255 || h.maximum == 1 ? 0 : 1;
  };
  // The global GammaCorrection option is switched on before the suite runs.
  r.prepare = [] { GammaCorrection = true; };
  return r;
}
}  // namespace

TEST(Conformance, Pnm) { conf::RunConformance(PnmRules()); }

// Each of the three variants is written once in ASCII and once in binary, and every file is handed
// to the independent decoders.
TEST(WrittenFiles, PnmEveryVariant) {
  if (!conf::HaveDecoders()) GTEST_SKIP() << "independent decoders missing";
  vt::TempDir dir;
  const std::pair<std::string, conf::TWrittenCase> cases[] = {
      {"pbm", {"bw", cr1Bit, pBlackWhite}}, {"pgm", {"gray", cr8Bit, pGray256}}, {"ppm", {"rgb", cr24Bit, pTrueColor}}};
  // PxMWriteBinary is global, so its value is kept and put back after the loop for the tests that
  // follow.
  const bool saved = PxMWriteBinary;
  for (bool binary : {false, true})
    for (const auto& [ext, c] : cases) {
      // The option must be set before the sample is written, because it decides between ASCII and
      // binary output.
      PxMWriteBinary = binary;
      auto g = conf::WriterSample(c);
      conf::CheckWritten(*g, dir.File(c.name + (binary ? "_bin." : "_ascii.") + ext), true, true, 0,
                   ext + (binary ? " binary" : " ascii"));
    }
  PxMWriteBinary = saved;
}
