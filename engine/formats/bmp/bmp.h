// Windows bitmap files (BMP, DIB, RLE) and the packed DIB of the clipboard.
#pragma once

#include "file_format.h"

// 16-bit pixels are expanded to 8 bits per channel by adding one step of the
// channel's lowest bit, so that a full 5-bit channel reads as 255.
extern bool BMP16BitExpand;  // true

class TBMPFileFormatReader : public TFileFormatReader {
 public:
  TBMPFileFormatReader();
  std::string ClassName() const override { return "TBMPFileFormatReader"; }
  bool IsFormat(const std::uint8_t* header, int valid) const override;
  void Read(TStream& stream, TPixelGraphic& graphic, int index) override;
  void GetInfo(TStream& stream, int index, TFileInfo& info) override;
};

class TDIBFileFormatReader : public TBMPFileFormatReader {
 public:
  TDIBFileFormatReader() { Extension = "dib"; }
  std::string ClassName() const override { return "TDIBFileFormatReader"; }
};

class TRLEFileFormatReader : public TBMPFileFormatReader {
 public:
  TRLEFileFormatReader() { Extension = "rle"; }
  std::string ClassName() const override { return "TRLEFileFormatReader"; }
};

class TBMPFileFormatWriter : public TFileFormatWriter {
 public:
  TBMPFileFormatWriter();
  std::string ClassName() const override { return "TBMPFileFormatWriter"; }
  void Write(TStream& stream, TPixelGraphic& graphic) override;
};

class TDIBFileFormatWriter : public TBMPFileFormatWriter {
 public:
  TDIBFileFormatWriter() {
    Extension = "dib";
    InFilter = false;
  }
  std::string ClassName() const override { return "TDIBFileFormatWriter"; }
};

// Reads a bitmap header (12 or 40 bytes), its masks and colour table and the
// pixels from the stream's position into `graphic` (empty, inside
// BeginUpdate). Errors are EPGBMPFileFormatReader with "BMP: ...".
void ReadDIB(TStream& stream, TPixelGraphic& graphic);
// Writes the 40-byte header and the PaletteCount colour-table entries of
// `graphic` (the packed DIB without its pixels).
void WriteDIBInfoHeader(TStream& stream, const TPixelGraphic& graphic);
