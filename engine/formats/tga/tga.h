// Truevision Targa: 8, 16, 24 and 32 bits per pixel, uncompressed or
// run-length encoded, any origin corner. The format has no signature, so
// the reader is chosen by the extension alone.
#pragma once

#include "file_format.h"

class TTGAFileFormatReader : public TFileFormatReader {
 public:
  TTGAFileFormatReader();
  std::string ClassName() const override { return "TTGAFileFormatReader"; }
  void Read(TStream& stream, TPixelGraphic& graphic, int index) override;
  void GetInfo(TStream& stream, int index, TFileInfo& info) override;
};

// Writes 8-bit colour-mapped or 24-bit true-colour files, rows bottom-up.
class TTGAFileFormatWriter : public TFileFormatWriter {
 public:
  TTGAFileFormatWriter();
  std::string ClassName() const override { return "TTGAFileFormatWriter"; }
  void Write(TStream& stream, TPixelGraphic& graphic) override;
};
