// What the WebP reader and writer share: libwebp's status codes as text,
// the file's facts from its headers, and the demuxer as an owned object.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <webp/decode.h>
#include <webp/demux.h>

#include "format_errors.h"
#include "formats/webp/webp.h"

using EWebP = EPGWEBPFileFormatReaderWriter;
inline constexpr const char* kWebPName = "WEBP";

[[noreturn]] inline void WebPError(const std::string& text) { FormatError<EWebP>(kWebPName, text); }

std::string WebPStatusText(VP8StatusCode status);

struct TWebPFacts {
  int width = 0;   // the canvas of an animation
  int height = 0;
  bool alpha = false;
  bool animated = false;
  int format = 0;  // 0 mixed or undefined, 1 lossy, 2 lossless
  int frames = 1;
  int loopCount = 0;
  bool icc = false, exif = false, xmp = false;
};

struct TWebPDemuxDeleter {
  void operator()(WebPDemuxer* d) const { WebPDemuxDelete(d); }
};
using TWebPDemux = std::unique_ptr<WebPDemuxer, TWebPDemuxDeleter>;

// The demuxer of a complete file; raises "WEBP: Bitstream error" when the
// container is broken.
TWebPDemux DemuxWebP(const std::vector<std::uint8_t>& data);
// The headers' facts; raises the library's status as text.
TWebPFacts WebPFactsOf(const std::vector<std::uint8_t>& data);
