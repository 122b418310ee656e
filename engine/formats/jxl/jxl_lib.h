// A libjxl decoder over a file in memory: its thread pool, the file fed in
// steps (so that progress can be shown and a load stopped between them),
// the picture's facts checked against the engine's limits, and decoded rows
// written straight into an image.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <jxl/decode.h>

#include "format_errors.h"
#include "formats/jxl/jxl.h"

class TPixelGraphic;

using EJxl = EPGJXLFileFormatReader;
inline constexpr const char* kJxlName = "JXL";

[[noreturn]] inline void JxlError(const std::string& text) { FormatError<EJxl>(kJxlName, text); }

class TJxlDecoder {
 public:
  // `data` must outlive the decoder; `events` are the JXL_DEC_* events the
  // caller handles.
  TJxlDecoder(const std::vector<std::uint8_t>& data, int events);
  ~TJxlDecoder();
  TJxlDecoder(const TJxlDecoder&) = delete;
  TJxlDecoder& operator=(const TJxlDecoder&) = delete;
  JxlDecoder* Get() const { return fDecoder; }

  // Runs to the next event. Between steps of input `step` is called with the
  // share of the file fed so far (0..1000); when it answers true the
  // decoding stops and Process returns JXL_DEC_NEED_MORE_INPUT with
  // Stopped() set. JXL_DEC_NEED_MORE_INPUT otherwise means the file ended
  // early. JXL_DEC_ERROR is raised as "JXL: Bitstream error".
  JxlDecoderStatus Process(const std::function<bool(int)>& step = {});
  bool Stopped() const { return fStopped; }
  // From the start again, with the same events (for looping animations).
  void Rewind();

 private:
  void Feed();
  void Release();

  const std::vector<std::uint8_t>& fData;
  int fEvents;
  JxlDecoder* fDecoder = nullptr;
  void* fRunner = nullptr;
  std::size_t fOffset = 0;  // first byte not yet consumed
  std::size_t fFed = 0;     // bytes handed over so far
  bool fStopped = false;
};

// The shown size (orientation applied) of a picture.
int ShownWidth(const JxlBasicInfo& info);
int ShownHeight(const JxlBasicInfo& info);
// Raises unless the picture (decoded up to frame `index`) fits the engine's
// cap and what the file's bytes can stand for.
void RequireJxlFits(const JxlBasicInfo& info, std::size_t dataBytes, int index);
// A frame's delay in ms.
int FrameDelayMs(const JxlBasicInfo& info, const JxlFrameHeader& frame);

// Decoded rows into an image sized by Prepare (24 bits, or 8-bit gray for a
// gray picture), composed onto its background.
class TJxlRowSink {
 public:
  // Sizes `graphic` for the picture and sets the decoder's output.
  void Prepare(const JxlBasicInfo& info, TPixelGraphic& graphic);
  void SetOutput(JxlDecoder* decoder);

 private:
  static void OnPixels(void* opaque, std::size_t x, std::size_t y, std::size_t count, const void* pixels);

  std::uint8_t* fTop = nullptr;
  std::int64_t fStride = 0;
  int fWidth = 0, fHeight = 0;
  bool fGray = false, fAlpha = false;
  TRGB fBackground = 0;
};
