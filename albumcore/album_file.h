// The album file (*.alb): a 67-byte header of fixed-width text fields, a
// 1000-byte version block and the entries, one after another to the end of
// the file. Text is UTF-8; a file that is not valid UTF-8 is read as
// Windows-1252, the code page older albums were written in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/pg_types.h"

struct TAlbumEntry {
  std::string file;     // full path
  std::string caption;  // free text, one line
  int rotation = 0;     // quarter turns clockwise, 0..3
  bool operator==(const TAlbumEntry&) const = default;
};

struct TAlbumFont {
  std::string name = "Arial";
  int size = 8;         // points
  std::int32_t colour = 0;  // TRGB as a signed value
  bool bold = false;
  bool italic = false;
  bool operator==(const TAlbumFont&) const = default;
};

struct TAlbum {
  // The Frame Setup fields at the time of saving, as text (as the fields hold them).
  std::string rows = "3";
  std::string cols = "2";
  std::string border = "100";
  bool printFrames = false;
  int captionOption = 0;  // 0 none, 1 file name, 2 caption
  TAlbumFont font;
  std::vector<TAlbumEntry> entries;
  bool operator==(const TAlbum&) const = default;
};

constexpr std::size_t kAlbumHeaderSize = 67;
constexpr std::size_t kAlbumVersionSize = 1000;

// The bytes of an album file. A font name is cut to 40 bytes (at a character
// boundary) and a size held to 0..99, so no field shifts the ones after it;
// tabs and line breaks in a caption become spaces. A file name holding a tab
// or line break cannot be stored: raises std::invalid_argument.
std::string AlbumBytes(const TAlbum& album);

struct TAlbumReadResult {
  TAlbum album;          // what was read; entries read before a failure stay
  bool complete = false;
  std::string error;     // why the reading stopped early
};

// Reads the bytes of an album file. Never raises for bad contents.
TAlbumReadResult ReadAlbumBytes(const std::string& bytes);

// The file on disk; saving is atomic (an existing album is replaced only by a
// complete one). Both raise the engine's stream errors when the file cannot
// be opened or written; reading reports bad contents in the result.
void SaveAlbumFile(const std::string& path, const TAlbum& album);
TAlbumReadResult ReadAlbumFile(const std::string& path);

// Text helpers the album file uses; also for other old single-byte texts.
bool IsValidUtf8(const std::string& text);
std::string Windows1252ToUtf8(const std::string& text);
// The longest prefix of `text` of at most `bytes` bytes that ends at a
// character boundary.
std::string CutUtf8(const std::string& text, std::size_t bytes);
