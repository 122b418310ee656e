/*
 * Reads a size argument into a TCliGeometry and later turns that geometry into the size of one
 * picture. ParseCliGeometry strips the trailing !, > and < flags first. It then reads either a
 * percentage or two sides split at the first 'x'. CliTargetSize picks a scale for each side from
 * those fields, checks it against the shrink or enlarge guard, and only then sets the new size.
 * Every parse error goes through Bad, which names the option and quotes the whole text.
 */
#include "cli_geometry.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "cli_options.h"

namespace {

// The largest side, 1048576 pixels; it bounds both the parsed sides and the rounded results.
constexpr int kMaxSide = 1 << 20;

[[noreturn]] void Bad(const std::string& option, const std::string& text) {
  throw TCliUsageError(option + ": expected WxH, WxH!, Wx, xH, W, P% (1 to " + std::to_string(kMaxSide) +
                       " pixels, percent up to 10000), optionally ending in > or <, got \"" + text + "\"");
}

// A side: empty (0) or a whole number 1..kMaxSide.
int Side(const std::string& option, const std::string& whole, const std::string& text) {
  if (text.empty()) return 0;
  // Only digits, at most eight of them, so strtol cannot overflow and a sign or blank is refused:
  // "12a" and "+5" both fail.
  if (text.find_first_not_of("0123456789") != std::string::npos || text.size() > 8) Bad(option, whole);
  const long v = std::strtol(text.c_str(), nullptr, 10);
  if (v < 1 || v > kMaxSide) Bad(option, whole);
  return static_cast<int>(v);
}

// Rounds to the nearest whole pixel and keeps the result in 1..kMaxSide, so 10% of a 3-pixel side
// gives 1, not 0.
int Rounded(double v) { return static_cast<int>(std::clamp(std::lround(v), 1L, static_cast<long>(kMaxSide))); }

}  // namespace

TCliGeometry ParseCliGeometry(const std::string& option, const std::string& text) {
  TCliGeometry g;
  std::string body = text;
  // Flags are taken off the end in any order, so "800x600!>" sets exact and onlyShrink; a repeated
  // flag such as "!!" is refused.
  while (!body.empty() && (body.back() == '!' || body.back() == '>' || body.back() == '<')) {
    const char c = body.back();
    bool& flag = c == '!' ? g.exact : c == '>' ? g.onlyShrink : g.onlyEnlarge;
    if (flag) Bad(option, text);
    flag = true;
    body.pop_back();
  }
  if (g.onlyShrink && g.onlyEnlarge) Bad(option, text);
  if (!body.empty() && body.back() == '%') {
    body.pop_back();
    errno = 0;
    char* end = nullptr;
    g.percent = std::strtod(body.c_str(), &end);
    // Refuses "%" alone, trailing text, zero, negatives, NaN (which fails the > 0 test), more than
    // 10000, and a percentage with "!". The digit-and-dot check also refuses the exponents and hex
    // forms that strtod would accept.
    if (body.empty() || *end != '\0' || errno != 0 || !(g.percent > 0) || g.percent > 10000 || g.exact ||
        body.find_first_not_of("0123456789.") != std::string::npos)
      Bad(option, text);
    return g;
  }
  const auto x = body.find('x');
  g.width = Side(option, text, body.substr(0, x));
  // Without an 'x' only the width is given ("800" means "800x"). A second 'x', as in "1x2x3",
  // leaves "2x3" for the height, which Side refuses.
  g.height = x == std::string::npos ? 0 : Side(option, text, body.substr(x + 1));
  if (g.width == 0 && g.height == 0) Bad(option, text);
  return g;
}

void CliTargetSize(const TCliGeometry& g, int srcWidth, int srcHeight, int& width, int& height) {
  // Sides below 1 count as 1, so no division is by zero; this unchanged size is also what a guard
  // leaves in place.
  width = srcWidth = std::max(srcWidth, 1);
  height = srcHeight = std::max(srcHeight, 1);
  const double sw = srcWidth, sh = srcHeight;
  double scaleW, scaleH;
  if (g.percent > 0) {
    scaleW = scaleH = g.percent / 100;
  } else if (g.exact) {
    scaleW = g.width ? g.width / sw : 1;
    scaleH = g.height ? g.height / sh : 1;
  } else {
    // A side that is not given never limits the box, since HUGE_VAL never wins the min. For
    // example, 800x600 on 1600x900 gives fw 0.5 and fh 0.667, so both scales are 0.5.
    const double fw = g.width ? g.width / sw : HUGE_VAL;
    const double fh = g.height ? g.height / sh : HUGE_VAL;
    scaleW = scaleH = std::min(fw, fh);
  }
  // The picture changes only when no side would move the forbidden way.
  if (g.onlyShrink && (scaleW > 1 || scaleH > 1)) return;
  if (g.onlyEnlarge && (scaleW < 1 || scaleH < 1)) return;
  if (g.percent > 0) {
    width = Rounded(sw * scaleW);
    height = Rounded(sh * scaleH);
  } else if (g.exact) {
    if (g.width) width = g.width;
    if (g.height) height = g.height;
  } else if (g.width && scaleW == g.width / sw) {
    // The side that limits the box gets exactly its size.
    width = g.width;
    // Continuing the example: the width becomes 800 and the height becomes round(900 * 0.5) = 450.
    height = Rounded(sh * scaleH);
  } else {
    // Reached when the height limits the box, or when only the height was given.
    height = g.height;
    width = Rounded(sw * scaleW);
  }
}
