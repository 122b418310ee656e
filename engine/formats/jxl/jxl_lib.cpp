#include "formats/jxl/jxl_lib.h"

#include <algorithm>
#include <cstring>

#include <jxl/thread_parallel_runner.h>

#include "alpha_rows.h"
#include "coded_limits.h"
#include "pixel_graphic.h"

namespace {

// libjxl keeps every channel of a frame as 32-bit floats besides its
// reference frames: it believes fewer pixels for free than the others.
constexpr std::int64_t kFreeJxlPixels = std::int64_t{32} << 20;
// Steps of input: a tenth of the file, but never less than this. libjxl
// decodes the groups it has in parallel, so small steps would cost it its
// threads: photos come in one step, only very large files in several.
constexpr std::size_t kMinimumStep = std::size_t{16} << 20;
constexpr int kStepScale = 1000;

}  // namespace

TJxlDecoder::TJxlDecoder(const std::vector<std::uint8_t>& data, int events) : fData(data), fEvents(events) {
  fDecoder = JxlDecoderCreate(nullptr);
  if (!fDecoder) JxlError("Out of memory");
  // Threads only where pixels are decoded; headers and boxes need none.
  if (events & JXL_DEC_FULL_IMAGE) {
    fRunner = JxlThreadParallelRunnerCreate(nullptr, JxlThreadParallelRunnerDefaultNumWorkerThreads());
    if (!fRunner || JxlDecoderSetParallelRunner(fDecoder, JxlThreadParallelRunner, fRunner) != JXL_DEC_SUCCESS) {
      Release();
      JxlError("Out of memory");
    }
  }
  try {
    Rewind();
  } catch (...) {
    Release();
    throw;
  }
}

TJxlDecoder::~TJxlDecoder() { Release(); }

void TJxlDecoder::Release() {
  if (fDecoder) JxlDecoderDestroy(fDecoder);
  if (fRunner) JxlThreadParallelRunnerDestroy(fRunner);
  fDecoder = nullptr;
  fRunner = nullptr;
}

void TJxlDecoder::Rewind() {
  JxlDecoderRewind(fDecoder);
  if (JxlDecoderSubscribeEvents(fDecoder, fEvents) != JXL_DEC_SUCCESS ||
      JxlDecoderSetUnpremultiplyAlpha(fDecoder, JXL_TRUE) != JXL_DEC_SUCCESS)
    JxlError("Invalid library version");
  fOffset = 0;
  fFed = 0;
  fStopped = false;
  Feed();
}

void TJxlDecoder::Feed() {
  const std::size_t step = std::max(fData.size() / 10, kMinimumStep);
  fFed = std::min(fData.size(), fFed + step);
  JxlDecoderSetInput(fDecoder, fData.data() + fOffset, fFed - fOffset);
  // Closed input makes a cut file an error instead of a call for more
  // input, which would lose the part decoded; only metadata boxes at the
  // end of a file need it.
  if (fFed == fData.size() && (fEvents & JXL_DEC_BOX)) JxlDecoderCloseInput(fDecoder);
}

JxlDecoderStatus TJxlDecoder::Process(const std::function<bool(int)>& step) {
  for (;;) {
    const JxlDecoderStatus status = JxlDecoderProcessInput(fDecoder);
    if (status == JXL_DEC_ERROR) JxlError("Bitstream error");
    if (status != JXL_DEC_NEED_MORE_INPUT) return status;
    if (fFed == fData.size()) return status;  // the file ends before the picture
    const std::size_t unread = JxlDecoderReleaseInput(fDecoder);
    fOffset = fFed - std::min(unread, fFed);
    if (step && step(static_cast<int>(static_cast<double>(fFed) * kStepScale / std::max<std::size_t>(fData.size(), 1)))) {
      fStopped = true;
      return status;
    }
    Feed();
  }
}

int ShownWidth(const JxlBasicInfo& info) {
  return static_cast<int>(std::min<std::uint32_t>(info.orientation > 4 ? info.ysize : info.xsize, INT32_MAX));
}
int ShownHeight(const JxlBasicInfo& info) {
  return static_cast<int>(std::min<std::uint32_t>(info.orientation > 4 ? info.xsize : info.ysize, INT32_MAX));
}

void RequireJxlFits(const JxlBasicInfo& info, std::size_t dataBytes, int index) {
  RequireImageFits(info.xsize, info.ysize, info.num_color_channels == 1 ? cr8Bit : cr24Bit);
  // Every channel (extra ones too) is a plane of the frame: count them as
  // pictures of three channels.
  const std::int64_t planes = std::int64_t{info.num_color_channels} + info.num_extra_channels;
  const std::int64_t pixels = ProductOrMax(ProductOrMax(info.xsize, info.ysize), std::max<std::int64_t>(planes, 3)) / 3;
  const auto bytes = static_cast<std::int64_t>(dataBytes);
  // An animation keeps reference frames and composes every frame whole.
  const std::int64_t freePixels = info.have_animation ? std::min(kFreeCanvasPixels, kFreeJxlPixels) : kFreeJxlPixels;
  if (!PlausibleCodedPixels(pixels, bytes, freePixels) ||
      !PlausibleAnimationPixels(ProductOrMax(pixels, std::int64_t{index} + 1), bytes))
    JxlError("Not enough image data");
}

int FrameDelayMs(const JxlBasicInfo& info, const JxlFrameHeader& frame) {
  if (!info.have_animation || info.animation.tps_numerator == 0) return 0;
  const double ms = 1000.0 * frame.duration * info.animation.tps_denominator / info.animation.tps_numerator;
  return static_cast<int>(std::clamp(ms, 0.0, 3600000.0));
}

void TJxlRowSink::Prepare(const JxlBasicInfo& info, TPixelGraphic& graphic) {
  fGray = info.num_color_channels == 1;
  fAlpha = info.alpha_bits > 0;
  fWidth = ShownWidth(info);
  fHeight = ShownHeight(info);
  if (graphic.Width() != fWidth || graphic.Height() != fHeight ||
      graphic.ColorResolution() != (fGray ? cr8Bit : cr24Bit)) {
    graphic.SetSize(fWidth, fHeight, fGray ? cr8Bit : cr24Bit);
    if (fGray) graphic.SetPaletteIdent(pGray256);
  }
  fBackground = graphic.BackGroundColor();
  fTop = graphic.ScanLine(0);
  fStride = -graphic.BytesPerLine();
}

void TJxlRowSink::SetOutput(JxlDecoder* decoder) {
  const JxlPixelFormat format{static_cast<std::uint32_t>((fGray ? 1 : 3) + (fAlpha ? 1 : 0)), JXL_TYPE_UINT8,
                              JXL_NATIVE_ENDIAN, 0};
  if (JxlDecoderSetImageOutCallback(decoder, &format, OnPixels, this) != JXL_DEC_SUCCESS)
    JxlError(EngineMessage(30));
}

// Called from the decoder's threads, for distinct pixels each time.
void TJxlRowSink::OnPixels(void* opaque, std::size_t x, std::size_t y, std::size_t count, const void* pixels) {
  const auto* sink = static_cast<const TJxlRowSink*>(opaque);
  if (y >= static_cast<std::size_t>(sink->fHeight) || x >= static_cast<std::size_t>(sink->fWidth)) return;
  const int n = static_cast<int>(std::min(count, static_cast<std::size_t>(sink->fWidth) - x));
  const auto* source = static_cast<const std::uint8_t*>(pixels);
  std::uint8_t* row = sink->fTop + static_cast<std::int64_t>(y) * sink->fStride;
  if (sink->fGray) {
    std::uint8_t* out = row + x;
    if (sink->fAlpha)
      ComposeGrayAlphaRow(source, n, GrayOfColour(sink->fBackground), out);
    else
      std::memcpy(out, source, static_cast<std::size_t>(n));
  } else {
    std::uint8_t* out = row + x * 3;
    if (sink->fAlpha)
      ComposeRgbaRow(source, n, sink->fBackground, out);
    else
      RgbToBgrRow(source, n, out);
  }
}
