// The engine-wide options of the readers and writers as one value.
//
// The globals (JPEGQuality, TIFFCompression, PxMWriteBinary, ...) stay the
// user-visible defaults that dialogs and command lines change. Each load and
// save works from a copy taken when it starts, so an option changed meanwhile
// (by the GUI while a worker thread saves) never shows half-way through a
// file:
//
//   // GUI thread: the options as the user left them
//   const TFormatOptions options = CurrentFormatOptions();
//   // worker thread
//   TFormatOptionsScope scope(options);
//   image.SaveToFile(name);  // every writer reads `options`
//
// Without a scope of its own, a load or save takes the snapshot itself
// (TPixelGraphic's load and save functions open a scope). A reader or writer
// reads ActiveFormatOptions() once, at its start, and never the globals.
#pragma once

#include <cstdint>

struct TFormatOptions {
  // Reading
  bool bmp16BitExpand = true;
  int jpegReadDCTMethod = 0;  // J_DCT_METHOD
  bool pngUseFileBackground = false;
  bool tiffCountImages = false;
  std::int32_t tiffMaxImages = 1000;
  // Writing
  int jpegWriteDCTMethod = 0;  // J_DCT_METHOD
  std::uint8_t jpegQuality = 80;
  bool jpegProgressive = false;
  bool pngWriteGamma = false;
  bool pxmWriteBinary = false;
  std::int32_t tiffCompression = 1;
  bool tiffWriteCMYK = false;
  bool tiffWhiteIsZero = false;
  bool tiffByteOrderMotorola = false;
  std::int32_t tiffResolutionUnit = 1;
  std::uint32_t tiffXResolutionNum = 300, tiffXResolutionDen = 1;
  std::uint32_t tiffYResolutionNum = 300, tiffYResolutionDen = 1;
  std::uint8_t webpQuality = 75;
  bool webpLossless = false;
  std::uint8_t avifQuality = 60;
};

// A copy of the engine-wide options as they are now (format_table.cpp, the
// place that knows every format).
TFormatOptions CurrentFormatOptions();

// The options of the load or save running on this thread: those of the
// innermost TFormatOptionsScope, else a copy of the current ones.
TFormatOptions ActiveFormatOptions();

// Makes `options` the active options of this thread while it lives.
class TFormatOptionsScope {
 public:
  explicit TFormatOptionsScope(const TFormatOptions& options);
  ~TFormatOptionsScope();
  TFormatOptionsScope(const TFormatOptionsScope&) = delete;
  TFormatOptionsScope& operator=(const TFormatOptionsScope&) = delete;

 private:
  TFormatOptions fOptions;
  const TFormatOptions* fPrevious;
};
