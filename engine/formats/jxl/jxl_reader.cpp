/*
 * Reads one frame of a JPEG XL file into a TPixelGraphic, describes the file for GetInfo and opens
 * its animation. ReadJxlBody loads the whole stream and skips to frame `index`. It checks the
 * basic information against the engine's limits, lets TJxlRowSink size the graphic and receive
 * rows, and ends at the frame's full-image event. Progress counts the fed share of the file out of
 * 1000, and both a stop and a cut file keep what was decoded. Read, GetInfo and OpenAnimation run
 * inside GuardFormatErrors.
 */
#include <algorithm>
#include <cstring>

#include "coded_limits.h"
#include "formats/jxl/jxl_frames.h"
#include "formats/jxl/jxl_lib.h"
#include "pg_stream.h"
#include "pixel_graphic.h"

namespace {

constexpr int kReadEvents = JXL_DEC_BASIC_INFO | JXL_DEC_FRAME | JXL_DEC_FULL_IMAGE;

void ReadJxlBody(TStream& stream, TPixelGraphic& graphic, int index) {
  if (index < 0 || index >= kMaxCodedFrames) JxlError(EngineMessageFmt(7, "Index"));
  const std::vector<std::uint8_t> data = ReadCodedFile(stream);
  TJxlDecoder decoder(data, kReadEvents);
  // The decoder passes over the first `index` frames, so the next frame and full-image events
  // belong to frame `index`.
  JxlDecoderSkipFrames(decoder.Get(), static_cast<std::size_t>(index));
  JxlBasicInfo info{};
  TJxlRowSink sink;
  bool inFrame = false;
  graphic.ProgressStart();
  try {
    // graphic.Progress gets the fed share out of 1000; an answer of true stops the load.
    const auto step = [&](int share) { return graphic.Progress(share, 1000); };
    for (;;) {
      const JxlDecoderStatus status = decoder.Process(step);
      if (status == JXL_DEC_BASIC_INFO) {
        if (JxlDecoderGetBasicInfo(decoder.Get(), &info) != JXL_DEC_SUCCESS) JxlError("Bitstream error");
        // The check counts pixels for index + 1 frames, since the skipped frames are counted as
        // well.
        RequireJxlFits(info, data.size(), index);
        // The graphic is sized before the decoder asks for its output buffer below.
        sink.Prepare(info, graphic);
      } else if (status == JXL_DEC_FRAME) {
        inFrame = true;
      } else if (status == JXL_DEC_NEED_IMAGE_OUT_BUFFER) {
        sink.SetOutput(decoder.Get());
      } else if (status == JXL_DEC_FULL_IMAGE) {
        break;
      } else if (status == JXL_DEC_SUCCESS) {
        // The file ended without frame `index`.
        JxlError(EngineMessageFmt(7, "Index"));
      } else if (status == JXL_DEC_NEED_MORE_INPUT) {
        // The progress callback stopped the load: the rows decoded so far stay, with no error.
        if (decoder.Stopped()) break;
        // Cut short: what the decoder can show of the frame, then the
        // reader's warning decides.
        if (!inFrame || graphic.Empty()) JxlError(EngineMessage(32));
        // Writes what is decoded of the frame through the sink's callback before the load ends.
        JxlDecoderFlushImage(decoder.Get());
        ReadWarning<EJxl>(graphic.ReadWarningAction, kJxlName, EngineMessage(32));
        break;
      }
    }
  } catch (...) {
    // ProgressEnd runs on the error path as well as on the normal one.
    graphic.ProgressEnd();
    throw;
  }
  graphic.ProgressEnd();
}

// Example: an 8-bit RGBA animation in a container with its original profile reads "8-bit, alpha,
// animated, container".
std::string SubformatOf(const JxlBasicInfo& info, bool container) {
  std::string text = std::to_string(info.bits_per_sample) + "-bit";
  if (info.exponent_bits_per_sample > 0) text += " float";
  if (info.num_color_channels == 1) text += ", gray";
  if (info.alpha_bits > 0) text += ", alpha";
  if (info.have_animation) text += ", animated";
  if (!info.uses_original_profile) text += ", XYB";
  if (container) text += ", container";
  return text;
}

}  // namespace

TJXLFileFormatReader::TJXLFileFormatReader() {
  Extension = "jxl";
  Description = "JPEG XL";
  DetectsContent = true;
}

bool TJXLFileFormatReader::IsFormat(const std::uint8_t* header, int valid) const {
  static const std::uint8_t kContainer[12] = {0, 0, 0, 0x0C, 'J', 'X', 'L', ' ', 0x0D, 0x0A, 0x87, 0x0A};
  // A bare codestream is recognised by its two-byte signature and a container by its 12-byte
  // signature box; shorter headers never match.
  if (valid >= 2 && header[0] == 0xFF && header[1] == 0x0A) return true;
  return valid >= 12 && std::memcmp(header, kContainer, 12) == 0;
}

void TJXLFileFormatReader::Read(TStream& stream, TPixelGraphic& graphic, int index) {
  GuardFormatErrors<EJxl>(kJxlName, [&] { ReadJxlBody(stream, graphic, index); });
}

void TJXLFileFormatReader::GetInfo(TStream& stream, int index, TFileInfo& info) {
  GuardFormatErrors<EJxl>(kJxlName, [&] {
    info = TFileInfo{};
    const std::vector<std::uint8_t> data = ReadCodedFile(stream);
    const TJxlFacts facts = JxlFactsOf(data, true);
    info.ImageCount = facts.frames;
    // Frames are counted first, so an index past the last shown frame raises.
    if (index < 0 || index >= info.ImageCount) JxlError(EngineMessageFmt(20, "Index"));
    info.Width = ShownWidth(facts.info);
    info.Height = ShownHeight(facts.info);
    // Example: RGB with alpha at 8 bits per sample gives 4 × 8 = 32; gray without alpha at 16 bits
    // gives 16.
    const int channels = static_cast<int>(facts.info.num_color_channels) + (facts.info.alpha_bits > 0 ? 1 : 0);
    info.BitsPerPixel = channels * static_cast<int>(facts.info.bits_per_sample);
    info.ColorsText = facts.info.num_color_channels == 1 ? "256" : "16.7M";
    // A container starts with a zero byte, the first byte of kContainer, and a bare codestream
    // does not.
    info.SubformatText = SubformatOf(facts.info, data.size() >= 2 && data[0] == 0);
    if (facts.info.orientation > 1) info.ExtraText = "(orientation " + std::to_string(facts.info.orientation) + ")";
  });
}

std::unique_ptr<TAnimationDecoder> TJXLFileFormatReader::OpenAnimation(std::vector<std::uint8_t> data,
                                                                       TRGB background) const {
  std::unique_ptr<TAnimationDecoder> animation;
  GuardFormatErrors<EJxl>(kJxlName, [&] {
    const TJxlFacts facts = JxlFactsOf(data, true);
    // Still pictures and single frames get no decoder, and `animation` stays null.
    if (!facts.info.have_animation || facts.frames < 2) return;
    RequireJxlFits(facts.info, data.size(), 0);
    animation = MakeJxlAnimation(std::move(data), facts, background);
  });
  return animation;
}
