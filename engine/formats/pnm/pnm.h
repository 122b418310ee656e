// Portable bitmap family: PBM (black and white), PGM (gray), PPM (colour),
// each as ASCII (P1, P2, P3) or binary (P4, P5, P6).
#pragma once

#include <string>

#include "file_format.h"

// Write P4, P5, P6 instead of P1, P2, P3.
extern bool PxMWriteBinary;  // false

// Reads every variant once chosen; the three registered descendants differ
// only in the variant digits they recognise.
class TPxMFileFormatReader : public TFileFormatReader {
 public:
  TPxMFileFormatReader();
  void Read(TStream& stream, TPixelGraphic& graphic, int index) override;
  void GetInfo(TStream& stream, int index, TFileInfo& info) override;
};

class TPBMFileFormatReader : public TPxMFileFormatReader {
 public:
  TPBMFileFormatReader();
  std::string ClassName() const override { return "TPBMFileFormatReader"; }
  bool IsFormat(const std::uint8_t* header, int valid) const override;
};

class TPGMFileFormatReader : public TPxMFileFormatReader {
 public:
  TPGMFileFormatReader();
  std::string ClassName() const override { return "TPGMFileFormatReader"; }
  bool IsFormat(const std::uint8_t* header, int valid) const override;
};

class TPPMFileFormatReader : public TPxMFileFormatReader {
 public:
  TPPMFileFormatReader();
  std::string ClassName() const override { return "TPPMFileFormatReader"; }
  bool IsFormat(const std::uint8_t* header, int valid) const override;
};

// One writer; the descendants differ in Extension and CanWriteResolutions.
class TPXMFileFormatWriter : public TFileFormatWriter {
 public:
  std::string ClassName() const override { return "TPXMFileFormatWriter"; }
  void Write(TStream& stream, TPixelGraphic& graphic) override;
};

class TPBMFileFormatWriter : public TPXMFileFormatWriter {
 public:
  TPBMFileFormatWriter();
  std::string ClassName() const override { return "TPBMFileFormatWriter"; }
};

class TPGMFileFormatWriter : public TPXMFileFormatWriter {
 public:
  TPGMFileFormatWriter();
  std::string ClassName() const override { return "TPGMFileFormatWriter"; }
};

class TPPMFileFormatWriter : public TPXMFileFormatWriter {
 public:
  TPPMFileFormatWriter();
  std::string ClassName() const override { return "TPPMFileFormatWriter"; }
};
