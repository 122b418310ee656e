/*
 * Turns a colour argument into a TRGB. The text is lowercased, matched against the sixteen names,
 * then read as six hex digits with an optional leading #. Anything else raises a usage error that
 * names the option.
 */
#include "cli_colour.h"

#include <cctype>
#include <utility>

#include "cli_options.h"

namespace {

const std::pair<const char*, TRGB> kNamed[] = {
    {"black", RGBOf(0, 0, 0)},       {"maroon", RGBOf(128, 0, 0)},     {"green", RGBOf(0, 128, 0)},
    {"olive", RGBOf(128, 128, 0)},   {"navy", RGBOf(0, 0, 128)},       {"purple", RGBOf(128, 0, 128)},
    {"teal", RGBOf(0, 128, 128)},    {"gray", RGBOf(128, 128, 128)},   {"silver", RGBOf(192, 192, 192)},
    {"red", RGBOf(255, 0, 0)},       {"lime", RGBOf(0, 255, 0)},       {"yellow", RGBOf(255, 255, 0)},
    {"blue", RGBOf(0, 0, 255)},      {"fuchsia", RGBOf(255, 0, 255)},  {"aqua", RGBOf(0, 255, 255)},
    {"white", RGBOf(255, 255, 255)},
};

// Gives 0 to 15 for a hex digit in either case, or -1 for anything else.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = char(std::tolower(static_cast<unsigned char>(c)));
  return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

}  // namespace

TRGB ParseCliColour(const std::string& option, const std::string& text) {
  std::string lower;
  for (char c : text) lower += char(std::tolower(static_cast<unsigned char>(c)));
  for (const auto& [name, colour] : kNamed)
    if (lower == name) return colour;
  const std::string hex = !lower.empty() && lower[0] == '#' ? lower.substr(1) : lower;
  if (hex.size() == 6) {
    int v[6];
    bool ok = true;
    // && stops reading digits after the first bad one, and ok is then false, so the unset entries
    // of v are never used.
    for (int i = 0; i < 6; ++i) ok = ok && (v[i] = HexDigit(hex[std::size_t(i)])) >= 0;
    // Pairs of digits make bytes. Example: "#FF8000" gives v = 15,15,8,0,0,0 and the colour
    // 255,128,0.
    if (ok) return RGBOf(unsigned(v[0] * 16 + v[1]), unsigned(v[2] * 16 + v[3]), unsigned(v[4] * 16 + v[5]));
  }
  throw TCliUsageError(option + ": expected a colour as #RRGGBB or a name such as red, got \"" + text + "\"");
}
