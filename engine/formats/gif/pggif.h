// GIF reader (87a and 89a): decodes one image of a file at its own size with
// its own or the global colour table; frames are never combined here.
//
// Besides the reader operations it describes the frames of an animation
// (position, delay, disposal, transparency) so that a display can compose
// them from images read one at a time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "file_format.h"

// One image of a GIF file as its descriptor and graphic control extension say.
struct TGifFrameInfo {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  int BitsPerPixel = 0;  // bits of the colour table the image uses
  bool Interlaced = false;
  bool LocalColorTable = false;
  int Disposal = 0;      // 0, 1, 2 or 3 (other stored values count as 2)
  int DelayMs = 0;       // stored hundredths times 10
  bool Transparent = false;
  int TransparentIndex = 0;
};

struct TGifAnimationInfo {
  int ScreenWidth = 0;
  int ScreenHeight = 0;
  int BackgroundIndex = 0;
  int LoopCount = 1;  // from a NETSCAPE2.0 block; 0 means forever
  std::string Version;  // "87a" or "89a"
  std::vector<TGifFrameInfo> Frames;
};

class tGifFileFormatReader : public TFileFormatReader {
 public:
  tGifFileFormatReader();
  std::string ClassName() const override { return "tGifFileFormatReader"; }

  bool IsFormat(const std::uint8_t* header, int valid) const override;
  // Raises EPixelGraphic when nothing can be decoded: "Not a proper GIF file"
  // (no GIF signature, broken header or image descriptor, corrupt code size),
  // "Index out of bounds" (no image number `index`).
  void Read(TStream& stream, TPixelGraphic& graphic, int index) override;
  void GetInfo(TStream& stream, int index, TFileInfo& info) override;

  // Describes every image of the file from the stream's position (the
  // position is left where the file ends or the description stopped).
  // Raises "Not a proper GIF file" when the data is not a GIF.
  TGifAnimationInfo ReadAnimationInfo(TStream& stream);
};

// Messages of the GIF reader (outside the engine's numbered table).
extern const char* const kGifNotProperFile;   // "Not a proper GIF file"
extern const char* const kGifIndexOutOfBounds;  // "Index out of bounds"
