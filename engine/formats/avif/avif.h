// AVIF reader and writer over libavif (AV1 decoded by dav1d or aom): the
// primary picture at 8, 10 or 12 bits (shown at 8), alpha, monochrome, its
// crop, rotation and mirror; the frames of an image sequence are further
// images of the file.
#pragma once

#include <cstdint>

#include "file_format.h"
#include "pg_messages.h"
#include "picture_metadata.h"

// Engine-wide AVIF option (the save options dialog, the converter and the
// command line change it for the run).
extern std::uint8_t AVIFQuality;  // 0..100; 100 is the finest quantizer

class EPGAVIFFileFormatReaderWriter : public EPixelGraphic {
 public:
  using EPixelGraphic::EPixelGraphic;
};

class TAVIFFileFormatReader : public TFileFormatReader {
 public:
  TAVIFFileFormatReader();
  std::string ClassName() const override { return "TAVIFFileFormatReader"; }
  // An ISO media file whose major brand is "avif" or "avis".
  bool IsFormat(const std::uint8_t* header, int valid) const override;
  void Read(TStream& stream, TPixelGraphic& graphic, int index) override;
  void GetInfo(TStream& stream, int index, TFileInfo& info) override;
};

class TAVIFFileFormatWriter : public TFileFormatWriter {
 public:
  TAVIFFileFormatWriter();
  std::string ClassName() const override { return "TAVIFFileFormatWriter"; }
  // 256-gray pictures are written monochrome, others in colour.
  void Write(TStream& stream, TPixelGraphic& graphic) override;
};

// The ICC profile, Exif and XMP of an AVIF file from the stream's position.
TPictureMetadata ReadAvifMetadata(TStream& stream);
