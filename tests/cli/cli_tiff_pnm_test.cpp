// vistamo-cli with the PNM, TGA and TIFF writers: their options, page
// selection in multi-image TIFF files and --all-images.
#include <gtest/gtest.h>

#include <filesystem>

#include "formats/tiff/tiff.h"
#include "formats/tiff/tiff_directory.h"
#include "support/image_helpers.h"
#include "support/cli_run.h"
#include "support/test_support.h"

using namespace vt;

namespace {

const std::string& kCli = vt::kCliProgram;
using TRun = vt::TCliRun;

TRun Cli(std::vector<std::string> args) { return vt::RunCli(std::move(args)); }

// The colour depends on x, y and seed, so each page differs from the others in both size and
// pixels.
std::unique_ptr<TPixelGraphic> Page(int w, int h, int seed) {
  return MakeImage(w, h, cr24Bit, pTrueColor, [=](int x, int y) { return RGBOf(x * seed, y * 3, seed * 40); });
}

// Three pages of different sizes in one TIFF file.
void WritePages(const std::string& file, std::vector<std::unique_ptr<TPixelGraphic>>& pages) {
  // The three pages are 10 x 5, 11 x 6 and 12 x 7, so the size shown by info identifies the page
  // read.
  for (int i = 0; i < 3; ++i) pages.push_back(Page(10 + i, 5 + i, i + 1));
  TFileStream s(file, TFileMode::Create);
  TTIFFileFormatWriter writer;
  writer.BeginFile(s);
  for (auto& p : pages) writer.WriteImage(s, *p);
  writer.EndFile(s);
}

Bytes FileBytes(const std::string& file) {
  TFileStream s(file, TFileMode::OpenRead);
  Bytes b(static_cast<std::size_t>(s.Size()));
  s.ReadBuffer(b.data(), static_cast<std::int64_t>(b.size()));
  return b;
}

TEST(CliTiff, InfoCountsPagesAndIndexPicksOne) {
  vt::TempDir dir;
  std::vector<std::unique_ptr<TPixelGraphic>> pages;
  WritePages(dir.File("pages.tif"), pages);
  TRun r = Cli({"info", dir.File("pages.tif")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Images: 3\nWidth: 10\nHeight: 5\n"), std::string::npos) << r.out;
  // --index counts from 0: index 2 is the third page at 12 x 7, and it is accepted before the file
  // name.
  r = Cli({"info", "--index", "2", dir.File("pages.tif")});
  EXPECT_NE(r.out.find("Images: 3\nWidth: 12\nHeight: 7\n"), std::string::npos) << r.out;

  r = Cli({"convert", "--index", "1", dir.File("pages.tif"), dir.File("p1.bmp")});
  ASSERT_EQ(r.status, 0) << r.err;
  TPixelGraphic back;
  back.LoadFromFile(dir.File("p1.bmp"));
  EXPECT_TRUE(SameColors(*pages[1], back));

  // With three pages, index 3 is past the end, so status 1 is returned and no output file is left.
  r = Cli({"convert", "--index", "3", dir.File("pages.tif"), dir.File("p3.bmp")});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "vistamo-cli: " + dir.File("pages.tif") + ": TIFF: Index invalid\n");
  EXPECT_FALSE(std::filesystem::exists(dir.File("p3.bmp")));
}

TEST(CliTiff, AllImagesCopiesEveryPageWithTheWriterOptions) {
  vt::TempDir dir;
  std::vector<std::unique_ptr<TPixelGraphic>> pages;
  WritePages(dir.File("pages.tif"), pages);
  TRun r = Cli({"convert", "--all-images", "--tiff-compression", "packbits", "--tiff-motorola",
                dir.File("pages.tif"), dir.File("copy.tiff")});
  ASSERT_EQ(r.status, 0) << r.err;
  const Bytes copy = FileBytes(dir.File("copy.tiff"));
  // A big-endian TIFF file begins with "MM", so the first byte shows --tiff-motorola took effect.
  EXPECT_EQ(copy[0], 'M');
  // With TIFFCountImages on, each directory opened below can report the total number of pages.
  OptionGuard<bool> count(TIFFCountImages, true);
  for (int i = 0; i < 3; ++i) {
    TMemoryStream s(copy);
    tiff::TDirectory d(s, i);
    EXPECT_EQ(d.ImageCount(), 3);
    // 32773 is the TIFF Compression value for PackBits, and it is set on every page, not only the
    // first.
    EXPECT_EQ(d.GetTag(tiff::kCompression), 32773u);
    TPixelGraphic back;
    back.LoadFromFileIndexed(dir.File("copy.tiff"), i);
    EXPECT_TRUE(SameColors(*pages[static_cast<std::size_t>(i)], back)) << "page " << i;
  }
  // Only a multi-image format takes every page.
  r = Cli({"convert", "--all-images", dir.File("pages.tif"), dir.File("copy.png")});
  // A PNG holds one image, so --all-images is a usage error with status 2 and nothing is written.
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("--all-images: OUT must be a TIFF file"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir.File("copy.png")));
}

// A failing copy leaves an existing target untouched and no temporary file.
TEST(CliTiff, FailedAllImagesLeavesTheTargetAlone) {
  vt::TempDir dir;
  {
    TFileStream s(dir.File("broken.tif"), TFileMode::Create);
    s.WriteString(std::string("II*\0\x08\0\0\0\x01\0\x00\x01\x04\0\x01\0\0\0\x05\0\0\0\0\0\0\0", 26));
  }
  {
    TFileStream s(dir.File("target.tif"), TFileMode::Create);
    s.WriteString("old contents");
  }
  const TRun r = Cli({"convert", "--all-images", dir.File("broken.tif"), dir.File("target.tif")});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "vistamo-cli: " + dir.File("broken.tif") + ": TIFF: Invalid RowsPerStrip\n");
  // The target still holds its old text, so the copy was not written over it.
  EXPECT_EQ(ToString(FileBytes(dir.File("target.tif"))), "old contents");
  int files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.Path())) ++files;
  // Only broken.tif and target.tif remain, so no temporary output was left behind.
  EXPECT_EQ(files, 2);
}

TEST(CliTiff, WriterOptions) {
  vt::TempDir dir;
  // An 8-bit gray picture of 6 x 4 whose values x * 40 + y run from 0 to 203, so every pixel is
  // distinct within its column.
  auto g = MakeImage(6, 4, cr8Bit, pGray256, [](int x, int y) { return static_cast<std::uint32_t>(x * 40 + y); });
  g->SaveToFile(dir.File("in.bmp"));
  struct Case {
    std::vector<std::string> options;
    std::string out;
    std::function<void(const Bytes&)> check;
  };
  // Each case converts the same input with different writer options, and its check looks at the
  // written bytes: the PNM magic number, the TIFF Photometric and Compression tags and byte order,
  // or the TGA header.
  const Case cases[] = {
      {{}, "binary.pgm", [](const Bytes& b) { EXPECT_EQ(ToString(b).substr(0, 3), "P5\n"); }},
      {{"--pxm-ascii"}, "plain.pgm", [](const Bytes& b) { EXPECT_EQ(ToString(b).substr(0, 3), "P2\n"); }},
      {{"--tiff-white-is-zero"}, "wz.tif",
       [](const Bytes& b) {
         TMemoryStream s(b);
         EXPECT_EQ(tiff::TDirectory(s, 0).GetTag(tiff::kPhotometric), 0u);
       }},
      {{"--tiff-motorola", "--tiff-compression", "packbits"}, "mm.tif",
       [](const Bytes& b) {
         TMemoryStream s(b);
         tiff::TDirectory d(s, 0);
         EXPECT_TRUE(d.Motorola());
         EXPECT_EQ(d.GetTag(tiff::kCompression), 32773u);
       }},
      {{"--tiff-cmyk"}, "cmyk.tif",
       [](const Bytes& b) {  // gray becomes true colour only when asked; gray stays gray
         TMemoryStream s(b);
         // Photometric 1 is BlackIsZero, so --tiff-cmyk leaves a gray picture gray, while
         // --tiff-white-is-zero above gives 0.
         EXPECT_EQ(tiff::TDirectory(s, 0).GetTag(tiff::kPhotometric), 1u);
       }},
      {{}, "map.tga", [](const Bytes& b) { EXPECT_EQ(b[2], 1); }},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"convert"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back(dir.File("in.bmp"));
    args.push_back(dir.File(c.out));
    const TRun r = Cli(args);
    ASSERT_EQ(r.status, 0) << c.out << ": " << r.err;
    c.check(FileBytes(dir.File(c.out)));
    // The TGA case is left out of the colour comparison because its palette is rebuilt, so only
    // its header is checked.
    if (LowerExtensionOf(c.out) == "tga") continue;  // 256 grays become an optimised palette
    TPixelGraphic back;
    back.LoadFromFile(dir.File(c.out));
    EXPECT_TRUE(SameColors(*g, back)) << c.out;
  }
  const TRun bad = Cli({"convert", "--tiff-compression", "lzw", dir.File("in.bmp"), dir.File("x.tif")});
  EXPECT_EQ(bad.status, 2);
  // The message quotes the rejected value and lists the accepted ones.
  EXPECT_NE(bad.err.find("--tiff-compression: expected none|packbits, got \"lzw\""), std::string::npos) << bad.err;
}

TEST(CliTiff, CmykOptionOnTrueColor) {
  vt::TempDir dir;
  auto g = Page(9, 4, 5);
  g->SaveToFile(dir.File("in.ppm"));
  const TRun r = Cli({"convert", "--tiff-cmyk", dir.File("in.ppm"), dir.File("out.tif")});
  ASSERT_EQ(r.status, 0) << r.err;
  const Bytes b = FileBytes(dir.File("out.tif"));
  TMemoryStream s(b);
  tiff::TDirectory d(s, 0);
  // Photometric 5 is Separated, and 4 samples per pixel are C, M, Y and K; SameColors then shows
  // the file reads back to the original RGB colours.
  EXPECT_EQ(d.GetTag(tiff::kPhotometric), 5u);
  EXPECT_EQ(d.GetTag(tiff::kSamplesPerPixel), 4u);
  TPixelGraphic back;
  back.LoadFromFile(dir.File("out.tif"));
  EXPECT_TRUE(SameColors(*g, back));
}

}  // namespace
