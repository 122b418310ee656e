/*
 * Reads a JPEG XL file's basic facts and plays its animation frames through TJxlDecoder.
 * JxlFactsOf decodes only as far as the basic info and, when asked, counts frame events up to
 * kMaxCodedFrames. TJxlAnimation owns the file's bytes and a decoder subscribed to full images.
 * Each NextFrame call drives that decoder until one composed frame reaches the 24-bit frame
 * graphic through TJxlRowSink, rewinding to the first frame after the last.
 */
#include "formats/jxl/jxl_frames.h"

#include "coded_limits.h"
#include "formats/jxl/jxl_lib.h"
#include "pixel_graphic.h"

// A file cut short is accepted once its basic info has been read; frames then counts only the
// frame headers seen. For a still picture, facts.frames keeps its initial value.
TJxlFacts JxlFactsOf(const std::vector<std::uint8_t>& data, bool countFrames) {
  TJxlFacts facts;
  TJxlDecoder decoder(data, JXL_DEC_BASIC_INFO | (countFrames ? JXL_DEC_FRAME : 0));
  bool haveInfo = false;
  int frames = 0;
  for (;;) {
    const JxlDecoderStatus status = decoder.Process();
    if (status == JXL_DEC_BASIC_INFO) {
      if (JxlDecoderGetBasicInfo(decoder.Get(), &facts.info) != JXL_DEC_SUCCESS) JxlError("Bitstream error");
      haveInfo = true;
      // Without frame counting, or for a still picture, nothing past the basic info is needed.
      if (!countFrames || !facts.info.have_animation) break;
    } else if (status == JXL_DEC_FRAME) {
      // Counting stops at kMaxCodedFrames, and that number becomes the frame count.
      if (++frames >= kMaxCodedFrames) break;
    } else if (status == JXL_DEC_SUCCESS) {
      break;
    } else if (status == JXL_DEC_NEED_MORE_INPUT) {
      // A file cut short still shows the frames it holds.
      if (!haveInfo) JxlError(EngineMessage(32));
      break;
    }
  }
  if (!haveInfo) JxlError(EngineMessage(32));
  // For example, an animation whose data ends before any frame header counts 0 frames and reports
  // 1.
  if (facts.info.have_animation && countFrames) facts.frames = std::max(frames, 1);
  return facts;
}

namespace {

class TJxlAnimation : public TAnimationDecoder {
 public:
  TJxlAnimation(std::vector<std::uint8_t> data, const TJxlFacts& facts, TRGB background)
      : fData(std::move(data)),
        fFacts(facts),
        fBackground(background),
        fDecoder(fData, JXL_DEC_BASIC_INFO | JXL_DEC_FRAME | JXL_DEC_FULL_IMAGE) {}
  int FrameCount() const override { return fFacts.frames; }
  int LoopCount() const override { return static_cast<int>(fFacts.info.animation.num_loops); }
  int Width() const override { return ShownWidth(fFacts.info); }
  int Height() const override { return ShownHeight(fFacts.info); }

  // The frame graphic is resized only when its size or depth differ. Events come as basic info
  // (after each rewind), frame header with its delay, output buffer request, then the full image;
  // the delay from the latest header is returned.
  int NextFrame(TPixelGraphic& frame) override {
    frame.SetBackGroundColor(fBackground);
    if (frame.Width() != Width() || frame.Height() != Height() || frame.ColorResolution() != cr24Bit)
      frame.SetSize(Width(), Height(), cr24Bit);
    int delay = 0;
    bool rewound = false;
    for (;;) {
      const JxlDecoderStatus status = fDecoder.Process();
      if (status == JXL_DEC_BASIC_INFO) {
        // The frames come out at 24 bits even for a gray animation, so one
        // frame image serves them all.
        fSink.Prepare(ColourInfo(), frame);
      } else if (status == JXL_DEC_FRAME) {
        JxlFrameHeader header{};
        if (JxlDecoderGetFrameHeader(fDecoder.Get(), &header) == JXL_DEC_SUCCESS)
          delay = FrameDelayMs(fFacts.info, header);
        fSink.Prepare(ColourInfo(), frame);
      } else if (status == JXL_DEC_NEED_IMAGE_OUT_BUFFER) {
        fSink.SetOutput(fDecoder.Get());
      } else if (status == JXL_DEC_FULL_IMAGE) {
        // With 3 frames, the third call brings fShown to 3 and rewinds, so the next call begins
        // again at frame 0.
        if (++fShown >= fFacts.frames) Restart();
        return delay;
      } else {
        // The end of the file (or of what there is of it): from the start.
        if (rewound) JxlError(EngineMessage(32));
        rewound = true;
        Restart();
      }
    }
  }

 private:
  // Gray animations are handed to the sink as 3 colour channels, matching the 24-bit frame.
  JxlBasicInfo ColourInfo() const {
    JxlBasicInfo info = fFacts.info;
    if (info.num_color_channels == 1) info.num_color_channels = 3;
    return info;
  }
  void Restart() {
    fDecoder.Rewind();
    fShown = 0;
  }

  std::vector<std::uint8_t> fData;  // before fDecoder: it reads the data
  TJxlFacts fFacts;
  TRGB fBackground;
  TJxlDecoder fDecoder;
  TJxlRowSink fSink;
  // Frames returned since the last rewind, compared with fFacts.frames.
  int fShown = 0;
};

}  // namespace

std::unique_ptr<TAnimationDecoder> MakeJxlAnimation(std::vector<std::uint8_t> data, const TJxlFacts& facts,
                                                    TRGB background) {
  return std::make_unique<TJxlAnimation>(std::move(data), facts, background);
}
