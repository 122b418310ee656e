// The frames of an animated WebP file, composed on its canvas by libwebp's
// animation decoder, one after another.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <webp/demux.h>

#include "animation.h"
#include "pg_types.h"

class TPixelGraphic;

class TWebPFrames {
 public:
  // `data` must outlive the object. Raises "WEBP: Bitstream error" when the
  // animation cannot be read.
  explicit TWebPFrames(const std::vector<std::uint8_t>& data);
  ~TWebPFrames();
  TWebPFrames(const TWebPFrames&) = delete;
  TWebPFrames& operator=(const TWebPFrames&) = delete;

  int Width() const { return static_cast<int>(fInfo.canvas_width); }
  int Height() const { return static_cast<int>(fInfo.canvas_height); }
  int FrameCount() const { return static_cast<int>(fInfo.frame_count); }
  int LoopCount() const { return static_cast<int>(fInfo.loop_count); }
  bool HasMore() const;
  void Rewind();
  // The next frame's canvas: top-down rows of B, G, R, A, valid until the
  // next call. `endMs` is when the frame ends, counted from the start.
  const std::uint8_t* Next(int* endMs = nullptr);
  // A canvas into `graphic` (sized to the canvas, 24 bits), composed onto its background.
  void ComposeInto(const std::uint8_t* canvas, TPixelGraphic& graphic) const;

 private:
  WebPAnimDecoder* fDecoder = nullptr;
  WebPAnimInfo fInfo{};
};

// The animation of a file whose facts have been checked.
std::unique_ptr<TAnimationDecoder> MakeWebPAnimation(std::vector<std::uint8_t> data, TRGB background);
