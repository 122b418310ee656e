// Animations the engine composes itself (WebP, JPEG XL): every frame comes
// out as the whole canvas, ready to show, with the time it stays on screen.
// GIF files are shown by the platform's movie player instead.
//
//   auto animation = OpenAnimation("clip.webp", background);
//   if (animation) {                     // several frames
//     TPixelGraphic frame;
//     int delay = animation->NextFrame(frame);   // show `frame` for `delay` ms
//   }
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pg_types.h"

class TPixelGraphic;

class TAnimationDecoder {
 public:
  virtual ~TAnimationDecoder() = default;
  virtual int FrameCount() const = 0;
  // How often the whole animation plays; 0 for ever.
  virtual int LoopCount() const = 0;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // Decodes the next frame (after the last one, the first again) into
  // `frame`, sized to the canvas at 24 bits, transparency composed onto the
  // background the animation was opened with. Returns its delay in ms.
  // Raises the format's exception when the frame cannot be decoded.
  virtual int NextFrame(TPixelGraphic& frame) = 0;
};

// A reader whose files may be animations it composes (a mix-in beside
// TFileFormatReader).
class TAnimatedReader {
 public:
  virtual ~TAnimatedReader() = default;
  // An animation of the file's bytes when it holds more than one frame,
  // nullptr for a still picture. Raises the format's exception for data it
  // cannot read.
  virtual std::unique_ptr<TAnimationDecoder> OpenAnimation(std::vector<std::uint8_t> data, TRGB background) const = 0;
};

// The animation of a file when its reader composes animations and the file
// has several frames; nullptr otherwise (also for unreadable files).
std::unique_ptr<TAnimationDecoder> OpenAnimation(const std::string& fileName, TRGB background);

// How long a frame stays on screen: files that ask for 10 ms or less (often
// 0, meaning "as fast as you can") are shown 100 ms a frame, as web browsers
// show them.
int ShownFrameDelay(int delayMs);
