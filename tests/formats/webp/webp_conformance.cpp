// libwebp's own test files (../shared/testimages/libwebp-test-data).
//
// Every file is compared with dwebp's decoding, composed onto the image's
// background the way the engine composes alpha; dwebp's decodings in turn
// carry the suite's md5 sums. Opaque files are also checked against those
// sums directly: the engine's pixels written as dwebp writes a PPM must have
// the suite's md5, whatever dwebp on this machine does.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "formats/webp/webp.h"
#include "support/conformance.h"
#include "support/image_helpers.h"
#include "support/reference_decoders.h"

namespace {

std::filesystem::path SuiteDir() { return vt::TestImagesDir() / "libwebp-test-data"; }

// "name.webp.ppm" -> md5, from the suite's list.
std::map<std::string, std::string> SuiteSums() {
  std::map<std::string, std::string> sums;
  std::ifstream in(SuiteDir() / "libwebp_tests.md5");
  std::string sum, name;
  while (in >> sum >> name) sums[name] = sum;
  return sums;
}

std::string Md5Of(const std::string& bytes) {
  vt::TempDir dir;
  ref::WriteBytes(dir.File("x"), vt::Bytes(bytes.begin(), bytes.end()));
  std::string out;
  if (vt::RunCommand({"md5sum", dir.File("x")}, &out) != 0) return "";
  return out.substr(0, 32);
}

std::string PpmOf(const TPixelGraphic& g) {
  const ref::TRaw rgb = ref::RgbOf(g);
  std::ostringstream ppm;
  ppm << "P6\n" << rgb.width << " " << rgb.height << "\n255\n";
  ppm.write(reinterpret_cast<const char*>(rgb.pixels.data()), static_cast<std::streamsize>(rgb.pixels.size()));
  return ppm.str();
}

bool DwebpRgba(const std::filesystem::path& file, ref::TRaw& out, std::string& why) {
  vt::TempDir dir;
  std::string text, errors;
  if (vt::RunCommand({"dwebp", "-quiet", "-pam", file.string(), "-o", dir.File("x.pam")}, &text, &errors) != 0) {
    why = "dwebp: " + errors;
    return false;
  }
  const std::string pam = vt::ToString(ref::ReadBytes(dir.File("x.pam")));
  std::istringstream head(pam);
  std::string word;
  int maxval = 0;
  out = {};
  out.channels = 4;
  while (head >> word && word != "ENDHDR") {
    if (word == "WIDTH") head >> out.width;
    if (word == "HEIGHT") head >> out.height;
    if (word == "MAXVAL") head >> maxval;
  }
  const std::size_t start = static_cast<std::size_t>(head.tellg()) + 1;
  const std::size_t size = static_cast<std::size_t>(out.width) * out.height * 4;
  if (maxval != 255 || pam.size() != start + size) {
    why = "dwebp: unexpected PAM";
    return false;
  }
  out.pixels.assign(pam.begin() + static_cast<std::ptrdiff_t>(start), pam.end());
  return true;
}

conf::TFormatRules WebPRules() {
  conf::TFormatRules r;
  r.name = "WebP";
  r.selects = [](const vt::ManifestEntry& e) { return e.suite == "libwebp-test-data" && e.format.rfind("WebP", 0) == 0; };
  r.lossless = true;
  r.tolerance = [](const vt::ManifestEntry&) { return 0; };
  r.ownReference = [](const vt::ManifestEntry& e, const TPixelGraphic& image, conf::TRgbImage& out, std::string& why) {
    ref::TRaw rgba;
    if (!DwebpRgba(e.FullPath(), rgba, why)) return false;
    const ref::TRaw rgb = ref::ComposeOnto(rgba, image.BackGroundColor());
    out = {rgb.width, rgb.height, rgb.pixels, {}};
    return true;
  };
  return r;
}

}  // namespace

TEST(Conformance, WebP) {
  if (!vt::HaveProgram("dwebp")) GTEST_SKIP() << "dwebp (package webp) is not installed";
  conf::RunConformance(WebPRules());
}

TEST(WebPSuite, DecodingsCarryTheSuitesMd5Sums) {
  VT_REQUIRE_TEST_IMAGES();
  const auto sums = SuiteSums();
  ASSERT_GT(sums.size(), 90u);
  TWEBPFileFormatReader reader;
  int opaque = 0, vouched = 0;
  for (const auto& [name, sum] : sums) {
    if (name.size() < 9 || name.substr(name.size() - 4) != ".ppm") continue;
    const std::string file = name.substr(0, name.size() - 4);
    const vt::Bytes data = ref::ReadBytes((SuiteDir() / file).string());
    ASSERT_FALSE(data.empty()) << file;
    TMemoryStream stream(data);
    TFileInfo info;
    reader.GetInfo(stream, 0, info);
    if (info.SubformatText.find("alpha") == std::string::npos) {
      // The engine's own pixels must be libwebp's decoding.
      const auto g = vt::Read(reader, data);
      EXPECT_EQ(Md5Of(PpmOf(*g)), sum) << file;
      ++opaque;
    } else if (vt::HaveProgram("dwebp")) {
      // Alpha is composed, so the sum vouches for the reference the
      // conformance test composes instead.
      ref::TRaw rgba;
      std::string why;
      ASSERT_TRUE(DwebpRgba(SuiteDir() / file, rgba, why)) << why;
      const auto pamSum = sums.find(file + ".pam");
      ASSERT_NE(pamSum, sums.end()) << file;
      std::ostringstream pam;
      pam << "P7\nWIDTH " << rgba.width << "\nHEIGHT " << rgba.height << "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
      pam.write(reinterpret_cast<const char*>(rgba.pixels.data()), static_cast<std::streamsize>(rgba.pixels.size()));
      EXPECT_EQ(Md5Of(pam.str()), pamSum->second) << file;
      ++vouched;
    }
  }
  EXPECT_GT(opaque, 40);
  std::printf("WebP md5: %d opaque decodings, %d alpha references checked\n", opaque, vouched);
}
