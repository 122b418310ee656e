// How large a picture a file of today's codecs (WebP, AVIF, HEIF, JPEG XL,
// SVG) may claim for the bytes it holds, and the other limits their
// libraries are given.
//
// These codecs code flat areas in almost nothing: a one-colour 6000 x 4000
// picture is under 1 KB as AVIF or lossless WebP. The deflate-era ratio of
// data_floor.h would refuse such files, so any picture up to the size of a
// large photo is believed whatever its file; beyond that a file must hold
// some data for every kCodedPixelsPerByte pixels it claims. That keeps a few
// hostile bytes from buying gigabytes of pixel memory or minutes of decoding.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data_floor.h"

class TStream;

// Pixels believed whatever the file holds (8192 x 8192).
constexpr std::int64_t kFreeCodedPixels = std::int64_t{64} << 20;
constexpr std::int64_t kCodedPixelsPerByte = 1024;
// The canvas of an animation believed whatever the file holds (4096 x
// 4096): its decoder keeps more than one canvas, and every frame is composed
// on all of it.
constexpr std::int64_t kFreeCanvasPixels = std::int64_t{16} << 20;
// Pixels an animation may have decoded and composed before the frame asked
// for: each frame costs a canvas, so a long animation of a large canvas must
// hold data for its frames.
constexpr std::int64_t kFreeAnimationPixels = std::int64_t{256} << 20;
// Frames (or images) of one file the readers decode or count.
constexpr int kMaxCodedFrames = 10000;
// Files larger than this are not read into memory.
constexpr std::int64_t kMaxCodedFileBytes = std::int64_t{1} << 30;

// Whether `dataBytes` of coded data can stand for `pixels` pixels. Decoders
// that hold several times the picture in memory while they work believe
// fewer pixels for free (`freePixels`).
constexpr bool PlausibleCodedPixels(std::int64_t pixels, std::int64_t dataBytes,
                                    std::int64_t freePixels = kFreeCodedPixels) {
  return pixels <= freePixels || (dataBytes > 0 && (pixels - freePixels) / kCodedPixelsPerByte < dataBytes);
}
// The same for the pixels composed while an animation is decoded up to a frame.
constexpr bool PlausibleAnimationPixels(std::int64_t pixels, std::int64_t dataBytes) {
  return pixels <= kFreeAnimationPixels ||
         (dataBytes > 0 && (pixels - kFreeAnimationPixels) / kCodedPixelsPerByte < dataBytes);
}

// The rest of the stream from its position, for libraries that decode from
// memory. Raises EStreamError when it is larger than kMaxCodedFileBytes or
// cannot be read.
std::vector<std::uint8_t> ReadCodedFile(TStream& stream);
