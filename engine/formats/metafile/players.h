// The two record players: each walks the records of a loaded metafile and
// drives a drawing device. Unknown records are skipped; a record whose size
// does not fit the data ends the play, keeping what was drawn.
#pragma once

#include <cstdint>

#include "metafile_device.h"
#include "metafile_header.h"

// Records one play looks at, whatever the file holds.
constexpr std::int64_t kMaxPlayedRecords = std::int64_t{1} << 20;

// Maps the picture's own reference device onto an output of width x height.
TAffine WmfFrame(const TWmfPicture& picture, int width, int height);
TAffine EmfFrame(const TEmfPicture& picture, int width, int height);

// Plays onto the canvas's part of an output of width x height pixels.
void PlayWmf(const TWmfPicture& picture, TMetaCanvas& canvas, int width, int height);
void PlayEmf(const TEmfPicture& picture, TMetaCanvas& canvas, int width, int height);
