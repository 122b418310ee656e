// The format registry: the two lists, lookups by content and extension, file
// information and the dialogs' filter strings.
#include "file_format.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "format_options.h"
#include "pg_stream.h"
#include "pixel_graphic.h"

namespace {

std::string Lower(std::string s) {
  // The cast to unsigned char keeps tolower defined for bytes above 127.
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string Upper(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Only one leading dot is removed: ".BMP" becomes "BMP" and "" stays "".
std::string DropDot(const std::string& ext) { return !ext.empty() && ext[0] == '.' ? ext.substr(1) : ext; }

template <class T>
void SortList(std::vector<std::unique_ptr<T>>& list) {
  auto less = [](const std::unique_ptr<T>& a, const std::unique_ptr<T>& b) {
    return Lower(a->Extension) < Lower(b->Extension);
  };
  // A list already in order is left untouched. The stable sort keeps registration order among
  // equal extensions.
  if (!std::is_sorted(list.begin(), list.end(), less)) std::stable_sort(list.begin(), list.end(), less);
}

struct TRegistry {
  std::vector<std::unique_ptr<TFileFormatReader>> readers;
  std::vector<std::unique_ptr<TFileFormatWriter>> writers;
  // The lists are sorted right after registration, so every accessor sees them in order.
  TRegistry() {
    RegisterFileFormats(readers, writers);
    SortList(readers);
    SortList(writers);
  }
};

// Built once, on first use, by whichever thread gets there first; read-only
// afterwards.
const TRegistry& Registry() {
  // A function-local static is initialised exactly once, even when several threads call it at the
  // same time.
  static const TRegistry registry;
  return registry;
}

}  // namespace

void SortByExtension(std::vector<std::unique_ptr<TFileFormatReader>>& list) { SortList(list); }
void SortByExtension(std::vector<std::unique_ptr<TFileFormatWriter>>& list) { SortList(list); }

const std::vector<std::unique_ptr<TFileFormatReader>>& FileFormatReaders() { return Registry().readers; }
const std::vector<std::unique_ptr<TFileFormatWriter>>& FileFormatWriters() { return Registry().writers; }
// These three calls only force the registry to be built.
void EngineStartup() { Registry(); }
void SortReaders() { Registry(); }
void SortWriters() { Registry(); }

// The message number is 8 plus the enum position, so wrBlackWhite gives 8 and wrTrueColor gives
// 15.
std::string WriteResolutionText(TWriteResolution r) { return EngineMessage(8 + static_cast<int>(r)); }

std::string LowerExtensionOf(const std::string& fileName) {
  // Only '/' separates directories. A dot in a directory name is ignored: "a.d/file" gives "" and
  // "x.TIFF" gives "tiff".
  const auto slash = fileName.find_last_of('/');
  const std::string base = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
  const auto dot = base.find_last_of('.');
  return dot == std::string::npos ? std::string() : Lower(base.substr(dot + 1));
}

TFileFormatReader* FindReader(TStream& stream, const std::string& extIn) {
  try {
    const std::string ext = DropDot(extIn);
    std::uint8_t header[TFileFormatReader::kHeaderSize];
    std::memset(header, 0, sizeof header);
    const std::int64_t pos = stream.Position();
    std::int64_t valid = 0;
    // Read may return fewer bytes than asked, so the loop continues until the header is full or
    // the stream ends. Bytes past `valid` stay zero.
    while (valid < TFileFormatReader::kHeaderSize) {
      const std::int64_t got = stream.Read(header + valid, TFileFormatReader::kHeaderSize - valid);
      if (got <= 0) break;
      valid += got;
    }
    // The position is restored so the chosen reader starts where the caller left the stream.
    stream.SetPosition(pos);
    SortReaders();
    // Content-detecting readers are tried first, in extension order, and the first that recognises
    // the header wins. The extension fallback considers only readers that do not detect content.
    for (const auto& r : FileFormatReaders())
      if (r->DetectsContent && r->IsFormat(header, static_cast<int>(valid))) return r.get();
    if (!ext.empty()) {
      const std::string lower = Lower(ext);
      for (const auto& r : FileFormatReaders())
        if (!r->DetectsContent && Lower(r->Extension) == lower) return r.get();
    }
  } catch (...) {
  }
  // Any exception while reading, seeking or testing ends in nullptr.
  return nullptr;
}

TFileFormatWriter* FindWriter(const std::string& extIn) {
  // ".PNG", "png" and "PNG" all select the same writer.
  const std::string ext = Lower(DropDot(extIn));
  SortWriters();
  for (const auto& w : FileFormatWriters())
    if (Lower(w->Extension) == ext) return w.get();
  return nullptr;
}

bool GetFileInfo(TStream& stream, const std::string& ext, int index, TFileInfo& info, std::string& formatName) {
  const TFormatOptionsScope options(ActiveFormatOptions());
  // The outputs are cleared first, so an early failure returns them empty.
  info = TFileInfo{};
  formatName.clear();
  try {
    TFileFormatReader* reader = FindReader(stream, ext);
    if (!reader) return false;
    formatName = reader->Description;
    const std::int64_t pos = stream.Position();
    try {
      reader->GetInfo(stream, index, info);
    } catch (...) {
      // The stream is put back on failure as well as on success.
      stream.SetPosition(pos);
      throw;
    }
    stream.SetPosition(pos);
    return true;
  } catch (...) {
    return false;
  }
}

bool GetFileInfoByName(const std::string& fileName, int index, TFileInfo& info, std::string& formatName) {
  info = TFileInfo{};
  formatName.clear();
  try {
    const auto slash = fileName.find_last_of('/');
    const std::string base = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
    // A name ending in '/' has no file part and fails before anything is opened.
    if (base.empty()) return false;
    // A failure to open lands in the outer catch and gives false.
    TFileStream stream(fileName, TFileMode::OpenRead);
    return GetFileInfo(stream, LowerExtensionOf(fileName), index, info, formatName);
  } catch (...) {
    return false;
  }
}

// With readers bmp and png in the filter, the result is "<msg 25>|*.bmp; *.png|BMP - …|*.bmp|PNG -
// …|*.png|<msg 26>|*.*". With none, only the all-files entry remains.
std::string OpenFilterString() {
  SortReaders();
  std::string patterns, entries;
  for (const auto& r : FileFormatReaders()) {
    if (!r->InFilter) continue;
    if (!patterns.empty()) patterns += "; ";
    patterns += "*." + Lower(r->Extension);
    entries += Upper(r->Extension) + " - " + r->Description + "|*." + r->Extension + "|";
  }
  std::string filter;
  if (!patterns.empty()) filter = EngineMessage(25) + "|" + patterns + "|" + entries;
  return filter + EngineMessage(26) + "|*.*";
}

// Each entry ends with '|', and there is no all-files entry.
std::string SaveFilterString() {
  SortWriters();
  std::string filter;
  for (const auto& w : FileFormatWriters())
    if (w->InFilter) filter += Upper(w->Extension) + " - " + w->Description + "|*." + w->Extension + "|";
  return filter;
}
