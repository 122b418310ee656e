// Every PNG and JPEG file of the public suites: valid files load with the
// pixels of an independent decoder, broken ones end in an engine exception or
// a clean partial image, never a crash.
//
// Gamma: GammaCorrection is off, so pixels are the stored samples; the PngSuite
// JSON references and Pillow give stored samples too. Transparency: the
// references are RGBA and are composed here onto the background the reader
// used (the file's bKGD, else the image's black BackGroundColor), as libpng
// composes 8-bit samples. 16-bit samples are compared with their high byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <regex>

#include "PGraphic.h"
#include "reference_decoders.h"
#include "support/test_support.h"

namespace {

struct TSuiteCount {
  int passed = 0;
  int refused = 0;  // passed as an allowed refusal
  std::vector<std::string> failures;
};

jp::TRaw PngSuiteJson(const std::filesystem::path& json, int width, int height) {
  // A 16-bit image has a reduced copy beside it; where it has none the
  // values are 16-bit and keep their high byte.
  std::filesystem::path source = json;
  std::filesystem::path reduced = json;
  reduced.replace_filename(json.stem().string() + "_to8.json");
  if (std::filesystem::exists(reduced)) source = reduced;
  const auto bytes = jp::ReadBytes(source.string());
  std::vector<int> values;
  int value = -1;
  for (std::uint8_t ch : bytes) {
    if (ch >= '0' && ch <= '9') {
      value = (value < 0 ? 0 : value * 10) + (ch - '0');
    } else if (value >= 0) {
      values.push_back(value);
      value = -1;
    }
  }
  jp::TRaw raw;
  raw.width = width;
  raw.height = height;
  raw.channels = 4;
  if (values.size() != static_cast<std::size_t>(width) * height * 4) return raw;
  const bool sixteenBit = *std::max_element(values.begin(), values.end()) > 255;
  for (int v : values) raw.pixels.push_back(static_cast<std::uint8_t>(sixteenBit ? v >> 8 : v));
  return raw;
}

// Files an 8-bit viewer may refuse: what the suite notes say, and CMYK JPEG,
// which the engine refuses by design.
bool MayBeRefused(const vt::ManifestEntry& e, const std::string& error) {
  if (e.note.find("may legitimately refuse") != std::string::npos) return true;
  return error == "JPG: Not supported subformat";
}

class TConformance : public ::testing::Test {
 protected:
  void SetUp() override {
    fSavedGamma = GammaCorrection;
    GammaCorrection = false;
  }
  void TearDown() override { GammaCorrection = fSavedGamma; }
  bool fSavedGamma = true;
};

// Checks one valid file; returns an empty string when it passes (`refused`
// tells an allowed refusal).
std::string CheckValid(const vt::ManifestEntry& e, bool& refused) {
  const std::string path = e.FullPath().string();
  TPixelGraphic g;
  g.ReadWarningAction = pgwaIgnore;
  try {
    g.LoadFromFile(path);
  } catch (const EPixelGraphic& ex) {
    refused = MayBeRefused(e, ex.what());
    return refused ? "" : std::string("refused: ") + ex.what();
  }
  if (g.Empty()) return "no pixels";
  const bool isJpeg = e.format == "JPEG";
  jp::TRaw expected;
  int tolerance = 0;
  if (isJpeg) {
    expected = jp::DecodeWithDjpeg(path);
    if (expected.Empty()) return "djpeg cannot decode it";
  } else {
    std::smatch m;
    static const std::regex kJsonRef("reference pixels: (json/[^ ]+\\.json)");
    jp::TRaw rgba;
    if (std::regex_search(e.note, m, kJsonRef)) {
      rgba = PngSuiteJson(vt::TestImagesDir() / e.suite / m[1].str(), g.Width(), g.Height());
      if (rgba.Empty()) return "unreadable JSON reference " + m[1].str();
    } else {
      rgba = jp::DecodeWithPillow(path);
      if (rgba.Empty()) return "Pillow cannot decode it";
    }
    expected = jp::ComposeOnto(rgba, g.BackGroundColor());
    // Composition at 16 bits and the reference's own rounding may differ by one.
    tolerance = 1;
  }
  const int diff = jp::MaxDifference(jp::RgbOf(g), expected);
  if (diff < 0)
    return "size " + std::to_string(g.Width()) + "x" + std::to_string(g.Height()) + " vs reference " +
           std::to_string(expected.width) + "x" + std::to_string(expected.height);
  if (diff > tolerance) return "pixels differ by up to " + std::to_string(diff);
  return "";
}

// Broken or hostile input: an engine exception or a clean (partial) image.
std::string CheckRobust(const vt::ManifestEntry& e) {
  TPixelGraphic g;
  g.ReadWarningAction = pgwaOKBox;
  try {
    g.LoadFromFile(e.FullPath().string());
  } catch (const EPixelGraphic&) {
    return "";
  } catch (const std::exception& ex) {
    return std::string("non-engine exception: ") + ex.what();
  }
  if (e.expected == "invalid-must-error") return "loaded without error";
  return "";
}

}  // namespace

TEST_F(TConformance, PublicPngAndJpegSuites) {
  VT_REQUIRE_TEST_IMAGES();
  jp::TWarningRecorder quiet;
  std::map<std::string, TSuiteCount> counts;
  int checked = 0;
  for (const auto& e : vt::Manifest()) {
    const bool pngOrJpeg = e.format == "PNG" || e.format == "JPEG";
    const bool brokenPng = e.suite == "pngsuite" && e.expected == "invalid-must-error";
    if (!(pngOrJpeg || brokenPng) || e.expected == "reference" || e.expected == "doc") continue;
    const std::string key = e.suite + " " + (e.format == "JPEG" ? "JPEG" : "PNG") + " " + e.expected;
    bool refused = false;
    const std::string failure = e.expected == "valid" ? CheckValid(e, refused) : CheckRobust(e);
    if (refused) {
      ++counts[key].refused;
      std::cout << "[refused as allowed] " << e.suite << "/" << e.path << "\n";
    }
    ++checked;
    if (failure.empty()) {
      ++counts[key].passed;
    } else {
      counts[key].failures.push_back(e.path + ": " + failure);
      ADD_FAILURE() << e.suite << "/" << e.path << ": " << failure;
    }
  }
  for (const auto& [key, c] : counts)
    std::cout << "[suite] " << key << ": " << c.passed << " passed (" << c.refused << " of them allowed refusals), "
              << c.failures.size() << " failed\n";
  EXPECT_GT(checked, 500);
}
