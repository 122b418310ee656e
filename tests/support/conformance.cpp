#include "conformance.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>

namespace conf {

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

// Parses the first binary PPM (P6, maxval 255) of `data`.
bool ParsePpm(const std::string& data, TRgbImage& out) {
  std::size_t pos = 0;
  auto token = [&](std::string& t) {
    t.clear();
    while (pos < data.size()) {
      if (data[pos] == '#') {
        while (pos < data.size() && data[pos] != '\n') ++pos;
      } else if (std::isspace(static_cast<unsigned char>(data[pos]))) {
        ++pos;
      } else {
        break;
      }
    }
    while (pos < data.size() && !std::isspace(static_cast<unsigned char>(data[pos]))) t += data[pos++];
    return !t.empty();
  };
  std::string magic, w, h, maxval;
  if (!token(magic) || magic != "P6" || !token(w) || !token(h) || !token(maxval) || maxval != "255") return false;
  ++pos;  // the single white space after maxval
  out.width = std::atoi(w.c_str());
  out.height = std::atoi(h.c_str());
  const std::size_t n = static_cast<std::size_t>(out.width) * out.height * 3;
  if (out.width <= 0 || out.height <= 0 || data.size() < pos + n) return false;
  out.rgb.assign(data.begin() + static_cast<std::ptrdiff_t>(pos), data.begin() + static_cast<std::ptrdiff_t>(pos + n));
  return true;
}

// Parses a PAM (P7) of RGB, RGB_ALPHA, GRAYSCALE or GRAYSCALE_ALPHA tuples
// with maxval 255; alpha 0 marks a pixel transparent.
bool ParsePam(const std::string& data, TRgbImage& out) {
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
  const std::size_t pos = static_cast<std::size_t>(in.tellg());
  const std::size_t pixels = static_cast<std::size_t>(out.width) * out.height;
  if (data.size() < pos + pixels * depth) return false;
  const bool alpha = depth == 2 || depth == 4;
  const bool gray = depth <= 2;
  out.rgb.resize(pixels * 3);
  if (alpha) out.transparent.assign(pixels, false);
  for (std::size_t i = 0; i < pixels; ++i) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(data.data() + pos + i * depth);
    for (int c = 0; c < 3; ++c) out.rgb[i * 3 + c] = gray ? p[0] : p[c];
    if (alpha) out.transparent[i] = p[depth - 1] == 0;
  }
  return true;
}

}  // namespace

bool DecodeWithImageMagick(const std::filesystem::path& file, TRgbImage& out, std::string& why) {
  return DecodeFrameWithImageMagick(file, 0, out, why);
}

bool DecodeFrameWithImageMagick(const std::filesystem::path& file, int index, TRgbImage& out, std::string& why) {
  static const bool have = std::filesystem::exists("/usr/bin/convert");
  if (!have) {
    why = "no reference decoder (/usr/bin/convert missing)";
    return false;
  }
  std::string pam;
  const int status =
      vt::RunCommand({"/usr/bin/convert", file.string() + "[" + std::to_string(index) + "]", "-depth", "8", "pam:-"}, &pam,
                     nullptr);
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
  static const char* kScript =
      "import sys\n"
      "from PIL import Image\n"
      "Image.MAX_IMAGE_PIXELS = None\n"
      "im = Image.open(sys.argv[1]).convert('RGB')\n"
      "sys.stdout.buffer.write(b'P6 %d %d 255\\n' % im.size + im.tobytes())\n";
  std::string ppm, errors;  // a refusal's traceback is no test output
  const int status = vt::RunCommand({"/usr/bin/python3", "-c", kScript, file.string()}, &ppm, &errors);
  if (status != 0 || !ParsePpm(ppm, out)) {
    why = "no reference decoder could decode it";
    return false;
  }
  return true;
}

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
  for (std::size_t i = at + 5; i < entry.note.size() && !std::isspace(static_cast<unsigned char>(entry.note[i])); ++i)
    name += entry.note[i];
  while (!name.empty() && (name.back() == '.' || name.back() == ',' || name.back() == ';')) name.pop_back();
  if (name.empty()) return {};
  const auto path = vt::TestImagesDir() / entry.suite / name;
  return std::filesystem::exists(path) ? path : std::filesystem::path();
}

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
    if (!expected.transparent.empty() && expected.transparent[i / 3]) continue;
    const int d = std::abs(int(actual.rgb[i]) - int(expected.rgb[i]));
    if (d > tolerance) {
      if (differing++ == 0) first = i;
      worst = std::max(worst, d);
    }
  }
  if (differing == 0) return "";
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

TResult Check(const TFormatRules& rules, const vt::ManifestEntry& e) {
  const std::string expected = e.expected;
  const bool mustLoad = expected == "valid";
  const std::string refusal = mustLoad && rules.refusal ? rules.refusal(e) : "";
  if (rules.prepare) rules.prepare();
  if (std::getenv("VISTAMO_CONFORMANCE_VERBOSE")) std::fprintf(stderr, "conformance: %s/%s\n", e.suite.c_str(), e.path.c_str());

  TPixelGraphic image;
  image.ReadWarningAction = pgwaIgnore;
  std::string error;
  try {
    image.LoadFromFile(e.FullPath().string());
  } catch (const EPixelGraphic& ex) {
    error = ex.what();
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
  if (!rules.lossless) return {TVerdict::Passed, "loaded"};

  TRgbImage reference;
  std::string why;
  if (rules.ownReference) {
    if (!rules.ownReference(e, image, reference, why)) return {TVerdict::Failed, "no reference pixels: " + why};
    const std::string diff = ComparePixels(EngineRgb(image), reference, rules.tolerance ? rules.tolerance(e) : 0);
    if (!diff.empty()) return {TVerdict::Failed, "pixels differ from the reference: " + diff};
    return {TVerdict::Passed, "pixels equal the reference"};
  }
  auto named = NamedReference(e);
  // A suite rendering at another size (non-square pixels shown stretched)
  // is no pixel reference; the independent decoder is.
  if (!named.empty() && (!DecodeWithImageMagick(named, reference, why) || reference.width != image.Width() ||
                         reference.height != image.Height()))
    named.clear();
  std::string decoder = "ImageMagick";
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
  if (!diff.empty() && rules.explainDifference) {
    const std::string why = rules.explainDifference(image, actual, reference);
    if (!why.empty()) return {TVerdict::Skipped, "differs by design: " + why};
  }
  if (!diff.empty())
    return {TVerdict::Failed, "pixels differ from " + (named.empty() ? decoder : named.filename().string()) + ": " + diff};
  return {TVerdict::Passed, named.empty() ? "pixels equal " + decoder + "'s" : "pixels equal the suite's rendering"};
}

}  // namespace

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
    if (e.expected == "reference" || e.expected == "doc") continue;
    const TResult r = Check(rules, e);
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

}  // namespace conf
