/*
 * Builds an engine picture from the frames a scanner delivers. For each frame TScanAssembler is
 * called BeginFrame, then AddData any number of times, then EndFrame. An RGB, gray or line-art
 * frame makes and completes a picture of its own, while red, green and blue frames each fill one
 * channel of a shared 24-bit picture until a frame marked last. ScanFrameRefusal checks each
 * format before any bytes are taken, and Take hands the picture out once it is complete.
 */
#include "platform/scan_frames.h"

#include <algorithm>
#include <cstring>

namespace {

bool SingleChannel(TScanFrameKind k) {
  return k == TScanFrameKind::Red || k == TScanFrameKind::Green || k == TScanFrameKind::Blue;
}

int SamplesPerPixel(TScanFrameKind k) { return k == TScanFrameKind::RGB ? 3 : 1; }

// Byte offset of the channel inside an engine pixel (blue, green, red).
int ChannelOffset(TScanFrameKind k) {
  // Engine pixels are stored blue, green, red, so red sits at byte 2.
  switch (k) {
    case TScanFrameKind::Red: return 2;
    case TScanFrameKind::Green: return 1;
    default: return 0;
  }
}

// Line art stays 1 bit, a gray scan 8-bit gray; colour is 24-bit.
TColorResolution ResolutionOf(const TScanFrameFormat& f) {
  // Depth 1 is taken as 1-bit whatever the kind; colour line art is refused before this matters.
  if (f.depth == 1) return cr1Bit;
  return f.kind == TScanFrameKind::Gray ? cr8Bit : cr24Bit;
}

// The largest frame held before the lines are known, when a scanner does not say.
constexpr std::int64_t kUnknownLinesLimit = std::int64_t(1) << 30;

}  // namespace

QString ScanFrameRefusal(const TScanFrameFormat& f, int existingWidth, int existingHeight) {
  if (f.depth != 1 && f.depth != 8 && f.depth != 16)
    return QStringLiteral("Scanned frames of %1 bits per sample are not supported").arg(f.depth);
  if (f.depth == 1 && f.kind != TScanFrameKind::Gray) return QStringLiteral("Colour line art is not supported");
  // Zero lines is refused, but a negative count passes as "not known yet".
  if (f.pixelsPerLine <= 0 || f.bytesPerLine <= 0 || f.lines == 0) return QStringLiteral("The scanner sent an empty frame");
  // Bits per line rounded up to bytes: 10 RGB pixels at 16 bits need 60 bytes, and 10 line-art
  // pixels need (10+7)/8 = 2.
  const std::int64_t needed =
      (std::int64_t(f.pixelsPerLine) * SamplesPerPixel(f.kind) * f.depth + 7) / 8;
  if (f.bytesPerLine < needed) return QStringLiteral("The scanner's lines are shorter than its pixels");
  // The size cap is checked here only when the lines are known; with unknown lines, creating the
  // picture when the frame ends can still fail.
  if (f.lines > 0) {
    try {
      RequireImageFits(f.pixelsPerLine, f.lines, ResolutionOf(f));
    } catch (const EPixelGraphic&) {
      return QStringLiteral("The scanned picture is too large");
    }
  }
  // Later channel frames must match the width, and the height when they state one.
  if (existingWidth > 0 && (f.pixelsPerLine != existingWidth || (f.lines > 0 && f.lines != existingHeight)))
    return QStringLiteral("The scanner's colour frames differ in size");
  return {};
}

bool TScanAssembler::BeginFrame(const TScanFrameFormat& format, QString* error) {
  // A later pass is a single-channel frame joining an existing picture that is not yet complete;
  // anything else starts a new picture.
  const bool laterPass = fGraphic && SingleChannel(format.kind) && !fComplete;
  const QString refusal =
      ScanFrameRefusal(format, laterPass ? fGraphic->Width() : 0, laterPass ? fGraphic->Height() : 0);
  if (!refusal.isEmpty()) {
    if (error) *error = refusal;
    return false;
  }
  if (!laterPass) {
    fGraphic.reset();
    fComplete = false;
  }
  fFormat = format;
  fRaw.clear();
  // 300 bytes per line and 100 lines allow 30000 bytes; unknown lines allow up to the 1 GiB cap.
  fLimit = format.lines > 0 ? std::int64_t(format.bytesPerLine) * format.lines : kUnknownLinesLimit;
  if (format.lines > 0) fRaw.reserve(static_cast<std::size_t>(fLimit));
  return true;
}

bool TScanAssembler::AddData(const std::uint8_t* data, std::size_t length) {
  if (std::int64_t(fRaw.size()) + std::int64_t(length) > fLimit) return false;
  fRaw.insert(fRaw.end(), data, data + length);
  return true;
}

bool TScanAssembler::EndFrame(QString* error) {
  // With unknown lines the count comes from the bytes received, so 30150 bytes at 300 per line
  // give 100 lines and the partial line is dropped.
  const int lines = fFormat.lines > 0 ? fFormat.lines : static_cast<int>(std::int64_t(fRaw.size()) / fFormat.bytesPerLine);
  if (lines <= 0 || std::int64_t(fRaw.size()) < std::int64_t(lines) * fFormat.bytesPerLine) {
    if (error) *error = QStringLiteral("The scan ended early");
    return false;
  }
  // A frame of unknown length must still end at the height of the earlier channels.
  if (fGraphic && SingleChannel(fFormat.kind) && fGraphic->Height() != lines) {
    if (error) *error = QStringLiteral("The scanner's colour frames differ in size");
    return false;
  }
  try {
    // An engine error while storing becomes the error text.
    Store(lines);
  } catch (const EPixelGraphic& e) {
    if (error) *error = QString::fromStdString(e.what());
    return false;
  }
  fRaw.clear();
  // Frees the raw bytes, which can be large, as soon as they are stored.
  fRaw.shrink_to_fit();
  // A single-channel frame completes the picture only when it is marked last.
  if (fFormat.lastFrame || !SingleChannel(fFormat.kind)) fComplete = true;
  return true;
}

void TScanAssembler::Store(int lines) {
  const int w = fFormat.pixelsPerLine;
  if (!fGraphic) {
    fGraphic = std::make_unique<TPixelGraphic>();
    const TColorResolution resolution = ResolutionOf(fFormat);
    fGraphic->SetSize(w, lines, resolution);
    if (resolution == cr1Bit) {
      fGraphic->SetPaletteCount(2);
      // White is entry 0 and black entry 1, matching the scanner's bits.
      fGraphic->SetPaletteEntry(0, RGBOf(255, 255, 255));
      fGraphic->SetPaletteEntry(1, RGBOf(0, 0, 0));
    } else if (resolution == cr8Bit) {
      fGraphic->SetPaletteIdent(pGray256);
    }
  }
  const bool wide = fFormat.depth == 16;
  // 16-bit samples keep their high byte, so 0xABCD becomes 0xAB.
  auto sample = [wide](const std::uint8_t* row, std::int64_t i) -> std::uint8_t {
    if (!wide) return row[i];
    std::uint16_t v;
    std::memcpy(&v, row + 2 * i, 2);
    return static_cast<std::uint8_t>(v >> 8);
  };
  for (int y = 0; y < lines; ++y) {
    const std::uint8_t* in = fRaw.data() + std::int64_t(y) * fFormat.bytesPerLine;
    std::uint8_t* out = fGraphic->ScanLine(y);
    if (fFormat.depth == 1) {
      // A set bit is black, which is palette entry 1: the bits go over as they are.
      std::memcpy(out, in, static_cast<std::size_t>((w + 7) / 8));
      continue;
    }
    switch (fFormat.kind) {
      case TScanFrameKind::RGB:
        for (int x = 0; x < w; ++x) {
          // The scanner's red, green, blue order is reversed into the engine's blue, green, red.
          out[3 * x + 2] = sample(in, 3 * std::int64_t(x));
          out[3 * x + 1] = sample(in, 3 * std::int64_t(x) + 1);
          out[3 * x] = sample(in, 3 * std::int64_t(x) + 2);
        }
        break;
      case TScanFrameKind::Gray:
        for (int x = 0; x < w; ++x) out[x] = sample(in, x);
        break;
      default: {
        const int c = ChannelOffset(fFormat.kind);
        // Only this frame's channel is written; the other two keep what earlier frames put there.
        for (int x = 0; x < w; ++x) out[3 * x + c] = sample(in, x);
      }
    }
  }
}

std::unique_ptr<TPixelGraphic> TScanAssembler::Take() {
  if (!fComplete) return nullptr;
  // Cleared, so a second Take returns null.
  fComplete = false;
  return std::move(fGraphic);
}
