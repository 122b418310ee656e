// Baseline TIFF: the reader (uncompressed or PackBits strips; gray, palette,
// RGB, RGBA and CMYK) and the multi-image writer.
#pragma once

#include <cstdint>
#include <memory>

#include "file_format.h"
#include "format_options.h"

// Reader options.
extern bool TIFFCountImages;         // false: every file counts as one image
extern std::int32_t TIFFMaxImages;   // 1000: more directories count as a broken chain
// Writer options.
extern std::int32_t TIFFCompression;  // 1 none, 32773 PackBits
extern bool TIFFWriteCMYK;            // false
extern bool TIFFWhiteIsZero;          // false
extern bool TIFFByteOrderMotorola;    // false: "II" files
extern std::int32_t TIFFResolutionUnit;  // 0 none, 1 inch, 2 centimetre
extern std::uint32_t TIFFXResolutionNum, TIFFXResolutionDen;  // 300, 1
extern std::uint32_t TIFFYResolutionNum, TIFFYResolutionDen;  // 300, 1

constexpr std::int32_t kTIFFCompressionNone = 1;
constexpr std::int32_t kTIFFCompressionPackBits = 32773;

class TTIFFileFormatReader : public TFileFormatReader {
 public:
  TTIFFileFormatReader();
  std::string ClassName() const override { return "TTIFFileFormatReader"; }
  bool IsFormat(const std::uint8_t* header, int valid) const override;
  void Read(TStream& stream, TPixelGraphic& graphic, int index) override;
  void GetInfo(TStream& stream, int index, TFileInfo& info) override;
};

class TTIFFFileFormatReader : public TTIFFileFormatReader {
 public:
  TTIFFFileFormatReader() { Extension = "tiff"; }
  std::string ClassName() const override { return "TTIFFFileFormatReader"; }
};

// One TIFF file being written: the options it started with, the base of the
// file and where the last directory's "next" field lies. The constructor
// writes the header at the stream's position; each WriteImage adds an image.
class TTIFFFileWriting {
 public:
  TTIFFFileWriting(TStream& stream, const TFormatOptions& options);
  void WriteImage(TStream& stream, TPixelGraphic& graphic);

 private:
  TFormatOptions fOptions;
  bool fMotorola;
  std::int64_t fBase = 0;
  std::int64_t fNextIFDField = 0;
};

// Write makes a whole file within the call, so the registry's one instance
// serves any number of threads. BeginFile, WriteImage for each image, EndFile
// write several images into one file; between the calls this instance holds
// the file's state, so each such file needs an instance of its own (or one
// file at a time).
class TTIFFileFormatWriter : public TFileFormatWriter {
 public:
  TTIFFileFormatWriter();
  std::string ClassName() const override { return "TTIFFileFormatWriter"; }
  void Write(TStream& stream, TPixelGraphic& graphic) override;
  void BeginFile(TStream& stream) override;
  void WriteImage(TStream& stream, TPixelGraphic& graphic) override;
  void EndFile(TStream& stream) override;

 private:
  std::unique_ptr<TTIFFFileWriting> fFile;
};

class TTIFFFileFormatWriter : public TTIFFileFormatWriter {
 public:
  TTIFFFileFormatWriter() { Extension = "tiff"; }
  std::string ClassName() const override { return "TTIFFFileFormatWriter"; }
};
