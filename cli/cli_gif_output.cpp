// GIF output of `convert`, made the way the converter window makes it: an
// 8-bit copy with an optimised palette of 236 colours plus the 16 system
// colours, dithered, handed to the GIF writer.
#include <cctype>
#include <cstdlib>
#include <iostream>

#include "cli_outputs.h"
#include "formats/gif_writer.h"

namespace {

struct TGifOutputSettings {
  bool interlaced = false;
  bool transparent = false;
  TRGB transparentColor = 0;
};

TGifOutputSettings& Settings() {
  static TGifOutputSettings settings;
  return settings;
}

TRGB ParseColour(const std::string& option, const std::string& text) {
  bool ok = text.size() == 6;
  for (char c : text) ok = ok && std::isxdigit(static_cast<unsigned char>(c));
  if (!ok) throw TCliUsageError(option + ": expected RRGGBB in hexadecimal, got \"" + text + "\"");
  const unsigned long v = std::strtoul(text.c_str(), nullptr, 16);
  return RGBOf((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

int WriteGifOutput(TCliJob& job, const std::string& outFile) {
  TPixelGraphic& source = job.image;
  TPixelGraphic reduced;
  reduced.SetSize(source.Width(), source.Height(), cr8Bit);
  CreateOptimizedPalette(reduced, source, 252, true);
  reduced.Dither = true;
  reduced.SetRGBWeighting(true);
  reduced.CopyFrom(source);
  const TBitmap24 bitmap = AssignToBitmap(reduced);
  const TGifOutputSettings& s = Settings();
  std::string detail;
  bool written = false;
  try {
    written = WriteBitmapAsGIF(outFile, bitmap, s.interlaced, s.transparentColor, s.transparent);
  } catch (const EPixelGraphic& e) {
    detail = e.what();
  }
  if (written) return 0;
  std::cerr << "Error exporting GIF  (code " << GIFWriteStatus << ")\n";
  if (!detail.empty()) std::cerr << detail << "\n";
  return 1;
}

const TCliOutputRegistration kGifOutput("gif", WriteGifOutput);

const TCliOptionRegistration kGifOptions({
    {"--interlaced", "", "write an interlaced GIF", kCmdConvert,
     [](TCliJob&, const std::string&) { Settings().interlaced = true; }},
    {"--transparent", "RRGGBB", "make this colour transparent in a GIF", kCmdConvert,
     [](TCliJob&, const std::string& arg) {
       Settings().transparentColor = ParseColour("--transparent", arg);
       Settings().transparent = true;
     }},
});

}  // namespace
