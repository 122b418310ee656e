// PNG reader and writer over libpng: every colour type and depth in, any
// image out.
#pragma once

#include "file_format.h"

// Engine-wide PNG options (the save options dialog changes them for the run).
extern bool PNGUseFileBackground;  // true: compose transparency onto the file's bKGD
extern bool PNGWriteGamma;         // true: written files carry gAMA

class TPNGFileFormatReader : public TFileFormatReader {
 public:
  TPNGFileFormatReader();
  std::string ClassName() const override { return "TPNGFileFormatReader"; }
  bool IsFormat(const std::uint8_t* header, int valid) const override;
  void Read(TStream& stream, TPixelGraphic& graphic, int index) override;
  void GetInfo(TStream& stream, int index, TFileInfo& info) override;
};

class TPNGFileFormatWriter : public TFileFormatWriter {
 public:
  TPNGFileFormatWriter();
  std::string ClassName() const override { return "TPNGFileFormatWriter"; }
  void Write(TStream& stream, TPixelGraphic& graphic) override;
};
