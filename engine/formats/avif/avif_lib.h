// What the AVIF reader and writer share: libavif's results as the format's
// errors, and a decoder over a file in memory with the engine's limits.
#pragma once

#include <string>
#include <vector>

#include <avif/avif.h>

#include "format_errors.h"
#include "formats/avif/avif.h"
#include "formats/avif/avif_geometry.h"

using EAvif = EPGAVIFFileFormatReaderWriter;
inline constexpr const char* kAvifName = "AVIF";

[[noreturn]] inline void AvifError(const std::string& text) { FormatError<EAvif>(kAvifName, text); }
// Raises "AVIF: <libavif's text>" for anything but AVIF_RESULT_OK.
void CheckAvif(avifResult result);

// A parsed file: the decoder reads `data`, which must outlive it.
class TAvifDecoder {
 public:
  explicit TAvifDecoder(const std::vector<std::uint8_t>& data);
  ~TAvifDecoder();
  TAvifDecoder(const TAvifDecoder&) = delete;
  TAvifDecoder& operator=(const TAvifDecoder&) = delete;
  avifDecoder* operator->() const { return fDecoder; }
  avifDecoder* Get() const { return fDecoder; }

 private:
  avifDecoder* fDecoder = nullptr;
};

// The part of the coded picture that is shown: its clean aperture when the
// file gives a valid one, else all of it.
avifCropRect ShownRect(const avifImage* image);
TAvifOrientation OrientationOf(const avifImage* image);
