// Pictures for the readers of today's formats: a pattern PNG written by
// Pillow, files made from it by the formats' own encoders, and the
// comparison of a decoded image with an independent decoder's RGBA.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "PGraphic.h"
#include "support/reference_decoders.h"
#include "support/test_support.h"

namespace vt {

// A PNG of `width` x `height` pixels with a pattern in every channel (and a
// varying alpha when `alpha`), written by Pillow; false when it cannot.
bool WritePatternPng(const std::string& path, int width, int height, bool alpha);
// A PNG of one colour (0xRRGGBB) with the given alpha.
bool WriteFlatPng(const std::string& path, int width, int height, unsigned rgb, int alpha = 255);

// Reads image `index` of `data` with `reader` onto `background`, the way
// the registry reads (an empty image inside BeginUpdate).
std::unique_ptr<TPixelGraphic> ReadOnto(TFileFormatReader& reader, const std::vector<std::uint8_t>& data,
                                        TRGB background, int index = 0, TPGWarningAction action = pgwaRaise);

// Runs an encoder; false (with its messages in `why`) when it fails.
bool RunTool(const std::vector<std::string>& argv, std::string* why = nullptr);

// Largest channel difference between the image and RGBA pixels composed onto
// `background`; -1 when the sizes differ.
int DifferenceFromComposed(const TPixelGraphic& image, const ref::TRaw& rgba, TRGB background);

// Mean absolute channel difference of two pictures of the same size (lossy
// codings); a large number when the sizes differ.
double MeanDifference(const ref::TRaw& a, const ref::TRaw& b);

// Skips the test when one of the programs is missing.
#define VT_REQUIRE_PROGRAMS(...)                                                      \
  do {                                                                                \
    for (const char* program : {__VA_ARGS__})                                         \
      if (!vt::HaveProgram(program)) GTEST_SKIP() << program << " is not installed"; \
  } while (0)

}  // namespace vt
