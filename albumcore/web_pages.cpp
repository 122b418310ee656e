/*
 * Renders one HTML gallery page as text: a fixed head, a body with optional page-number links, a
 * table of that page's thumbnail cells, and the footer. Cell builds each cell from the shared
 * settings and one TGalleryCell, linking the "tm_" thumbnail to the full picture.
 */
#include "albumcore/web_pages.h"

#include <cstdio>

#include "albumcore/web_names.h"

std::string HexColour(TRGB colour) {
  char text[8];
  // Bytes are taken low to high, so red (the low byte) prints first: 0x0000FF gives "FF0000". The
  // buffer holds six hex digits and the terminator.
  std::snprintf(text, sizeof text, "%02X%02X%02X", colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
  return text;
}

namespace {

std::string Cell(const TGallerySettings& s, const TGalleryCell& cell) {
  const std::string link = UrlEncode(cell.picture);
  std::string line = "<td align=\"center\"><a href=\"" + link + "\"><img border=\"1\" src=\"" + UrlEncode("tm_" + cell.picture);
  switch (s.captionOption) {
    // Option 1 shows the picture's name in the output folder, which may carry a "_2" suffix, not
    // the source file name.
    case 1: return line + "\"><BR>" + HtmlEscape(cell.picture) + "</td>";
    case 2: return line + "\"><BR>" + HtmlEscape(CaptionShown(cell.caption)) + "</td>";
    default: return line + "\"></td>";
  }
}

}  // namespace

std::string GalleryPage(const TGallerySettings& s, const std::vector<TGalleryCell>& cells, int page, int pages) {
  std::vector<std::string> lines = {
      "<html>",
      "<head>",
      "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">",
      "<meta name=\"GENERATOR\" content=\"Vistamo Internet ThumbVis\">",
      "<meta name=\"ProgId\" content=\"Vistamo Document\">",
      "<title>" + HtmlEscape(s.title) + "</title>",
      "</head>",
  };
  // The background image is used only when it is both enabled and named; otherwise the colour
  // applies.
  if (s.useBackgroundImage && !s.backgroundImage.empty())
    lines.push_back("<body background=\"" + UrlEncode(s.backgroundImage) + "\">");
  else
    lines.push_back("<body bgcolor=\"#" + HexColour(s.background) + "\">");
  lines.push_back("<div align=\"center\">");
  lines.push_back("<center>");
  lines.push_back("<font color=\"#" + HexColour(s.text) + "\">");
  const std::string base = PageBase(s.pageName);
  if (pages > 1) {
    std::string line = "<p>Page";
    // The current page is plain text and the others are links: page 2 of 3 gives "Page" followed
    // by a link 1, plain 2 and a link 3.
    for (int i = 1; i <= pages; ++i)
      line += i == page ? " " + std::to_string(i)
                        : " <a href=\"" + UrlEncode(PageFileName(base, i, pages)) + "\">" + std::to_string(i) + "</a>";
    lines.push_back(line + "</p>");
  }
  lines.push_back("<h1>" + HtmlEscape(s.header) + "</h1>");
  lines.push_back(std::string("<table border=\"") + (s.showFrames ? "3" : "0") +
                  "\" width=\"1\" height = \"1\" cellspacing=\"0\" cellpadding=\"12\">");
  const long long perPage = static_cast<long long>(s.cols) * s.rows;
  // Index of the page's first cell; perPage is long long, so the product is computed wide before
  // the cast.
  std::size_t k = static_cast<std::size_t>((page - 1) * perPage);
  for (int r = 0; r < s.rows; ++r) {
    lines.push_back("<tr>");
    // Stops at the end of the cells, so the last page's rows are short or empty (<tr></tr>) rather
    // than reading past the vector.
    for (int c = 0; c < s.cols && k < cells.size(); ++c) lines.push_back(Cell(s, cells[k++]));
    lines.push_back("</tr>");
  }
  lines.push_back("</table>");
  lines.push_back("<I>" + HtmlEscape(s.footer) + "</I>");
  for (const char* end : {"</font>", "</center>", "</div>", "</body>", "</html>"}) lines.push_back(end);
  std::string out;
  // Lines are joined by CR LF, and one more CR LF follows the last line.
  for (std::size_t i = 0; i < lines.size(); ++i) out += (i ? "\r\n" : "") + lines[i];
  return out + "\r\n";
}
