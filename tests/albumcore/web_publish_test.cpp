// Publishing a gallery: picture sizes, JPEGs copied unchanged, distinct
// names, sources never replaced, rotations, pages and failures.
#include <gtest/gtest.h>

#include <filesystem>

#include "PGraphic.h"
#include "albumcore/web_names.h"
#include "albumcore/web_publish.h"
#include "support/cli_run.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

// Reads the whole file into a string sized from the stream's Size, so byte-for-byte comparisons
// and the check of a file's first bytes work on any picture.
std::string Contents(const std::string& file) {
  TFileStream s(file, TFileMode::OpenRead);
  std::string text(std::size_t(s.Size()), '\0');
  s.ReadBuffer(text.data(), static_cast<std::int64_t>(text.size()));
  return text;
}

// Decodes the file and reports its pixel size, so output sizes are checked on what was written
// rather than on what the report claims.
std::pair<int, int> SizeOf(const std::string& file) {
  TPixelGraphic g;
  g.LoadFromFile(file);
  return {g.Width(), g.Height()};
}

}  // namespace

// The longer side is brought to the edge and the other follows the ratio: 4000x3000 at 96 gives
// 96x72 (3000*96/4000), and 30x40 is enlarged to 72x96. 1000x3 at 100 would be 100x0.3, yet the
// short side stays at one pixel.
TEST(WebPublish, FitSizes) {
  struct Case {
    int w, h, edge;
    TPictureSize fit;
  };
  const Case cases[] = {{4000, 3000, 96, {96, 72}}, {4000, 3000, 800, {800, 600}}, {300, 300, 96, {96, 96}},
                        {30, 40, 96, {72, 96}},     {1000, 3, 100, {100, 1}}};
  for (const Case& c : cases) EXPECT_EQ(FitPicture(c.w, c.h, c.edge), c.fit) << c.w << "x" << c.h;
  // Reduction is needed only when a side is above the limit: 801 is, while 800x800 at a limit of
  // 800 is not.
  EXPECT_TRUE(NeedsReduction(801, 10, 800));
  EXPECT_FALSE(NeedsReduction(800, 800, 800));
}

TEST(WebPublish, PicturesOfEachKind) {
  vt::TempDir dir;
  vt::WritePicture(dir.File("big.jpg"), 4000, 3000);
  vt::WritePicture(dir.File("small.jpg"), 640, 480);
  vt::WritePicture(dir.File("square.png"), 300, 300);
  vt::WritePicture(dir.File("a.bmp"), 40, 20);
  vt::WritePicture(dir.File("a.tga"), 50, 20);
  TGallerySettings s;
  s.maxSize = 800;
  // Three columns by one row put three pictures on a page, so the five entries need two pages.
  s.cols = 3, s.rows = 1;
  // The folder two levels down does not exist yet; publishing has to create it.
  const std::string out = dir.File("site/deeper");
  const std::vector<TPublishEntry> entries = {
      {dir.File("big.jpg"), "", 0}, {dir.File("small.jpg"), "", 0}, {dir.File("square.png"), "", 0},
      {dir.File("a.bmp"), "", 1},   {dir.File("a.tga"), "", 0},
  };
  // The callback is expected once per picture, each time with the total of five entries.
  int calls = 0;
  const TPublishReport r = PublishGallery(entries, s, out, 2, [&](int done, int total) {
    ++calls;
    EXPECT_EQ(total, 5);
    EXPECT_LE(done, total);
  });
  EXPECT_TRUE(r.errors.empty()) << r.errors.front();
  EXPECT_EQ(calls, 5);
  // Every output is a JPEG, so square.png becomes square.jpg. Both a.bmp and a.tga would be a.jpg,
  // and the later entry gets a_2.jpg; the order follows the entries.
  EXPECT_EQ(r.pictures, (std::vector<std::string>{"big.jpg", "small.jpg", "square.jpg", "a.jpg", "a_2.jpg"}));
  EXPECT_EQ(r.pages, (std::vector<std::string>{"myphotos_1.html", "myphotos_2.html"}));
  // big.jpg is above the 800 limit, so it is reduced to 800x600, and its tm_ thumbnail matches the
  // 96x72 fit above.
  EXPECT_EQ(SizeOf(out + "/big.jpg"), std::make_pair(800, 600));
  EXPECT_EQ(SizeOf(out + "/tm_big.jpg"), std::make_pair(96, 72));
  // small.jpg is within the limit and already a JPEG, so it is copied unchanged rather than
  // re-encoded.
  EXPECT_EQ(Contents(out + "/small.jpg"), Contents(dir.File("small.jpg")));
  EXPECT_EQ(SizeOf(out + "/square.jpg"), std::make_pair(300, 300));
  EXPECT_EQ(SizeOf(out + "/tm_square.jpg"), std::make_pair(96, 96));
  // FF D8 is the JPEG start-of-image marker, so the PNG source was re-encoded and not just
  // renamed.
  EXPECT_EQ(Contents(out + "/square.jpg").substr(0, 2), "\xFF\xD8");
  // A quarter turn swaps the sides exactly; a.tga keeps its own name.
  EXPECT_EQ(SizeOf(out + "/a.jpg"), std::make_pair(20, 40));
  EXPECT_EQ(SizeOf(out + "/a_2.jpg"), std::make_pair(50, 20));
  // The fourth and fifth pictures fall on the second page, so that page links to a_2.jpg.
  EXPECT_NE(Contents(out + "/myphotos_2.html").find("href=\"a_2.jpg\""), std::string::npos);
  // The count is exact, so any stray or temporary file left behind fails it; the five pictures and
  // two pages make seven of the twelve entries.
  EXPECT_EQ(std::distance(fs::directory_iterator(out), fs::directory_iterator()), 12);
}

TEST(WebPublish, NeverReplacesASourceAndGoesOnAfterFailures) {
  vt::TempDir dir;
  vt::WritePicture(dir.File("a.jpg"), 64, 48);
  vt::WritePicture(dir.File("tm_b.jpg"), 64, 48);
  vt::WritePicture(dir.File("b.png"), 30, 30);
  vt::WriteText(dir.File("broken.jpg"), "not a picture");
  const std::string a = Contents(dir.File("a.jpg")), tmb = Contents(dir.File("tm_b.jpg"));
  TGallerySettings s;
  // Published into the pictures' own folder.
  const TPublishReport r = PublishGallery(
      {{dir.File("a.jpg"), "", 0}, {dir.File("tm_b.jpg"), "", 0}, {dir.File("b.png"), "", 0}, {dir.File("broken.jpg"), "", 0}},
      s, dir.Path().string(), 1);
  EXPECT_EQ(r.pictures, (std::vector<std::string>{"a_2.jpg", "tm_b_2.jpg", "b_3.jpg", "broken_2.jpg"}));
  // The sources keep their bytes, and a_2.jpg is an unchanged copy of a.jpg, since 64x48 is within
  // the default limit.
  EXPECT_EQ(Contents(dir.File("a.jpg")), a);
  EXPECT_EQ(Contents(dir.File("tm_b.jpg")), tmb);
  EXPECT_EQ(Contents(dir.File("a_2.jpg")), a);
  // The broken file yields exactly one error, and the other three are still published.
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_EQ(r.errors[0].rfind("Can't load graphic file " + dir.File("broken.jpg"), 0), 0u) << r.errors[0];
  // With a single page the page name has no number.
  EXPECT_EQ(r.pages, std::vector<std::string>{"myphotos.html"});

  // An empty list of entries is refused with an exception.
  EXPECT_THROW(PublishGallery({}, s, dir.File("x")), std::runtime_error);
  // A plain file named "file" makes the folder file/sub impossible to create, and the message
  // names that folder.
  vt::WriteText(dir.File("file"), "");
  try {
    PublishGallery({{dir.File("a.jpg"), "", 0}}, s, dir.File("file/sub"));
    ADD_FAILURE() << "a folder inside a file was created";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot create " + dir.File("file/sub"));
  }
}

// A page name is a file name of the output folder: any path in it is
// refused before anything is written, inside the folder or outside.
TEST(WebPublish, PageNamesWithAPathAreRefused) {
  // A name with a folder separator, any "..", an empty name or a name that is only an extension is
  // refused; a space and a name without an extension are accepted.
  const struct {
    const char* name;
    bool valid;
  } cases[] = {{"myphotos.html", true}, {"album", true},          {"my photos.htm", true},
               {"../evil.html", false}, {"sub/page.html", false}, {"/tmp/abs.html", false},
               {"..", false},           {"a..b.html", false},     {".html", false},
               {"", false}};
  for (const auto& c : cases) EXPECT_EQ(ValidPageName(c.name), c.valid) << c.name;

  vt::TempDir dir;
  vt::WritePicture(dir.File("a.png"), 30, 20);
  fs::create_directories(dir.File("out"));
  TGallerySettings s;
  // Both refused names must throw before anything is written; the checks after the loop show that
  // neither the parent folder nor the output folder was touched.
  for (const char* name : {"../evil.html", "sub/page.html"}) {
    s.pageName = name;
    EXPECT_THROW(PublishGallery({{dir.File("a.png"), "", 0}}, s, dir.File("out"), 1), std::invalid_argument) << name;
  }
  EXPECT_FALSE(fs::exists(dir.File("evil.html")));
  EXPECT_TRUE(fs::is_empty(dir.File("out")));
}
