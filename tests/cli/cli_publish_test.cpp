// vistamo-cli publish writes the gallery the publishing wizard writes (the
// library both call), file by file; an album's entries come first.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "albumcore/album_file.h"
#include "albumcore/web_publish.h"
#include "support/cli_run.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

// Maps each regular file's name to its bytes, skipping subfolders; the map is sorted by name, so
// comparisons don't depend on directory order.
std::map<std::string, std::string> Folder(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (!e.is_regular_file()) continue;
    TFileStream s(e.path().string(), TFileMode::OpenRead);
    // The buffer is sized from the stream first, so ReadBuffer fills it in one call.
    std::string bytes(std::size_t(s.Size()), '\0');
    s.ReadBuffer(bytes.data(), s.Size());
    files[e.path().filename().string()] = bytes;
  }
  return files;
}

}  // namespace

TEST(CliPublish, SameGalleryAsTheWizard) {
  vt::TempDir dir;
  vt::WritePicture(dir.File("wide.png"), 900, 300);
  vt::WritePicture(dir.File("photo.jpg"), 120, 90);
  vt::WritePicture(dir.File("photo.bmp"), 60, 80);
  vt::WritePicture(dir.File("my pic.tga"), 50, 50);
  TAlbum album;
  // The album holds the first two entries; the CLI gets the other two as plain files after
  // --album, matching the wizard's order.
  album.entries = {{dir.File("wide.png"), "Wide <one>", 1}, {dir.File("photo.jpg"), "A photo", 0}};
  SaveAlbumFile(dir.File("trip.alb"), album);

  TGallerySettings s;
  // The comma operator chains the assignments, so each line sets several fields.
  s.cols = 2, s.rows = 1, s.thumbSize = 64, s.maxSize = 400, s.quality = 70, s.sharpenAmount = 50;
  s.progressive = false, s.captionOption = 2, s.showFrames = true;
  s.title = "T & t", s.header = "Head", s.footer = "Foot", s.pageName = "index.htm";
  const std::vector<TPublishEntry> entries = {{dir.File("wide.png"), "Wide <one>", 1},
                                              {dir.File("photo.jpg"), "A photo", 0},
                                              {dir.File("photo.bmp"), "", 0},
                                              {dir.File("my pic.tga"), "", 0}};
  const TPublishReport wizard = PublishGallery(entries, s, dir.File("wizard"));
  ASSERT_TRUE(wizard.errors.empty());

  // Each option mirrors one field above; for example, "--captions caption" stands for
  // captionOption 2 and --no-progressive for progressive false.
  const vt::TCliRun r = vt::RunCli({"publish", "--album", dir.File("trip.alb"), dir.File("photo.bmp"),
                                    dir.File("my pic.tga"), "-o", dir.File("cli"), "--cols", "2", "--rows", "1",
                                    "--thumb", "64", "--max", "400", "--quality", "70", "--sharpen", "50",
                                    "--no-progressive", "--captions", "caption", "--frames", "--title", "T & t",
                                    "--header", "Head", "--footer", "Foot", "--page-name", "index.htm", "-q"});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto expected = Folder(dir.File("wizard")), written = Folder(dir.File("cli"));
  // With 2 columns and 1 row each page holds 2 pictures, so 4 entries make 2 pages.
  ASSERT_EQ(written.size(), 10u);  // 4 pictures, 4 thumbnails, 2 pages
  // The size check already rules out extra files, so every file the wizard wrote must also exist
  // here with the same bytes.
  for (const auto& [name, bytes] : expected) {
    ASSERT_TRUE(written.count(name)) << name;
    EXPECT_TRUE(written.at(name) == bytes) << name << " differs";
  }
  // The caption "<one>" must appear HTML-escaped on the first page.
  EXPECT_NE(written.at("index_1.html").find("&lt;one&gt;"), std::string::npos);
  // The space in "my pic" must be encoded as %20, and the .tga picture is published as .jpg.
  EXPECT_NE(written.at("index_2.html").find("href=\"my%20pic.jpg\""), std::string::npos);
  // Folder on the temporary directory itself reads the source photo.jpg, which the gallery must
  // copy unchanged.
  EXPECT_EQ(written.at("photo.jpg"), Folder(dir.Path().string()).at("photo.jpg"));  // copied as it is
}

TEST(CliPublish, FailuresAndUsage) {
  vt::TempDir dir;
  vt::WritePicture(dir.File("a.png"), 40, 30);
  vt::WriteText(dir.File("bad.png"), "no picture");
  // A picture that can't be loaded fails the run with status 1, but the next picture and the page
  // are still written.
  vt::TCliRun r = vt::RunCli({"publish", dir.File("bad.png"), dir.File("a.png"), "-o", dir.File("out"), "-q"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Can't load graphic file " + dir.File("bad.png")), std::string::npos) << r.err;
  EXPECT_TRUE(fs::exists(dir.File("out/a.jpg")));
  EXPECT_TRUE(fs::exists(dir.File("out/myphotos.html")));

  const std::vector<std::vector<std::string>> usage = {
      {"publish", dir.File("a.png")},                                          // no -o
      {"publish", "-o", dir.File("out")},                                      // nothing to publish
      {"publish", dir.File("a.png"), "-o", dir.File("out"), "--max", "20"},    // below 40
      {"publish", dir.File("a.png"), "-o", dir.File("out"), "--captions", "x"},
      {"publish", dir.File("a.png"), "-o", dir.File("out"), "--page-name", "sub/x.html"},
  };
  for (const auto& args : usage) EXPECT_EQ(vt::RunCli(args).status, 2) << args.back();

  // "file" is a regular file, so the folder "file/sub" can't be created under it.
  vt::WriteText(dir.File("file"), "");
  r = vt::RunCli({"publish", dir.File("a.png"), "-o", dir.File("file/sub"), "-q"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Cannot create"), std::string::npos) << r.err;
}
