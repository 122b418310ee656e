/*
 * Encodes a picture as WebP through libwebp, using the active format options. WriteWebPBody checks
 * the size, builds and validates a config, and imports the pixels as BGR. The encoder then streams
 * its output through WriteToStream while ReportProgress forwards percentages. Both callbacks reach
 * the stream and the graphic through the TWriteContext in custom_ptr. Exceptions inside them are
 * caught and stored rather than thrown through the C library, and are raised again once WebPEncode
 * has returned.
 */
#include <exception>
#include <vector>

#include <webp/encode.h>

#include "alpha_rows.h"
#include "format_errors.h"
#include "format_options.h"
#include "formats/webp/webp.h"
#include "formats/webp/webp_lib.h"
#include "pg_stream.h"
#include "pixel_graphic.h"

namespace {

constexpr int kMaxSide = WEBP_MAX_DIMENSION;

std::string EncodeErrorText(WebPEncodingError error) {
  switch (error) {
    case VP8_ENC_ERROR_OUT_OF_MEMORY:
    case VP8_ENC_ERROR_BITSTREAM_OUT_OF_MEMORY: return "Out of memory";
    case VP8_ENC_ERROR_BAD_DIMENSION: return EngineMessageFmt(20, "Width, Height");
    case VP8_ENC_ERROR_PARTITION0_OVERFLOW:
    case VP8_ENC_ERROR_PARTITION_OVERFLOW: return "Partition too large";
    case VP8_ENC_ERROR_FILE_TOO_BIG: return "File too big";
    case VP8_ENC_ERROR_USER_ABORT: return EngineMessage(29);
    default: return "Encoding failed";
  }
}

struct TWriteContext {
  TStream* stream = nullptr;
  TPixelGraphic* graphic = nullptr;
  std::exception_ptr pending;  // a stream failure, raised after the encoder has returned
};

// Returning 0 tells the encoder the write failed, which stops encoding.
int WriteToStream(const std::uint8_t* data, std::size_t size, const WebPPicture* picture) {
  auto* context = static_cast<TWriteContext*>(picture->custom_ptr);
  try {
    context->stream->WriteBuffer(data, static_cast<std::int64_t>(size));
    return 1;
  } catch (...) {
    context->pending = std::current_exception();
    return 0;
  }
}

int ReportProgress(int percent, const WebPPicture* picture) {
  auto* context = static_cast<TWriteContext*>(picture->custom_ptr);
  try {
    context->graphic->Progress(percent, 100);  // Abort is not honoured: a file cut short would be useless
  } catch (...) {
    // Only the first failure is kept, so a write error is not hidden by a later progress error.
    if (!context->pending) context->pending = std::current_exception();
    return 0;
  }
  return 1;
}

// Frees the picture's buffers on every path, including a WebPError raised after import.
struct TPicture {
  WebPPicture picture;
  TPicture() { WebPPictureInit(&picture); }
  ~TPicture() { WebPPictureFree(&picture); }
};

void WriteWebPBody(TStream& stream, TPixelGraphic& graphic) {
  const TFormatOptions options = ActiveFormatOptions();
  if (graphic.Width() > kMaxSide || graphic.Height() > kMaxSide)
    WebPError("Picture larger than 16383 x 16383 pixels");
  WebPConfig config;
  if (!WebPConfigInit(&config)) WebPError("Invalid library version");
  config.lossless = options.webpLossless ? 1 : 0;
  // The quality is capped at 100: a setting of 200 encodes at 100.
  config.quality = static_cast<float>(std::min<int>(options.webpQuality, 100));
  config.method = 4;
  config.thread_level = 1;
  // Lossless pictures keep the colour of fully transparent pixels; here
  // every pixel is opaque anyway.
  if (!WebPValidateConfig(&config)) WebPError(EngineMessageFmt(20, "WEBPQuality"));

  TPicture picture;
  WebPPicture& pic = picture.picture;
  pic.width = graphic.Width();
  pic.height = graphic.Height();
  // The lossless encoder works on ARGB samples; lossy coding converts to YUV.
  pic.use_argb = config.lossless;
  int imported = 0;
  if (graphic.ColorResolution() == cr24Bit) {
    // The top row lies highest in pixel memory: walk it with a negative stride.
    imported = WebPPictureImportBGR(&pic, graphic.ScanLine(0), -static_cast<int>(graphic.BytesPerLine()));
  } else {
    // Other resolutions are first converted to top-down BGR rows, 3 bytes a pixel, with no
    // padding.
    const std::vector<std::uint8_t> bgr = TopDownBgrRows(graphic);
    imported = WebPPictureImportBGR(&pic, bgr.data(), graphic.Width() * 3);
  }
  if (!imported) WebPError(EncodeErrorText(pic.error_code));

  TWriteContext context;
  context.stream = &stream;
  context.graphic = &graphic;
  pic.writer = WriteToStream;
  pic.custom_ptr = &context;
  pic.progress_hook = ReportProgress;
  graphic.ProgressStart();
  const int ok = WebPEncode(&config, &pic);
  graphic.ProgressEnd();
  // A stream failure takes precedence, because the encoder only sees a failed write and its error
  // code would hide the cause.
  if (context.pending) std::rethrow_exception(context.pending);
  if (!ok) WebPError(EncodeErrorText(pic.error_code));
}

}  // namespace

TWEBPFileFormatWriter::TWEBPFileFormatWriter() {
  Extension = "webp";
  Description = "WebP";
  // Every resolution: paletted pictures are stored with their colours,
  // exactly when lossless.
  CanWriteResolutions = kAllWriteResolutions;
}

void TWEBPFileFormatWriter::Write(TStream& stream, TPixelGraphic& graphic) {
  GuardFormatErrors<EWebP>(kWebPName, [&] { WriteWebPBody(stream, graphic); });
}
