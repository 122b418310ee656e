// Shared set-up of the fuzz harnesses: a low pixel-memory cap so that fake
// huge headers are refused before allocation, and no warning boxes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "PGraphic.h"

inline void FuzzSetup() {
  static const bool done = [] {
    MaxImageBytes = std::int64_t{64} << 20;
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
