// WMF and EMF samples: every valid file loads with a picture that is not
// blank; damaged ones end in an engine message or a clean (partial) image.
#include <gtest/gtest.h>

#include <set>

#include "support/conformance.h"

namespace {

bool IsMetafile(const vt::ManifestEntry& e) {
  return e.format.rfind("WMF", 0) == 0 || e.format.rfind("EMF", 0) == 0;
}

conf::TFormatRules MetafileRules() {
  conf::TFormatRules r;
  r.name = "WMF/EMF";
  r.selects = IsMetafile;
  // Renderings of vector pictures differ in fonts and edges; the pixels are
  // compared with other renderers by tests/formats/metafile/compare_references.py.
  r.lossless = false;
  return r;
}

// Number of distinct colours, up to `limit`.
int DistinctColours(const TPixelGraphic& g, int limit) {
  std::set<TRGB> seen;
  for (int y = 0; y < g.Height() && static_cast<int>(seen.size()) < limit; ++y)
    for (int x = 0; x < g.Width() && static_cast<int>(seen.size()) < limit; ++x) seen.insert(g.Colors(x, y));
  return static_cast<int>(seen.size());
}

}  // namespace

TEST(Conformance, Metafile) { conf::RunConformance(MetafileRules()); }

TEST(Conformance, MetafileValidSamplesAreNotBlank) {
  VT_REQUIRE_TEST_IMAGES();
  // Pictures that draw nothing: this one only selects the null pen and brush.
  const std::set<std::string> blank = {"libemf2svg/emf/test-030.emf"};
  int checked = 0;
  for (const auto& e : vt::Manifest()) {
    if (!IsMetafile(e) || e.expected != "valid" || blank.count(e.suite + "/" + e.path)) continue;
    TPixelGraphic g;
    g.ReadWarningAction = pgwaIgnore;
    ASSERT_NO_THROW(g.LoadFromFile(e.FullPath().string())) << e.path;
    EXPECT_FALSE(g.Empty()) << e.path;
    EXPECT_GE(DistinctColours(g, 2), 2) << e.suite << "/" << e.path << " rendered as one colour";
    ++checked;
  }
  EXPECT_GT(checked, 0);
  std::printf("%d valid metafiles rendered with content\n", checked);
}
