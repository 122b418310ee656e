/*
 * Parses a TIFF header and one image file directory from a stream, with every offset taken from
 * the stream position at construction. The constructor reads the byte order and the magic number
 * and picks the directory of the requested image. It walks the chain only when the active options
 * ask for image counting, then copies that directory's 12-byte entries raw. The getters decode
 * values from those entries, following an offset for arrays larger than four bytes. Every read
 * goes through ReadAt, which refuses ranges outside the stream, and every failure raises the
 * reader exception.
 */
#include "formats/tiff/tiff_directory.h"

#include "formats/tiff/tiff.h"
#include "pg_messages.h"
#include "pg_stream.h"
#include "format_options.h"

namespace tiff {

void ReaderError(const std::string& text) { throw EPGTIFFileFormatReader(text); }

TDirectory::TDirectory(TStream& stream, int index) : fStream(stream) {
  fBase = stream.Position();
  fLength = stream.Size() - fBase;
  std::uint8_t header[8];
  if (!ReadAt(0, header, 8)) ReaderError("TIFF: Not a TIF file");
  if (header[0] == 'I' && header[1] == 'I')
    fMotorola = false;
  else if (header[0] == 'M' && header[1] == 'M')
    fMotorola = true;
  else
    ReaderError("TIFF: Not a TIF file");
  if (U16(header + 2) != 42) ReaderError("TIFF: Not a TIF file");
  const std::uint32_t firstIFD = U32(header + 4);

  std::uint32_t ifd = firstIFD;
  const TFormatOptions options = ActiveFormatOptions();
  // Without image counting the file counts as one image, so only index 0 passes the check below
  // and the first directory is read.
  fImageCount = options.tiffCountImages ? CountImages(firstIFD, index, options.tiffMaxImages, ifd) : 1;
  if (index < 0 || index >= fImageCount) ReaderError("TIFF: " + EngineMessageFmt(7, "Index"));

  std::uint8_t countBytes[2];
  if (!ReadAt(ifd, countBytes, 2)) ReaderError("TIFF: " + EngineMessage(32));
  const int n = U16(countBytes);
  // n is at most 65535, so 12 * n (at most 786420 bytes) fits in an int.
  std::vector<std::uint8_t> raw(static_cast<std::size_t>(12 * n));
  if (!ReadAt(std::int64_t{ifd} + 2, raw.data(), 12 * n)) ReaderError("TIFF: " + EngineMessage(32));
  fEntries.resize(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const std::uint8_t* e = raw.data() + 12 * i;
    TEntry& entry = fEntries[static_cast<std::size_t>(i)];
    entry.tag = U16(e);
    entry.type = U16(e + 2);
    entry.count = U32(e + 4);
    // The value field stays raw: its meaning depends on type and count and is decoded later by
    // GetTag or GetTagArray.
    for (int k = 0; k < 4; ++k) entry.value[k] = e[8 + k];
  }
}

bool TDirectory::ReadAt(std::int64_t offset, void* out, std::int64_t count) const {
  // The limits are tested by subtraction so offset + count cannot overflow; the stream is
  // repositioned on every call.
  if (offset < 0 || count < 0 || offset > fLength || count > fLength - offset) return false;
  fStream.SetPosition(fBase + offset);
  return fStream.Read(out, count) == count;
}

// Follows the chain. A directory or "next" field outside the stream, or more
// directories than `maxImages` (TIFFMaxImages; a loop, say), make the chain broken: it
// then counts as one image, the first.
int TDirectory::CountImages(std::uint32_t firstIFD, int index, std::int32_t maxImages, std::uint32_t& indexIFD) const {
  indexIFD = firstIFD;
  int count = 0;
  std::int64_t ifd = firstIFD;
  while (ifd != 0) {
    std::uint8_t b[4];
    if (ifd > fLength - 2 || !ReadAt(ifd, b, 2)) return 1;
    const std::int64_t nextField = ifd + 2 + 12 * std::int64_t{U16(b)};
    if (nextField > fLength - 4 || !ReadAt(nextField, b, 4)) return 1;
    if (count == index) indexIFD = static_cast<std::uint32_t>(ifd);
    ++count;
    if (count > maxImages) {
      indexIFD = firstIFD;
      return 1;
    }
    ifd = U32(b);
  }
  // Only a first-directory offset of zero gets here without seeing a directory; it still counts as
  // one image.
  if (count == 0) return 1;
  return count;
}

const TEntry* TDirectory::Find(std::uint16_t tag) const {
  const TEntry* found = nullptr;
  for (const auto& e : fEntries)
    if (e.tag == tag) found = &e;  // the last one wins when a tag repeats
  return found;
}

static void UnsupportedType(std::uint16_t type) { ReaderError("TIFF: Unsupported field Type: " + std::to_string(type)); }

void TDirectory::CheckType(std::uint16_t tag) const {
  const TEntry* e = Find(tag);
  if (e && e->type != kTypeByte && e->type != kTypeShort && e->type != kTypeLong) UnsupportedType(e->type);
}

std::uint32_t TDirectory::GetTag(std::uint16_t tag, std::uint32_t missing) const {
  const TEntry* e = Find(tag);
  if (!e) return missing;
  switch (e->type) {
    // BYTE and SHORT values sit at the start of the four-byte field, in the file's byte order.
    case kTypeByte: return e->value[0];
    case kTypeShort: return U16(e->value);
    case kTypeLong: return U32(e->value);
    default: UnsupportedType(e->type);
  }
  return 0;
}

std::vector<std::uint32_t> TDirectory::GetTagArray(std::uint16_t tag) const {
  std::vector<std::uint32_t> values;
  const TEntry* e = Find(tag);
  if (!e) return values;
  int size;
  switch (e->type) {
    case kTypeByte: size = 1; break;
    case kTypeShort: size = 2; break;
    case kTypeLong: size = 4; break;
    default: UnsupportedType(e->type); return values;
  }
  const std::int64_t bytes = std::int64_t{e->count} * size;
  std::vector<std::uint8_t> raw;
  const std::uint8_t* p = e->value;
  // Values over four bytes lie at the offset held in the value field: three SHORTs are 6 bytes and
  // are read from there, while two SHORTs fit inline. Testing against the stream length first
  // keeps a huge count from allocating before the read fails.
  if (bytes > 4) {
    if (bytes > fLength) ReaderError("TIFF: " + EngineMessage(32));
    raw.resize(static_cast<std::size_t>(bytes));
    if (!ReadAt(U32(e->value), raw.data(), bytes)) ReaderError("TIFF: " + EngineMessage(32));
    p = raw.data();
  }
  values.resize(e->count);
  for (std::uint32_t i = 0; i < e->count; ++i, p += size)
    values[i] = size == 1 ? p[0] : size == 2 ? U16(p) : U32(p);
  return values;
}

}  // namespace tiff
