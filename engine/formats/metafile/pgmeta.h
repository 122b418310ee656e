// Readers of Windows metafiles (.wmf, with or without the placeable header)
// and enhanced metafiles (.emf): the picture is played once into an image
// at the metafile's own pixel size, or fitted into 130 x 130 pixels for a
// fast load.
#pragma once

#include "file_format.h"

extern const char* const kInvalidMetafile;  // "Invalid Metafile"

class tWMFFileFormatReader : public TFileFormatReader {
 public:
  enum TMetafileMode { mfWMF, mfEMF };
  tWMFFileFormatReader();
  std::string ClassName() const override { return "tWMFFileFormatReader"; }
  bool IsFormat(const std::uint8_t* header, int valid) const override;
  // A metafile that cannot be loaded leaves the image empty without an
  // error; a picture larger than the engine's images may be fails with the
  // engine's size message.
  void Read(TStream& stream, TPixelGraphic& graphic, int index) override;
  void GetInfo(TStream& stream, int index, TFileInfo& info) override;
  TMetafileMode Mode() const { return fMode; }

 protected:
  explicit tWMFFileFormatReader(TMetafileMode mode);

 private:
  TMetafileMode fMode;
};

class tEMFFileFormatReader : public tWMFFileFormatReader {
 public:
  tEMFFileFormatReader();
  std::string ClassName() const override { return "tEMFFileFormatReader"; }
};
