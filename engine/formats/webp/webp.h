// WebP reader and writer over libwebp: lossy, lossless and alpha pictures
// and animations, whose frames are the file's images (composed on the
// canvas, with their delays).
#pragma once

#include <cstdint>

#include "animation.h"
#include "file_format.h"
#include "pg_messages.h"
#include "picture_metadata.h"

// Engine-wide WebP options (the save options dialog, the converter and the
// command line change them for the run).
extern std::uint8_t WEBPQuality;  // 0..100; lossless files: the effort spent
extern bool WEBPLossless;         // true: lossless coding

class EPGWEBPFileFormatReaderWriter : public EPixelGraphic {
 public:
  using EPixelGraphic::EPixelGraphic;
};

class TWEBPFileFormatReader : public TFileFormatReader, public TAnimatedReader {
 public:
  TWEBPFileFormatReader();
  std::string ClassName() const override { return "TWEBPFileFormatReader"; }
  // "RIFF", a size, "WEBP".
  bool IsFormat(const std::uint8_t* header, int valid) const override;
  // Image `index`: the still picture (0), or frame `index` of an animation.
  void Read(TStream& stream, TPixelGraphic& graphic, int index) override;
  // ImageCount is the number of frames of an animation.
  void GetInfo(TStream& stream, int index, TFileInfo& info) override;
  std::unique_ptr<TAnimationDecoder> OpenAnimation(std::vector<std::uint8_t> data, TRGB background) const override;
};

class TWEBPFileFormatWriter : public TFileFormatWriter {
 public:
  TWEBPFileFormatWriter();
  std::string ClassName() const override { return "TWEBPFileFormatWriter"; }
  // Paletted pictures are written with their colours; WebP holds at most
  // 16383 x 16383 pixels.
  void Write(TStream& stream, TPixelGraphic& graphic) override;
};

// The ICC profile, Exif and XMP chunks of a WebP file from the stream's
// position (empty where the file has none). Raises for data that is no WebP.
TPictureMetadata ReadWebPMetadata(TStream& stream);
