/*
 * Reads and writes PNG images through libpng, using the guarded read and write structures of
 * png_lib. Reading takes the header and refuses sizes that cannot fit or that the remaining data
 * cannot hold. It then has libpng compose any transparency onto a background, strip 16-bit samples
 * to 8 and deliver BGR order. Next it checks that the transformed rows match the engine's pixel
 * layout, and only then reads rows straight into the graphic's scan lines, pass by pass for
 * interlaced files. A file cut short keeps the rows already decoded and reports through the
 * graphic's warning action. GetInfo reads only the chunks before the image data. Writing emits
 * non-interlaced RGB, 8-bit gray or palette images.
 */
#include "formats/png/png.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "data_floor.h"
#include "formats/png/png_lib.h"
#include "format_errors.h"
#include "format_options.h"
#include "pg_stream.h"
#include "pixel_graphic.h"

bool PNGUseFileBackground = true;
bool PNGWriteGamma = true;

namespace {

using EPng = EPGPNGFileFormatReaderWriter;

const char* const kPngDescription = "Portable Network Graphics";

// Header fields as png_get_IHDR reports them for the file, before any transformation; channels
// counts the samples per pixel, alpha included.
struct TPngHeader {
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int bitDepth = 0;
  int colorType = 0;
  int interlace = 0;
  int channels = 0;
};

TPngHeader HeaderOf(png_structp png, png_infop info) {
  TPngHeader h;
  png_get_IHDR(png, info, &h.width, &h.height, &h.bitDepth, &h.colorType, &h.interlace, nullptr, nullptr);
  h.channels = png_get_channels(png, info);
  return h;
}

// Gray and gray-alpha are the only colour types without the colour bit; the palette type carries
// it.
bool IsGrayType(int colorType) { return (colorType & PNG_COLOR_MASK_COLOR) == 0; }

// More than two channels means RGB or RGBA, read as 24 bit once alpha is composed away. Gray,
// gray-alpha and palette files take their resolution from the sample depth, so 2-bit files get
// 4-bit rows (widened after reading) and 16-bit ones get 8 bit.
TColorResolution ResolutionFor(const TPngHeader& h) {
  if (h.channels > 2) return cr24Bit;
  switch (h.bitDepth) {
    case 1: return cr1Bit;
    case 2:
    case 4: return cr4Bit;
    default: return cr8Bit;
  }
}

// 16-bit gray falls to the default because its samples are stripped to 8 bits.
TPaletteIdent GrayPaletteFor(int bitDepth) {
  switch (bitDepth) {
    case 1: return pBlackWhite;
    case 2: return pGray4;
    case 4: return pGray16;
    default: return pGray256;
  }
}

// An 8-bit channel at the depth libpng composes in. Without expansion that is
// the file's sample depth, except for 16-bit files reduced to 8 bits: libpng
// widens their background from 8 bits itself.
png_uint_16 ChannelAtDepth(unsigned value8, int bitDepth) {
  if (bitDepth >= 8) return static_cast<png_uint_16>(value8);
  // Rounds the 8-bit value to the nearest step of the file depth: 200 at 4 bits gives
  // (200*15+127)/255 = 12.
  const unsigned max = (1u << bitDepth) - 1;
  return static_cast<png_uint_16>((value8 * max + 127) / 255);
}

// Inverse of ChannelAtDepth with rounding; values above the depth's maximum are held at it. 12 at
// 4 bits gives (12*255+7)/15 = 204, and at depth 8 only the low byte is kept.
unsigned ChannelTo8Bit(unsigned value, int bitDepth) {
  if (bitDepth == 8) return value & 0xFF;
  const unsigned max = (1u << bitDepth) - 1;
  return (std::min(value, max) * 255 + max / 2) / max;
}

// Expresses the engine's colour in the sample units libpng composes in when no expansion is
// requested. Gray files get the plain mean of the three channels, so pure red 255,0,0 becomes 85
// before scaling to the depth.
png_color_16 BackgroundAtFileDepth(TRGB colour, const TPngHeader& h) {
  png_color_16 b{};
  if (h.colorType == PNG_COLOR_TYPE_PALETTE) {
    // Palette entries are composed in 8 bits.
    b.red = static_cast<png_uint_16>(RedOf(colour));
    b.green = static_cast<png_uint_16>(GreenOf(colour));
    b.blue = static_cast<png_uint_16>(BlueOf(colour));
  } else if (IsGrayType(h.colorType)) {
    b.gray = ChannelAtDepth((RedOf(colour) + GreenOf(colour) + BlueOf(colour)) / 3, h.bitDepth);
  } else {
    b.red = ChannelAtDepth(RedOf(colour), h.bitDepth);
    b.green = ChannelAtDepth(GreenOf(colour), h.bitDepth);
    b.blue = ChannelAtDepth(BlueOf(colour), h.bitDepth);
  }
  return b;
}

// The background as passed to libpng (16-bit files: already 8 bits) as a colour.
TRGB FileBackgroundColour(const png_color_16& b, const TPngHeader& h) {
  if (h.colorType == PNG_COLOR_TYPE_PALETTE) return RGBOf(b.red, b.green, b.blue);  // libpng filled them from PLTE
  // 16-bit backgrounds were shifted to 8 bits before being passed, so 8 is the deepest depth to
  // convert from.
  const int depth = std::min(h.bitDepth, 8);
  if (IsGrayType(h.colorType)) {
    const unsigned g = ChannelTo8Bit(b.gray, depth);
    return RGBOf(g, g, g);
  }
  return RGBOf(ChannelTo8Bit(b.red, depth), ChannelTo8Bit(b.green, depth), ChannelTo8Bit(b.blue, depth));
}

// 2-bit samples were read packed four to a byte; spread them to one per
// nibble, from the last pixel backwards so nothing is overwritten unread.
void WidenTwoBitRows(TPixelGraphic& graphic) {
  const int width = graphic.Width();
  for (int y = 0; y < graphic.Height(); ++y) {
    std::uint8_t* row = graphic.ScanLine(y);
    for (int x = width - 1; x >= 0; --x) {
      // Pixel 5 lies in byte 1 at shift 6 - 2*1 = 4 and lands in the low nibble of byte 2.
      const unsigned value = (row[x / 4] >> (6 - 2 * (x % 4))) & 3u;
      std::uint8_t& out = row[x / 2];
      out = (x % 2) ? static_cast<std::uint8_t>((out & 0xF0) | value) : static_cast<std::uint8_t>((out & 0x0F) | (value << 4));
    }
  }
}

// Progress takes int positions, and a height times seven interlace passes can pass INT_MAX, so
// values are capped.
int ClampToInt(std::int64_t v) { return static_cast<int>(std::min<std::int64_t>(v, INT_MAX)); }

// Colour count text for a bits-per-pixel figure. 16 and 32 are marked uncertain because they can
// include an alpha channel, and depths such as 48 or 64 show "?".
std::string PixelDepthColorsText(int depth) {
  switch (depth) {
    case 1: return "2";
    case 2: return "4";
    case 4: return "16";
    case 8: return "256";
    case 16: return "64K?";
    case 24: return "16.7M";
    case 32: return "16.7M?";
    default: return "?";
  }
}

}  // namespace

TPNGFileFormatReader::TPNGFileFormatReader() {
  Extension = "png";
  Description = kPngDescription;
  DetectsContent = true;
}

// Only the eight-byte PNG signature is compared; fewer than eight valid header bytes never match.
bool TPNGFileFormatReader::IsFormat(const std::uint8_t* header, int valid) const {
  static const std::uint8_t kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
  return valid >= 8 && std::equal(kSignature, kSignature + 8, header);
}

static void ReadPngBody(TStream& stream, TPixelGraphic& graphic, int index) {
  // Only index 0 exists, since a PNG holds one image.
  if (index != 0) throw EPng("PNG: " + EngineMessageFmt(7, "Index"));
  graphic.Gamma = DisplayGamma;
  TPngReadLib lib(stream, graphic.ReadWarningAction);
  png_structp png = lib.Png();
  png_infop info = lib.PngInfo();
  // png_read_info consumes the signature and every chunk up to the image data.
  lib.Call([&] { png_read_info(png, info); });

  const TPngHeader h = HeaderOf(png, info);
  const TColorResolution resolution = ResolutionFor(h);
  const int bits = BitCount(resolution);
  RequireImageFits(h.width, h.height, resolution);
  // The image data follows the header chunks: a size it cannot plausibly
  // inflate to is refused before the pixel memory is allocated.
  if (!PlausibleForData(BytesPerLineFor(h.width, bits) * h.height, stream.Remaining()))
    throw EPng("PNG: Not enough image data");

  // Transparency is composed onto a background; the engine has no alpha.
  bool useFileBackground = false;
  png_color_16 background{};
  // Only files with a tRNS chunk or an alpha channel get a background; opaque files skip
  // composition and the graphic keeps its own background colour.
  if (png_get_valid(png, info, PNG_INFO_tRNS) || (h.colorType & PNG_COLOR_MASK_ALPHA)) {
    png_color_16p fileBackground = nullptr;
    // The file's bKGD is used only when the option allows it and the chunk exists. It is composed
    // at file gamma, while the engine's own colour is composed at screen gamma.
    if (ActiveFormatOptions().pngUseFileBackground && png_get_bKGD(png, info, &fileBackground) && fileBackground) {
      useFileBackground = true;
      background = *fileBackground;
      if (h.bitDepth == 16) {
        // Given at 8 bits, like any background of a file reduced to 8 bits.
        background.red >>= 8;
        background.green >>= 8;
        background.blue >>= 8;
        background.gray >>= 8;
      }
      lib.Call([&] { png_set_background(png, &background, PNG_BACKGROUND_GAMMA_FILE, 0, 1.0); });
    } else {
      background = BackgroundAtFileDepth(graphic.BackGroundColor(), h);
      lib.Call([&] { png_set_background(png, &background, PNG_BACKGROUND_GAMMA_SCREEN, 0, 1.0); });
    }
  }

  double fileGamma = 0;
  // The graphic's gamma is the reciprocal of the file gamma, so a gAMA of 0.45455 gives about 2.2.
  // A missing or non-positive value leaves the display gamma.
  if (png_get_gAMA(png, info, &fileGamma) && fileGamma > 0) graphic.Gamma = 1.0L / fileGamma;

  int passes = 1;
  // Every transformation must be set before png_read_update_info, which recomputes channels, depth
  // and row bytes from them; the checks below use those updated values. png_set_interlace_handling
  // returns the number of passes: 7 for Adam7, 1 otherwise.
  lib.Call([&] {
    if (h.bitDepth == 16) png_set_strip_16(png);
    // The engine's 24-bit rows hold blue, green, red; the writer sets the same swap.
    if (h.colorType == PNG_COLOR_TYPE_RGB || h.colorType == PNG_COLOR_TYPE_RGB_ALPHA) png_set_bgr(png);
    passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
  });

  // The library writes whole rows into pixel memory: its rows must be the
  // layout the image has, and never longer.
  const int outChannels = png_get_channels(png, info);
  const int outDepth = png_get_bit_depth(png, info);
  // A 24-bit image still carrying alpha after composition, or a gray or palette row at an
  // unexpected depth, is refused here.
  const bool layoutMatches = resolution == cr24Bit ? (outChannels == 3 && outDepth == 8)
                                                   : (outChannels == 1 && outDepth == std::min(h.bitDepth, 8));
  if (!layoutMatches || static_cast<std::int64_t>(png_get_rowbytes(png, info)) > BytesPerLineFor(h.width, bits))
    throw EPng("PNG: " + EngineMessage(30));

  const int width = static_cast<int>(h.width);
  const int height = static_cast<int>(h.height);
  // Pixel memory is allocated only after every check above has passed.
  graphic.SetSize(width, height, resolution);
  if (h.colorType == PNG_COLOR_TYPE_PALETTE) {
    // Read after png_read_update_info: composition has changed the entries.
    png_colorp palette = nullptr;
    int count = 0;
    png_get_PLTE(png, info, &palette, &count);
    // A missing palette gives zero entries, and entries beyond what the resolution's colour table
    // holds are dropped.
    count = palette ? std::clamp(count, 0, ColorTableSize(resolution)) : 0;
    graphic.SetPaletteCount(count);
    for (int i = 0; i < count; ++i) graphic.SetPaletteEntry(i, RGBOf(palette[i].red, palette[i].green, palette[i].blue));
  } else if (IsGrayType(h.colorType)) {
    graphic.SetPaletteIdent(GrayPaletteFor(h.bitDepth));
  }
  // The graphic then reports, in 8-bit RGB, the background its transparent pixels were composed
  // onto.
  if (useFileBackground) graphic.SetBackGroundColor(FileBackgroundColour(background, h));

  TPngLibContext& context = lib.Context();
  bool aborted = false;
  bool truncated = false;
  graphic.ProgressStart();
  try {
    // Progress spans all passes: with 7 passes and height 100, row 10 of pass 2 reports 210 of
    // 700.
    const int progressMax = ClampToInt(static_cast<std::int64_t>(height) * passes);
    for (int pass = 0; pass < passes && !aborted && !truncated; ++pass) {
      for (int n = 0; n < height; ++n) {
        // Every pass reads into the same scan lines, so libpng merges each interlace pass into the
        // rows written by earlier passes.
        png_bytep row = graphic.ScanLine(n);
        auto readRow = [&] { png_read_row(png, row, nullptr); };
        if (!PngGuarded(context, readRow)) {
          // A pending exception (a failing stream or a refused warning) is raised, and so is any
          // library error other than running out of data. Only a plain end of data marks the image
          // as truncated.
          if (!context.endOfData || context.pending) context.RaiseFailure();
          truncated = true;
          break;
        }
        // Progress returning true aborts the read; the rows read so far are kept.
        if (graphic.Progress(ClampToInt(n + static_cast<std::int64_t>(height) * pass), progressMax)) {
          aborted = true;
          break;
        }
      }
    }
    // Also after an abort or a cut-off file: the rows read must show right.
    if (h.bitDepth == 2) WidenTwoBitRows(graphic);
  } catch (...) {
    // ProgressEnd must pair with ProgressStart even when a failure is raised.
    graphic.ProgressEnd();
    throw;
  }
  graphic.ProgressEnd();

  if (!aborted && !truncated) {
    // png_read_end reads the chunks after the image data, so it runs only when every row of every
    // pass was read.
    auto readEnd = [&] { png_read_end(png, nullptr); };
    if (!PngGuarded(context, readEnd)) {
      if (!context.endOfData || context.pending) context.RaiseFailure();
      truncated = true;
    }
  }
  // A file cut short keeps what was decoded; the reader's warning decides.
  if (truncated) ReadWarning<EPng>(graphic.ReadWarningAction, "PNG", context.Message());
}

void TPNGFileFormatReader::Read(TStream& stream, TPixelGraphic& graphic, int index) {
  GuardFormatErrors<EPng>("PNG", [&] { ReadPngBody(stream, graphic, index); });
}

static void GetInfoPngBody(TStream& stream, int index, TFileInfo& info) {
  if (index != 0) throw EPng("PNG: " + EngineMessageFmt(20, "Index"));
  // The result is reset first, so a failure below leaves no fields from an earlier call.
  info = TFileInfo{};
  info.ImageCount = 1;
  // There is no image whose warning action could apply: information is shown
  // without warning boxes.
  TPngReadLib lib(stream, pgwaIgnore);
  png_structp png = lib.Png();
  png_infop pinfo = lib.PngInfo();
  lib.Call([&] { png_read_info(png, pinfo); });
  const TPngHeader h = HeaderOf(png, pinfo);
  // Dimensions beyond INT_MAX are held at it.
  info.Width = static_cast<int>(std::min<png_uint_32>(h.width, INT_MAX));
  info.Height = static_cast<int>(std::min<png_uint_32>(h.height, INT_MAX));
  // Depth times channels of the file itself, before any transformation: a 16-bit RGBA file gives
  // 64, shown as "?".
  info.BitsPerPixel = h.bitDepth * h.channels;
  info.ColorsText = PixelDepthColorsText(info.BitsPerPixel);

  std::string subformat = "GrayScale";
  // The palette test comes first because the palette type also has the colour bit set.
  if (h.colorType & PNG_COLOR_MASK_PALETTE)
    subformat = "palette";
  else if (h.colorType & PNG_COLOR_MASK_COLOR)
    subformat = "RGB";
  if (h.colorType & PNG_COLOR_MASK_ALPHA) subformat += ", alpha";
  if (h.interlace == PNG_INTERLACE_ADAM7) subformat += ", interlaced";
  info.SubformatText = subformat;

  static const struct {
    png_uint_32 flag;
    const char* name;
  } kChunks[] = {{PNG_INFO_gAMA, "gama"}, {PNG_INFO_sBIT, "sbit"}, {PNG_INFO_cHRM, "chrm"}, {PNG_INFO_PLTE, "plte"},
                 {PNG_INFO_tRNS, "trns"}, {PNG_INFO_bKGD, "bkgd"}, {PNG_INFO_hIST, "hist"}, {PNG_INFO_pHYs, "phys"},
                 {PNG_INFO_oFFs, "offs"}, {PNG_INFO_tIME, "time"}};
  std::string extra;
  // Names follow table order, not file order. Only chunks png_read_info met before the image data
  // can be listed.
  for (const auto& chunk : kChunks) {
    if (!png_get_valid(png, pinfo, chunk.flag)) continue;
    if (!extra.empty()) extra += ", ";
    extra += chunk.name;
  }
  if (!extra.empty()) info.ExtraText = "(" + extra + ")";
}

void TPNGFileFormatReader::GetInfo(TStream& stream, int index, TFileInfo& info) {
  GuardFormatErrors<EPng>("PNG", [&] { GetInfoPngBody(stream, index, info); });
}

TPNGFileFormatWriter::TPNGFileFormatWriter() {
  Extension = "png";
  Description = kPngDescription;
  CanWriteResolutions = kAllWriteResolutions;
}

static void WritePngBody(TStream& stream, TPixelGraphic& graphic) {
  // Library warnings during writing follow the graphic's warning action too.
  TPngWriteLib lib(stream, graphic.ReadWarningAction);
  png_structp png = lib.Png();
  png_infop info = lib.PngInfo();
  const auto width = static_cast<png_uint_32>(graphic.Width());
  const auto height = static_cast<png_uint_32>(graphic.Height());
  int bitDepth = 8;
  int colorType = PNG_COLOR_TYPE_RGB;
  std::vector<png_color> palette;
  // 24-bit images are written as 8-bit RGB; every other image keeps its own bit count.
  if (graphic.ColorResolution() != cr24Bit) {
    bitDepth = graphic.BitCount();
    // Only an 8-bit image with the 256-gray palette becomes a gray PNG; every other indexed image,
    // including grays at lower depths, gets a PLTE.
    if (graphic.ColorResolution() == cr8Bit && graphic.PaletteIdent() == pGray256) {
      colorType = PNG_COLOR_TYPE_GRAY;
    } else {
      colorType = PNG_COLOR_TYPE_PALETTE;
      // Every index the pixels use must have an entry; those beyond the
      // palette show entry 0, as they do on screen.
      const int entries = std::max({graphic.PaletteCount(), HighestIndexUsed(graphic) + 1, 1});
      // A two-entry palette whose pixels reach index 5 writes six entries; the floor of one keeps
      // PLTE from being empty.
      for (int i = 0; i < entries; ++i) {
        const TRGB c = graphic.IndexColor(static_cast<std::uint32_t>(i));
        palette.push_back(png_color{static_cast<png_byte>(RedOf(c)), static_cast<png_byte>(GreenOf(c)),
                                    static_cast<png_byte>(BlueOf(c))});
      }
    }
  }
  // gAMA is the reciprocal of the graphic's gamma, mirroring the reader: 2.2 gives about 0.4545.
  // It is left out when the option is off or the gamma is not positive.
  const double fileGamma = ActiveFormatOptions().pngWriteGamma && graphic.Gamma > 0 ? static_cast<double>(1.0L / graphic.Gamma) : 0.0;
  lib.Call([&] {
    png_set_IHDR(png, info, width, height, bitDepth, colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    if (fileGamma > 0) png_set_gAMA(png, info, fileGamma);
    png_write_info(png, info);
    // Set after png_write_info and before any row, so the engine's blue-green-red 24-bit rows
    // reach the file in RGB order.
    png_set_bgr(png);
  });

  graphic.ProgressStart();
  try {
    // Abort is not honoured: a file cut short would be useless.
    for (int y = 0; y < graphic.Height(); ++y) {
      png_const_bytep row = graphic.ScanLine(y);
      lib.Call([&] { png_write_row(png, row); });
      graphic.Progress(y, graphic.Height() - 1);
    }
  } catch (...) {
    graphic.ProgressEnd();
    throw;
  }
  graphic.ProgressEnd();
  // png_write_end writes the trailing chunks, ending with IEND.
  lib.Call([&] { png_write_end(png, info); });
}

void TPNGFileFormatWriter::Write(TStream& stream, TPixelGraphic& graphic) {
  GuardFormatErrors<EPng>("PNG", [&] { WritePngBody(stream, graphic); });
}
