// JPEG files of the public suites: pixels must equal djpeg's (the same
// library and inverse DCT). GammaCorrection is off during the run, so the
// engine's pixels are the stored samples, as the reference's are.
#include <gtest/gtest.h>

#include "support/conformance.h"

namespace {

bool IsJpeg(const vt::ManifestEntry& e) { return e.format == "JPEG"; }

bool DjpegPixels(const vt::ManifestEntry& e, conf::TRgbImage& out, std::string& why) {
  std::string data, errors;
  // Status 2: decoded, with warnings (junk between markers and the like).
  const int status = vt::RunCommand({"djpeg", "-pnm", e.FullPath().string()}, &data, &errors);
  std::size_t pos = 0;
  if ((status != 0 && status != 2) || !conf::ParseAnyPnm(data, pos, out)) {
    why = "djpeg: " + errors;
    return false;
  }
  return true;
}

conf::TFormatRules JpegRules() {
  conf::TFormatRules r;
  r.name = "JPEG";
  r.selects = IsJpeg;
  r.lossless = true;
  r.refusal = [](const vt::ManifestEntry& e) -> std::string {
    // Colour separations are not a picture the engine holds; 12-bit samples are beyond 8-bit libjpeg.
    if (e.path.find("cmyk") != std::string::npos) return "JPG: Not supported subformat";
    if (e.path == "monkey12.jpg") return "JPG: Unsupported JPEG data precision 12";
    return "";
  };
  r.tolerance = [](const vt::ManifestEntry&) { return 0; };
  r.prepare = [] { GammaCorrection = false; };
  r.ownReference = [](const vt::ManifestEntry& e, const TPixelGraphic&, conf::TRgbImage& out, std::string& why) {
    return DjpegPixels(e, out, why);
  };
  return r;
}

}  // namespace

TEST(Conformance, Jpeg) {
  const bool savedGammaCorrection = GammaCorrection;
  conf::RunConformance(JpegRules());
  GammaCorrection = savedGammaCorrection;
}
