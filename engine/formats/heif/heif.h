// HEIF/HEIC reader over libheif (HEVC through libde265, AV1 through dav1d):
// the primary picture first, then the file's other top-level pictures,
// 8 to 12 bits shown at 8, alpha composed onto the background, the
// picture's own crop, rotation and mirror applied. Read only.
#pragma once

#include "file_format.h"
#include "pg_messages.h"
#include "picture_metadata.h"

class EPGHEIFFileFormatReader : public EPixelGraphic {
 public:
  using EPixelGraphic::EPixelGraphic;
};

class THEIFFileFormatReader : public TFileFormatReader {
 public:
  THEIFFileFormatReader();
  std::string ClassName() const override { return "THEIFFileFormatReader"; }
  // An ISO media file whose major brand is one of HEIF's.
  bool IsFormat(const std::uint8_t* header, int valid) const override;
  void Read(TStream& stream, TPixelGraphic& graphic, int index) override;
  void GetInfo(TStream& stream, int index, TFileInfo& info) override;
};

// The same for files named .heic.
class THEICFileFormatReader : public THEIFFileFormatReader {
 public:
  THEICFileFormatReader() { Extension = "heic"; }
  std::string ClassName() const override { return "THEICFileFormatReader"; }
};

// The ICC profile, Exif and XMP of the primary picture of a HEIF file.
TPictureMetadata ReadHeifMetadata(TStream& stream);
