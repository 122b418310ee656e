// JPEG XL reader over libjxl: lossy and lossless pictures, gray, alpha
// composed onto the background, the picture's orientation applied, and the
// frames of an animation as the file's images (composed, with their
// delays). Read only.
#pragma once

#include "animation.h"
#include "file_format.h"
#include "pg_messages.h"
#include "picture_metadata.h"

class EPGJXLFileFormatReader : public EPixelGraphic {
 public:
  using EPixelGraphic::EPixelGraphic;
};

class TJXLFileFormatReader : public TFileFormatReader, public TAnimatedReader {
 public:
  TJXLFileFormatReader();
  std::string ClassName() const override { return "TJXLFileFormatReader"; }
  // A bare code stream (FF 0A) or the container's signature box.
  bool IsFormat(const std::uint8_t* header, int valid) const override;
  void Read(TStream& stream, TPixelGraphic& graphic, int index) override;
  // ImageCount is the number of frames of an animation.
  void GetInfo(TStream& stream, int index, TFileInfo& info) override;
  std::unique_ptr<TAnimationDecoder> OpenAnimation(std::vector<std::uint8_t> data, TRGB background) const override;
};

// The ICC profile (as the file describes its colours), Exif and XMP of a
// JPEG XL file from the stream's position.
TPictureMetadata ReadJxlMetadata(TStream& stream);
