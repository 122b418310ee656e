// A JPEG XL file's facts (its basic information and how many frames it
// shows) and its animation, decoded frame after frame.
#pragma once

#include <memory>
#include <vector>

#include <jxl/decode.h>

#include "animation.h"

struct TJxlFacts {
  JxlBasicInfo info{};
  int frames = 1;  // shown frames (at most kMaxCodedFrames)
};

// Reads the headers; with `countFrames` also every frame header of an
// animation (their pixels are skipped). Raises the format's errors.
TJxlFacts JxlFactsOf(const std::vector<std::uint8_t>& data, bool countFrames);

std::unique_ptr<TAnimationDecoder> MakeJxlAnimation(std::vector<std::uint8_t> data, const TJxlFacts& facts,
                                                    TRGB background);
