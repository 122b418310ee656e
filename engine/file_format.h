// Format registry: one reader or writer instance per format, found by content
// or by extension, and the colour-resolution negotiation on save.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pg_types.h"

class TStream;
class TPixelGraphic;

enum TWriteResolution : std::uint8_t {
  wrBlackWhite,
  wr2Colors,
  wr16Grays,
  wr16SysColors,
  wr16Colors,
  wr256Grays,
  wr256Colors,
  wrTrueColor
};
using TWriteResolutions = std::uint8_t;  // bit set over TWriteResolution
constexpr TWriteResolutions WrSet(std::initializer_list<TWriteResolution> values) {
  TWriteResolutions s = 0;
  for (auto v : values) s = static_cast<TWriteResolutions>(s | (1u << v));
  return s;
}
constexpr TWriteResolutions kAllWriteResolutions = 0xFF;
constexpr bool WrContains(TWriteResolutions set, TWriteResolution r) { return (set >> r) & 1u; }
// Engine message naming a write resolution ("black and white", ...).
std::string WriteResolutionText(TWriteResolution r);

class TFileFormatReaderWriter {
 public:
  virtual ~TFileFormatReaderWriter() = default;
  bool InFilter = true;
  std::string Extension;    // lower case, without the dot
  std::string Description;  // display name
  // Class name, used in some messages ("TBMPFileFormatWriter").
  virtual std::string ClassName() const = 0;
};

struct TFileInfo {
  int ImageCount = 0;
  int BitsPerPixel = 0;
  std::string ColorsText;
  int Height = 0;
  int Width = 0;
  std::string ExtraText;
  std::string SubformatText;
};

class TFileFormatReader : public TFileFormatReaderWriter {
 public:
  static constexpr int kHeaderSize = 17;
  bool DetectsContent = false;
  // header: the first 17 bytes of the data; `valid` of them are real.
  virtual bool IsFormat(const std::uint8_t* header, int valid) const { return false; }
  // Reads image `index` from the stream's position into `graphic`, which is
  // empty and inside BeginUpdate.
  virtual void Read(TStream& stream, TPixelGraphic& graphic, int index) {}
  // Reads only headers.
  virtual void GetInfo(TStream& stream, int index, TFileInfo& info) { info = TFileInfo{}; info.ImageCount = 1; }
};

class TFileFormatWriter : public TFileFormatReaderWriter {
 public:
  bool MultiImage = false;
  TWriteResolutions CanWriteResolutions = 0;
  virtual void Write(TStream& stream, TPixelGraphic& graphic) {}
  virtual void BeginFile(TStream& stream) {}
  virtual void WriteImage(TStream& stream, TPixelGraphic& graphic) {}
  virtual void EndFile(TStream& stream) {}
};

// The two engine-wide lists. Registration happens once, when the engine
// starts (EngineStartup, called lazily by every lookup); they are sorted by
// extension after registration and only read afterwards, so lookups are safe
// from several threads.
const std::vector<std::unique_ptr<TFileFormatReader>>& FileFormatReaders();
const std::vector<std::unique_ptr<TFileFormatWriter>>& FileFormatWriters();
void EngineStartup();
// Both lists are in ascending order of the lower-cased extension (equal
// extensions keep registration order) once EngineStartup has run; these only
// make sure it has.
void SortReaders();
void SortWriters();

// The registration table (format_table.cpp): appends one instance of every
// reader and writer, in the order the engine lists its formats.
void RegisterFileFormats(std::vector<std::unique_ptr<TFileFormatReader>>& readers,
                         std::vector<std::unique_ptr<TFileFormatWriter>>& writers);
// Sorts a list by extension, case-insensitively, stable; untouched when already in order.
void SortByExtension(std::vector<std::unique_ptr<TFileFormatReader>>& list);
void SortByExtension(std::vector<std::unique_ptr<TFileFormatWriter>>& list);

// The engine's own BMP writer, outside the lists: SaveToStream and WriteData.
TFileFormatWriter& BMPStreamWriter();

// Never raise: none / false on any failure.
TFileFormatReader* FindReader(TStream& stream, const std::string& ext);
bool GetFileInfo(TStream& stream, const std::string& ext, int index, TFileInfo& info, std::string& formatName);
bool GetFileInfoByName(const std::string& fileName, int index, TFileInfo& info, std::string& formatName);

TFileFormatWriter* FindWriter(const std::string& ext);

// ---- save negotiation
// The write resolution that names the image's current colour resolution and
// palette (call IdentifyPalette first).
TWriteResolution CurrentWriteResolution(const TPixelGraphic& graphic);
// The first entry of the preference row of `current` that `can` contains;
// false when the writer accepts none.
bool PreferredWriteResolution(TWriteResolution current, TWriteResolutions can, TWriteResolution& target);
// Saves through the writer registered for `ext` (lower case, no dot),
// converting a copy when the writer cannot store the current resolution and
// the image's SaveColorResWarningAction allows it.
void SaveByExtension(TPixelGraphic& graphic, TStream& stream, const std::string& ext);
// The negotiation and write with a given writer (SaveByExtension after the lookup).
void SaveWithWriter(TPixelGraphic& graphic, TStream& stream, TFileFormatWriter& writer);
// Extension of a file name in lower case without the dot ("" when none).
std::string LowerExtensionOf(const std::string& fileName);

// Filter strings for the open and save dialogs ("Image files|*.bmp; ...").
std::string OpenFilterString();
std::string SaveFilterString();
