// Building a picture from the frames a scanner delivers: one RGB frame, one
// gray frame (8 or 16 bits, kept as an 8-bit gray picture; or 1-bit line art
// where a set bit is black), or the red, green and blue frames of a
// three-pass scanner one after another.
// 16-bit samples (in the machine's byte order) keep their high 8 bits.
#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/pixel_graphic.h"

enum class TScanFrameKind { Gray, RGB, Red, Green, Blue };

struct TScanFrameFormat {
  TScanFrameKind kind = TScanFrameKind::Gray;
  bool lastFrame = true;
  int bytesPerLine = 0;
  int pixelsPerLine = 0;
  int lines = 0;  // below 0: not known before the frame ends
  int depth = 8;  // 1, 8 or 16
};

// Why a frame of this format cannot be taken (empty when it can): unknown
// depths, line lengths that do not hold the pixels, sizes beyond the
// engine's cap. `existingWidth` > 0 for a later frame of a three-pass scan.
QString ScanFrameRefusal(const TScanFrameFormat& format, int existingWidth = 0, int existingHeight = 0);

class TScanAssembler {
 public:
  // Starts a frame; false with the reason when its format is refused.
  bool BeginFrame(const TScanFrameFormat& format, QString* error);
  // Bytes of the current frame as they come; false when more arrive than
  // the frame can hold.
  bool AddData(const std::uint8_t* data, std::size_t length);
  // Ends the frame and puts its pixels into the picture.
  bool EndFrame(QString* error);
  bool Complete() const { return fComplete; }
  // The picture once the last frame ended (null before).
  std::unique_ptr<TPixelGraphic> Take();

 private:
  void Store(int lines);
  TScanFrameFormat fFormat;
  std::vector<std::uint8_t> fRaw;
  std::int64_t fLimit = 0;
  std::unique_ptr<TPixelGraphic> fGraphic;
  bool fComplete = false;
};
