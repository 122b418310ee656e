// Shared set-up of the fuzz harnesses: the engine's own pixel-memory cap, so
// that headers claiming huge images meet the checks they meet in the program
// (run with -rss_limit_mb=1024), and no warning boxes. The environment
// variable VISTAMO_FUZZ_MAX_IMAGE_MIB lowers the cap for runs that trade that
// for speed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>
#include <algorithm>
#include <initializer_list>

#include "PGraphic.h"
#include "animation.h"

inline void FuzzSetup() {
  static const bool done = [] {
    if (const char* mib = std::getenv("VISTAMO_FUZZ_MAX_IMAGE_MIB")) {
      const long long v = std::strtoll(mib, nullptr, 10);
      if (v > 0) MaxImageBytes = std::int64_t{v} << 20;
    }
    SetWarningHandler([](const std::string&, const std::string&, TWarningButtons) { return TWarningAnswer::OK; });
    return true;
  }();
  (void)done;
}

// Loads `data` as image `index` with the extension hint `ext`. Engine
// exceptions are the expected outcome for bad data; anything else escapes and
// is reported as a finding.
inline int FuzzLoad(const std::uint8_t* data, std::size_t size, const std::string& ext, int index = 0) {
  FuzzSetup();
  TBorrowedMemoryStream stream(data, static_cast<std::int64_t>(size));
  TPixelGraphic graphic;
  graphic.ReadWarningAction = pgwaOKBox;
  try {
    graphic.LoadFromStreamExt(stream, ext, index);
  } catch (const EPixelGraphic&) {
  }
  return 0;
}

// Reads image `index` of `data` with one reader directly (so bytes another
// reader would claim stay in this format's code). A refusal through the
// engine's exceptions is expected; anything else escapes as a finding.
// Returns whether the reader made a picture.
inline bool FuzzRead(TFileFormatReader& reader, const std::uint8_t* data, std::size_t size, TPixelGraphic& graphic,
                     int index = 0) {
  TBorrowedMemoryStream stream(data, static_cast<std::int64_t>(size));
  graphic.BeginUpdate();
  bool read = false;
  try {
    reader.Read(stream, graphic, index);
    read = true;
  } catch (const EPixelGraphic&) {
  }
  graphic.EndUpdate();
  return read;
}

// The reader's header texts for image `index` of `data`.
inline void FuzzGetInfo(TFileFormatReader& reader, const std::uint8_t* data, std::size_t size, int index = 0) {
  TBorrowedMemoryStream stream(data, static_cast<std::int64_t>(size));
  TFileInfo info;
  try {
    reader.GetInfo(stream, index, info);
  } catch (const EPixelGraphic&) {
  }
}

// Opens the animation of `data` (when it is one) and decodes a few frames,
// past the end once so that it starts over.
inline void FuzzAnimation(const TAnimatedReader& reader, const std::uint8_t* data, std::size_t size) {
  try {
    auto animation = reader.OpenAnimation(std::vector<std::uint8_t>(data, data + size), 0x808080);
    if (!animation) return;
    TPixelGraphic frame;
    const int frames = std::min(animation->FrameCount(), 3) + 1;
    for (int i = 0; i < frames; ++i) animation->NextFrame(frame);
  } catch (const EPixelGraphic&) {
  }
}

// Reads images `indices` of `data` with `reader`, asks its information and
// runs `metadata` on a stream over the data (the format's metadata query).
template <class Metadata>
void FuzzReaderAndMetadata(TFileFormatReader& reader, const std::uint8_t* data, std::size_t size,
                           std::initializer_list<int> indices, Metadata&& metadata) {
  for (int index : indices) {
    TPixelGraphic graphic;
    graphic.ReadWarningAction = pgwaOKBox;
    FuzzRead(reader, data, size, graphic, index);
  }
  FuzzGetInfo(reader, data, size);
  try {
    TBorrowedMemoryStream stream(data, static_cast<std::int64_t>(size));
    metadata(stream);
  } catch (const EPixelGraphic&) {
  }
}
