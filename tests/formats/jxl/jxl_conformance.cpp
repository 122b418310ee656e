// The JPEG XL conformance cases (../shared/testimages/jxl-conformance).
//
// Each case's input must show its reference picture (ref.png, composed
// onto the image's background) within the case's own peak error bound, in
// 8-bit steps: the bound, one step for rounding to 8 bits and one for the
// 16-bit references read by their high byte. A few references are in a
// colour space of their own (CMYK, a gray or wide-gamut profile) that only
// colour management reaches, one shows noise that libjxl 0.7 draws
// otherwise, and three have none: those are compared with djxl's decoding
// instead, which the engine must equal.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>

#include "support/conformance.h"
#include "support/image_helpers.h"
#include "support/picture_tools.h"

namespace {

// The sRGB profile of most cases' references.
constexpr const char* kSrgbProfile = "80a1d9ea2892c89ab10a05fcbd1d752069557768fac3159ecd91c33be0d74a19";

struct TCase {
  double peakError = 0;
  std::string referenceProfile;
};

TCase CaseOf(const vt::ManifestEntry& e) {
  const std::string json = conf::FileText(e.FullPath().parent_path() / "test.json");
  TCase c;
  std::smatch m;
  if (std::regex_search(json, m, std::regex("\"peak_error\": ([0-9.eE+-]+)"))) c.peakError = std::stod(m[1]);
  if (std::regex_search(json, m, std::regex("\"reference.icc\": \"([0-9a-f]+)\""))) c.referenceProfile = m[1];
  return c;
}

std::filesystem::path ReferencePicture(const vt::ManifestEntry& e) {
  const auto folder = e.FullPath().parent_path();
  for (const char* name : {"ref.png", "ref.apng"})
    if (std::filesystem::exists(folder / name)) return folder / name;
  return {};
}

// djxl is the reference where the suite's needs colour management, where
// libjxl 0.7 draws noise otherwise, and where the suite has no picture.
bool NeedsDjxl(const vt::ManifestEntry& e) {
  if (ReferencePicture(e).empty() || e.path.find("testcases/noise/") != std::string::npos) return true;
  return CaseOf(e).referenceProfile != kSrgbProfile && e.path.find("lossless_pfm") == std::string::npos;
}

// A PNG (the reference, or djxl's output) composed onto the background by the PNG reader.
bool PngReference(const std::string& png, TRGB background, conf::TRgbImage& out) {
  TPixelGraphic reference;
  reference.SetBackGroundColor(background);
  try {
    reference.LoadFromFile(png);
  } catch (const EPixelGraphic&) {
    return false;
  }
  out = conf::EngineRgb(reference);
  return true;
}

conf::TFormatRules JxlRules() {
  conf::TFormatRules r;
  r.name = "JPEG XL";
  r.selects = [](const vt::ManifestEntry& e) { return e.suite == "jxl-conformance" && e.format == "JPEG XL"; };
  r.lossless = true;
  r.tolerance = [](const vt::ManifestEntry& e) {
    if (NeedsDjxl(e)) return 1;  // djxl writes 16 bits where the engine rounds to 8
    return static_cast<int>(std::ceil(CaseOf(e).peakError * 255 - 1e-9)) + 2;
  };
  r.ownReference = [](const vt::ManifestEntry& e, const TPixelGraphic& image, conf::TRgbImage& out, std::string& why) {
    if (NeedsDjxl(e)) {
      vt::TempDir dir;
      if (!vt::RunTool({"djxl", e.FullPath().string(), dir.File("d.png")}, &why)) return false;
      return PngReference(dir.File("d.png"), image.BackGroundColor(), out);
    }
    if (!PngReference(ReferencePicture(e).string(), image.BackGroundColor(), out)) {
      why = "no readable ref.png";
      return false;
    }
    return true;
  };
  return r;
}

}  // namespace

TEST(Conformance, Jxl) {
  if (!vt::HaveProgram("djxl")) GTEST_SKIP() << "djxl (package libjxl-tools) is not installed";
  const bool savedGammaCorrection = GammaCorrection;
  GammaCorrection = false;  // the references' samples as stored
  conf::RunConformance(JxlRules());
  GammaCorrection = savedGammaCorrection;
}
