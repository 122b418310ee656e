/*
 * Works out where `convert` writes each input and in which format. SplitCliName takes a format
 * prefix off OUT, CliOutputNamesEachInput tells whether OUT yields a distinct name per input, and
 * CliOutputName expands the %-codes for one input with the helpers below.
 */
#include "cli_output_names.h"

#include "cli_options.h"
#include "file_format.h"

namespace {

std::string Lower(std::string s) {
  // Only ASCII A-Z are lowered, without locale; other bytes, UTF-8 included, pass through
  // unchanged.
  for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return s;
}

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  // A bare "a.jpg" gives "." for %d, and "/a.jpg" gives "/" rather than an empty folder.
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string StemOf(const std::string& path) {
  if (path == "-") return "stdin";
  const auto slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const auto dot = name.rfind('.');
  // The dot must not be first, so ".profile" stays whole, while "dir/a.b.jpg" gives "a.b".
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

}  // namespace

TCliName SplitCliName(const std::string& text, bool (*isFormat)(const std::string& ext)) {
  const auto colon = text.find(':');
  // The prefix must be non-empty and end before the first slash (npos counts as after):
  // "ppm:out.dat" tests "ppm", "pics/a:b.png" stays whole.
  if (colon != std::string::npos && colon > 0 && text.find('/') > colon) {
    const std::string ext = Lower(text.substr(0, colon));
    if (isFormat(ext)) return {ext, text.substr(colon + 1)};
  }
  return {"", text};
}

bool CliOutputNamesEachInput(const TCliName& out, bool isFolder) {
  return isFolder || out.path.find("%n") != std::string::npos || out.path.find("%i") != std::string::npos;
}

TCliOutputName CliOutputName(const TCliName& out, bool isFolder, const std::string& format,
                             const std::string& inputPath, const std::string& inputExt, int number) {
  std::string pattern = out.path;
  if (isFolder) {
    if (pattern.empty() || pattern.back() != '/') pattern += '/';
    pattern += "%n.%e";
  }
  TCliOutputName result;
  result.ext = !format.empty() ? format : out.prefix;
  // Example: with no --format and no prefix, "out/%n.png" has no %e, so the extension is read from
  // the expanded name at the end, while "out/%n.%e" takes the input's.
  const bool extFromPattern = result.ext.empty() && pattern.find("%e") == std::string::npos;
  if (result.ext.empty() && !extFromPattern) result.ext = inputExt;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%') {
      result.path += pattern[i];
      continue;
    }
    // A lone '%' at the end reads as code '\0' and falls into the error below.
    const char code = i + 1 < pattern.size() ? pattern[++i] : '\0';
    switch (code) {
      case 'n': result.path += StemOf(inputPath); break;
      case 'e': result.path += result.ext; break;
      case 'i': result.path += std::to_string(number); break;
      case 'd': result.path += FolderOf(inputPath); break;
      case '%': result.path += '%'; break;
      default:
        throw TCliUsageError("--output: unknown %-code in \"" + out.path + "\" (%n name, %e extension, " +
                             "%i number, %d folder, %% percent sign)");
    }
  }
  if (extFromPattern && result.path != "-") result.ext = LowerExtensionOf(result.path);
  return result;
}
