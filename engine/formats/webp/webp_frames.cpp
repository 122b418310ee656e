/*
 * Wraps libwebp's animation decoder so callers can step through an animated WebP frame by frame,
 * each frame delivered as the whole canvas in BGRA, and paint each canvas onto a 24-bit picture
 * over its background colour. TWebPFrames owns the decoder but only borrows the caller's bytes.
 * TWebPAnimation keeps those bytes alive itself and turns the decoder's end times, counted from
 * the start, into per-frame delays. After the last frame it starts again from the first.
 */
#include "formats/webp/webp_frames.h"

#include <algorithm>

#include "alpha_rows.h"
#include "formats/webp/webp_lib.h"
#include "pixel_graphic.h"

// BGRA matches the row layout ComposeBgraRow reads. A destructor does not run for a throwing
// constructor, so a half-built decoder is deleted here before raising.
TWebPFrames::TWebPFrames(const std::vector<std::uint8_t>& data) {
  WebPAnimDecoderOptions options;
  if (!WebPAnimDecoderOptionsInit(&options)) WebPError("Invalid library version");
  options.color_mode = MODE_BGRA;
  options.use_threads = 0;
  const WebPData bytes{data.data(), data.size()};
  fDecoder = WebPAnimDecoderNew(&bytes, &options);
  if (!fDecoder || !WebPAnimDecoderGetInfo(fDecoder, &fInfo)) {
    if (fDecoder) WebPAnimDecoderDelete(fDecoder);
    fDecoder = nullptr;
    WebPError(WebPStatusText(VP8_STATUS_BITSTREAM_ERROR));
  }
}

TWebPFrames::~TWebPFrames() {
  if (fDecoder) WebPAnimDecoderDelete(fDecoder);
}

bool TWebPFrames::HasMore() const { return WebPAnimDecoderHasMoreFrames(fDecoder) != 0; }

void TWebPFrames::Rewind() { WebPAnimDecoderReset(fDecoder); }

const std::uint8_t* TWebPFrames::Next(int* endMs) {
  std::uint8_t* canvas = nullptr;
  int timestamp = 0;
  if (!WebPAnimDecoderGetNext(fDecoder, &canvas, &timestamp) || !canvas)
    WebPError(WebPStatusText(VP8_STATUS_BITSTREAM_ERROR));
  if (endMs) *endMs = timestamp;
  return canvas;
}

// The graphic is resized only when its size or resolution differs, so reusing one graphic for
// every frame keeps its memory. Canvas row y starts y * width * 4 bytes in.
void TWebPFrames::ComposeInto(const std::uint8_t* canvas, TPixelGraphic& graphic) const {
  const int width = Width(), height = Height();
  if (graphic.Width() != width || graphic.Height() != height || graphic.ColorResolution() != cr24Bit)
    graphic.SetSize(width, height, cr24Bit);
  const TRGB background = graphic.BackGroundColor();
  for (int y = 0; y < height; ++y)
    ComposeBgraRow(canvas + static_cast<std::size_t>(y) * width * 4, width, background, graphic.ScanLine(y));
}

namespace {

class TWebPAnimation : public TAnimationDecoder {
 public:
  // Members initialise in declaration order, so fFrames is built over fData after the bytes have
  // been moved in, never over the moved-from parameter.
  TWebPAnimation(std::vector<std::uint8_t> data, TRGB background)
      : fData(std::move(data)), fFrames(fData), fBackground(background) {}
  int FrameCount() const override { return fFrames.FrameCount(); }
  int LoopCount() const override { return fFrames.LoopCount(); }
  int Width() const override { return fFrames.Width(); }
  int Height() const override { return fFrames.Height(); }
  // The delay is this frame's end minus the previous end, never below zero. Ends of 100, 250 and
  // 250 give delays of 100, 150 and 0. Rewinding also resets fLastEnd, so the first frame's delay
  // is again its own end time.
  int NextFrame(TPixelGraphic& frame) override {
    if (!fFrames.HasMore()) {
      fFrames.Rewind();
      fLastEnd = 0;
    }
    int end = 0;
    const std::uint8_t* canvas = fFrames.Next(&end);
    frame.SetBackGroundColor(fBackground);
    fFrames.ComposeInto(canvas, frame);
    const int delay = std::max(end - fLastEnd, 0);
    fLastEnd = end;
    return delay;
  }

 private:
  std::vector<std::uint8_t> fData;  // before fFrames: the decoder reads it
  TWebPFrames fFrames;
  TRGB fBackground;
  int fLastEnd = 0;
};

}  // namespace

std::unique_ptr<TAnimationDecoder> MakeWebPAnimation(std::vector<std::uint8_t> data, TRGB background) {
  return std::make_unique<TWebPAnimation>(std::move(data), background);
}
