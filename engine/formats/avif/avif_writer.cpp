/*
 * Encodes a TPixelGraphic as a single-frame AVIF through libavif and writes the resulting bytes to
 * the stream. WriteAvifBody chooses 4:0:0 for gray-palette images and otherwise 4:2:0, or 4:4:4 at
 * quality 90 and above. It converts the top-down BGR rows to full-range YUV, encodes at one fixed
 * quantizer taken from the active quality option, and reports progress in three steps.
 */
#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

#include "alpha_rows.h"
#include "format_options.h"
#include "formats/avif/avif_lib.h"
#include "pg_stream.h"
#include "pixel_graphic.h"

namespace {

// AV1's encoder effort: 6 is libavif's own default; 8 takes a fraction of
// its time for files a few percent larger, which suits a converter better.
constexpr int kEncoderSpeed = 8;

struct TAvifImageDeleter {
  void operator()(avifImage* image) const { avifImageDestroy(image); }
};
struct TAvifEncoderDeleter {
  void operator()(avifEncoder* encoder) const { avifEncoderDestroy(encoder); }
};
// Owns the encoder's output; it starts empty and is freed with avifRWDataFree when the scope ends,
// also on an exception.
struct TRWData {
  avifRWData data = AVIF_DATA_EMPTY;
  ~TRWData() { avifRWDataFree(&data); }
};

// Quality 0..100 as AV1's quantizer 63..0.
int QuantizerFor(int quality) { return ((100 - std::clamp(quality, 0, 100)) * 63 + 50) / 100; }

void WriteAvifBody(TStream& stream, TPixelGraphic& graphic) {
  const TFormatOptions options = ActiveFormatOptions();
  const int quality = options.avifQuality;
  // Only an 8-bit image with the gray palette identity is written as monochrome.
  const bool gray = graphic.ColorResolution() == cr8Bit && graphic.PaletteIdent() == pGray256;
  // Fine quality keeps full chroma, as the encoder's own tool does.
  const avifPixelFormat format =
      gray ? AVIF_PIXEL_FORMAT_YUV400 : quality >= 90 ? AVIF_PIXEL_FORMAT_YUV444 : AVIF_PIXEL_FORMAT_YUV420;
  std::unique_ptr<avifImage, TAvifImageDeleter> image(
      avifImageCreate(static_cast<std::uint32_t>(graphic.Width()), static_cast<std::uint32_t>(graphic.Height()), 8, format));
  if (!image) AvifError("Out of memory");
  image->yuvRange = AVIF_RANGE_FULL;
  image->colorPrimaries = AVIF_COLOR_PRIMARIES_BT709;
  image->transferCharacteristics = AVIF_TRANSFER_CHARACTERISTICS_SRGB;
  image->matrixCoefficients = AVIF_MATRIX_COEFFICIENTS_BT601;

  graphic.ProgressStart();
  try {
    {
      // The BGR copy lives only in this block, so it is released before encoding starts.
      std::vector<std::uint8_t> bgr = TopDownBgrRows(graphic);
      avifRGBImage rgb;
      avifRGBImageSetDefaults(&rgb, image.get());
      rgb.depth = 8;
      rgb.format = AVIF_RGB_FORMAT_BGR;
      rgb.pixels = bgr.data();
      rgb.rowBytes = static_cast<std::uint32_t>(graphic.Width()) * 3;
      CheckAvif(avifImageRGBToYUV(image.get(), &rgb));
    }
    graphic.Progress(1, 3);
    std::unique_ptr<avifEncoder, TAvifEncoderDeleter> encoder(avifEncoderCreate());
    if (!encoder) AvifError("Out of memory");
    // hardware_concurrency may report 0, hence the clamp to 1..64.
    encoder->maxThreads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 64u));
    encoder->speed = kEncoderSpeed;
    // Equal limits fix the quantizer: quality 60 gives (40 * 63 + 50) / 100 = 25, 100 gives 0 and
    // 0 gives 63.
    encoder->minQuantizer = encoder->maxQuantizer = QuantizerFor(quality);
    TRWData output;
    CheckAvif(avifEncoderWrite(encoder.get(), image.get(), &output.data));
    graphic.Progress(2, 3);
    stream.WriteBuffer(output.data.data, static_cast<std::int64_t>(output.data.size));
    graphic.Progress(3, 3);
  } catch (...) {
    graphic.ProgressEnd();
    throw;
  }
  graphic.ProgressEnd();
}

}  // namespace

TAVIFFileFormatWriter::TAVIFFileFormatWriter() {
  Extension = "avif";
  Description = "AV1 Image File Format";
  CanWriteResolutions = kAllWriteResolutions;
}

void TAVIFFileFormatWriter::Write(TStream& stream, TPixelGraphic& graphic) {
  GuardFormatErrors<EAvif>(kAvifName, [&] { WriteAvifBody(stream, graphic); });
}
