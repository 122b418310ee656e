/*
 * Reads GIF images into a TPixelGraphic and reports file metadata. Each public call copies the
 * stream into a fresh TGifParse, and Parse walks the blocks in order: a graphic control extension
 * fills a shared control buffer that the next image descriptor consumes and clears.
 * ImageDescriptor either skips an image's data or, for the wanted image in Read mode, sizes the
 * target, loads its palette and decodes it through DecodeImageData. Read stops the walk after the
 * wanted image, while GetInfo and ReadAnimationInfo scan to the end to count images or collect
 * frame records.
 */
#include "formats/gif/pggif.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "data_floor.h"
#include "formats/gif/gif_lzw_decoder.h"
#include "pg_stream.h"
#include "pixel_graphic.h"

const char* const kGifNotProperFile = "Not a proper GIF file";
const char* const kGifIndexOutOfBounds = "Index out of bounds";

namespace {

enum class TGifMode { Read, Query };

// Everything one parse of a file needs; a fresh one per call, so the reader
// instance itself holds no state between files.
struct TGifParse {
  // The whole input, copied once; every read below is bounds-checked against it.
  std::vector<std::uint8_t> data;
  // Advance clamps the cursor to data.size(), so it never points past the end.
  std::size_t pos = 0;

  TGifMode mode = TGifMode::Query;
  int wanted = 0;  // 1-based
  TPixelGraphic* target = nullptr;
  std::vector<TGifFrameInfo>* frames = nullptr;
  // Set when Progress asks to stop; it ends the block walk in Parse and makes Read return without
  // an error.
  bool abort = false;

  // Logical screen.
  int screenWidth = 0;
  int screenHeight = 0;
  int backgroundIndex = 0;
  int globalBits = 0;  // G; 0 when the file has no global table
  std::uint8_t globalTable[768] = {};
  std::string version;

  // Summaries.
  int imageCount = 0;
  bool anyInterlaced = false;
  bool anyTransparent = false;
  int loopCount = 1;
  std::uint8_t control[6] = {};  // last graphic control extension, cleared per image

  // The wanted image.
  bool described = false;
  int wantedWidth = 0;
  int wantedHeight = 0;
  int wantedBits = 0;
  std::int64_t decodedPixels = -1;  // -1: the wanted image's data was never reached
  // Set once the wanted image is reached in Read mode, so Parse leaves later blocks unread.
  bool stopAfterImage = false;

  // Past the end Byte gives -1 and U16 gives 0, so a short file reads as missing values rather
  // than out of range.
  int Byte(std::size_t at) const { return at < data.size() ? data[at] : -1; }
  std::size_t Remaining() const { return pos < data.size() ? data.size() - pos : 0; }
  void Advance(std::size_t n) { pos = std::min(data.size(), pos + std::min(n, Remaining())); }
  int U16(std::size_t at) const { return at + 1 < data.size() ? data[at] | (data[at + 1] << 8) : 0; }

  // Skips data sub-blocks up to and including the zero-length terminator.
  void SkipSubBlocks() {
    while (pos < data.size()) {
      const std::size_t len = data[pos++];
      if (len == 0) return;
      Advance(len);
    }
  }
};

// Per image, from its descriptor and the graphic control extension before it.
struct TGifImage {
  int left = 0, top = 0, width = 0, height = 0;
  bool local = false;
  int localBits = 0;  // L
  bool interlaced = false;
  int bits = 0;  // B
  std::uint8_t table[768] = {};
  int disposal = 0;
  int delayMs = 0;
  bool transparent = false;
  int transparentIndex = 0;
};

// For example, 2 or 3 bits give a 4-bit image, and 5 to 8 bits an 8-bit image.
TColorResolution ResolutionForBits(int bits) {
  if (bits <= 1) return cr1Bit;
  if (bits <= 4) return cr4Bit;
  return cr8Bit;
}

// Writes one row of pixel values into image row y.
void StoreRow(TPixelGraphic& g, int y, const std::uint8_t* values, int width) {
  std::uint8_t* row = g.ScanLine(y);
  switch (g.ColorResolution()) {
    case cr8Bit: std::memcpy(row, values, static_cast<std::size_t>(width)); break;
    case cr4Bit: {
      int x = 0;
      // High nibble first: values 3 and 10 pack into 0x3A. The decoder's literal map has already
      // masked the values to 4 bits.
      for (; x + 1 < width; x += 2) row[x >> 1] = static_cast<std::uint8_t>((values[x] << 4) | values[x + 1]);
      // An odd last pixel keeps the row byte's low nibble.
      if (x < width) row[x >> 1] = static_cast<std::uint8_t>((row[x >> 1] & 0x0F) | (values[x] << 4));
      break;
    }
    case cr1Bit: {
      int x = 0;
      for (; x + 8 <= width; x += 8) {
        const std::uint8_t* v = values + x;
        // The most significant bit is the leftmost pixel.
        row[x >> 3] = static_cast<std::uint8_t>((v[0] << 7) | (v[1] << 6) | (v[2] << 5) | (v[3] << 4) | (v[4] << 3) |
                                                (v[5] << 2) | (v[6] << 1) | v[7]);
      }
      // The last width % 8 pixels go through SetPixel.
      for (; x < width; ++x) g.SetPixel(x, y, values[x]);
      break;
    }
    case cr24Bit: break;
  }
}

// The image data at the cursor: the minimum code size (-1 when the data
// ends before it) and the joined sub-blocks; the cursor ends after the
// terminator.
int ReadCodeBytes(TGifParse& p, std::vector<std::uint8_t>& codes) {
  const int minCodeSize = p.Byte(p.pos);
  if (minCodeSize < 0) return -1;
  p.Advance(1);
  while (p.pos < p.data.size()) {
    const std::size_t len = p.data[p.pos++];
    if (len == 0) break;
    // A sub-block cut short by the end of the file contributes only the bytes present.
    const std::size_t take = std::min(len, p.Remaining());
    codes.insert(codes.end(), p.data.begin() + static_cast<std::ptrdiff_t>(p.pos),
                 p.data.begin() + static_cast<std::ptrdiff_t>(p.pos + take));
    p.Advance(take);
  }
  return minCodeSize;
}

// Decodes the codes into the target, which is already sized to the image.
// Returns the number of pixels written.
std::int64_t DecodeImageData(TGifParse& p, const TGifImage& img, int minCodeSize, const std::vector<std::uint8_t>& codes) {
  TPixelGraphic& g = *p.target;

  // Values the pixel format can hold: SetPixel semantics for each depth.
  static std::uint8_t literal[3][4096];
  // Built once by the static initializer. For a 4-bit target code 17 stores 1; for a 1-bit target
  // every value except 1 stores 0.
  static const bool literalReady = [] {
    for (int v = 0; v < 4096; ++v) {
      literal[0][v] = v == 1 ? 1 : 0;
      literal[1][v] = static_cast<std::uint8_t>(v & 0x0F);
      literal[2][v] = static_cast<std::uint8_t>(v & 0xFF);
    }
    return true;
  }();
  (void)literalReady;
  const int depth = g.ColorResolution() == cr1Bit ? 0 : g.ColorResolution() == cr4Bit ? 1 : 2;

  auto decoder = std::make_unique<TGifLzwDecoder>(codes.data(), codes.size(), minCodeSize, literal[depth]);
  // An invalid minimum code size writes nothing, and the resulting 0 makes Read report an improper
  // file.
  if (!decoder->ValidCodeSize()) return 0;

  const int width = img.width;
  const int height = img.height;
  std::vector<std::uint8_t> rowBuffer(static_cast<std::size_t>(width));
  std::int64_t written = 0;
  int rowsDone = 0;

  static const int kPassStart[4] = {0, 4, 2, 1};
  static const int kPassStep[4] = {8, 8, 4, 2};
  int pass = 0;
  int y = 0;
  if (img.interlaced) {
    while (pass < 4 && kPassStart[pass] >= height) ++pass;
    y = pass < 4 ? kPassStart[pass] : height;
  }
  while (y < height) {
    // For 8-bit targets the decoded bytes are the pixel bytes, so they go straight into the scan
    // line; other depths are staged in rowBuffer and packed afterwards.
    std::uint8_t* out = g.ColorResolution() == cr8Bit ? g.ScanLine(y) : rowBuffer.data();
    std::size_t filled = 0;
    const auto status = decoder->Fill(out, static_cast<std::size_t>(width), filled);
    written += static_cast<std::int64_t>(filled);
    // Any status except Ok, the end code included, ends decoding; rows already stored stay in the
    // target.
    if (status != TGifLzwDecoder::TStatus::Ok) {
      // The data ended or broke off inside this row: keep the pixels it gave.
      if (g.ColorResolution() != cr8Bit)
        for (std::size_t x = 0; x < filled; ++x) g.SetPixel(static_cast<int>(x), y, rowBuffer[x]);
      break;
    }
    if (g.ColorResolution() != cr8Bit) StoreRow(g, y, rowBuffer.data(), width);
    ++rowsDone;
    // A true result from Progress stops decoding and sets abort, which also ends the loop in
    // Parse.
    if (g.Progress(rowsDone, height - 1)) {
      p.abort = true;
      break;
    }
    if (!img.interlaced) {
      ++y;
    } else {
      y += kPassStep[pass];
      // Moves on to the next pass whose start row exists; after the fourth pass y becomes height
      // and the loop ends.
      while (y >= height && pass < 4) {
        ++pass;
        while (pass < 4 && kPassStart[pass] >= height) ++pass;
        y = pass < 4 ? kPassStart[pass] : height;
      }
    }
  }
  return written;
}

// Cursor on 0x2C. Returns false when the descriptor cannot be read.
bool ImageDescriptor(TGifParse& p, bool wanted) {
  // The descriptor takes 10 bytes: the separator, then left, top, width and height as 16-bit
  // little-endian values, then the packed flags.
  if (p.Remaining() < 10 || p.data[p.pos] != 0x2C) return false;
  const std::size_t d = p.pos;
  TGifImage img;
  img.left = p.U16(d + 1);
  img.top = p.U16(d + 3);
  img.width = p.U16(d + 5);
  img.height = p.U16(d + 7);
  const int packed = p.data[d + 9];
  p.Advance(10);

  const bool decode = wanted && p.mode == TGifMode::Read;
  if (packed & 0x80) {
    img.local = true;
    img.localBits = (packed & 7) + 1;
    img.bits = img.localBits;
    // The table holds 3 bytes times 2^L, so L = 8 gives 768, the size of img.table. For any image
    // other than the wanted one in Read mode, the table is skipped without being copied.
    const std::size_t tableBytes = std::size_t{3} << img.localBits;
    if (decode) std::memcpy(img.table, p.data.data() + p.pos, std::min(tableBytes, p.Remaining()));
    p.Advance(tableBytes);
  } else {
    // Without a local table the image uses the global table and its bit count, which is 0 when the
    // file has no global table.
    std::memcpy(img.table, p.globalTable, sizeof img.table);
    img.bits = p.globalBits;
  }
  img.interlaced = (packed & 0x40) != 0;

  const int control = p.control[1];
  const int disposal = (control >> 2) & 7;
  // Disposal values 0, 1 and 3 are kept; 2 and the values 4 to 7 all become 2.
  img.disposal = (disposal == 0 || disposal == 1 || disposal == 3) ? disposal : 2;
  // The delay is stored in hundredths of a second, so 5 gives 50 ms.
  img.delayMs = 10 * (p.control[2] | (p.control[3] << 8));
  img.transparent = (control & 1) != 0;
  img.transparentIndex = p.control[4];

  if (p.frames) {
    TGifFrameInfo f;
    f.Left = img.left;
    f.Top = img.top;
    f.Width = img.width;
    f.Height = img.height;
    f.BitsPerPixel = img.bits;
    f.Interlaced = img.interlaced;
    f.LocalColorTable = img.local;
    f.Disposal = img.disposal;
    f.DelayMs = img.delayMs;
    f.Transparent = img.transparent;
    f.TransparentIndex = img.transparentIndex;
    p.frames->push_back(f);
  }
  // The wanted image's width, height and bits are what GetInfo reports.
  if (wanted && !p.described) {
    p.wantedWidth = img.width;
    p.wantedHeight = img.height;
    p.wantedBits = img.bits;
  }

  if (decode) {
    TPixelGraphic& g = *p.target;
    p.decodedPixels = 0;
    // Set before any early return, so the walk ends after this image even when nothing is decoded;
    // decodedPixels then stays 0, which Read reports as an improper file.
    p.stopAfterImage = true;
    if (img.width == 0 || img.height == 0) return true;  // nothing to decode
    const TColorResolution resolution = ResolutionForBits(img.bits);
    RequireImageFits(img.width, img.height, resolution);
    std::vector<std::uint8_t> codes;
    const int minCodeSize = ReadCodeBytes(p, codes);
    // A header claiming far more pixels than the codes could give decodes
    // nothing and sizes nothing.
    if (minCodeSize < 0 || !PlausibleForData(std::int64_t{img.width} * img.height, static_cast<std::int64_t>(codes.size())))
      return true;
    // The target is resized and given a palette only after the data has passed the check above.
    g.SetSize(img.width, img.height, resolution);
    const int colours = 1 << img.bits;
    g.SetPaletteCount(colours);
    for (int i = 0; i < colours; ++i)
      g.SetPaletteEntry(i, RGBOf(img.table[3 * i], img.table[3 * i + 1], img.table[3 * i + 2]));
    p.decodedPixels = DecodeImageData(p, img, minCodeSize, codes);
  } else {
    // Any image that is not being decoded is skipped: the code size byte, its sub-blocks and any
    // stray zero bytes after the terminator.
    p.Advance(1);  // minimum code size
    p.SkipSubBlocks();
    while (p.pos < p.data.size() && p.data[p.pos] == 0) ++p.pos;
  }

  p.globalBits = std::max(img.localBits, p.globalBits);
  p.anyTransparent = p.anyTransparent || img.transparent;
  p.anyInterlaced = p.anyInterlaced || img.interlaced;
  return true;
}

bool Parse(TGifParse& p) {
  if (p.data.size() < 3 || p.data[0] != 'G' || p.data[1] != 'I' || p.data[2] != 'F') return false;
  // Signature, version and logical screen descriptor.
  if (p.data.size() < 13) return false;
  // Byte 4 is the middle digit of the version, and anything other than '7' is reported as 89a.
  p.version = p.data[4] == '7' ? "87a" : "89a";
  p.screenWidth = p.U16(6);
  p.screenHeight = p.U16(8);
  const int packed = p.data[10];
  p.backgroundIndex = p.data[11];
  p.pos = 13;
  // The global table takes 3 times 2^G bytes; if the file ends inside it, the rest of globalTable
  // stays zero.
  if (packed & 0x80) {
    p.globalBits = (packed & 7) + 1;
    const std::size_t tableBytes = std::size_t{3} << p.globalBits;
    std::memcpy(p.globalTable, p.data.data() + p.pos, std::min(tableBytes, p.Remaining()));
    p.Advance(tableBytes);
  }

  // last holds the cursor from before each step. A step that does not move it ends the loop, as do
  // an unknown extension label, an unknown block byte and the end of the data.
  std::size_t last = static_cast<std::size_t>(-1);
  while (p.pos != last && p.pos < p.data.size() && !p.abort && !p.stopAfterImage) {
    last = p.pos;
    const int b = p.data[p.pos];
    if (b == 0x21) {
      const int label = p.Byte(p.pos + 1);
      // Plain text extension: its 12-byte header is itself a sub-block, so skipping the sub-blocks
      // passes over it as well.
      if (label == 0x01) {
        p.Advance(2);
        p.SkipSubBlocks();
      } else if (label == 0xF9) {
        p.Advance(2);
        std::memset(p.control, 0, sizeof p.control);
        // The six bytes are the block size, the packed flags, the 16-bit delay, the transparent
        // index and the terminator; ImageDescriptor reads entries 1 to 4.
        std::memcpy(p.control, p.data.data() + p.pos, std::min<std::size_t>(6, p.Remaining()));
        p.Advance(6);
      } else if (label == 0xFE) {
        p.Advance(2);
        p.SkipSubBlocks();
      } else if (label == 0xFF) {
        p.Advance(2);
        static const char kNetscape[] = "NETSCAPE2.0";
        // The application block's size byte comes before the 11-byte identifier, hence the offset
        // of 1.
        if (p.Remaining() >= 12 && std::memcmp(p.data.data() + p.pos + 1, kNetscape, 11) == 0) {
          // The 13 bytes cover the size byte, the identifier and the data sub-block's length byte.
          // The loop count sits one byte further on, and the 4 bytes skipped next cover that byte,
          // the count and the terminator.
          p.Advance(13);
          p.loopCount = p.U16(p.pos + 1);
          p.Advance(4);
        } else {
          p.SkipSubBlocks();
        }
      }
      // Any other label leaves the cursor where it is, which ends the loop.
    } else if (b == 0x2C) {
      ++p.imageCount;
      // imageCount is 1-based like wanted, so Read's index 0 matches the first image; with wanted
      // at 0, no image matches.
      const bool wanted = p.imageCount == p.wanted;
      // A descriptor too short to read stops the walk; Parse still succeeds, and its callers judge
      // the image counts.
      if (!ImageDescriptor(p, wanted)) break;
      if (wanted) p.described = true;
      // Control data applies to one image only, so a later image without its own extension gets no
      // transparency, delay 0 and disposal 0.
      std::memset(p.control, 0, sizeof p.control);
    } else if (b == 0x3B) {
      // The trailer moves the cursor to the end, which ends the walk.
      p.pos = p.data.size();
    }
  }
  return true;
}

void CopyStream(TStream& stream, std::vector<std::uint8_t>& out) {
  const std::int64_t n = stream.Remaining();
  if (n <= 0) return;
  // The buffer is sized to what the stream reports as remaining, then shrunk to what Read actually
  // returned.
  out.resize(static_cast<std::size_t>(n));
  out.resize(static_cast<std::size_t>(stream.Read(out.data(), n)));
}

}  // namespace

tGifFileFormatReader::tGifFileFormatReader() {
  Extension = "gif";
  Description = "GIF";
  InFilter = true;
  DetectsContent = true;
}

bool tGifFileFormatReader::IsFormat(const std::uint8_t* header, int valid) const {
  return valid >= 3 && header[0] == 'G' && header[1] == 'I' && header[2] == 'F';
}

void tGifFileFormatReader::Read(TStream& stream, TPixelGraphic& graphic, int index) {
  graphic.ProgressStart();
  try {
    TGifParse p;
    p.mode = TGifMode::Read;
    p.wanted = index + 1;
    p.target = &graphic;
    // This is thrown inside the try, so progress is still ended.
    if (index < 0) throw EPixelGraphic(kGifIndexOutOfBounds);
    CopyStream(stream, p.data);
    if (!Parse(p)) throw EPixelGraphic(kGifNotProperFile);
    if (p.abort) {
      graphic.ProgressEnd();
      return;  // the user stopped it; the rows read so far stay
    }
    // In Read mode the walk stops after the wanted image, so an imageCount below wanted means the
    // file has fewer images.
    if (p.imageCount < p.wanted) throw EPixelGraphic(kGifIndexOutOfBounds);
    // Reached but nothing decoded: a broken descriptor, an empty image or
    // image data that does not start.
    if (p.decodedPixels <= 0) throw EPixelGraphic(kGifNotProperFile);
  } catch (...) {
    graphic.ProgressEnd();
    throw;
  }
  graphic.ProgressEnd();
}

void tGifFileFormatReader::GetInfo(TStream& stream, int index, TFileInfo& info) {
  info = TFileInfo{};
  // ImageCount is already 1 before parsing, and that is what the caller's info holds if the parse
  // throws.
  info.ImageCount = 1;
  TGifParse p;
  p.mode = TGifMode::Query;
  // Query mode never sets stopAfterImage, so the whole file is scanned and imageCount becomes the
  // total.
  p.wanted = index + 1;
  CopyStream(stream, p.data);
  if (!Parse(p)) throw EPixelGraphic(kGifNotProperFile);
  // A negative index makes wanted 0 or less, and it is reported as out of bounds.
  if (p.wanted <= 0 || p.imageCount < p.wanted) throw EPixelGraphic(kGifIndexOutOfBounds);
  info.ImageCount = p.imageCount;
  info.BitsPerPixel = p.wantedBits;
  info.ColorsText = std::to_string(1 << p.wantedBits);
  info.Height = p.wantedHeight;
  info.Width = p.wantedWidth;
  info.ExtraText = p.anyInterlaced ? "Interlaced" : "Non-interlaced";
  info.SubformatText = p.version;
}

TGifAnimationInfo tGifFileFormatReader::ReadAnimationInfo(TStream& stream) {
  TGifParse p;
  std::vector<TGifFrameInfo> frames;
  // wanted stays 0, so no image is wanted: each descriptor only adds a frame record, and its data
  // is skipped.
  p.mode = TGifMode::Query;
  p.frames = &frames;
  CopyStream(stream, p.data);
  if (!Parse(p)) throw EPixelGraphic(kGifNotProperFile);
  TGifAnimationInfo info;
  info.ScreenWidth = p.screenWidth;
  info.ScreenHeight = p.screenHeight;
  info.BackgroundIndex = p.backgroundIndex;
  info.LoopCount = p.loopCount;
  info.Version = p.version;
  info.Frames = std::move(frames);
  return info;
}
