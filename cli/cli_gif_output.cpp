// GIF output of `convert`, made the way the converter window makes it: an
// 8-bit copy with an optimised palette of 236 colours plus the 16 system
// colours, dithered, handed to the GIF writer. A transparent colour is
// matched in the picture before the reduction (see cli_gif_transparency.h).
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <stdexcept>

#include "cli_gif_transparency.h"
#include "cli_outputs.h"
#include "formats/gif/gif_writer.h"

namespace {

// Set by the options below while the arguments are parsed, and read by every GIF write; the
// settings are shared by the whole process, not kept per job.
struct TGifOutputSettings {
  bool interlaced = false;
  bool transparent = false;
  TRGB transparentColor = 0;
};

// A function-local static, so it is constructed on first use from wherever it is first reached.
TGifOutputSettings& Settings() {
  static TGifOutputSettings settings;
  return settings;
}

// Exactly six hex digits; isxdigit also refuses "0x", signs and blanks. For example, "ff8000"
// gives red 255, green 128, blue 0.
TRGB ParseColour(const std::string& option, const std::string& text) {
  bool ok = text.size() == 6;
  for (char c : text) ok = ok && std::isxdigit(static_cast<unsigned char>(c));
  if (!ok) throw TCliUsageError(option + ": expected RRGGBB in hexadecimal, got \"" + text + "\"");
  const unsigned long v = std::strtoul(text.c_str(), nullptr, 16);
  return RGBOf((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

// The lower-case inverse of ParseColour, used in the error message.
std::string HexColour(TRGB c) {
  char text[8];
  std::snprintf(text, sizeof text, "%02x%02x%02x", RedOf(c), GreenOf(c), BlueOf(c));
  return text;
}

void WriteGifOutput(TCliJob& job, TStream& out) {
  TPixelGraphic& source = job.image;
  TPixelGraphic reduced;
  reduced.SetSize(source.Width(), source.Height(), cr8Bit);
  // The palette is built from the source before Dither is set and before CopyFrom maps the source
  // pixels into it.
  CreateOptimizedPalette(reduced, source, 252, true);
  reduced.Dither = true;
  reduced.SetRGBWeighting(true);
  reduced.CopyFrom(source);
  TBitmap24 bitmap = AssignToBitmap(reduced);
  const TGifOutputSettings& s = Settings();
  TRGB transparentColor = s.transparentColor;
  // The match is made against the untouched source, and the key is written into the 24-bit copy;
  // the key may differ from the colour that was asked for.
  if (s.transparent && !KeyTransparentColour(source, bitmap, s.transparentColor, transparentColor))
    throw std::runtime_error("--transparent: the colour " + HexColour(s.transparentColor) +
                             " does not occur in the picture");
  std::vector<std::uint8_t> gif;
  int status;
  {
    // The encoder reports through one program-wide status.
    static std::mutex encoderMutex;
    // The lock covers both the encode and the read of GIFWriteStatus, so another thread's encode
    // cannot change the status in between.
    std::lock_guard<std::mutex> lock(encoderMutex);
    const bool encoded = EncodeBitmapAsGIF(bitmap, s.interlaced, transparentColor, s.transparent, gif);
    status = encoded ? 0 : GIFWriteStatus;
  }
  if (status != 0) throw std::runtime_error("Error exporting GIF  (code " + std::to_string(status) + ")");
  // Nothing reaches the output until the whole GIF has been encoded.
  out.WriteBuffer(gif.data(), static_cast<std::int64_t>(gif.size()));
}

// Makes this writer the handler for the "gif" output format.
const TCliOutputRegistration kGifOutput("gif", WriteGifOutput);

const TCliOptionRegistration kGifOptions({
    {"--interlaced", "", "write an interlaced GIF", kCmdConvert,
     [](TCliJob&, const std::string&) { Settings().interlaced = true; }},
    {"--transparent", "RRGGBB", "make the pixels of this colour transparent in a GIF", kCmdConvert,
     [](TCliJob&, const std::string& arg) {
       // When --transparent is given more than once, the last one wins.
       Settings().transparentColor = ParseColour("--transparent", arg);
       Settings().transparent = true;
     }},
});

}  // namespace
