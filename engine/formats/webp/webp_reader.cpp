/*
 * Reads WebP files into 24-bit pictures and reports their facts and metadata. Each entry point
 * loads the whole stream with ReadCodedFile and runs inside GuardFormatErrors, and the readers
 * first derive the facts with WebPFactsOf. A still picture is decoded incrementally in steps, with
 * progress and a possible abort. A frame of an animation is reached by decoding every frame up to
 * it with TWebPFrames. Pictures with alpha are decoded into a BGRA buffer and composed over the
 * graphic's background; opaque ones go straight into pixel memory.
 */
#include <algorithm>
#include <climits>
#include <cstring>

#include "alpha_rows.h"
#include "coded_limits.h"
#include "format_errors.h"
#include "formats/webp/webp.h"
#include "formats/webp/webp_frames.h"
#include "formats/webp/webp_lib.h"
#include "pg_stream.h"
#include "pixel_graphic.h"

namespace {

// An incremental decoder that writes into memory it does not own.
struct TIncrementalDecoder {
  // Owned: deleting it in the destructor frees it even when ReadStill raises between creation and
  // return.
  WebPIDecoder* decoder = nullptr;
  ~TIncrementalDecoder() {
    if (decoder) WebPIDelete(decoder);
  }
};

// Bytes handed to the decoder per step: a tenth of the file, as raw pixel
// reads report progress, but not so little that the steps cost more than
// the decoding (a photo comes in one step).
constexpr std::size_t kMinimumStep = std::size_t{4} << 20;

// With bytesPerPixel 0 the buffer check is skipped. Otherwise width * height * bytesPerPixel must
// not exceed MaxImageBytes. Last, the pixel count must be plausible for the number of coded bytes,
// allowing freePixels.
void RequirePlausible(std::int64_t width, std::int64_t height, std::size_t dataBytes, int bytesPerPixel,
                      std::int64_t freePixels = kFreeCodedPixels) {
  RequireImageFits(width, height, cr24Bit);
  // A decoding buffer beside the picture must fit the same cap.
  if (bytesPerPixel > 0 && ProductOrMax(ProductOrMax(width, height), bytesPerPixel) > MaxImageBytes)
    throw EPixelGraphic(EngineMessageFmt(31, "CreateDIBSection"));
  if (!PlausibleCodedPixels(ProductOrMax(width, height), static_cast<std::int64_t>(dataBytes), freePixels))
    WebPError("Not enough image data");
}

// An animation's canvas: two of four bytes a pixel in the decoder.
void RequirePlausibleCanvas(const TWebPFacts& facts, std::size_t dataBytes) {
  RequirePlausible(facts.width, facts.height, dataBytes, 8, kFreeCanvasPixels);
}

void ReadStill(const std::vector<std::uint8_t>& data, const TWebPFacts& facts, TPixelGraphic& graphic) {
  const int width = facts.width, height = facts.height;
  // Only pictures with alpha allocate a second buffer of 4 bytes a pixel. Opaque ones decode into
  // the picture itself.
  RequirePlausible(width, height, data.size(), facts.alpha ? 4 : 0);
  graphic.SetSize(width, height, cr24Bit);

  WebPDecoderConfig config;
  if (!WebPInitDecoderConfig(&config)) WebPError("Invalid library version");
  WebPDecBuffer& out = config.output;
  // The decoder writes into the memory given below instead of allocating its own.
  out.is_external_memory = 1;
  std::vector<std::uint8_t> bgra;
  if (facts.alpha) {
    // The decoder's rows (top-down, straight alpha) are composed afterwards.
    bgra.resize(static_cast<std::size_t>(width) * height * 4);
    out.colorspace = MODE_BGRA;
    out.u.RGBA.rgba = bgra.data();
    out.u.RGBA.stride = width * 4;
    out.u.RGBA.size = bgra.size();
  } else {
    // Straight into the pixel memory: its top row lies highest, so the
    // decoder walks it with a negative stride.
    out.colorspace = MODE_BGR;
    out.u.RGBA.rgba = graphic.ScanLine(0);
    out.u.RGBA.stride = -static_cast<int>(graphic.BytesPerLine());
    out.u.RGBA.size = static_cast<std::size_t>(graphic.ImageSize());
  }
  TIncrementalDecoder decoder;
  decoder.decoder = WebPINewDecoder(&out);
  // A missing decoder is reported as out of memory.
  if (!decoder.decoder) WebPError(WebPStatusText(VP8_STATUS_OUT_OF_MEMORY));

  VP8StatusCode status = VP8_STATUS_SUSPENDED;
  bool aborted = false;
  int rows = 0;
  // A 100 MB file is fed in 10 MB steps. A 2 MB file gets a 4 MB step, so it goes in one update.
  const std::size_t step = std::max(data.size() / 10, kMinimumStep);
  graphic.ProgressStart();
  try {
    // Each pass hands WebPIUpdate a longer prefix of the same data, not just the new bytes. The
    // loop ends once the decoder is no longer suspended or everything has been fed.
    for (std::size_t fed = 0; fed < data.size() && status == VP8_STATUS_SUSPENDED;) {
      fed = std::min(data.size(), fed + step);
      status = WebPIUpdate(decoder.decoder, data.data(), fed);
      int lastY = 0;
      // The rows decoded so far, clamped to 0..height, drive progress and limit how many alpha
      // rows are composed.
      if (WebPIDecGetRGB(decoder.decoder, &lastY, nullptr, nullptr, nullptr)) rows = std::clamp(lastY, 0, height);
      // Progress returning true means abort. It is asked only while the decoder still waits for
      // data.
      if (status == VP8_STATUS_SUSPENDED && graphic.Progress(rows, height)) {
        aborted = true;
        break;
      }
    }
    // A finished decode counts as every row, whatever the last lastY said.
    if (status == VP8_STATUS_OK) rows = height;
    // Only decoded rows are composed. The rest keep whatever SetSize left.
    if (facts.alpha) {
      const TRGB background = graphic.BackGroundColor();
      for (int y = 0; y < rows; ++y)
        ComposeBgraRow(bgra.data() + static_cast<std::size_t>(y) * width * 4, width, background, graphic.ScanLine(y));
    }
  } catch (...) {
    graphic.ProgressEnd();
    throw;
  }
  graphic.ProgressEnd();
  // After an abort the partly decoded picture is kept without a warning.
  if (aborted || status == VP8_STATUS_OK) return;
  // A file cut short keeps the rows decoded; the reader's warning decides.
  if (status == VP8_STATUS_SUSPENDED)
    ReadWarning<EWebP>(graphic.ReadWarningAction, kWebPName, EngineMessage(32));
  else
    WebPError(WebPStatusText(status));
}

void ReadFrame(const std::vector<std::uint8_t>& data, const TWebPFacts& facts, TPixelGraphic& graphic, int index) {
  // Frames past kMaxCodedFrames are out of range even when the file holds more.
  const int count = std::min(facts.frames, kMaxCodedFrames);
  if (index >= count) WebPError(EngineMessageFmt(7, "Index"));
  RequirePlausibleCanvas(facts, data.size());
  // The data must be plausible for decoding index + 1 whole canvases. Frame 9 of a 1000 x 1000
  // canvas is checked as 10 million pixels against the file size.
  if (!PlausibleAnimationPixels(ProductOrMax(ProductOrMax(facts.width, facts.height), index + 1),
                                static_cast<std::int64_t>(data.size())))
    WebPError("Not enough image data");
  TWebPFrames frames(data);
  graphic.SetSize(frames.Width(), frames.Height(), cr24Bit);
  graphic.ProgressStart();
  try {
    // Frames are decoded in order, since each canvas builds on the previous ones. Earlier canvases
    // are decoded but not composed.
    for (int i = 0; i <= index; ++i) {
      const std::uint8_t* canvas = frames.Next();
      if (i == index) frames.ComposeInto(canvas, graphic);
      // On abort the canvas of frame i becomes the picture.
      if (i < index && graphic.Progress(i + 1, index + 1)) {
        // What has been composed so far is the picture.
        frames.ComposeInto(canvas, graphic);
        break;
      }
    }
  } catch (...) {
    graphic.ProgressEnd();
    throw;
  }
  graphic.ProgressEnd();
}

std::string SubformatOf(const TWebPFacts& facts) {
  // Format 0 and any other value read as "mixed".
  std::string text = facts.format == 1 ? "lossy" : facts.format == 2 ? "lossless" : "mixed";
  if (facts.alpha) text += ", alpha";
  if (facts.animated) text += ", animated";
  return text;
}

std::string MetadataText(const TWebPFacts& facts) {
  std::string names;
  // ICC and XMP present give "(iccp, xmp)"; no metadata gives an empty text.
  for (auto [present, name] : {std::pair{facts.icc, "iccp"}, std::pair{facts.exif, "exif"}, std::pair{facts.xmp, "xmp"}}) {
    if (!present) continue;
    if (!names.empty()) names += ", ";
    names += name;
  }
  return names.empty() ? "" : "(" + names + ")";
}

}  // namespace

std::uint8_t WEBPQuality = 75;
bool WEBPLossless = false;

TWEBPFileFormatReader::TWEBPFileFormatReader() {
  Extension = "webp";
  Description = "WebP";
  DetectsContent = true;
}

// Needs at least 12 bytes. The size field in bytes 4 to 7 is not checked.
bool TWEBPFileFormatReader::IsFormat(const std::uint8_t* header, int valid) const {
  return valid >= 12 && std::memcmp(header, "RIFF", 4) == 0 && std::memcmp(header + 8, "WEBP", 4) == 0;
}

void TWEBPFileFormatReader::Read(TStream& stream, TPixelGraphic& graphic, int index) {
  GuardFormatErrors<EWebP>(kWebPName, [&] {
    const std::vector<std::uint8_t> data = ReadCodedFile(stream);
    const TWebPFacts facts = WebPFactsOf(data);
    if (facts.animated)
      ReadFrame(data, facts, graphic, index);
    else if (index != 0)
      WebPError(EngineMessageFmt(7, "Index"));
    else
      ReadStill(data, facts, graphic);
  });
}

void TWEBPFileFormatReader::GetInfo(TStream& stream, int index, TFileInfo& info) {
  GuardFormatErrors<EWebP>(kWebPName, [&] {
    info = TFileInfo{};
    const std::vector<std::uint8_t> data = ReadCodedFile(stream);
    const TWebPFacts facts = WebPFactsOf(data);
    // A still file counts as one image, and every index other than 0 is rejected.
    info.ImageCount = facts.animated ? std::min(facts.frames, kMaxCodedFrames) : 1;
    if (index < 0 || index >= std::max(info.ImageCount, 1)) WebPError(EngineMessageFmt(20, "Index"));
    info.Width = facts.width;
    info.Height = facts.height;
    // Reports 32 bits for files with alpha, although Read always produces a 24-bit picture.
    info.BitsPerPixel = facts.alpha ? 32 : 24;
    info.ColorsText = "16.7M";
    info.SubformatText = SubformatOf(facts);
    info.ExtraText = MetadataText(facts);
  });
}

std::unique_ptr<TAnimationDecoder> TWEBPFileFormatReader::OpenAnimation(std::vector<std::uint8_t> data,
                                                                        TRGB background) const {
  std::unique_ptr<TAnimationDecoder> animation;
  GuardFormatErrors<EWebP>(kWebPName, [&] {
    const TWebPFacts facts = WebPFactsOf(data);
    // A still or single-frame file gets no decoder: the caller receives null.
    if (!facts.animated || facts.frames < 2) return;
    RequirePlausibleCanvas(facts, data.size());
    // The bytes are moved only after the checks, and the animation owns them for the decoder's
    // lifetime.
    animation = MakeWebPAnimation(std::move(data), background);
  });
  return animation;
}

TPictureMetadata ReadWebPMetadata(TStream& stream) {
  TPictureMetadata metadata;
  GuardFormatErrors<EWebP>(kWebPName, [&] {
    const std::vector<std::uint8_t> data = ReadCodedFile(stream);
    const WebPData bytes{data.data(), data.size()};
    WebPDemuxState state = WEBP_DEMUX_PARSE_ERROR;
    TWebPDemux demux(WebPDemuxPartial(&bytes, &state));
    // Raises only when no demuxer can be made at all. The chunks of a truncated file that were
    // parsed are still returned.
    if (!demux) WebPError(WebPStatusText(VP8_STATUS_BITSTREAM_ERROR));
    const auto chunk = [&](const char* fourcc, std::vector<std::uint8_t>& out) {
      WebPChunkIterator it;
      // Only the first chunk of each kind is copied. The iterator is released whether or not a
      // chunk was found.
      if (WebPDemuxGetChunk(demux.get(), fourcc, 1, &it)) out.assign(it.chunk.bytes, it.chunk.bytes + it.chunk.size);
      WebPDemuxReleaseChunkIterator(&it);
    };
    chunk("ICCP", metadata.icc);
    chunk("EXIF", metadata.exif);
    // The fourcc for XMP ends in a space.
    chunk("XMP ", metadata.xmp);
  });
  return metadata;
}
