// The engine's binding to libjpeg: error manager, stream source and
// destination, and guarded library calls.
//
// libjpeg leaves a fatal error by longjmp. Every library call therefore runs
// inside a small function that holds the setjmp and calls nothing but the
// library, so a jump never crosses a C++ frame with live objects; the failure
// becomes an engine exception only after the guard has returned.
#pragma once

#include <csetjmp>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include "formats/jpeg/jpeg.h"
#include "pg_types.h"

class TStream;

// Shared by the error manager and the guards of one library object.
struct TJpegLibContext {
  jpeg_error_mgr err{};
  std::jmp_buf jump{};
  TPGWarningAction warningAction = pgwaOKCancelBox;
  char message[JMSG_LENGTH_MAX] = {};
  int messageCode = 0;
  // An engine exception to raise instead of the library message (a refused
  // warning, a failing stream).
  std::exception_ptr pending;

  // Raises the outcome of a failed guarded call as "JPG: ..." (never returns).
  [[noreturn]] void RaiseFailure() const;
};

class TJpegDecompressor {
 public:
  TJpegDecompressor(TStream& stream, TPGWarningAction warningAction);
  ~TJpegDecompressor();
  TJpegDecompressor(const TJpegDecompressor&) = delete;
  TJpegDecompressor& operator=(const TJpegDecompressor&) = delete;

  jpeg_decompress_struct& Info() { return fInfo; }
  // Compressed bytes not yet decoded: what the source buffer holds and the
  // rest of the stream.
  std::int64_t DataLeft() const;
  void ReadHeader();
  void CalcOutputDimensions();
  void Start();
  // Reads up to `count` rows into `rows`; returns how many were read.
  int ReadScanlines(std::uint8_t** rows, int count);
  void Finish();
  // Ends decoding early, without error (the caller stopped on request).
  void Abort();

  struct TSource;  // the stream source manager

 private:
  void Check(bool ok);
  TJpegLibContext fContext;
  jpeg_decompress_struct fInfo{};
  std::unique_ptr<TSource> fSource;
};

class TJpegCompressor {
 public:
  TJpegCompressor(TStream& stream, TPGWarningAction warningAction);
  ~TJpegCompressor();
  TJpegCompressor(const TJpegCompressor&) = delete;
  TJpegCompressor& operator=(const TJpegCompressor&) = delete;

  jpeg_compress_struct& Info() { return fInfo; }
  void SetDefaults();
  void SimpleProgression();
  void SetQuality(int quality, bool forceBaseline);
  void Start();
  void WriteScanline(const std::uint8_t* row);
  void Finish();

  struct TDestination;  // the stream destination manager

 private:
  void Check(bool ok);
  TJpegLibContext fContext;
  jpeg_compress_struct fInfo{};
  std::unique_ptr<TDestination> fDestination;
};
