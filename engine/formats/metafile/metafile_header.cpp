/*
 * Turns raw file bytes into a loaded WMF or EMF picture and derives its size in screen pixels.
 * LoadWmf always ends up with a 22-byte placeable header at the front: the file's own, the default
 * one prepended, or the default one written over a damaged one. It validates that header with the
 * standard header in ValidWmf, then scans the records for the first palette. LoadEmf checks the
 * header record, copies its bounds, frame and device fields, and walks to the end-of-file record
 * for the palette. PixelSize, FitInto and MulDiv turn either header into a rounded integer size.
 */
#include "metafile_header.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "record_reader.h"

namespace {

constexpr std::uint16_t META_CREATEPALETTE = 0x00F7;
constexpr std::uint32_t EMR_HEADER = 1, EMR_EOF = 14;
constexpr std::uint32_t kEmfSignature = 0x464D4520;  // " EMF"
constexpr int kEmfHeaderMinimum = 88;
// Records looked at when searching a WMF for its palette.
constexpr int kPaletteScanRecords = 4096;

void PutU16(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

// Takes the first three of each four bytes as the colour. A count outside 1..256, or entries that
// would overrun the reader, give an empty palette rather than a partial one. HasItems divides
// instead of multiplying, so a huge count cannot wrap the bounds test.
std::vector<TRGB> ReadPaletteEntries(TRecordReader& r, std::size_t at, std::uint64_t count) {
  std::vector<TRGB> entries;
  if (count < 1 || count > 256 || !r.HasItems(at, count, 4)) return entries;
  for (std::uint64_t i = 0; i < count; ++i) {
    const std::size_t p = at + static_cast<std::size_t>(i) * 4;
    entries.push_back(RGBOf(r.U8(p), r.U8(p + 1), r.U8(p + 2)));
  }
  return entries;
}

// Checks the placeable and standard headers at the front of `data`.
bool ValidWmf(const std::vector<std::uint8_t>& data, TWmfPicture& out) {
  // Both headers must be present (22 + 18 bytes). The key, the zero word at 4 and the checksum
  // over bytes 0..19 must all match, which is what lets LoadWmf retry with a default header.
  if (data.size() < kPlaceableSize + kWmfHeaderSize) return false;
  TRecordReader r(data.data(), data.size());
  if (r.U32(0) != kPlaceableKey || r.U16(4) != 0 || r.U16(20) != PlaceableChecksum(data.data())) return false;
  out.left = r.I16(6);
  out.top = r.I16(8);
  out.right = r.I16(10);
  out.bottom = r.I16(12);
  out.inch = r.U16(14);
  // A zero units-per-inch is refused because PixelSize divides by it.
  if (out.inch == 0) return false;
  // The standard header starts at byte 22, so these are its fields at offsets 0, 2 and 4. A header
  // length of 9 words is the 18 bytes of kWmfHeaderSize.
  const int type = r.U16(22), headerWords = r.U16(24), version = r.U16(26);
  if (type > 2 || headerWords != 9 || version == 0) return false;
  out.objects = r.U16(32);
  return true;
}

// Each record starts with its size in 16-bit words, and its function is at offset 4. A record
// under 6 bytes, one running past the data, function 0 or kPaletteScanRecords records all end the
// scan, so a damaged file yields no palette instead of a long loop. For example, a size field of 3
// gives 6 bytes, the smallest record accepted.
std::vector<TRGB> WmfPalette(const std::vector<std::uint8_t>& data) {
  TRecordReader all(data.data(), data.size());
  std::uint64_t at = kPlaceableSize + kWmfHeaderSize;
  for (int n = 0; n < kPaletteScanRecords && all.Has(at, 6); ++n) {
    // The size is widened to 64 bits before doubling, so a size field near the 32-bit limit cannot
    // wrap.
    const std::uint64_t bytes = std::uint64_t{all.U32(static_cast<std::size_t>(at))} * 2;
    const std::uint16_t function = all.U16(static_cast<std::size_t>(at + 4));
    if (bytes < 6 || !all.Has(at, bytes) || function == 0) break;
    if (function == META_CREATEPALETTE) {
      TRecordReader r = all.Sub(at, bytes);
      // Inside the palette record the entry count is at byte 8 and the entries start at byte 10.
      return ReadPaletteEntries(r, 10, r.U16(8));
    }
    at += bytes;
  }
  return {};
}

}  // namespace

// This is the XOR of the ten little-endian words in bytes 0..19. The result belongs at byte 20,
// and ValidWmf compares it there.
std::uint16_t PlaceableChecksum(const std::uint8_t* header) {
  std::uint16_t sum = 0;
  for (int i = 0; i < 10; ++i) sum ^= static_cast<std::uint16_t>(header[2 * i] | (header[2 * i + 1] << 8));
  return sum;
}

// The key goes in bytes 0..3, right and bottom in bytes 10 and 12 (left and top stay 0), and units
// per inch in byte 14. The checksum is computed last, over the filled bytes. With the 100 x 50
// default the box is 99 x 49 units at 96 per inch, which PixelSize turns into 99 x 49 pixels.
std::vector<std::uint8_t> DefaultPlaceableHeader() {
  std::vector<std::uint8_t> h(kPlaceableSize, 0);
  PutU16(h.data(), kPlaceableKey & 0xFFFF);
  PutU16(h.data() + 2, kPlaceableKey >> 16);
  PutU16(h.data() + 10, kDefaultBoxWidth - 1 < 2 ? 2 : kDefaultBoxWidth - 1);
  PutU16(h.data() + 12, kDefaultBoxHeight - 1 < 2 ? 2 : kDefaultBoxHeight - 1);
  PutU16(h.data() + 14, kScreenPixelsPerInch);
  PutU16(h.data() + 20, PlaceableChecksum(h.data()));
  return h;
}

// Clearing `out` first means a failed load leaves no fields from an earlier picture. A file that
// does not begin with the key gets the default header prepended.
bool LoadWmf(std::vector<std::uint8_t> file, TWmfPicture& out) {
  out = TWmfPicture{};
  if (static_cast<std::int64_t>(file.size()) > kMaxMetafileBytes) return false;
  out.placeable = file.size() >= 4 && TRecordReader(file.data(), file.size()).U32(0) == kPlaceableKey;
  std::vector<std::uint8_t> data;
  if (out.placeable) {
    data = std::move(file);
  } else {
    data = DefaultPlaceableHeader();
    data.insert(data.end(), file.begin(), file.end());
  }
  bool ok = ValidWmf(data, out);
  // The overwrite replaces only bytes 0..21, leaving the standard header and records from byte 22
  // untouched. For a file that already had the default header prepended, it rewrites identical
  // bytes.
  if (!ok && data.size() >= kPlaceableSize) {
    // The second attempt: a fresh header over the first 22 bytes.
    const auto header = DefaultPlaceableHeader();
    std::memcpy(data.data(), header.data(), header.size());
    ok = ValidWmf(data, out);
  }
  if (!ok) return false;
  out.palette = WmfPalette(data);
  out.data = std::move(data);
  return true;
}

// The header record must have type 1 and a size that is a multiple of 4, at least 88 and within
// the file, plus the signature at byte 40. r.Ok() refuses a file too short for any of those reads.
bool LoadEmf(std::vector<std::uint8_t> file, TEmfPicture& out) {
  out = TEmfPicture{};
  if (static_cast<std::int64_t>(file.size()) > kMaxMetafileBytes) return false;
  TRecordReader r(file.data(), file.size());
  const std::uint32_t headerSize = r.U32(4);
  if (r.U32(0) != EMR_HEADER || headerSize < kEmfHeaderMinimum || headerSize % 4 != 0 ||
      headerSize > file.size() || r.U32(40) != kEmfSignature || !r.Ok())
    return false;
  for (int i = 0; i < 4; ++i) {
    out.bounds[i] = r.I32(8 + 4 * i);
    out.frame[i] = r.I32(24 + 4 * i);
  }
  out.handles = r.U16(56);
  out.device[0] = r.I32(72);
  out.device[1] = r.I32(76);
  out.millimetres[0] = r.I32(80);
  out.millimetres[1] = r.I32(84);
  // The palette is stored in the last record.
  const std::uint32_t paletteEntries = r.U32(68);
  if (paletteEntries >= 1 && paletteEntries <= 256 && file.size() >= 20) {
    // Records follow the header, each with its type at 0 and its byte size at 4. A size under 8 is
    // rejected, so a zero size can never stall the walk.
    std::uint64_t at = headerSize;
    // Walk the records to the end-of-file record (bounded by the data).
    while (r.Has(at, 8)) {
      const std::uint32_t type = r.U32(static_cast<std::size_t>(at));
      const std::uint32_t size = r.U32(static_cast<std::size_t>(at + 4));
      if (size < 8 || size % 4 != 0 || !r.Has(at, size)) break;
      if (type == EMR_EOF) {
        TRecordReader eof = r.Sub(at, size);
        // The end-of-file record holds the entry count at byte 8 and the entries' offset from the
        // record start at byte 12. A count that differs from the header's gives no palette.
        if (eof.U32(8) == paletteEntries) out.palette = ReadPaletteEntries(eof, eof.U32(12), paletteEntries);
        break;
      }
      at += size;
    }
  }
  out.data = std::move(file);
  return true;
}

// The product is formed in long double so a * b cannot overflow 64 bits. Rounding the magnitude
// makes halves go away from zero, so 7 * 1 / 2 gives 4 and -7 * 1 / 2 gives -4.
std::int64_t MulDiv(std::int64_t a, std::int64_t b, std::int64_t c) {
  if (c == 0) return 0;
  const long double q = static_cast<long double>(a) * b / c;
  return static_cast<std::int64_t>(q < 0 ? -std::floor(-q + 0.5L) : std::floor(q + 0.5L));
}

// The box extent is taken with llabs of a 64-bit difference, so reversed corners still give a
// positive size. For example, 1440 units at 1440 per inch gives 2540 hundredths of a millimetre,
// then 2540 * 96 / 2540 = 96 pixels; each step rounds.
void PixelSize(const TWmfPicture& p, std::int64_t& width, std::int64_t& height) {
  // Through hundredths of millimetres, as the size is kept.
  const std::int64_t mmWidth = MulDiv(std::llabs(std::int64_t{p.right} - p.left), 2540, p.inch);
  const std::int64_t mmHeight = MulDiv(std::llabs(std::int64_t{p.bottom} - p.top), 2540, p.inch);
  width = MulDiv(mmWidth, kScreenPixelsPerInch, 2540);
  height = MulDiv(mmHeight, kScreenPixelsPerInch, 2540);
}

// The frame is in hundredths of a millimetre, so a frame 2540 wide gives 96 pixels. A non-positive
// width or height falls back to the bounds, which are inclusive, hence the + 1.
void PixelSize(const TEmfPicture& p, std::int64_t& width, std::int64_t& height) {
  std::int64_t w = std::int64_t{p.frame[2]} - p.frame[0], h = std::int64_t{p.frame[3]} - p.frame[1];
  if (w > 0 && h > 0) {
    width = MulDiv(w, kScreenPixelsPerInch, 2540);
    height = MulDiv(h, kScreenPixelsPerInch, 2540);
    return;
  }
  // No frame: the bounds, in the reference device's pixels.
  width = std::max<std::int64_t>(0, std::int64_t{p.bounds[2]} - p.bounds[0] + 1);
  height = std::max<std::int64_t>(0, std::int64_t{p.bounds[3]} - p.bounds[1] + 1);
}

// For example, 260 x 100 at limit 130 divides both by 2, giving 130 x 50. For 100 x 390 only the
// second step runs, dividing by 3 to give 33 x 130.
void FitInto(std::int64_t& width, std::int64_t& height, int limit) {
  if (width > limit) {
    const double f = static_cast<double>(width) / limit;
    width = static_cast<std::int64_t>(std::nearbyint(width / f));
    height = static_cast<std::int64_t>(std::nearbyint(height / f));
  }
  if (height > limit) {
    const double f = static_cast<double>(height) / limit;
    width = static_cast<std::int64_t>(std::nearbyint(width / f));
    height = static_cast<std::int64_t>(std::nearbyint(height / f));
  }
}
