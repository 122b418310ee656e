// Icon files of the public suites.
#include <gtest/gtest.h>

#include "support/conformance.h"

namespace {

using conf::EndsWith;
using conf::FileBytes;
using conf::U16;
using conf::U32;

// Icons the reader refuses on purpose: cursors (no reader recognises them),
// and a first entry that is not a 1, 4 or 8-bit bitmap of 8 to 64 pixels
// whose declared size matches its layout (24 and 32 bits, PNG entries).
std::string IcoRefusal(const vt::ManifestEntry& e) {
  const auto d = FileBytes(e.FullPath());
  if (U16(d, 0) != 0 || U16(d, 2) != 1 || U16(d, 4) <= 0) return "Unknown file format";
  const int count = U16(d, 4);
  if (static_cast<std::int64_t>(d.size()) < 6 + 16 * count) return "Not an Icon file";
  for (int k = 0; k < count; ++k)
    if (U32(d, 6 + 16 * k + 12) + U32(d, 6 + 16 * k + 8) > static_cast<std::int64_t>(d.size())) return "Not an Icon file";
  const std::int64_t offset = U32(d, 6 + 12), bytes = U32(d, 6 + 8);
  const std::int64_t width = static_cast<std::int32_t>(U32(d, static_cast<std::size_t>(offset) + 4));
  const std::int64_t height = static_cast<std::int32_t>(U32(d, static_cast<std::size_t>(offset) + 8)) / 2;
  const int bitCount = U16(d, static_cast<std::size_t>(offset) + 14);
  if (width < 8 || width > 64 || height < 8 || height > 64) return "Index out of bounds";
  if (bitCount != 1 && bitCount != 4 && bitCount != 8) return "Index out of bounds";
  const std::int64_t layout = 40 + (4 << bitCount) + ((width * bitCount + 31) / 32 * 4) * height + ((width + 31) / 32 * 4) * height;
  return bytes == layout ? "" : "Index out of bounds";
}

conf::TFormatRules IcoRules() {
  conf::TFormatRules r;
  r.name = "ICO";
  r.selects = [](const vt::ManifestEntry& e) {
    return e.format == "ICO" || EndsWith(e.path, ".ico") || EndsWith(e.path, ".cur");
  };
  r.lossless = true;
  r.refusal = IcoRefusal;
  return r;
}

}  // namespace

TEST(Conformance, Ico) { conf::RunConformance(IcoRules()); }
