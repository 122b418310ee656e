/*
 * Writes and reads the album file format. AlbumBytes lays out the fixed-width header, the version
 * block and one line per entry. ReadAlbumBytes parses the same layout back and stops at the first
 * bad field, keeping the error and the entries read so far. The reader checks the whole file with
 * IsValidUtf8 first; if that fails, every text it takes goes through Windows1252ToUtf8.
 * SaveAlbumFile and ReadAlbumFile add the disk side: an atomic write of the bytes, and a
 * size-checked read of the whole file.
 */
#include "albumcore/album_file.h"

#include <charconv>
#include <cstdint>
#include <stdexcept>

#include "engine/atomic_file.h"
#include "engine/pg_stream.h"

namespace {

// Written at the start of the version block. Its first character '7' is what tells ReadAlbumBytes
// that every entry starts with a rotation byte.
constexpr char kVersion[] = "7.80";

// `text` right-aligned in a field of `width` bytes, blank-padded; a longer
// text keeps its first `width` bytes so the fields after it stay in place.
std::string Field(const std::string& text, std::size_t width) {
  // CutUtf8 may return fewer than `width` bytes because it backs off a split character, so the
  // padding is computed from the cut text, not from `width`.
  const std::string cut = CutUtf8(text, width);
  return std::string(width - cut.size(), ' ') + cut;
}

std::string Trimmed(const std::string& text) {
  // Only spaces count as blanks, since those are the padding Field writes; an all-space field
  // gives an empty string.
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string OneLine(std::string text) {
  // Keeps a caption on one line so that its CR LF stays the entry terminator. Each break character
  // becomes one space, so the byte count is unchanged.
  for (char& c : text)
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  return text;
}

bool ToInt(const std::string& text, std::int64_t& value) {
  const std::string t = Trimmed(text);
  const char* begin = t.data();
  // from_chars takes no leading '+', so it is skipped here. A lone "+" then leaves nothing to
  // parse and fails.
  if (!t.empty() && t[0] == '+') ++begin;
  const auto [end, ec] = std::from_chars(begin, t.data() + t.size(), value);
  // The whole trimmed field must be the number: "1x" fails because the parse ends before its last
  // byte.
  return !t.empty() && ec == std::errc() && end == t.data() + t.size();
}

}  // namespace

bool IsValidUtf8(const std::string& text) {
  // A lead byte fixes how many continuation bytes follow (1 to 3) and the payload bits it
  // contributes; bytes under 0x80 pass alone.
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n;) {
    const unsigned char c = s[i];
    int more;
    std::uint32_t cp;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      more = 1, cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      more = 2, cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      more = 3, cp = c & 0x07;
    } else {
      return false;
    }
    // The continuation bytes i+1..i+more must all lie inside the text, so a sequence cut off at
    // the end makes the text invalid.
    if (i + static_cast<std::size_t>(more) >= n) return false;
    for (int k = 1; k <= more; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    static const std::uint32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
    // Rejects overlong forms, values past U+10FFFF and UTF-16 surrogates. For example, C0 80
    // decodes to 0, which is below the 0x80 minimum for two bytes.
    if (cp < kMin[more] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += static_cast<std::size_t>(more) + 1;
  }
  return true;
}

std::string Windows1252ToUtf8(const std::string& text) {
  // 0x80..0x9F; the five undefined positions keep their C1 code points.
  static const std::uint16_t kHigh[32] = {
      0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  std::string out;
  out.reserve(text.size() * 2);
  for (const unsigned char c : text) {
    // Bytes below 0x80 and from 0xA0 up are their own code point; only the 32 bytes from 0x80 take
    // theirs from the table.
    const std::uint32_t cp = c >= 0x80 && c < 0xA0 ? kHigh[c - 0x80] : c;
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

std::string CutUtf8(const std::string& text, std::size_t bytes) {
  if (text.size() <= bytes) return text;
  std::size_t end = bytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

std::string AlbumBytes(const TAlbum& album) {
  const TAlbumFont& f = album.font;
  std::string out;
  // Header fields in file order: rows, cols and border at 3 bytes each, then the frame flag and
  // caption option at bytes 9 and 10, the offsets ReadAlbumBytes reads.
  out += Field(album.rows, 3);
  out += Field(album.cols, 3);
  out += Field(album.border, 3);
  out += album.printFrames ? '1' : '0';
  // An out-of-range caption option is stored as 0, because the reader accepts only '0'..'2' and
  // would reject the file.
  out += static_cast<char>('0' + (album.captionOption >= 0 && album.captionOption <= 2 ? album.captionOption : 0));
  out += Field(f.name, 40);
  out += Field(std::to_string(f.size < 0 ? 0 : f.size > 99 ? 99 : f.size), 2);
  // The signed colour in decimal. Twelve bytes hold any 32-bit value ("-2147483648" is 11), so
  // this field is never cut.
  out += Field(std::to_string(f.colour), 12);
  out += f.bold ? '1' : '0';
  out += f.italic ? '1' : '0';
  // The version text padded with spaces to the full block, so the entries start at byte 67 + 1000.
  out += kVersion + std::string(kAlbumVersionSize - (sizeof kVersion - 1), ' ');
  for (const TAlbumEntry& e : album.entries) {
    // A tab or line break in a file name would split the entry wrongly on reading, so such an
    // album is refused rather than altered.
    if (e.file.find_first_of("\t\r\n") != std::string::npos)
      throw std::invalid_argument("The file name " + e.file + " holds a tab or line break and cannot be stored");
    // The rotation is a raw byte 0..3, not a digit, placed ahead of the file name; the entry then
    // runs file, tab, caption, CR LF.
    out += static_cast<char>(e.rotation & 3);
    out += e.file;
    out += '\t';
    out += OneLine(e.caption);
    out += "\r\n";
  }
  return out;
}

TAlbumReadResult ReadAlbumBytes(const std::string& bytes) {
  TAlbumReadResult r;
  TAlbum& a = r.album;
  a.entries.clear();
  // One check over the whole file decides the decoding of every text in it, header and entries
  // alike.
  const bool legacy = !IsValidUtf8(bytes);
  const auto text = [legacy](const std::string& s) { return legacy ? Windows1252ToUtf8(s) : s; };
  // Both the header and the version block must be present; a file of exactly 1067 bytes is a valid
  // album with no entries.
  if (bytes.size() < kAlbumHeaderSize + kAlbumVersionSize) {
    r.error = "The album file is shorter than its header";
    return r;
  }
  a.rows = Trimmed(bytes.substr(0, 3));
  a.cols = Trimmed(bytes.substr(3, 3));
  a.border = Trimmed(bytes.substr(6, 3));
  a.printFrames = bytes[9] == '1';
  if (bytes[10] < '0' || bytes[10] > '2') {
    r.error = "'" + bytes.substr(10, 1) + "' is not a valid caption option";
    return r;
  }
  a.captionOption = bytes[10] - '0';
  a.font.name = text(Trimmed(bytes.substr(11, 40)));
  std::int64_t size = 0, colour = 0;
  if (!ToInt(bytes.substr(51, 2), size)) {
    r.error = "'" + text(Trimmed(bytes.substr(51, 2))) + "' is not a valid integer value";
    return r;
  }
  // The colour must also fit 32 bits, which a 12-byte field can exceed; the 2-byte size cannot
  // leave int range.
  if (!ToInt(bytes.substr(53, 12), colour) || colour < INT32_MIN || colour > INT32_MAX) {
    r.error = "'" + text(Trimmed(bytes.substr(53, 12))) + "' is not a valid integer value";
    return r;
  }
  a.font.size = static_cast<int>(size);
  a.font.colour = static_cast<std::int32_t>(colour);
  a.font.bold = bytes[65] == '1';
  a.font.italic = bytes[66] == '1';
  // The first version byte says whether entries carry a rotation byte. Any other version text is
  // read without one, and its entries keep rotation 0.
  const bool rotations = bytes[kAlbumHeaderSize] == '7';
  std::size_t pos = kAlbumHeaderSize + kAlbumVersionSize;
  while (pos < bytes.size()) {
    TAlbumEntry e;
    if (rotations) {
      const auto turn = static_cast<unsigned char>(bytes[pos++]);
      if (turn > 3) {
        r.error = "Entry " + std::to_string(a.entries.size() + 1) + " has no valid rotation";
        return r;
      }
      e.rotation = turn;
    }
    // An entry needs a tab after its start and a CR after the tab, with no CR or LF before the
    // tab. Otherwise reading stops and the entries already read are kept.
    const std::size_t tab = bytes.find('\t', pos);
    const std::size_t cr = tab == std::string::npos ? tab : bytes.find('\r', tab + 1);
    if (cr == std::string::npos || bytes.find_first_of("\r\n", pos) < tab) {
      r.error = "Entry " + std::to_string(a.entries.size() + 1) + " is cut short";
      return r;
    }
    e.file = text(bytes.substr(pos, tab - pos));
    e.caption = text(bytes.substr(tab + 1, cr - tab - 1));
    pos = cr + 1;
    // The LF after the CR is optional, so entries ended by a bare CR are read too; an LF between
    // the tab and the CR stays in the caption.
    if (pos < bytes.size() && bytes[pos] == '\n') ++pos;
    a.entries.push_back(std::move(e));
  }
  r.complete = true;
  return r;
}

void SaveAlbumFile(const std::string& path, const TAlbum& album) {
  const std::string bytes = AlbumBytes(album);
  // The bytes are built before the file is touched, so an invalid_argument from AlbumBytes leaves
  // any existing album as it was.
  WriteFileAtomically(path, [&](TStream& s) { s.WriteString(bytes); });
}

TAlbumReadResult ReadAlbumFile(const std::string& path) {
  TFileStream s(path, TFileMode::OpenRead);
  const std::int64_t size = s.Size();
  // An album is text; a file beyond this is not one and is not read whole.
  constexpr std::int64_t kMaxAlbumBytes = std::int64_t(256) << 20;
  if (size > kMaxAlbumBytes) {
    TAlbumReadResult r;
    r.error = "The album file is too large";
    return r;
  }
  // The whole file is read into memory; ReadAlbumBytes then reports any format error in the result
  // rather than raising.
  std::string bytes(static_cast<std::size_t>(size), '\0');
  s.ReadBuffer(bytes.data(), size);
  return ReadAlbumBytes(bytes);
}
