/*
 * Implements the conformance harness and its helpers. RunConformance walks the manifest and passes
 * each selected entry to Check, which loads it with the engine and gives a Passed, Failed or
 * Skipped verdict. For valid lossless files, Check compares pixels against a reference, tried in
 * this order: the suite's own rendering (found by NamedReference and decoded with ImageMagick),
 * the rules' own reference hook, ImageMagick, then Pillow. EngineRgb flattens engine images to
 * packed RGB, and ParsePam and ParseAnyPnm read what the external decoders print. WriterSample and
 * CheckWritten build images, save them through the engine, and read them back with the engine and
 * each independent decoder.
 */
#include "support/conformance.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

namespace conf {

// For 24-bit images each channel is taken from the pixel value itself; for other resolutions the
// pixel is an index into ColorTable. ColorResolution is asked again for every pixel.
TRgbImage EngineRgb(const TPixelGraphic& image) {
  TRgbImage out;
  out.width = image.Width();
  out.height = image.Height();
  out.rgb.resize(static_cast<std::size_t>(out.width) * out.height * 3);
  const auto& table = image.ColorTable();
  std::uint8_t* o = out.rgb.data();
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x, o += 3) {
      const std::uint32_t raw = image.Pixels(x, y);
      if (image.ColorResolution() == cr24Bit) {
        o[0] = static_cast<std::uint8_t>(RedOf(raw));
        o[1] = static_cast<std::uint8_t>(GreenOf(raw));
        o[2] = static_cast<std::uint8_t>(BlueOf(raw));
      } else {
        // An index past the end of the table gives black rather than reading outside the table.
        const std::uint32_t e = raw < table.size() ? table[raw] : 0;  // 0x00RRGGBB
        o[0] = static_cast<std::uint8_t>(e >> 16);
        o[1] = static_cast<std::uint8_t>(e >> 8);
        o[2] = static_cast<std::uint8_t>(e);
      }
    }
  }
  return out;
}

namespace {

// Parses a PAM (P7) of RGB, RGB_ALPHA, GRAYSCALE or GRAYSCALE_ALPHA tuples
// with maxval 255; alpha 0 marks a pixel transparent.
bool ParsePam(const std::string& data, TRgbImage& out) {
  // Only the WIDTH, HEIGHT, DEPTH and MAXVAL header keys are read; TUPLTYPE is ignored, and DEPTH
  // alone picks the layout: 1 gray, 2 gray+alpha, 3 RGB, 4 RGBA.
  std::istringstream in(data);
  std::string line, key;
  int depth = 0, maxval = 0;
  out = TRgbImage{};
  if (!std::getline(in, line) || line != "P7") return false;
  while (std::getline(in, line) && line != "ENDHDR") {
    std::istringstream fields(line);
    fields >> key;
    if (key == "WIDTH") fields >> out.width;
    if (key == "HEIGHT") fields >> out.height;
    if (key == "DEPTH") fields >> depth;
    if (key == "MAXVAL") fields >> maxval;
  }
  if (line != "ENDHDR" || maxval != 255 || depth < 1 || depth > 4 || out.width <= 0 || out.height <= 0) return false;
  // After getline has consumed the ENDHDR line, tellg points at the first sample byte.
  const std::size_t pos = static_cast<std::size_t>(in.tellg());
  const std::size_t pixels = static_cast<std::size_t>(out.width) * out.height;
  // Fails rather than reading past the end when the output is shorter than width*height*depth
  // bytes.
  if (data.size() < pos + pixels * depth) return false;
  const bool alpha = depth == 2 || depth == 4;
  const bool gray = depth <= 2;
  out.rgb.resize(pixels * 3);
  if (alpha) out.transparent.assign(pixels, false);
  for (std::size_t i = 0; i < pixels; ++i) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(data.data() + pos + i * depth);
    // A gray sample is copied into all three channels, so gray references compare as RGB.
    for (int c = 0; c < 3; ++c) out.rgb[i * 3 + c] = gray ? p[0] : p[c];
    // Only alpha exactly 0 counts as transparent; partly transparent pixels are compared with
    // their stored colour.
    if (alpha) out.transparent[i] = p[depth - 1] == 0;
  }
  return true;
}

}  // namespace

// Frame 0 is the first image of multi-image files.
bool DecodeWithImageMagick(const std::filesystem::path& file, TRgbImage& out, std::string& why) {
  return DecodeFrameWithImageMagick(file, 0, out, why);
}

bool DecodeFrameWithImageMagick(const std::filesystem::path& file, int index, TRgbImage& out, std::string& why) {
  // The static flag means the decoder's presence is checked once per process.
  static const bool have = std::filesystem::exists("/usr/bin/convert");
  if (!have) {
    why = "no reference decoder (/usr/bin/convert missing)";
    return false;
  }
  std::string pam;
  // The bracketed index selects one frame. Output is 8-bit PAM written to standard output, which
  // is captured into pam.
  const int status =
      vt::RunCommand({"/usr/bin/convert", file.string() + "[" + std::to_string(index) + "]", "-depth", "8", "pam:-"}, &pam,
                     nullptr);
  // A non-zero exit and unparsable output give the same reason.
  if (status != 0 || !ParsePam(pam, out)) {
    why = "reference decoder could not decode it";
    return false;
  }
  return true;
}

bool DecodeWithPillow(const std::filesystem::path& file, TRgbImage& out, std::string& why) {
  static const bool have = std::filesystem::exists("/usr/bin/python3");
  if (!have) {
    why = "no reference decoder (/usr/bin/python3 missing)";
    return false;
  }
  // Pillow converts any mode to RGB and writes a binary PPM to standard output. MAX_IMAGE_PIXELS =
  // None lifts Pillow's limit on very large images.
  static const char* kScript =
      "import sys\n"
      "from PIL import Image\n"
      "Image.MAX_IMAGE_PIXELS = None\n"
      "im = Image.open(sys.argv[1]).convert('RGB')\n"
      "sys.stdout.buffer.write(b'P6 %d %d 255\\n' % im.size + im.tobytes())\n";
  // Standard error is captured into errors.
  std::string ppm, errors;  // a refusal's traceback is no test output
  const int status = vt::RunCommand({"/usr/bin/python3", "-c", kScript, file.string()}, &ppm, &errors);
  std::size_t pos = 0;
  if (status != 0 || !ParseAnyPnm(ppm, pos, out)) {
    why = "no reference decoder could decode it";
    return false;
  }
  return true;
}

// Returns an empty path when no rendering exists. Renderings listed in the manifest win. Otherwise
// the note is searched for "ref: NAME". For example, a note "see ref: foo.png." gives
// suite/foo.png, but only if that file exists.
std::filesystem::path NamedReference(const vt::ManifestEntry& entry) {
  // Suites that list their renderings as lines of their own: "expected decode of PATH".
  static const std::map<std::string, std::filesystem::path> renderings = [] {
    std::map<std::string, std::filesystem::path> m;
    const std::string marker = "expected decode of ";
    for (const auto& e : vt::Manifest())
      if (e.expected == "reference" && e.note.rfind(marker, 0) == 0)
        m[e.suite + "/" + e.note.substr(marker.size())] = e.FullPath();
    return m;
  }();
  if (const auto it = renderings.find(entry.suite + "/" + entry.path); it != renderings.end()) return it->second;
  const auto at = entry.note.find("ref: ");
  if (at == std::string::npos) return {};
  std::string name;
  // The name runs from just after "ref: " up to the next whitespace.
  for (std::size_t i = at + 5; i < entry.note.size() && !std::isspace(static_cast<unsigned char>(entry.note[i])); ++i)
    name += entry.note[i];
  while (!name.empty() && (name.back() == '.' || name.back() == ',' || name.back() == ';')) name.pop_back();
  if (name.empty()) return {};
  const auto path = vt::TestImagesDir() / entry.suite / name;
  return std::filesystem::exists(path) ? path : std::filesystem::path();
}

// Returns "" when every channel is within tolerance, otherwise a one-line report. A size mismatch
// is reported alone. Counts are of channel values, not pixels. With tolerance 1, 200 against 202
// differs while 200 against 201 does not.
std::string ComparePixels(const TRgbImage& actual, const TRgbImage& expected, int tolerance) {
  std::ostringstream why;
  if (actual.width != expected.width || actual.height != expected.height) {
    why << "size " << actual.width << "x" << actual.height << ", reference " << expected.width << "x"
        << expected.height;
    return why.str();
  }
  long differing = 0;
  std::size_t first = 0;
  int worst = 0;
  for (std::size_t i = 0; i < actual.rgb.size(); ++i) {
    // i / 3 maps a channel index to its pixel, so all three channels of a pixel the reference
    // marks transparent are skipped.
    if (!expected.transparent.empty() && expected.transparent[i / 3]) continue;
    const int d = std::abs(int(actual.rgb[i]) - int(expected.rgb[i]));
    if (d > tolerance) {
      if (differing++ == 0) first = i;
      worst = std::max(worst, d);
    }
  }
  if (differing == 0) return "";
  // The first differing pixel is reported as x = px % width, y = px / width, with both full
  // colours.
  const std::size_t px = first / 3;
  why << differing << " channel values differ (worst by " << worst << "); first at (" << px % actual.width << ","
      << px / actual.width << ") got " << int(actual.rgb[px * 3]) << "," << int(actual.rgb[px * 3 + 1]) << ","
      << int(actual.rgb[px * 3 + 2]) << " want " << int(expected.rgb[px * 3]) << "," << int(expected.rgb[px * 3 + 1])
      << "," << int(expected.rgb[px * 3 + 2]);
  return why.str();
}

namespace {

enum class TVerdict { Passed, Failed, Skipped };

struct TResult {
  TVerdict verdict;
  std::string reason;
};

// Entries not marked "valid" pass whatever happens, as long as no foreign exception is thrown and
// any engine exception carries a message. For valid entries, an expected refusal must be a prefix
// of the error message.
TResult Check(const TFormatRules& rules, const vt::ManifestEntry& e) {
  const std::string expected = e.expected;
  const bool mustLoad = expected == "valid";
  // The refusal hook is asked only for entries that must load.
  const std::string refusal = mustLoad && rules.refusal ? rules.refusal(e) : "";
  // prepare runs before every load.
  if (rules.prepare) rules.prepare();
  // Setting this environment variable traces each file before it is loaded, which names the file
  // if the load crashes.
  if (std::getenv("VISTAMO_CONFORMANCE_VERBOSE")) std::fprintf(stderr, "conformance: %s/%s\n", e.suite.c_str(), e.path.c_str());

  TPixelGraphic image;
  image.ReadWarningAction = pgwaIgnore;
  std::string error;
  try {
    image.LoadFromFile(e.FullPath().string());
  } catch (const EPixelGraphic& ex) {
    error = ex.what();
    // An engine exception must carry a message; an empty one is a failure in itself.
    if (error.empty()) return {TVerdict::Failed, "engine exception without a message"};
  } catch (const std::exception& ex) {
    return {TVerdict::Failed, std::string("foreign exception: ") + ex.what()};
  }

  if (!mustLoad)
    return {TVerdict::Passed, expected + (error.empty() ? ": decoded" : ": clean error")};
  if (!refusal.empty()) {
    if (error.rfind(refusal, 0) == 0) return {TVerdict::Skipped, "refused by design: " + refusal};
    return {TVerdict::Failed, "should be refused with \"" + refusal + "\", got " +
                                  (error.empty() ? std::string("a picture") : "\"" + error + "\"")};
  }
  if (!error.empty()) return {TVerdict::Failed, "valid file not loaded: " + error};
  // For formats the rules do not mark lossless, loading without error is enough.
  if (!rules.lossless) return {TVerdict::Passed, "loaded"};

  TRgbImage reference;
  std::string why;
  // The rules build their own reference from the loaded image. The named rendering and the
  // external decoders are then never consulted.
  if (rules.ownReference) {
    if (!rules.ownReference(e, image, reference, why)) return {TVerdict::Failed, "no reference pixels: " + why};
    const std::string diff = ComparePixels(EngineRgb(image), reference, rules.tolerance ? rules.tolerance(e) : 0);
    if (!diff.empty()) return {TVerdict::Failed, "pixels differ from the reference: " + diff};
    return {TVerdict::Passed, "pixels equal the reference"};
  }
  // A named rendering is kept only if ImageMagick decodes it at exactly the engine image's size.
  // When kept, reference already holds its pixels.
  auto named = NamedReference(e);
  // A suite rendering at another size (non-square pixels shown stretched)
  // is no pixel reference; the independent decoder is.
  if (!named.empty() && (!DecodeWithImageMagick(named, reference, why) || reference.width != image.Width() ||
                         reference.height != image.Height()))
    named.clear();
  std::string decoder = "ImageMagick";
  // If the rules' reference hook returns true, it fills reference and decoder. If it returns false
  // or is absent, ImageMagick and then Pillow are tried on the file itself. If neither can decode
  // it, the entry passes without a comparison.
  if (named.empty() && rules.reference && rules.reference(e, reference, decoder)) {
    // the format's own choice of reference
  } else if (named.empty() && !DecodeWithImageMagick(e.FullPath(), reference, why)) {
    decoder = "Pillow";
    if (!DecodeWithPillow(e.FullPath(), reference, why))
      return {TVerdict::Passed, "loaded; pixels not compared: " + why};
  }
  const int tolerance = rules.tolerance ? rules.tolerance(e) : 0;
  const TRgbImage actual = EngineRgb(image);
  const std::string diff = ComparePixels(actual, reference, tolerance);
  // explainDifference can turn a difference into a skip by returning a non-empty reason.
  if (!diff.empty() && rules.explainDifference) {
    const std::string why = rules.explainDifference(image, actual, reference);
    if (!why.empty()) return {TVerdict::Skipped, "differs by design: " + why};
  }
  if (!diff.empty())
    return {TVerdict::Failed, "pixels differ from " + (named.empty() ? decoder : named.filename().string()) + ": " + diff};
  return {TVerdict::Passed, named.empty() ? "pixels equal " + decoder + "'s" : "pixels equal the suite's rendering"};
}

}  // namespace

// The whole test is skipped when the image collection is absent. ADD_FAILURE records each failing
// file without stopping, so every selected file is checked before the summary is printed.
void RunConformance(const TFormatRules& rules) {
  if (!vt::HaveTestImages()) GTEST_SKIP() << "public test images not found at " << vt::TestImagesDir() << " (../shared absent)";
  struct TTally {
    int passed = 0, failed = 0, skipped = 0;
    std::map<std::string, int> skipReasons, passReasons;
    std::vector<std::string> failures;
  };
  std::map<std::string, TTally> suites;
  for (const auto& e : vt::Manifest()) {
    if (!rules.selects(e)) continue;
    // Renderings and documents in the manifest are not test inputs themselves.
    if (e.expected == "reference" || e.expected == "doc") continue;
    const TResult r = Check(rules, e);
    // The map creates a tally on a suite's first entry and prints the suites in name order.
    TTally& t = suites[e.suite];
    switch (r.verdict) {
      case TVerdict::Passed:
        ++t.passed;
        ++t.passReasons[r.reason];
        break;
      case TVerdict::Skipped:
        ++t.skipped;
        ++t.skipReasons[r.reason];
        break;
      case TVerdict::Failed:
        ++t.failed;
        t.failures.push_back(e.path + " (" + e.expected + "): " + r.reason);
        ADD_FAILURE() << rules.name << " " << e.suite << "/" << e.path << " (" << e.expected << "): " << r.reason;
        break;
    }
  }
  std::printf("%s conformance\n", rules.name.c_str());
  for (const auto& [suite, t] : suites) {
    std::printf("  %-14s %4d passed, %3d failed, %3d skipped\n", suite.c_str(), t.passed, t.failed, t.skipped);
    for (const auto& [reason, count] : t.passReasons) std::printf("      passed  %3d: %s\n", count, reason.c_str());
    for (const auto& [reason, count] : t.skipReasons) std::printf("      skipped %3d: %s\n", count, reason.c_str());
    for (const auto& f : t.failures) std::printf("      FAILED %s\n", f.c_str());
  }
}

// ------------------------------------------------ helpers of the rules

std::vector<std::uint8_t> FileBytes(const std::filesystem::path& file) {
  // A missing or unreadable file gives an empty vector.
  std::ifstream in(file, std::ios::binary);
  return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// True when the last characters of s equal the characters of tail lowercased; s shorter than tail
// gives false.
bool EndsWith(const std::string& s, const std::string& tail) {
  if (s.size() < tail.size()) return false;
  return std::equal(tail.rbegin(), tail.rend(), s.rbegin(),
                    [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

// Little-endian: bytes 0x34 0x12 give 0x1234. Returns -1 when fewer than two bytes remain at the
// offset.
int U16(const std::vector<std::uint8_t>& d, std::size_t at) {
  return at + 1 < d.size() ? d[at] | (d[at + 1] << 8) : -1;
}
// The 64-bit result holds every 32-bit value and keeps -1 distinct from them; -1 is returned when
// fewer than four bytes remain.
std::int64_t U32(const std::vector<std::uint8_t>& d, std::size_t at) {
  return at + 3 < d.size() ? std::int64_t{d[at]} | (d[at + 1] << 8) | (d[at + 2] << 16) | (std::int64_t{d[at + 3]} << 24)
                           : -1;
}


std::string FileText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Matches the rules.reference(e, reference, decoder) call in Check. The decoder name is set to
// Pillow even when decoding fails, and the failure reason is dropped.
bool PillowReference(const vt::ManifestEntry& e, TRgbImage& reference, std::string& decoder) {
  std::string why;
  decoder = "Pillow";
  return DecodeWithPillow(e.FullPath(), reference, why);
}

// ------------------------------------- writers' output, read back twice

// A PNM of any variant (as netpbm and Pillow write them) as RGB.
bool ParseAnyPnm(const std::string& data, std::size_t& pos, TRgbImage& out) {
  // Skips whitespace, and each '#' comment up to its end of line, between header fields.
  auto skip = [&] {
    while (pos < data.size() && (std::isspace(static_cast<unsigned char>(data[pos])) || data[pos] == '#')) {
      if (data[pos] == '#')
        while (pos < data.size() && data[pos] != '\n') ++pos;
      else
        ++pos;
    }
  };
  // Reads an unsigned decimal field; fails when the next character is not a digit.
  auto number = [&](long& v) {
    skip();
    if (pos >= data.size() || !std::isdigit(static_cast<unsigned char>(data[pos]))) return false;
    v = 0;
    while (pos < data.size() && std::isdigit(static_cast<unsigned char>(data[pos]))) v = v * 10 + (data[pos++] - '0');
    return true;
  };
  skip();
  // The magic number is 'P' followed by a variant digit.
  if (pos + 2 > data.size() || data[pos] != 'P') return false;
  const char variant = data[pos + 1];
  pos += 2;
  long w, h, maximum = 1;
  // P4 has no maxval field, so its maximum stays 1. Any other maximum must lie in 1..255, which
  // excludes 16-bit files.
  if (!number(w) || !number(h) || (variant != '4' && !number(maximum)) || maximum <= 0 || maximum > 255) return false;
  // Consumes the single whitespace byte that ends the header.
  ++pos;
  out = TRgbImage{};
  out.width = static_cast<int>(w);
  out.height = static_cast<int>(h);
  out.rgb.resize(static_cast<std::size_t>(w * h * 3));
  const int samples = variant == '6' ? 3 : 1;
  for (long y = 0; y < h; ++y) {
    for (long x = 0; x < w; ++x) {
      std::uint8_t* o = &out.rgb[static_cast<std::size_t>((y * w + x) * 3)];
      if (variant == '4') {
        // P4 rows are padded to whole bytes, so a 10-pixel row takes (10+7)/8 = 2 bytes. Bits are
        // read most significant first, and a set bit is black.
        const std::size_t at = pos + static_cast<std::size_t>(y * ((w + 7) / 8) + x / 8);
        if (at >= data.size()) return false;
        const bool black = (static_cast<std::uint8_t>(data[at]) >> (7 - x % 8)) & 1;
        o[0] = o[1] = o[2] = black ? 0 : 255;
        continue;
      }
      const std::size_t at = pos + static_cast<std::size_t>((y * w + x) * samples);
      if (at + samples > data.size()) return false;
      for (int c = 0; c < 3; ++c) {
        const long v = static_cast<std::uint8_t>(data[at + (samples == 3 ? c : 0)]);
        // Samples are rescaled to 0..255 with rounding: maxval 15 and sample 7 give (1785+7)/15 =
        // 119.
        o[c] = static_cast<std::uint8_t>((v * 255 + maximum / 2) / maximum);
      }
    }
  }
  // pos is left just past the pixel data.
  pos += variant == '4' ? static_cast<std::size_t>(h * ((w + 7) / 8)) : static_cast<std::size_t>(w * h * samples);
  return variant == '4' || variant == '5' || variant == '6';
}

// Pillow's reading of frame `frame` of `file`.
bool PillowFrame(const std::string& file, int frame, TRgbImage& out) {
  // Seeks to the frame before converting to RGB. Unlike DecodeWithPillow, there is no size-limit
  // override.
  static const char* kScript =
      "import sys\n"
      "from PIL import Image\n"
      "im = Image.open(sys.argv[1])\n"
      "im.seek(int(sys.argv[2]))\n"
      "im = im.convert('RGB')\n"
      "sys.stdout.buffer.write(b'P6 %d %d 255\\n' % im.size + im.tobytes())\n";
  std::string ppm, errors;
  if (vt::RunCommand({"/usr/bin/python3", "-c", kScript, file, std::to_string(frame)}, &ppm, &errors) != 0)
    return false;
  std::size_t pos = 0;
  return ParseAnyPnm(ppm, pos, out);
}

// netpbm's reading (tifftopnm, tgatoppm, or the PNM itself).
bool NetpbmRead(const std::string& file, TRgbImage& out) {
  // The tool is chosen by the lowercase extension; any other extension goes through pnmtopnm.
  const std::string ext = LowerExtensionOf(file);
  std::string tool = ext == "tif" ? "tifftopnm" : ext == "tga" ? "tgatoppm" : "pnmtopnm";
  std::string pnm, errors;
  if (vt::RunCommand({tool, file}, &pnm, &errors) != 0) return false;
  std::size_t pos = 0;
  return ParseAnyPnm(pnm, pos, out);
}

// An image at a resolution and palette kind, with every palette entry used.
std::unique_ptr<TPixelGraphic> WriterSample(const TWrittenCase& c, int w, int h) {
  // 1-, 4- and 8-bit images get a palette. With pUnknown it is a computed one of 2, 16 or 252
  // entries; otherwise it is the named palette set by SetPaletteIdent. Indices follow (x + 7y +
  // xy/5) modulo the palette size: with 16 colours, pixel (3,2) gets (3+14+1) % 16 = 2.
  auto g = std::make_unique<TPixelGraphic>();
  g->SetSize(w, h, c.res);
  const int colors = c.res == cr1Bit ? 2 : c.res == cr4Bit ? 16 : 256;
  if (c.res != cr24Bit) {
    if (c.ident == pUnknown) {
      g->SetPaletteCount(colors == 256 ? 252 : colors);
      for (int i = 0; i < g->PaletteCount(); ++i) g->SetPaletteEntry(i, RGBOf(i * 41 % 256, 255 - i, i * 13 % 256));
    } else {
      g->SetPaletteIdent(c.ident);
    }
  }
  // used stays 0 for 24-bit, where the modulo branch is never taken.
  const int used = c.res == cr24Bit ? 0 : g->PaletteCount();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (c.res == cr24Bit)
        g->SetPixel(x, y, RGBOf(x * 251 / w, y * 255 / h, (x * y * 3) % 256));
      else
        g->SetPixel(x, y, static_cast<std::uint32_t>((x + y * 7 + (x * y) / 5) % used));
    }
  // The palette is identified after the pixels are filled.
  g->IdentifyPalette();
  g->SaveColorResWarningAction = pgwaRaise;  // no conversion: each case is what the writer takes
  return g;
}

// Saves through the registry, reads back with the engine and with every
// independent decoder that knows the format; all must give the image's colours
// (ImageMagick within `magickTolerance`; below 0: not asked).
void CheckWritten(TPixelGraphic& g, const std::string& file, bool pillow, bool netpbm, int magickTolerance,
                  const std::string& what) {
  g.SaveToFile(file);
  // The expected colours come from g after saving, in the same RGB form every reader's output is
  // compared in.
  const TRgbImage expected = EngineRgb(g);
  TPixelGraphic back;
  back.LoadFromFile(file);
  EXPECT_EQ(ComparePixels(EngineRgb(back), expected, 0), "") << what << ": engine";
  TRgbImage other;
  std::string why;
  if (pillow) {
    // ASSERT_TRUE returns from this function when a decoder fails, so the later decoders are not
    // tried.
    ASSERT_TRUE(PillowFrame(file, 0, other)) << what << ": Pillow cannot read it";
    EXPECT_EQ(ComparePixels(other, expected, 0), "") << what << ": Pillow";
  }
  if (netpbm) {
    ASSERT_TRUE(NetpbmRead(file, other)) << what << ": netpbm cannot read it";
    EXPECT_EQ(ComparePixels(other, expected, 0), "") << what << ": netpbm";
  }
  if (magickTolerance >= 0) {
    ASSERT_TRUE(DecodeWithImageMagick(file, other, why)) << what << ": " << why;
    EXPECT_EQ(ComparePixels(other, expected, magickTolerance), "") << what << ": ImageMagick";
  }
}

// True only when every external decoder the helpers call is present.
bool HaveDecoders() {
  return std::filesystem::exists("/usr/bin/python3") && std::filesystem::exists("/usr/bin/convert") &&
         vt::HaveProgram("tifftopnm") && vt::HaveProgram("tgatoppm") && vt::HaveProgram("pnmtopnm");
}

}  // namespace conf
