/*
 * Reads and writes JPEG files through the guarded libjpeg wrappers TJpegDecompressor and
 * TJpegCompressor. Reading parses the header and then picks the scale, DCT method and byte order.
 * It refuses sizes that the engine or the remaining data cannot stand for, then decodes rows
 * straight into the graphic's scan lines in small batches, reporting progress. Writing accepts
 * 24-bit images and 8-bit images with the 256-gray palette, applies the active format options and
 * feeds one row at a time. Each public entry point runs its body inside GuardFormatErrors with the
 * JPEG exception type.
 */
#include "formats/jpeg/jpeg.h"

#include <algorithm>

#include "data_floor.h"
#include "format_errors.h"
#include "format_options.h"
#include "formats/jpeg/jpeg_lib.h"
#include "pg_stream.h"
#include "pixel_graphic.h"

J_DCT_METHOD JPEGReadDCTMethod = JDCT_ISLOW;
J_DCT_METHOD JPEGWriteDCTMethod = JDCT_FLOAT;
std::uint8_t JPEGQuality = 80;
bool JPEGProgressive = false;
// Read once per load in ReadJpgBody; any value other than 2, 4 or 8 falls back to full size.
thread_local constinit int JPEGLoadScaleDenominator = 1;

namespace {

using EJpeg = EPGJPGFileFormatReaderWriter;

const char* const kJpegDescription = "JPEG (JFIF compliant)";
// The library's text for data that ends before the picture does.
const char* const kJpegDataEndsEarly = "Premature end of JPEG file";

// Any colour space not listed yields an empty label, so GetInfo then shows only the markers and
// the progressive flag.
std::string ColorSpaceName(J_COLOR_SPACE space) {
  switch (space) {
    case JCS_UNKNOWN: return "unknown";
    case JCS_GRAYSCALE: return "GrayScale";
    case JCS_RGB: return "RGB";
    case JCS_YCbCr: return "YCbCr";
    case JCS_CMYK: return "CMYK";
    case JCS_YCCK: return "YCbCrK";
    default: return "";
  }
}

// One component gives 256 (8 bits) and three give 16.7M (24 bits); counts outside 1 to 4 show "?".
std::string ComponentColorsText(int components) {
  switch (components) {
    case 1: return "256";
    case 2: return "64K";
    case 3: return "16.7M";
    case 4: return "4294.9M";
    default: return "?";
  }
}

}  // namespace

TJPGFileFormatReader::TJPGFileFormatReader() {
  Extension = "jpg";
  Description = kJpegDescription;
  DetectsContent = true;
}

bool TJPGFileFormatReader::IsFormat(const std::uint8_t* header, int valid) const {
  // A JPEG stream starts with the start-of-image marker FF D8; fewer than two valid bytes never
  // match.
  return valid >= 2 && header[0] == 0xFF && header[1] == 0xD8;
}

// Only index 0 exists. Scale, DCT method and output colour space must be set before
// CalcOutputDimensions, whose output width and height then size the graphic.
static void ReadJpgBody(TStream& stream, TPixelGraphic& graphic, int index) {
  if (index != 0) throw EJpeg("JPG: " + EngineMessageFmt(7, "Index"));
  graphic.Gamma = DisplayGamma;  // JPEG data carries no gamma

  TJpegDecompressor jpeg(stream, graphic.ReadWarningAction);
  jpeg.ReadHeader();
  jpeg_decompress_struct& info = jpeg.Info();
  const int denominator = JPEGLoadScaleDenominator;
  info.scale_num = 1;
  // For example, a denominator of 3 becomes 1 and the picture decodes at full size, while 4
  // decodes a 1000x600 picture to 250x150.
  info.scale_denom = denominator == 2 || denominator == 4 || denominator == 8 ? denominator : 1;
  // FastLoad overrides the configured method with the fast integer DCT.
  info.dct_method = graphic.FastLoad ? JDCT_IFAST : static_cast<J_DCT_METHOD>(ActiveFormatOptions().jpegReadDCTMethod);
  // Colour quantisation is off, so the library hands over full 8-bit gray or 24-bit rows, matching
  // the resolutions chosen below.
  info.quantize_colors = FALSE;
  info.dither_mode = JDITHER_NONE;
  info.two_pass_quantize = FALSE;
  // Pixel memory holds blue, green, red: let the library write that order.
  if (info.out_color_space == JCS_RGB) info.out_color_space = JCS_EXT_BGR;
  jpeg.CalcOutputDimensions();

  // Only 1-component or 3-component output is accepted; 4-component output such as CMYK is refused
  // here.
  TColorResolution resolution;
  if (info.out_color_components == 1)
    resolution = cr8Bit;
  else if (info.out_color_components == 3)
    resolution = cr24Bit;
  else
    throw EJpeg("JPG: " + EngineMessage(30));
  // Refuse before the library allocates its own whole-image buffers: a size
  // the engine cannot hold, then a picture the compressed data left cannot
  // stand for. The buffers of progressive files hold the whole coded picture
  // (about twice its pixels) also when it is decoded at a fraction of its
  // size, so the coded size is what the data must stand for.
  const std::int64_t width = info.output_width;
  const std::int64_t height = info.output_height;
  RequireImageFits(width, height, resolution);
  // The coded size uses image_width and image_height, not the output size. A 4000x3000 colour
  // picture read at 1/8 still needs data for about 12,000 bytes per row times 3000 rows.
  const std::int64_t coded = ProductOrMax(BytesPerLineFor(info.image_width, BitCount(resolution)), info.image_height);
  if (!PlausibleForData(coded, jpeg.DataLeft())) throw EJpeg(std::string("JPG: ") + kJpegDataEndsEarly);

  // Start makes the library allocate its buffers, so it comes only after the size checks above.
  jpeg.Start();
  graphic.SetSize(static_cast<int>(width), static_cast<int>(height), resolution);
  if (resolution == cr8Bit) graphic.SetPaletteIdent(pGray256);

  graphic.ProgressStart();
  bool aborted = false;
  try {
    // rec_outbuf_height is the library's preferred number of rows per call, clamped to fit the
    // four-entry rows array. With a batch of 4 and a height of 10, the calls read rows 0-3, 4-7,
    // then 8-9 with a count of 2.
    const int batch = std::clamp(info.rec_outbuf_height, 1, 4);
    std::uint8_t* rows[4];
    while (info.output_scanline < info.output_height) {
      const int first = static_cast<int>(info.output_scanline);
      const int count = std::min(batch, static_cast<int>(height) - first);
      for (int i = 0; i < count; ++i) rows[i] = graphic.ScanLine(first + i);
      // Zero rows while rows are still due means the library made no progress; this is raised as
      // an error instead of looping.
      if (jpeg.ReadScanlines(rows, count) == 0) throw EJpeg("JPG: " + EngineMessage(32));
      // A true result from Progress stops the loop; the rows already decoded stay in the graphic.
      if (graphic.Progress(static_cast<int>(info.output_scanline), static_cast<int>(height))) {
        aborted = true;
        break;
      }
    }
  } catch (...) {
    // ProgressEnd must pair with ProgressStart on every path, so the exception is rethrown only
    // after it.
    graphic.ProgressEnd();
    throw;
  }
  graphic.ProgressEnd();
  // An abort is a normal end: finishing would complain about the rows not read.
  if (aborted)
    jpeg.Abort();
  else
    jpeg.Finish();
}

void TJPGFileFormatReader::Read(TStream& stream, TPixelGraphic& graphic, int index) {
  GuardFormatErrors<EJpeg>("JPG", [&] { ReadJpgBody(stream, graphic, index); });
}

// Reads the header only, with pgwaRaise as the warning action instead of the graphic's.
static void GetInfoJpgBody(TStream& stream, int index, TFileInfo& info) {
  if (index != 0) throw EJpeg("JPG: " + EngineMessageFmt(20, "Index"));
  // Reset first so that fields not set here do not keep values from an earlier file.
  info = TFileInfo{};
  info.ImageCount = 1;
  TJpegDecompressor jpeg(stream, pgwaRaise);
  jpeg.ReadHeader();
  const jpeg_decompress_struct& header = jpeg.Info();
  info.Width = static_cast<int>(header.image_width);
  info.Height = static_cast<int>(header.image_height);
  // Eight bits per component, so three components give 24.
  info.BitsPerPixel = 8 * header.num_components;
  info.ColorsText = ComponentColorsText(header.num_components);
  std::string subformat = ColorSpaceName(header.jpeg_color_space);
  if (header.progressive_mode) subformat += ", Progressive";
  // The prefixes are added in this order, so a file with both markers shows "JFIF, " first.
  if (header.saw_Adobe_marker) subformat = "Adope, " + subformat;
  if (header.saw_JFIF_marker) subformat = "JFIF, " + subformat;
  info.SubformatText = subformat;
}

void TJPGFileFormatReader::GetInfo(TStream& stream, int index, TFileInfo& info) {
  GuardFormatErrors<EJpeg>("JPG", [&] { GetInfoJpgBody(stream, index, info); });
}

TJPGFileFormatWriter::TJPGFileFormatWriter() {
  Extension = "jpg";
  Description = kJpegDescription;
  // Only 256 grays and true colour can be written; WriteJpgBody refuses any other resolution.
  CanWriteResolutions = WrSet({wr256Grays, wrTrueColor});
}

// The library call order is fixed: dimensions and input colour space first, then SetDefaults
// (which reads in_color_space), then the options, then Start, the rows and Finish.
static void WriteJpgBody(TStream& stream, TPixelGraphic& graphic) {
  TJpegCompressor jpeg(stream, graphic.ReadWarningAction);
  jpeg_compress_struct& info = jpeg.Info();
  info.image_width = static_cast<JDIMENSION>(graphic.Width());
  info.image_height = static_cast<JDIMENSION>(graphic.Height());
  graphic.IdentifyPalette();
  if (graphic.ColorResolution() == cr24Bit) {
    info.input_components = 3;
    // Pixel memory holds blue, green, red, so the extended BGR input space lets the library take
    // the rows as they are.
    info.in_color_space = JCS_EXT_BGR;
  } else if (graphic.ColorResolution() == cr8Bit && graphic.PaletteIdent() == pGray256) {
    info.input_components = 1;
    info.in_color_space = JCS_GRAYSCALE;
  } else {
    throw EJpeg("JPG: " + EngineMessageFmt(20, "BitCount"));
  }
  jpeg.SetDefaults();
  const TFormatOptions options = ActiveFormatOptions();
  if (options.jpegProgressive) jpeg.SimpleProgression();
  // With forceBaseline true the library keeps the quantisation table values within 8 bits, as
  // baseline decoders require.
  jpeg.SetQuality(options.jpegQuality, true);
  info.dct_method = static_cast<J_DCT_METHOD>(options.jpegWriteDCTMethod);
  jpeg.Start();

  graphic.ProgressStart();
  try {
    // Abort is not honoured: a file cut short would be useless.
    while (info.next_scanline < info.image_height) {
      // next_scanline advances with each row written, so the loop ends after Height rows.
      jpeg.WriteScanline(graphic.ScanLine(static_cast<int>(info.next_scanline)));
      graphic.Progress(static_cast<int>(info.next_scanline), graphic.Height());
    }
  } catch (...) {
    graphic.ProgressEnd();
    throw;
  }
  graphic.ProgressEnd();
  // Finish writes the last partly filled buffer to the stream through JpegTermDestination.
  jpeg.Finish();
}

void TJPGFileFormatWriter::Write(TStream& stream, TPixelGraphic& graphic) {
  GuardFormatErrors<EJpeg>("JPG", [&] { WriteJpgBody(stream, graphic); });
}
