// Web gallery names and pages: escaping, links, page names, picture names
// that never collide, and the page text line by line.
#include <gtest/gtest.h>

#include <sstream>

#include "albumcore/web_names.h"
#include "albumcore/web_pages.h"

namespace {

// Splits the text at CR LF; start reaches the text's end only when the last line also ends in CR
// LF, so text left after it fails the check.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  EXPECT_EQ(start, text.size()) << "every line ends in CR LF";
  return lines;
}

}  // namespace

// Apostrophes become &#39; and characters outside ASCII pass through HtmlEscape unchanged.
TEST(WebNames, EscapingAndLinks) {
  const std::pair<std::string, std::string> html[] = {
      {"<script>alert('x')</script>", "&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;"},
      {"Tom & \"Jerry\"", "Tom &amp; &quot;Jerry&quot;"},
      {"plain é", "plain é"},
  };
  for (const auto& [in, out] : html) EXPECT_EQ(HtmlEscape(in), out);
  // UrlEncode keeps slashes, underscores, hyphens and tildes, and writes each UTF-8 byte of a
  // character outside ASCII as its own escape.
  const std::pair<std::string, std::string> urls[] = {
      {"my photo.jpg", "my%20photo.jpg"}, {"a#1.jpg", "a%231.jpg"},    {"100%.jpg", "100%25.jpg"},
      {"é.jpg", "%C3%A9.jpg"},            {"dir/x_y-z~.jpg", "dir/x_y-z~.jpg"}, {"a\"b<.jpg", "a%22b%3C.jpg"},
  };
  for (const auto& [in, out] : urls) EXPECT_EQ(UrlEncode(in), out);
}

TEST(WebNames, PagesAndPictureNames) {
  // Six cells fit a page here, so 7 entries need 2 pages, 6 need 1, and even 0 entries give 1
  // page.
  EXPECT_EQ(GalleryPageCount(7, 3, 2), 2);
  EXPECT_EQ(GalleryPageCount(6, 3, 2), 1);
  EXPECT_EQ(GalleryPageCount(0, 3, 2), 1);
  EXPECT_EQ(PageCountText(1), "1 page");
  EXPECT_EQ(PageCountText(2), "2 pages");
  // With one page the base name is kept as it is; with several, every page gets a number, the
  // first one included.
  EXPECT_EQ(PageFileName(PageBase("myphotos.html"), 1, 1), "myphotos.html");
  EXPECT_EQ(PageFileName(PageBase("myphotos.html"), 2, 2), "myphotos_2.html");
  EXPECT_EQ(PageFileName(PageBase("album"), 1, 3), "album_1.html");
  // The name is cut at its first dot and given ".jpg", so "sea.side.png" becomes "sea.jpg".
  EXPECT_EQ(PictureName("/p/sea.side.png"), "sea.jpg");
  EXPECT_EQ(PictureName("/p/noext"), "noext.jpg");
  // Only the text after the last backslash or colon is shown, including a leading blank.
  EXPECT_EQ(CaptionShown("C:\\pics\\beach"), "beach");
  EXPECT_EQ(CaptionShown("Note: sea"), " sea");

  struct Case {
    const char* what;
    std::vector<std::string> sources;
    std::vector<std::string> taken;
    std::vector<std::string> expected;
  };
  // Each case expects names that are neither taken nor made for an earlier picture. In the
  // thumbnail case a.jpg is refused because its thumbnail name tm_a.jpg is taken.
  const Case cases[] = {
      {"distinct", {"/p/a.png", "/p/b.jpg"}, {}, {"a.jpg", "b.jpg"}},
      {"differ after the first dot", {"/p/a.bmp", "/p/a.png", "/q/a.jpg"}, {}, {"a.jpg", "a_2.jpg", "a_3.jpg"}},
      {"a source already holds the name", {"/out/a.jpg", "/p/b.png"}, {"a.jpg"}, {"a_2.jpg", "b.jpg"}},
      {"a source holds the thumbnail name", {"/p/a.png", "/out/tm_a.jpg"}, {"tm_a.jpg"}, {"a_2.jpg", "tm_a_3.jpg"}},
      {"the made name of a later one is taken by an earlier", {"/p/a_2.png", "/p/a.png", "/p/a.gif"}, {},
       {"a_2.jpg", "a.jpg", "a_3.jpg"}},
  };
  for (const Case& c : cases) {
    // Stands for the files already present where the gallery is written.
    const auto taken = [&](const std::string& n) {
      return std::find(c.taken.begin(), c.taken.end(), n) != c.taken.end();
    };
    EXPECT_EQ(AssignPictureNames(c.sources, taken), c.expected) << c.what;
  }
}

TEST(WebPages, TwoPagesLineByLine) {
  TGallerySettings s;
  s.cols = 3, s.rows = 2, s.captionOption = 1;
  s.title = "Trip <1>", s.header = "Summer & sea", s.footer = "© me";
  // HexColour writes the low byte first, so 0x800000 appears as #000080.
  s.text = 0x800000;  // navy (red in the low byte)
  std::vector<TGalleryCell> cells;
  for (int i = 1; i <= 7; ++i) cells.push_back({"p" + std::to_string(i) + ".jpg", ""});
  // A space and a '#' show that links are URL-encoded while the caption text is not.
  cells[6].picture = "my #7.jpg";
  const std::vector<std::string> page1 = Lines(GalleryPage(s, cells, 1, 2));
  const std::vector<std::string> expectedHead = {
      "<html>",
      "<head>",
      "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">",
      "<meta name=\"GENERATOR\" content=\"Vistamo Internet ThumbVis\">",
      "<meta name=\"ProgId\" content=\"Vistamo Document\">",
      "<title>Trip &lt;1&gt;</title>",
      "</head>",
      "<body bgcolor=\"#FFFFFF\">",
      "<div align=\"center\">",
      "<center>",
      "<font color=\"#000080\">",
  };
  // Asserted so that the slice below cannot run past the end.
  ASSERT_GE(page1.size(), expectedHead.size());
  // The eleven head lines that both pages share; the title comes out HTML-escaped.
  EXPECT_EQ(std::vector<std::string>(page1.begin(), page1.begin() + 11), expectedHead);
  const std::vector<std::string> rest1 = {
      "<p>Page 1 <a href=\"myphotos_2.html\">2</a></p>",
      "<h1>Summer &amp; sea</h1>",
      "<table border=\"0\" width=\"1\" height = \"1\" cellspacing=\"0\" cellpadding=\"12\">",
      "<tr>",
      "<td align=\"center\"><a href=\"p1.jpg\"><img border=\"1\" src=\"tm_p1.jpg\"><BR>p1.jpg</td>",
      "<td align=\"center\"><a href=\"p2.jpg\"><img border=\"1\" src=\"tm_p2.jpg\"><BR>p2.jpg</td>",
      "<td align=\"center\"><a href=\"p3.jpg\"><img border=\"1\" src=\"tm_p3.jpg\"><BR>p3.jpg</td>",
      "</tr>",
      "<tr>",
      "<td align=\"center\"><a href=\"p4.jpg\"><img border=\"1\" src=\"tm_p4.jpg\"><BR>p4.jpg</td>",
      "<td align=\"center\"><a href=\"p5.jpg\"><img border=\"1\" src=\"tm_p5.jpg\"><BR>p5.jpg</td>",
      "<td align=\"center\"><a href=\"p6.jpg\"><img border=\"1\" src=\"tm_p6.jpg\"><BR>p6.jpg</td>",
      "</tr>",
      "</table>",
      "<I>© me</I>",
      "</font>", "</center>", "</div>", "</body>", "</html>",
  };
  // The current page number is plain text and the other pages are links. The header is escaped,
  // and the footer appears in italics.
  EXPECT_EQ(std::vector<std::string>(page1.begin() + 11, page1.end()), rest1);

  const std::vector<std::string> page2 = Lines(GalleryPage(s, cells, 2, 2));
  const std::vector<std::string> middle2 = {
      "<p>Page <a href=\"myphotos_1.html\">1</a> 2</p>",
      "<h1>Summer &amp; sea</h1>",
      "<table border=\"0\" width=\"1\" height = \"1\" cellspacing=\"0\" cellpadding=\"12\">",
      "<tr>",
      "<td align=\"center\"><a href=\"my%20%237.jpg\"><img border=\"1\" src=\"tm_my%20%237.jpg\"><BR>my #7.jpg</td>",
      "</tr>",
      "<tr>",
      "</tr>",
      "</table>",
  };
  // Page 2 holds only the seventh picture, but with rows = 2 the second row is still written,
  // empty.
  EXPECT_EQ(std::vector<std::string>(page2.begin() + 11, page2.begin() + 20), middle2);
}

TEST(WebPages, OnePageCaptionsFramesAndBackground) {
  TGallerySettings s;
  // Frames shown give the table a border of 3 instead of 0.
  s.cols = 3, s.rows = 2, s.showFrames = true;
  s.useBackgroundImage = true, s.backgroundImage = "/home/u/Backgrounds/paper 1.jpg";
  const std::vector<TGalleryCell> cells = {{"a.jpg", "C:\\x\\<b>Sea</b>"}, {"b.jpg", "Sky"}};
  struct Case {
    int option;
    std::string cell;
  };
  // Option 0 shows no caption, 1 the file name, and 2 the caption after its last backslash,
  // HTML-escaped.
  const Case cases[] = {
      {0, "<td align=\"center\"><a href=\"a.jpg\"><img border=\"1\" src=\"tm_a.jpg\"></td>"},
      {1, "<td align=\"center\"><a href=\"a.jpg\"><img border=\"1\" src=\"tm_a.jpg\"><BR>a.jpg</td>"},
      {2, "<td align=\"center\"><a href=\"a.jpg\"><img border=\"1\" src=\"tm_a.jpg\"><BR>&lt;b&gt;Sea&lt;/b&gt;</td>"},
  };
  for (const Case& c : cases) {
    s.captionOption = c.option;
    const std::vector<std::string> lines = Lines(GalleryPage(s, cells, 1, 1));
    // With a single page the page line is left out.
    ASSERT_EQ(lines.size(), 26u);  // no page line; 2 rows: one with 2 cells, one empty
    // The background path is URL-encoded like a picture link, so its space becomes %20.
    EXPECT_EQ(lines[7], "<body background=\"/home/u/Backgrounds/paper%201.jpg\">");
    // An empty header still gives an h1 line.
    EXPECT_EQ(lines[11], "<h1></h1>");
    EXPECT_EQ(lines[12], "<table border=\"3\" width=\"1\" height = \"1\" cellspacing=\"0\" cellpadding=\"12\">");
    EXPECT_EQ(lines[14], c.cell);
  }
  EXPECT_EQ(HexColour(0xFFFFFF), "FFFFFF");
  EXPECT_EQ(HexColour(0x123456), "563412");
}
