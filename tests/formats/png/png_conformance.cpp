// PNG files of the public suites.
//
// Pixels must equal PngSuite's expected values where MANIFEST names them,
// else Pillow's. Gamma: GammaCorrection is off during the run, so the
// engine's pixels are the stored samples, as the references are.
// Transparency: the references are RGBA and are composed here onto the
// background the reader used (the file's bKGD, else the image's black
// BackGroundColor) the way libpng composes 8-bit samples; 16-bit samples are
// compared by their high byte. Composition at 16 bits may differ by one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <regex>
#include <sstream>

#include "support/conformance.h"

namespace {

// RGBA samples, rows top-down.
struct TRgba {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;
};

bool PngSuiteJson(const vt::ManifestEntry& e, int width, int height, TRgba& out) {
  static const std::regex kJsonRef("reference pixels: (json/[^ ]+)\\.json");
  std::smatch m;
  if (!std::regex_search(e.note, m, kJsonRef)) return false;
  // 16-bit images have a reduced copy; without one the values keep their high byte.
  auto file = vt::TestImagesDir() / e.suite / (m[1].str() + "_to8.json");
  if (!std::filesystem::exists(file)) file = vt::TestImagesDir() / e.suite / (m[1].str() + ".json");
  std::ifstream in(file);
  std::vector<int> values;
  int value = -1;
  for (char ch; in.get(ch);) {
    if (std::isdigit(static_cast<unsigned char>(ch))) {
      value = (value < 0 ? 0 : value * 10) + (ch - '0');
    } else if (value >= 0) {
      values.push_back(value);
      value = -1;
    }
  }
  if (values.size() != static_cast<std::size_t>(width) * height * 4) return false;
  const bool sixteenBit = *std::max_element(values.begin(), values.end()) > 255;
  out = {width, height, {}};
  for (int v : values) out.pixels.push_back(static_cast<std::uint8_t>(sixteenBit ? v >> 8 : v));
  return true;
}

const char* const kPillowRgba = R"(
import sys
from PIL import Image
im = Image.open(sys.argv[1])
im.load()
if im.mode in ('I;16', 'I;16B', 'I;16L', 'I'):
    key = im.info.get('transparency')
    px = bytearray()
    for v in im.getdata():
        g = (v >> 8) & 255
        px += bytes((g, g, g, 0 if key is not None and v == key else 255))
    data = bytes(px)
else:
    # Pillow widens gray samples below 8 bits but not their tRNS key.
    head = open(sys.argv[1], 'rb').read(26)
    key = im.info.get('transparency')
    if im.mode == 'L' and head[25] == 0 and head[24] < 8 and isinstance(key, int):
        im.info['transparency'] = key * 255 // ((1 << head[24]) - 1)
    data = im.convert('RGBA').tobytes()
sys.stdout.buffer.write(b'%d %d\n' % im.size)
sys.stdout.buffer.write(data)
)";

bool PillowRgba(const vt::ManifestEntry& e, TRgba& out, std::string& why) {
  std::string data, errors;
  if (vt::RunCommand({"/usr/bin/python3", "-c", kPillowRgba, e.FullPath().string()}, &data, &errors) != 0) {
    why = "Pillow: " + errors;
    return false;
  }
  const std::size_t eol = data.find('\n');
  std::istringstream head(data.substr(0, eol));
  head >> out.width >> out.height;
  out.pixels.assign(data.begin() + static_cast<std::ptrdiff_t>(eol + 1), data.end());
  if (out.pixels.size() != static_cast<std::size_t>(out.width) * out.height * 4) {
    why = "Pillow: short output";
    return false;
  }
  return true;
}

// As libpng composes 8-bit samples onto a background.
conf::TRgbImage Compose(const TRgba& in, TRGB background) {
  conf::TRgbImage out;
  out.width = in.width;
  out.height = in.height;
  const unsigned bg[3] = {RedOf(background), GreenOf(background), BlueOf(background)};
  for (std::size_t i = 0; i + 3 < in.pixels.size(); i += 4) {
    const unsigned a = in.pixels[i + 3];
    for (int c = 0; c < 3; ++c) {
      const unsigned t = in.pixels[i + c] * a + bg[c] * (255 - a) + 128;
      out.rgb.push_back(static_cast<std::uint8_t>((t + (t >> 8)) >> 8));
    }
  }
  return out;
}

conf::TFormatRules PngRules() {
  conf::TFormatRules r;
  r.name = "PNG";
  r.selects = [](const vt::ManifestEntry& e) {
    // PngSuite's broken signatures are no longer recognised as PNG by content.
    return e.format == "PNG" || (e.suite == "pngsuite" && e.expected == "invalid-must-error");
  };
  r.lossless = true;
  r.tolerance = [](const vt::ManifestEntry&) { return 1; };
  r.prepare = [] { GammaCorrection = false; };
  r.ownReference = [](const vt::ManifestEntry& e, const TPixelGraphic& image, conf::TRgbImage& out, std::string& why) {
    TRgba rgba;
    if (!PngSuiteJson(e, image.Width(), image.Height(), rgba) && !PillowRgba(e, rgba, why)) return false;
    out = Compose(rgba, image.BackGroundColor());
    return true;
  };
  return r;
}

}  // namespace

TEST(Conformance, Png) {
  const bool savedGammaCorrection = GammaCorrection;
  conf::RunConformance(PngRules());
  GammaCorrection = savedGammaCorrection;
}
