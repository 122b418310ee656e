/*
 * Makes test pictures by running Python with Pillow on embedded scripts, reads encoded bytes into
 * an engine image on a chosen background, runs external encoders, and measures how far decoded
 * pixels are from a reference. Each script takes all its values from its command-line arguments,
 * so one script text serves every size and colour.
 */
#include "support/picture_tools.h"

#include <cstdlib>

namespace vt {

namespace {
// Red ramps across x and green down y, while blue alternates 20/220 in 8-pixel checks; max(...,1)
// keeps a one-pixel side from dividing by zero, and alpha ramps along x+2y.
const char* const kPattern = R"(
import sys
from PIL import Image
path, w, h, alpha = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4] == '1'
im = Image.new('RGBA' if alpha else 'RGB', (w, h))
px = []
for y in range(h):
    for x in range(w):
        p = ((x * 255) // max(w - 1, 1), (y * 255) // max(h - 1, 1), ((x // 8 + y // 8) % 2) * 200 + 20)
        if alpha:
            p += (((x + 2 * y) * 255) // max(w + 2 * h - 3, 1),)
        px.append(p)
im.putdata(px)
im.save(path)
)";
const char* const kFlat = R"(
import sys
from PIL import Image
path, w, h, rgb, a = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4], 16), int(sys.argv[5])
colour = ((rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255)
Image.new('RGBA' if a < 255 else 'RGB', (w, h), colour + ((a,) if a < 255 else ())).save(path)
)";
}  // namespace

bool WritePatternPng(const std::string& path, int width, int height, bool alpha) {
  return RunCommand({"/usr/bin/python3", "-c", kPattern, path, std::to_string(width), std::to_string(height),
                     alpha ? "1" : "0"}) == 0;
}

bool WriteFlatPng(const std::string& path, int width, int height, unsigned rgb, int alpha) {
  char hex[16];
  // Masking to 24 bits keeps the argument at six hex digits, e.g. 0x1FF8040 gives "ff8040".
  std::snprintf(hex, sizeof hex, "%06x", rgb & 0xFFFFFFu);
  return RunCommand({"/usr/bin/python3", "-c", kFlat, path, std::to_string(width), std::to_string(height), hex,
                     std::to_string(alpha)}) == 0;
}

std::unique_ptr<TPixelGraphic> ReadOnto(TFileFormatReader& reader, const std::vector<std::uint8_t>& data,
                                        TRGB background, int index, TPGWarningAction action) {
  TMemoryStream stream(data);
  auto g = std::make_unique<TPixelGraphic>();
  g->SetBackGroundColor(background);
  g->ReadWarningAction = action;
  g->BeginUpdate();
  // EndUpdate runs on the throw path too, so a failed read still closes the update before the
  // exception reaches the caller.
  try {
    reader.Read(stream, *g, index);
  } catch (...) {
    g->EndUpdate();
    throw;
  }
  g->EndUpdate();
  return g;
}

bool RunTool(const std::vector<std::string>& argv, std::string* why) {
  std::string out, errors;
  const int status = RunCommand(argv, &out, &errors);
  // `why` is filled only on failure: program name, exit status, then stderr followed by stdout.
  if (status != 0 && why) *why = argv[0] + " failed (" + std::to_string(status) + "): " + errors + out;
  return status == 0;
}

int DifferenceFromComposed(const TPixelGraphic& image, const ref::TRaw& rgba, TRGB background) {
  return ref::MaxDifference(ref::RgbOf(image), ref::ComposeOnto(rgba, background));
}

double MeanDifference(const ref::TRaw& a, const ref::TRaw& b) {
  if (a.width != b.width || a.height != b.height || a.channels != 3 || b.channels != 3) return 1e9;
  double sum = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i) sum += std::abs(int{a.pixels[i]} - int{b.pixels[i]});
  // Two empty pictures of the same size give 0 instead of dividing by zero.
  return a.pixels.empty() ? 0 : sum / static_cast<double>(a.pixels.size());
}

}  // namespace vt
