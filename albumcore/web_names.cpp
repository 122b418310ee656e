/*
 * Builds gallery names and escapes: HTML and URL escaping, page counts, page file names and
 * picture names. AssignPictureNames starts from PictureName and adds a numeric suffix until
 * neither the name nor its thumbnail name collides with an earlier entry or with a file the
 * caller's `taken` reports.
 */
#include "albumcore/web_names.h"

#include <set>

std::string HtmlEscape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string UrlEncode(const std::string& path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char ch : path) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
        c == '.' || c == '~' || c == '/') {
      out += ch;
    } else {
      // Any other byte becomes %HH in upper-case hex; "my pic#1.jpg" becomes "my%20pic%231.jpg".
      out += '%';
      // Each byte of a multibyte UTF-8 character is encoded separately, e.g. the byte 0xC3 becomes
      // %C3.
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

int GalleryPageCount(int entries, int cols, int rows) {
  // Multiplied as long long so large cols x rows cannot overflow int; a zero or negative grid
  // gives 1 page.
  const long long perPage = static_cast<long long>(cols) * rows;
  if (entries <= 0 || perPage <= 0) return 1;
  return static_cast<int>((entries + perPage - 1) / perPage);
}

std::string PageCountText(int pages) { return pages == 1 ? "1 page" : std::to_string(pages) + " pages"; }

bool ValidPageName(const std::string& pageName) {
  // ".." is refused anywhere in the name, and a name such as ".html" has an empty base, so both
  // fail.
  return !pageName.empty() && pageName.find('/') == std::string::npos && pageName.find("..") == std::string::npos &&
         pageName.find('\0') == std::string::npos && !PageBase(pageName).empty();
}

std::string PageBase(const std::string& pageName) { return pageName.substr(0, pageName.find('.')); }

std::string PageFileName(const std::string& base, int page, int pages) {
  // A single page has no number: 1 page gives "myphotos.html", and page 2 of 3 gives
  // "myphotos_2.html".
  return pages > 1 ? base + "_" + std::to_string(page) + ".html" : base + ".html";
}

std::string PictureName(const std::string& sourcePath) {
  const std::size_t slash = sourcePath.find_last_of('/');
  const std::string name = slash == std::string::npos ? sourcePath : sourcePath.substr(slash + 1);
  return name.substr(0, name.find('.')) + ".jpg";
}

std::vector<std::string> AssignPictureNames(const std::vector<std::string>& sources,
                                            const std::function<bool(const std::string& name)>& taken) {
  std::set<std::string> used;
  std::vector<std::string> names;
  for (const std::string& source : sources) {
    const std::string first = PictureName(source);
    // Strips the ".jpg" that PictureName always appends, leaving the part the suffix goes after.
    const std::string stem = first.substr(0, first.size() - 4);
    std::string name = first;
    // With "/a/x.png" then "/b/tm_x.png", the first takes x.jpg and reserves tm_x.jpg, so the
    // second becomes tm_x_2.jpg.
    for (int n = 2; used.count(name) || used.count("tm_" + name) || taken(name) || taken("tm_" + name); ++n)
      name = stem + "_" + std::to_string(n) + ".jpg";
    used.insert(name);
    // The thumbnail name is reserved together with the picture name, so no later full picture can
    // overwrite it.
    used.insert("tm_" + name);
    names.push_back(name);
  }
  return names;
}

std::string CaptionShown(const std::string& caption) {
  // "C:\pics\sea" shows as "sea"; a caption with neither character is shown whole.
  const std::size_t cut = caption.find_last_of("\\:");
  return cut == std::string::npos ? caption : caption.substr(cut + 1);
}
