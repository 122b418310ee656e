/*
 * Produces reference pixels with outside decoders and compares them with images the engine loaded.
 * DecodeWithDjpeg runs djpeg in PNM mode and hands its output to ParsePnm. DecodeWithPillow runs
 * an embedded Python script that prints a "P7 width height" line followed by raw RGBA bytes.
 * DecodeThroughPng runs any command that writes a PNG, then reads that PNG through Pillow. Each
 * decoder returns an empty TRaw on failure. RgbOf and ComposeOnto flatten images to RGB so that
 * MaxDifference can compare them channel by channel.
 */
#include "support/reference_decoders.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "support/test_support.h"

namespace ref {

// A file that cannot be opened yields an empty vector, because the iterator over a failed stream
// equals the end iterator at once.
std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& data) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

// Accepts only binary gray (P5) or RGB (P6) with maxval 255. Every other input returns an empty
// TRaw.
TRaw ParsePnm(const std::string& data) {
  TRaw raw;
  std::size_t pos = 0;
  // Skips white space and '#' comments running to the end of the line, then returns the next run
  // of non-space bytes. At the end of the data it returns an empty string.
  auto token = [&]() {
    while (pos < data.size()) {
      if (data[pos] == '#') {
        while (pos < data.size() && data[pos] != '\n') ++pos;
      } else if (std::isspace(static_cast<unsigned char>(data[pos]))) {
        ++pos;
      } else {
        break;
      }
    }
    const std::size_t start = pos;
    while (pos < data.size() && !std::isspace(static_cast<unsigned char>(data[pos]))) ++pos;
    return data.substr(start, pos - start);
  };
  const std::string magic = token();
  if (magic != "P5" && magic != "P6") return raw;
  raw.channels = magic == "P5" ? 1 : 3;
  // atoi gives 0 for a non-numeric token, so the computed size is zero and the pixels stay empty.
  raw.width = std::atoi(token().c_str());
  raw.height = std::atoi(token().c_str());
  // A 16-bit PNM (maxval above 255) is refused rather than read with the wrong sample width.
  if (std::atoi(token().c_str()) != 255) return {};
  // Exactly one byte is skipped, not a token, because sample bytes such as 10 or 32 look like
  // white space and must not be consumed.
  ++pos;  // the one white-space byte before the samples
  // The product is taken in size_t. For example, a P6 of 640 x 480 needs 640 * 480 * 3 = 921600
  // sample bytes.
  const std::size_t size = static_cast<std::size_t>(raw.width) * raw.height * raw.channels;
  // Short data is refused, and bytes after the last sample are ignored.
  if (data.size() < pos + size) return {};
  raw.pixels.assign(data.begin() + static_cast<std::ptrdiff_t>(pos),
                    data.begin() + static_cast<std::ptrdiff_t>(pos + size));
  return raw;
}

TRaw DecodeWithDjpeg(const std::string& path, const std::vector<std::string>& options) {
  // The result is djpeg -pnm, then the caller's options, then the file, which stays last.
  std::vector<std::string> argv{"djpeg", "-pnm"};
  argv.insert(argv.end(), options.begin(), options.end());
  argv.push_back(path);
  std::string out, err;
  // Status 2: decoded, with warnings (junk between markers and the like).
  const int status = vt::RunCommand(argv, &out, &err);
  // Any other status is refused, including -1 from RunCommand for a signal or fork failure. Output
  // that came with warnings is still parsed.
  if (status != 0 && status != 2) return {};
  return ParsePnm(out);
}

namespace {
// For integer gray modes, each value keeps bits 8 to 15 as gray, with alpha 0 where the value
// equals the transparency key. Otherwise bytes 24 and 25 of a PNG are the IHDR bit depth and
// colour type (8 signature bytes, plus 4 length, 4 type, 4 width and 4 height). A gray key below 8
// bits is widened the same way as the samples; for example, depth 2 with key 1 becomes 1 * 255 //
// 3 = 85.
const char* const kPillowRgba = R"(
import sys
from PIL import Image
im = Image.open(sys.argv[1])
im.load()
if im.mode in ('I;16', 'I;16B', 'I;16L', 'I'):
    key = im.info.get('transparency')
    values = list(im.getdata())
    px = bytearray()
    for v in values:
        g = (v >> 8) & 255
        px += bytes((g, g, g, 0 if key is not None and v == key else 255))
    data = bytes(px)
else:
    # Pillow widens gray samples below 8 bits but not their tRNS key.
    raw = open(sys.argv[1], 'rb').read(26)
    depth, ctype = raw[24], raw[25]
    key = im.info.get('transparency')
    if im.mode == 'L' and ctype == 0 and depth < 8 and isinstance(key, int):
        im.info['transparency'] = key * 255 // ((1 << depth) - 1)
    data = im.convert('RGBA').tobytes()
sys.stdout.buffer.write(b'P7 %d %d\n' % im.size)
sys.stdout.buffer.write(data)
)";
// Prints one line: the mode, the 'bits' info or '-', and the gamma to five decimals or '-'.
const char* const kPillowHeader = R"(
import sys
from PIL import Image
im = Image.open(sys.argv[1])
g = im.info.get('gamma')
print(im.mode, im.info.get('bits', '-'), '-' if g is None else '%.5f' % g)
)";
}  // namespace

TRaw DecodeWithPillow(const std::string& path) {
  std::string out, err;
  // Any nonzero exit from the script, such as an unreadable file, gives an empty result.
  if (vt::RunCommand({"/usr/bin/python3", "-c", kPillowRgba, path}, &out, &err) != 0) return {};
  std::istringstream head(out.substr(0, out.find('\n')));
  std::string magic;
  TRaw raw;
  head >> magic >> raw.width >> raw.height;
  raw.channels = 4;
  // Without a newline, find returns npos and start becomes 0. The magic check below then fails.
  const std::size_t start = out.find('\n') + 1;
  const std::size_t size = static_cast<std::size_t>(raw.width) * raw.height * 4;
  // The length must match exactly. A 3 x 2 image needs 24 bytes after "P7 3 2\n".
  if (magic != "P7" || out.size() != start + size) return {};
  raw.pixels.assign(out.begin() + static_cast<std::ptrdiff_t>(start), out.end());
  return raw;
}

// Unlike djpeg, the writer must exit with 0. `png` must be the path that argv writes to.
TRaw DecodeThroughPng(const std::vector<std::string>& argv, const std::string& png) {
  std::string out, err;
  if (vt::RunCommand(argv, &out, &err) != 0) return {};
  return DecodeWithPillow(png);
}

std::string PillowPngHeader(const std::string& path) {
  std::string out, err;
  // The error text goes into the result, so a comparison with an expected header fails and shows
  // why.
  if (vt::RunCommand({"/usr/bin/python3", "-c", kPillowHeader, path}, &out, &err) != 0) return "error: " + err;
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

// Rows run top to bottom, three bytes per pixel. Each channel is cut to 8 bits by the cast.
TRaw RgbOf(const TPixelGraphic& graphic) {
  TRaw raw;
  raw.width = graphic.Width();
  raw.height = graphic.Height();
  raw.channels = 3;
  raw.pixels.reserve(static_cast<std::size_t>(raw.width) * raw.height * 3);
  for (int y = 0; y < raw.height; ++y)
    for (int x = 0; x < raw.width; ++x) {
      const TRGB c = graphic.Colors(x, y);
      raw.pixels.push_back(static_cast<std::uint8_t>(RedOf(c)));
      raw.pixels.push_back(static_cast<std::uint8_t>(GreenOf(c)));
      raw.pixels.push_back(static_cast<std::uint8_t>(BlueOf(c)));
    }
  return raw;
}

TRaw ComposeOnto(const TRaw& rgba, TRGB background) {
  TRaw out;
  out.width = rgba.width;
  out.height = rgba.height;
  out.channels = 3;
  const unsigned bg[3] = {RedOf(background), GreenOf(background), BlueOf(background)};
  // i + 3 < size keeps the alpha index in range. A trailing partial pixel is dropped, and each
  // full RGBA pixel gives three output bytes.
  for (std::size_t i = 0; i + 3 < rgba.pixels.size(); i += 4) {
    const unsigned a = rgba.pixels[i + 3];
    for (int c = 0; c < 3; ++c) {
      // t is the blend scaled by 255 plus half of 256, and (t + (t >> 8)) >> 8 divides by 255 with
      // rounding. For sample 255, alpha 128 and background 0: t = 32768, and (32768 + 128) >> 8 =
      // 128.
      const unsigned t = rgba.pixels[i + c] * a + bg[c] * (255 - a) + 128;
      out.pixels.push_back(static_cast<std::uint8_t>((t + (t >> 8)) >> 8));
    }
  }
  return out;
}

int MaxDifference(const TRaw& a, const TRaw& b) {
  // Pixel counts are compared as bytes divided by channels, with channels clamped to at least 1 so
  // that zero cannot divide.
  if (a.width != b.width || a.height != b.height || a.pixels.size() / std::max(a.channels, 1) !=
                                                        b.pixels.size() / std::max(b.channels, 1))
    return -1;
  int worst = 0;
  const std::size_t count = static_cast<std::size_t>(a.width) * a.height;
  for (std::size_t p = 0; p < count; ++p)
    for (int c = 0; c < 3; ++c) {
      const int va = a.pixels[p * a.channels + (a.channels == 1 ? 0 : c)];
      const int vb = b.pixels[p * b.channels + (b.channels == 1 ? 0 : c)];
      // 0 means every compared sample matches.
      worst = std::max(worst, std::abs(va - vb));
    }
  return worst;
}

void ReadInto(TFileFormatReader& reader, const std::vector<std::uint8_t>& data, TPixelGraphic& graphic) {
  // The stream is given the vector's pointer and size, so `data` must stay alive until Read
  // returns.
  TBorrowedMemoryStream stream(data.data(), static_cast<std::int64_t>(data.size()));
  graphic.BeginUpdate();
  // EndUpdate runs on both paths, so the graphic is not left inside an update. The reader's
  // exception is rethrown for the test to see.
  try {
    reader.Read(stream, graphic, 0);
  } catch (...) {
    graphic.EndUpdate();
    throw;
  }
  graphic.EndUpdate();
}

}  // namespace ref
