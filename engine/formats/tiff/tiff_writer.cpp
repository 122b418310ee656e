/*
 * Writes baseline TIFF images, one or several into one file, as uncompressed or PackBits strips of
 * 1, 4 or 8-bit gray or palette pixels, or of 24-bit pixels stored as RGB or CMYK.
 * TTIFFFileWriting writes the header when created. For each image it builds the directory entries,
 * lays them out with LayOutDirectory and links the previous next-directory field to the new
 * directory. It then writes the entries, stored values and strips, and finally patches strip
 * offsets and byte counts in place. Options are copied when a file starts, and all offsets in the
 * file are relative to the stream position where the header began.
 */
#include <algorithm>
#include <cstring>
#include <vector>

#include "formats/tiff/packbits.h"
#include "formats/tiff/tiff.h"
#include "formats/tiff/tiff_directory.h"
#include "format_errors.h"
#include "format_options.h"
#include "pg_stream.h"
#include "pixel_graphic.h"

// Defaults of the writer options; resolution unit 1 goes into the file as the TIFF value 2 (see
// the ResolutionUnit entry).
std::int32_t TIFFCompression = kTIFFCompressionNone;
bool TIFFWriteCMYK = false;
bool TIFFWhiteIsZero = false;
bool TIFFByteOrderMotorola = false;
std::int32_t TIFFResolutionUnit = 1;
std::uint32_t TIFFXResolutionNum = 300, TIFFXResolutionDen = 1;
std::uint32_t TIFFYResolutionNum = 300, TIFFYResolutionDen = 1;

namespace {

[[noreturn]] void WriterError(const std::string& text) { throw EPGTIFFileFormatWriter(text); }

// Bytes in the file's byte order.
class TOrderedBytes {
 public:
  explicit TOrderedBytes(bool motorola) : fMotorola(motorola) {}
  std::vector<std::uint8_t> data;
  // Only the low 16 bits of v are written.
  void U16(std::uint32_t v) {
    if (fMotorola) {
      data.push_back(static_cast<std::uint8_t>(v >> 8));
      data.push_back(static_cast<std::uint8_t>(v));
    } else {
      data.push_back(static_cast<std::uint8_t>(v));
      data.push_back(static_cast<std::uint8_t>(v >> 8));
    }
  }
  // Written as two 16-bit halves, the high half first in Motorola order.
  void U32(std::uint32_t v) {
    if (fMotorola) {
      U16(v >> 16);
      U16(v & 0xFFFF);
    } else {
      U16(v & 0xFFFF);
      U16(v >> 16);
    }
  }
  // A directory entry; SHORT values sit in the first two bytes of the field.
  void Entry(std::uint16_t tag, std::uint16_t type, std::uint32_t count, std::uint32_t value) {
    U16(tag);
    U16(type);
    U32(count);
    // Any other entry gets a full 32-bit value field: a LONG, or the offset of its stored values.
    if (type == tiff::kTypeShort && count == 1) {
      U16(value);
      U16(0);
    } else {
      U32(value);
    }
  }

 private:
  bool fMotorola;
};

// Patches four bytes at an absolute stream position and leaves the stream just after them, so
// callers seek back afterwards.
void WriteU32At(TStream& stream, std::int64_t pos, std::uint32_t v, bool motorola) {
  TOrderedBytes b(motorola);
  b.U32(v);
  stream.SetPosition(pos);
  stream.WriteBuffer(b.data.data(), 4);
}

// Offsets in the file are 32-bit; larger files cannot be addressed.
std::uint32_t Offset32(std::int64_t v) {
  if (v < 0 || v > 0xFFFFFFFFll) WriterError("TIFF: " + EngineMessageFmt(27, "file"));
  return static_cast<std::uint32_t>(v);
}

// Progress is started on construction and ended in the destructor, so ProgressEnd also runs when
// an error exception leaves WriteImage.
struct TProgressScope {
  explicit TProgressScope(TPixelGraphic& g) : graphic(g) { graphic.ProgressStart(); }
  ~TProgressScope() { graphic.ProgressEnd(); }
  TPixelGraphic& graphic;
};

// One directory entry: its value in the entry itself, or values stored after
// the directory (in the file's byte order) whose offset the entry holds.
struct TTagEntry {
  std::uint16_t tag = 0, type = 0;
  std::uint32_t count = 0;
  std::uint32_t value = 0;
  // Non-empty only when the values do not fit in the entry; its bytes are already in the file's
  // byte order.
  std::vector<std::uint8_t> stored;
  // Where the entry's value field and its stored values lie in the stream
  // (set by LayOutDirectory).
  std::int64_t valueField = 0, storedAt = 0;
};

TTagEntry InlineEntry(std::uint16_t tag, std::uint16_t type, std::uint32_t count, std::uint32_t value) {
  TTagEntry e;
  e.tag = tag;
  e.type = type;
  e.count = count;
  e.value = value;
  return e;
}

TTagEntry StoredEntry(std::uint16_t tag, std::uint16_t type, std::uint32_t count, std::vector<std::uint8_t> stored) {
  TTagEntry e = InlineEntry(tag, type, count, 0);
  e.stored = std::move(stored);
  return e;
}

// Places a directory at `ifd`: the entry count, the entries in ascending tag
// order (as readers expect), the next-directory field, then the stored values
// of each entry in the same order. Returns the position of the
// next-directory field; `end` becomes the first position after the values.
std::int64_t LayOutDirectory(std::vector<TTagEntry>& entries, std::int64_t ifd, std::int64_t& end) {
  // stable_sort keeps entries with equal tags in insertion order. Example: 14 entries at ifd 8 put
  // the next field at 8 + 2 + 168 = 178 and the first stored value at 182.
  std::stable_sort(entries.begin(), entries.end(), [](const TTagEntry& a, const TTagEntry& b) { return a.tag < b.tag; });
  const std::int64_t nextField = ifd + 2 + 12 * static_cast<std::int64_t>(entries.size());
  std::int64_t pos = nextField + 4;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // Absolute position of the entry's value field: after the 2-byte count, 12 bytes per earlier
    // entry, then the 8 bytes of tag, type and count.
    entries[i].valueField = ifd + 2 + 12 * static_cast<std::int64_t>(i) + 8;
    if (entries[i].stored.empty()) continue;
    entries[i].storedAt = pos;
    pos += static_cast<std::int64_t>(entries[i].stored.size());
  }
  end = pos;
  return nextField;
}

const TTagEntry& EntryOf(const std::vector<TTagEntry>& entries, std::uint16_t tag) {
  for (const auto& e : entries)
    if (e.tag == tag) return e;
  // Only reached for a tag that was never added to the list.
  WriterError("TIFF: Internal Error");
}

}  // namespace

TTIFFileFormatWriter::TTIFFileFormatWriter() {
  Extension = "tif";
  Description = "Tagged Image File Format";
  MultiImage = true;
  // Every colour resolution except two colours can be requested.
  CanWriteResolutions = kAllWriteResolutions & ~WrSet({wr2Colors});
}

// The file's state lives in the writing call (or in the instance between
// BeginFile and EndFile), never in the registry's shared writer alone: two
// threads may save through it at once.
void TTIFFileFormatWriter::Write(TStream& stream, TPixelGraphic& graphic) {
  GuardFormatErrors<EPGTIFFileFormatWriter>("TIFF", [&] {
    TTIFFFileWriting file(stream, ActiveFormatOptions());
    file.WriteImage(stream, graphic);
  });
}

void TTIFFileFormatWriter::BeginFile(TStream& stream) {
  GuardFormatErrors<EPGTIFFileFormatWriter>("TIFF", [&] {
    // Options are copied here, once per file; every later WriteImage of this file uses this copy.
    fFile = std::make_unique<TTIFFFileWriting>(stream, ActiveFormatOptions());
  });
}

// Nothing is written: the last directory's next field is already zero.
void TTIFFileFormatWriter::EndFile(TStream&) { fFile.reset(); }

void TTIFFileFormatWriter::WriteImage(TStream& stream, TPixelGraphic& graphic) {
  GuardFormatErrors<EPGTIFFileFormatWriter>("TIFF", [&] {
    // A WriteImage without a preceding BeginFile has no file to add to.
    if (!fFile) WriterError("TIFF: Internal Error");
    fFile->WriteImage(stream, graphic);
  });
}

TTIFFFileWriting::TTIFFFileWriting(TStream& stream, const TFormatOptions& options)
    : fOptions(options), fMotorola(options.tiffByteOrderMotorola) {
  fBase = stream.Position();
  TOrderedBytes h(fMotorola);
  // The byte-order mark, then magic 42 in that order, then a zero first-directory offset that the
  // first WriteImage patches.
  h.data = {static_cast<std::uint8_t>(fMotorola ? 'M' : 'I'), static_cast<std::uint8_t>(fMotorola ? 'M' : 'I')};
  h.U16(42);
  h.U32(0);
  stream.WriteBuffer(h.data.data(), static_cast<std::int64_t>(h.data.size()));
  // Absolute position of the first-directory field, the first link to be filled in.
  fNextIFDField = fBase + 4;
}

void TTIFFFileWriting::WriteImage(TStream& stream, TPixelGraphic& graphic) {
  GuardFormatErrors<EPGTIFFileFormatWriter>("TIFF", [&] {
    using namespace tiff;
    const std::int32_t compression = fOptions.tiffCompression;
    if (compression != kTIFFCompressionNone && compression != kTIFFCompressionPackBits) WriterError("TIFF: Internal Error");
    const int width = graphic.Width();
    const int height = graphic.Height();
    // No rows, no strips: nothing a reader could take for an image.
    if (width < 1 || height < 1) WriterError("TIFF: " + EngineMessage(35));

    const TColorResolution res = graphic.ColorResolution();
    const int bits = graphic.BitCount();
    const TPaletteIdent ident = graphic.PaletteIdent();
    const bool cmyk = res == cr24Bit && fOptions.tiffWriteCMYK;
    const bool whiteIsZero = fOptions.tiffWhiteIsZero;
    const bool packBits = compression == kTIFFCompressionPackBits;

    // Bytes per stored row: width 10 at 1 bit takes 2 bytes and width 5 at 4 bits takes 3 bytes;
    // 24-bit pixels take 3 bytes each, or 4 as CMYK.
    const std::int64_t w = width;
    std::int64_t bytesPerRow;
    switch (res) {
      case cr1Bit: bytesPerRow = (w + 7) / 8; break;
      case cr4Bit: bytesPerRow = (w + 1) / 2; break;
      case cr8Bit: bytesPerRow = w; break;
      default: bytesPerRow = cmyk ? 4 * w : 3 * w; break;
    }
    // Strips aim at about 32767 bytes, with a PackBits row budgeted at twice its size. Example:
    // width 1000 RGB gives 3000 bytes per row and 10 rows per strip, so 25 rows make 3 strips. A
    // row over the budget still gets a strip of one row.
    const std::int64_t estimate = packBits ? 2 * bytesPerRow : bytesPerRow;
    const std::int64_t rowsPerStrip = std::clamp<std::int64_t>(32767 / estimate, 1, height);
    const std::int64_t strips = (height + rowsPerStrip - 1) / rowsPerStrip;

    std::uint32_t photometric;
    bool invert = false;
    switch (res) {
      case cr1Bit:
        photometric = whiteIsZero ? 0 : 1;
        // With WhiteIsZero set, 1-bit data is inverted only when the palette is the
        // black-and-white one.
        invert = whiteIsZero && ident == pBlackWhite;
        break;
      case cr4Bit:
      case cr8Bit: {
        // 4 and 8-bit images count as gray only with the matching gray palette; any other palette
        // is written with a colour map.
        const bool gray = ident == (res == cr4Bit ? pGray16 : pGray256);
        photometric = gray ? (whiteIsZero ? 0 : 1) : 3;
        invert = whiteIsZero && gray;
        break;
      }
      default: photometric = cmyk ? 5 : 2; break;
    }
    const std::uint32_t samples = res == cr24Bit ? (cmyk ? 4 : 3) : 1;
    const bool withMap = photometric == 3;
    // Three channels of 2^bits values each, which is 768 for 8 bits.
    const std::int64_t mapValues = withMap ? 3 * (std::int64_t{1} << bits) : 0;

    // The directory: every entry, then the layout follows from the list.
    auto bytes = [&](auto&& fill) {
      TOrderedBytes b(fMotorola);
      fill(b);
      return std::move(b.data);
    };
    const std::uint32_t stripCount = static_cast<std::uint32_t>(strips);
    std::vector<TTagEntry> entries;
    entries.push_back(InlineEntry(kNewSubfileType, kTypeLong, 1, 0));
    entries.push_back(InlineEntry(kImageWidth, kTypeLong, 1, static_cast<std::uint32_t>(width)));
    entries.push_back(InlineEntry(kImageLength, kTypeLong, 1, static_cast<std::uint32_t>(height)));
    // Three or four SHORTs take 6 or 8 bytes, more than an entry holds, so they are stored; a
    // single value stays inline.
    if (samples > 1)
      entries.push_back(StoredEntry(kBitsPerSample, kTypeShort, samples, bytes([&](TOrderedBytes& b) {
                                      for (std::uint32_t i = 0; i < samples; ++i) b.U16(8);
                                    })));
    else
      entries.push_back(InlineEntry(kBitsPerSample, kTypeShort, 1, static_cast<std::uint32_t>(bits)));
    entries.push_back(InlineEntry(kCompression, kTypeShort, 1, static_cast<std::uint32_t>(compression)));
    entries.push_back(InlineEntry(kPhotometric, kTypeShort, 1, photometric));
    entries.push_back(InlineEntry(kSamplesPerPixel, kTypeShort, 1, samples));
    entries.push_back(InlineEntry(kRowsPerStrip, kTypeLong, 1, static_cast<std::uint32_t>(rowsPerStrip)));
    // Strip offsets and counts are filled in once the data is written: in
    // the entries themselves for one strip, else in their stored lists.
    for (std::uint16_t tag : {kStripOffsets, kStripByteCounts}) {
      // Placeholders, either a zero in the entry or a zeroed list of 4 bytes per strip,
      // overwritten after the pixel data.
      if (strips > 1)
        entries.push_back(StoredEntry(tag, kTypeLong, stripCount, std::vector<std::uint8_t>(4 * stripCount, 0)));
      else
        entries.push_back(InlineEntry(tag, kTypeLong, 1, 0));
    }
    entries.push_back(StoredEntry(kXResolution, kTypeRational, 1, bytes([&](TOrderedBytes& b) {
                                    b.U32(fOptions.tiffXResolutionNum);
                                    b.U32(fOptions.tiffXResolutionDen);
                                  })));
    entries.push_back(StoredEntry(kYResolution, kTypeRational, 1, bytes([&](TOrderedBytes& b) {
                                    b.U32(fOptions.tiffYResolutionNum);
                                    b.U32(fOptions.tiffYResolutionDen);
                                  })));
    // The option values 0, 1 and 2 become the TIFF values 1, 2 and 3; out-of-range options are
    // clamped first.
    entries.push_back(InlineEntry(kResolutionUnit, kTypeShort, 1,
                                  static_cast<std::uint32_t>(std::clamp(fOptions.tiffResolutionUnit, 0, 2) + 1)));
    if (withMap) {
      // Each channel's 2^bits values, component x 256; entries beyond the
      // palette are black.
      TOrderedBytes map(fMotorola);
      for (int channel = 0; channel < 3; ++channel)
        for (int i = 0; i < (1 << bits); ++i) {
          std::uint32_t v = 0;
          if (i < graphic.PaletteCount()) {
            const TRGB c = graphic.Palette()[i];
            // Components are scaled by 256, so 255 becomes 65280, which a reader's >> 8 turns back
            // into 255.
            v = (channel == 0 ? RedOf(c) : channel == 1 ? GreenOf(c) : BlueOf(c)) * 256;
          }
          map.U16(v);
        }
      entries.push_back(StoredEntry(kColorMap, kTypeShort, static_cast<std::uint32_t>(mapValues), std::move(map.data)));
    }

    // The directory starts at the current position: just after the header for the first image, or
    // where the previous image's strip data ended.
    const std::int64_t ifd = stream.Position();
    std::int64_t dataStart = 0;
    const std::int64_t nextField = LayOutDirectory(entries, ifd, dataStart);

    // Links the previous next-directory field (or the header's first-directory field) to this
    // directory; WriteU32At moves the stream, hence the seek back.
    WriteU32At(stream, fNextIFDField, Offset32(ifd - fBase), fMotorola);
    stream.SetPosition(ifd);

    auto rel = [&](std::int64_t p) { return Offset32(p - fBase); };
    TOrderedBytes d(fMotorola);
    d.U16(static_cast<std::uint32_t>(entries.size()));
    for (const TTagEntry& e : entries) d.Entry(e.tag, e.type, e.count, e.stored.empty() ? e.value : rel(e.storedAt));
    // The zero written next ends the chain here until another WriteImage patches this field.
    fNextIFDField = nextField;
    d.U32(0);
    // Stored values follow in sorted entry order, the same order in which LayOutDirectory assigned
    // their positions.
    for (const TTagEntry& e : entries) d.data.insert(d.data.end(), e.stored.begin(), e.stored.end());
    stream.WriteBuffer(d.data.data(), static_cast<std::int64_t>(d.data.size()));

    // Pixel data, strip by strip, each strip at an even offset.
    std::vector<std::uint32_t> stripOffsets, stripCounts;
    std::vector<std::uint8_t> packed(static_cast<std::size_t>(bytesPerRow));
    std::vector<std::uint8_t> out;
    out.reserve(static_cast<std::size_t>(std::max<std::int64_t>(estimate * rowsPerStrip + 2, 1 << 16)));
    std::int64_t pos = dataStart;
    TProgressScope progress(graphic);
    for (int y = 0; y < height; ++y) {
      if (y % rowsPerStrip == 0) {
        // The pad byte goes into the buffer before the strip begins, so it advances pos but is not
        // part of the strip's byte count.
        if ((pos - fBase) & 1) {
          out.push_back(0);
          ++pos;
        }
        stripOffsets.push_back(rel(pos));
      }
      const std::uint8_t* row = graphic.ScanLine(y);
      std::uint8_t* p = packed.data();
      if (res != cr24Bit) {
        if (invert)
          for (std::int64_t i = 0; i < bytesPerRow; ++i) p[i] = static_cast<std::uint8_t>(~row[i]);
        else
          std::memcpy(p, row, static_cast<std::size_t>(bytesPerRow));
      } else if (!cmyk) {
        // The graphic's rows hold blue, green, red; the file gets red, green, blue.
        for (std::int64_t x = 0; x < w; ++x, p += 3, row += 3) {
          p[0] = row[2];
          p[1] = row[1];
          p[2] = row[0];
        }
      } else {
        for (std::int64_t x = 0; x < w; ++x, p += 4, row += 3) {
          // Ink is 255 minus each component, and black is the part the three share. Example: red
          // 200, green 100, blue 50 give c 55, m 155, y 205 and k 55, stored as 0, 100, 150, 55.
          const std::uint8_t c = static_cast<std::uint8_t>(255 - row[2]);
          const std::uint8_t m = static_cast<std::uint8_t>(255 - row[1]);
          const std::uint8_t yl = static_cast<std::uint8_t>(255 - row[0]);
          const std::uint8_t k = std::min({c, m, yl});
          p[0] = static_cast<std::uint8_t>(c - k);
          p[1] = static_cast<std::uint8_t>(m - k);
          p[2] = static_cast<std::uint8_t>(yl - k);
          p[3] = k;
        }
      }
      const std::size_t before = out.size();
      if (packBits)
        PackBitsRow(packed.data(), bytesPerRow, out);
      else
        out.insert(out.end(), packed.begin(), packed.end());
      // before is taken after any pad byte, so only the row's own bytes advance pos here.
      pos += static_cast<std::int64_t>(out.size() - before);
      // A strip ends every rowsPerStrip rows or at the last row, and its buffered bytes are
      // written in one piece.
      if ((y + 1) % rowsPerStrip == 0 || y + 1 == height) {
        stripCounts.push_back(static_cast<std::uint32_t>(pos - fBase - stripOffsets.back()));
        stream.WriteBuffer(out.data(), static_cast<std::int64_t>(out.size()));
        out.clear();
      }
      // The return value is ignored, so every row is written.
      graphic.Progress(y, height - 1);
    }

    // Strip offsets and byte counts into their places.
    const TTagEntry& offsets = EntryOf(entries, kStripOffsets);
    const TTagEntry& counts = EntryOf(entries, kStripByteCounts);
    // A single strip has its offset and byte count patched straight into the entries' value
    // fields.
    if (strips == 1) {
      WriteU32At(stream, offsets.valueField, stripOffsets[0], fMotorola);
      WriteU32At(stream, counts.valueField, stripCounts[0], fMotorola);
    } else {
      // Both lists go out in one piece at the offsets' stored position. This relies on the byte
      // counts' stored values following right after, because no entry with stored values has a tag
      // between the two.
      TOrderedBytes lists(fMotorola);
      for (auto v : stripOffsets) lists.U32(v);
      for (auto v : stripCounts) lists.U32(v);
      stream.SetPosition(offsets.storedAt);
      stream.WriteBuffer(lists.data.data(), static_cast<std::int64_t>(lists.data.size()));
    }
    // The patches moved the stream, so it is put back at the end of the strip data, where the next
    // image's directory will start.
    stream.SetPosition(pos);
  });
}
