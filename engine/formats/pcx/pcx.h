// PCX (Paintbrush) reader: 1 bit, 4 bit in four planes, 8 bit with the
// 256-colour trailer and 24 bit in three planes, run-length encoded.
#pragma once

#include "file_format.h"

class TPCXFileFormatReader : public TFileFormatReader {
 public:
  TPCXFileFormatReader();
  std::string ClassName() const override { return "TPCXFileFormatReader"; }
  bool IsFormat(const std::uint8_t* header, int valid) const override;
  void Read(TStream& stream, TPixelGraphic& graphic, int index) override;
  void GetInfo(TStream& stream, int index, TFileInfo& info) override;

 private:
  void ReadBody(TStream& stream, TPixelGraphic& graphic, int index);
  void GetInfoBody(TStream& stream, int index, TFileInfo& info);
};
