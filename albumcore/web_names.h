// Names and inserted texts of a web gallery: page file names, picture names
// that never collide with each other or with a source picture, and the
// escaping every inserted text and link goes through.
#pragma once

#include <functional>
#include <string>
#include <vector>

// Text safe inside an HTML element or a double-quoted attribute.
std::string HtmlEscape(const std::string& text);
// A relative link to a file name or path: every byte outside the unreserved
// set and "/" is percent-encoded (a space, "#" or "%" still links).
std::string UrlEncode(const std::string& path);

// Pages of `entries` cells at cols x rows a page (at least 1).
int GalleryPageCount(int entries, int cols, int rows);
// "1 page" or "N pages".
std::string PageCountText(int pages);
// A page name the gallery may write: a file name of the output folder, so
// no "/" and no "..", and a base before its first "." that is not empty.
bool ValidPageName(const std::string& pageName);
inline constexpr char kBadPageNameMessage[] =
    "The page name must be a file name without a folder, like myphotos.html";
// The page name up to its first "." ("myphotos.html" -> "myphotos").
std::string PageBase(const std::string& pageName);
// base + ".html" for a single page, base + "_" + p + ".html" otherwise.
std::string PageFileName(const std::string& base, int page, int pages);

// A picture's name: its file name without folder, cut before its first ".",
// + ".jpg" ("/p/sea.side.png" -> "sea.jpg").
std::string PictureName(const std::string& sourcePath);

// Picture names for the entries in order: PictureName, made unique by "_2",
// "_3" ... before ".jpg" when an earlier entry has it, or when `taken`
// says a name (or its "tm_" thumbnail name) belongs to a file that must not
// be replaced (a source picture in the output folder).
std::vector<std::string> AssignPictureNames(const std::vector<std::string>& sources,
                                            const std::function<bool(const std::string& name)>& taken);

// The caption the "Caption" option shows: everything up to its last "\" or
// ":" removed (captions once held paths).
std::string CaptionShown(const std::string& caption);
