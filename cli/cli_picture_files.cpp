/*
 * Expands the arguments of `thumbs` and `sheet`: a folder becomes its picture files, matched by
 * IsCliPictureName, and any other argument, even a missing path, passes on unchanged.
 */
#include "cli_picture_files.h"

#include <algorithm>
#include <filesystem>

#include "cli_report.h"
#include "file_format.h"

bool IsCliPictureName(const std::string& name) {
  static const char* const kTypes[] = {"jpg", "jpeg", "gif", "bmp", "ico", "wmf", "pcx", "png", "tga", "tif", "tiff",
                                       "webp", "avif", "heic", "heif", "jxl", "svg", "svgz"};
  const std::string ext = LowerExtensionOf(name);
  return std::any_of(std::begin(kTypes), std::end(kTypes), [&](const char* t) { return ext == t; });
}

std::vector<std::string> CliPictureFiles(const std::vector<std::string>& arguments) {
  namespace fs = std::filesystem;
  std::vector<std::string> files;
  for (const std::string& a : arguments) {
    std::error_code ec;
    // With an error code is_directory returns false instead of throwing, so a missing path is kept
    // as a file name.
    if (!fs::is_directory(a, ec)) {
      files.push_back(a);
      continue;
    }
    std::vector<std::string> found;
    // The loop stops at the first error and the error is raised after it, so a folder that fails
    // midway gives no partial list.
    for (fs::directory_iterator it(a, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      if (name.empty() || name[0] == '.' || !IsCliPictureName(name)) continue;
      std::error_code kindError;
      // A failure to tell the entry's kind only skips that entry.
      if (it->is_regular_file(kindError)) found.push_back(it->path().string());
    }
    if (ec) throw TCliFileError(a, "Cannot read the folder. " + ec.message());
    std::sort(found.begin(), found.end());
    files.insert(files.end(), found.begin(), found.end());
  }
  return files;
}
