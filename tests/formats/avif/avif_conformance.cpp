// The AVIF specification's test files (../shared/testimages/av1-avif).
//
// Each file is compared with avifdec's 8-bit decoding, composed onto the
// image's background. avifdec shows the coded picture whole, without the
// file's crop, rotation or mirror: files that carry them are checked by
// avif_test.cpp instead. avifdec writes an 8-bit monochrome picture's
// samples as they are, limited range or not, where libavif's own
// conversion (the engine's) expands limited range: for those the reference
// is avifdec's raw luma expanded here as H.273 says.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>

#include "support/conformance.h"
#include "support/image_helpers.h"
#include "support/picture_tools.h"
#include "support/reference_decoders.h"

namespace {

// avifdec's description of a file, asked once per file.
std::string AvifdecInfo(const std::filesystem::path& file) {
  static std::map<std::string, std::string> known;
  auto [it, added] = known.try_emplace(file.string());
  if (added) vt::RunCommand({"avifdec", "-j", "all", "--no-strict", "--info", file.string()}, &it->second);
  return it->second;
}

bool Transformed(const std::string& info) {
  for (const char* property : {"clap (", "irot (", "imir ("})
    if (info.find(property) != std::string::npos) return true;
  return false;
}

// avifdec's luma of an 8-bit monochrome file, expanded from limited range.
bool MonochromeReference(const std::filesystem::path& file, conf::TRgbImage& out, std::string& why) {
  vt::TempDir dir;
  if (vt::RunCommand({"avifdec", "--no-strict", file.string(), dir.File("x.y4m")}) != 0) {
    why = "avifdec could not decode it";
    return false;
  }
  const vt::Bytes bytes = ref::ReadBytes(dir.File("x.y4m"));
  const std::string y4m(bytes.begin(), bytes.end());
  const std::size_t eol = y4m.find('\n'), frame = y4m.find("FRAME\n");
  std::istringstream head(y4m.substr(0, eol));
  std::string word;
  int width = 0, height = 0;
  while (head >> word) {
    if (word[0] == 'W') width = std::stoi(word.substr(1));
    if (word[0] == 'H') height = std::stoi(word.substr(1));
  }
  const bool limited = y4m.substr(0, eol).find("XCOLORRANGE=LIMITED") != std::string::npos;
  if (frame == std::string::npos || y4m.size() < frame + 6 + std::size_t(width) * height) {
    why = "short y4m";
    return false;
  }
  out = {width, height, {}, {}};
  for (std::size_t i = 0; i < std::size_t(width) * height; ++i) {
    const int y = static_cast<unsigned char>(y4m[frame + 6 + i]);
    const int v = limited ? std::clamp(((y - 16) * 255 + 109) / 219, 0, 255) : y;
    out.rgb.insert(out.rgb.end(), 3, static_cast<std::uint8_t>(v));
  }
  return true;
}

conf::TFormatRules AvifRules() {
  conf::TFormatRules r;
  r.name = "AVIF";
  r.selects = [](const vt::ManifestEntry& e) {
    return e.suite == "av1-avif" && e.format == "ISOBMFF (avif)" && !Transformed(AvifdecInfo(e.FullPath()));
  };
  r.lossless = true;  // the same decoder and conversion: equal samples
  r.tolerance = [](const vt::ManifestEntry& e) {
    const std::string info = AvifdecInfo(e.FullPath());
    return info.find("YUV400") != std::string::npos && info.find("Bit Depth      : 8") != std::string::npos ? 1 : 0;
  };
  r.ownReference = [](const vt::ManifestEntry& e, const TPixelGraphic& image, conf::TRgbImage& out, std::string& why) {
    const std::string info = AvifdecInfo(e.FullPath());
    if (info.find("YUV400") != std::string::npos && info.find("Bit Depth      : 8") != std::string::npos &&
        info.find("Alpha          : Absent") != std::string::npos)
      return MonochromeReference(e.FullPath(), out, why);
    vt::TempDir dir;
    if (vt::RunCommand({"avifdec", "-j", "all", "--png-compress", "0", "--no-strict", "-d", "8",
                        e.FullPath().string(), dir.File("x.png")}) != 0) {
      why = "avifdec could not decode it";
      return false;
    }
    // avifdec's PNG, composed onto the same background by the PNG reader.
    TPixelGraphic reference;
    reference.SetBackGroundColor(image.BackGroundColor());
    reference.LoadFromFile(dir.File("x.png"));
    out = conf::EngineRgb(reference);
    return true;
  };
  return r;
}

}  // namespace

TEST(Conformance, Avif) {
  if (!vt::HaveProgram("avifdec")) GTEST_SKIP() << "avifdec (package libavif-bin) is not installed";
  const bool savedGammaCorrection = GammaCorrection;
  GammaCorrection = false;  // the references' samples as stored
  conf::RunConformance(AvifRules());
  GammaCorrection = savedGammaCorrection;
}
