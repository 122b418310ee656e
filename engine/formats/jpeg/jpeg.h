// JPEG (JFIF) reader and writer over libjpeg: 8-bit gray and 24-bit images.
#pragma once

#include <cstdio>

#include <jpeglib.h>

#include "file_format.h"

// Engine-wide JPEG options (the save options dialog changes them for the run).
extern J_DCT_METHOD JPEGReadDCTMethod;   // JDCT_ISLOW; FastLoad images use JDCT_IFAST
extern J_DCT_METHOD JPEGWriteDCTMethod;  // JDCT_FLOAT
extern std::uint8_t JPEGQuality;         // 80, 0..100
extern bool JPEGProgressive;             // false
// Loads on the calling thread decode at 1/N of the size (1, 2, 4 or 8), straight
// from the coefficients: for thumbnails, which need far fewer pixels.
// constinit: no dynamic initialisation, so other units reach it directly (the
// init-function check GCC emits otherwise trips its null-pointer sanitizer).
extern thread_local constinit int JPEGLoadScaleDenominator;  // 1

class TJPGFileFormatReader : public TFileFormatReader {
 public:
  TJPGFileFormatReader();
  std::string ClassName() const override { return "TJPGFileFormatReader"; }
  bool IsFormat(const std::uint8_t* header, int valid) const override;
  void Read(TStream& stream, TPixelGraphic& graphic, int index) override;
  void GetInfo(TStream& stream, int index, TFileInfo& info) override;
};

class TJPEGFileFormatReader : public TJPGFileFormatReader {
 public:
  TJPEGFileFormatReader() { Extension = "jpeg"; }
  std::string ClassName() const override { return "TJPEGFileFormatReader"; }
};

class TJIFFileFormatReader : public TJPGFileFormatReader {
 public:
  TJIFFileFormatReader() { Extension = "jif"; }
  std::string ClassName() const override { return "TJIFFileFormatReader"; }
};

class TJPGFileFormatWriter : public TFileFormatWriter {
 public:
  TJPGFileFormatWriter();
  std::string ClassName() const override { return "TJPGFileFormatWriter"; }
  void Write(TStream& stream, TPixelGraphic& graphic) override;
};

class TJPEGFileFormatWriter : public TJPGFileFormatWriter {
 public:
  TJPEGFileFormatWriter() { Extension = "jpeg"; }
  std::string ClassName() const override { return "TJPEGFileFormatWriter"; }
};

class TJIFFileFormatWriter : public TJPGFileFormatWriter {
 public:
  TJIFFileFormatWriter() { Extension = "jif"; }
  std::string ClassName() const override { return "TJIFFileFormatWriter"; }
};
