/*
 * Turns libwebp status codes into error texts, and gathers a file's basic facts from its headers.
 * WebPFactsOf takes size, alpha, animation and coding from the bitstream features. A partial demux
 * then adds the metadata flags and, for animations, the frame and loop counts. DemuxWebP hands
 * back a demuxer that its unique_ptr deletes.
 */
#include "formats/webp/webp_lib.h"

#include <algorithm>

#include "pg_messages.h"

std::string WebPStatusText(VP8StatusCode status) {
  switch (status) {
    case VP8_STATUS_OUT_OF_MEMORY: return "Out of memory";
    case VP8_STATUS_INVALID_PARAM: return "Invalid parameter";
    case VP8_STATUS_BITSTREAM_ERROR: return "Bitstream error";
    case VP8_STATUS_UNSUPPORTED_FEATURE: return EngineMessage(30);
    case VP8_STATUS_NOT_ENOUGH_DATA:
    // Both statuses mean the input ran out before the picture was complete, so they share one
    // message.
    case VP8_STATUS_SUSPENDED: return EngineMessage(32);
    case VP8_STATUS_USER_ABORT: return EngineMessage(29);
    default: return "Decoding failed";
  }
}

TWebPDemux DemuxWebP(const std::vector<std::uint8_t>& data) {
  const WebPData bytes{data.data(), data.size()};
  TWebPDemux demux(WebPDemux(&bytes));
  if (!demux) WebPError(WebPStatusText(VP8_STATUS_BITSTREAM_ERROR));
  return demux;
}

TWebPFacts WebPFactsOf(const std::vector<std::uint8_t>& data) {
  WebPBitstreamFeatures features;
  const VP8StatusCode status = WebPGetFeatures(data.data(), data.size(), &features);
  if (status != VP8_STATUS_OK) WebPError(WebPStatusText(status));
  TWebPFacts facts;
  facts.width = features.width;
  facts.height = features.height;
  facts.alpha = features.has_alpha != 0;
  facts.animated = features.has_animation != 0;
  facts.format = features.format;
  // The extended header's flags name the metadata; a simple file has none.
  const WebPData bytes{data.data(), data.size()};
  WebPDemuxState state = WEBP_DEMUX_PARSE_ERROR;
  // A partial demux also accepts a truncated file. If it still fails, no error is raised; the
  // metadata flags stay false and frames stays 1.
  TWebPDemux demux(WebPDemuxPartial(&bytes, &state));
  if (demux) {
    const std::uint32_t flags = WebPDemuxGetI(demux.get(), WEBP_FF_FORMAT_FLAGS);
    facts.icc = (flags & ICCP_FLAG) != 0;
    facts.exif = (flags & EXIF_FLAG) != 0;
    facts.xmp = (flags & XMP_FLAG) != 0;
    if (facts.animated) {
      // The caps of 2^30 frames and 65535 loops keep the casts to int from going negative.
      facts.frames = static_cast<int>(std::min<std::uint32_t>(WebPDemuxGetI(demux.get(), WEBP_FF_FRAME_COUNT), 1u << 30));
      facts.loopCount = static_cast<int>(std::min<std::uint32_t>(WebPDemuxGetI(demux.get(), WEBP_FF_LOOP_COUNT), 65535));
    }
  }
  return facts;
}
