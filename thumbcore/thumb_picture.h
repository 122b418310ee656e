// Pictures for thumbnails: loaded at a fraction of their size where the
// format allows it (JPEG decodes at 1/2, 1/4 or 1/8 straight from its
// coefficients), scaled with area averaging and placed in a square cell.
#pragma once

#include <atomic>
#include <string>

#include "engine/atomic_file.h"
#include "engine/pixel_graphic.h"
#include "thumbcore/thumb_size.h"

enum class TThumbRule {
  Fit,    // the explorer's cells and thumbnail files (FitThumbnail)
  Sheet,  // a sheet's cells (SheetPictureSize)
};

TThumbSize ThumbTarget(TThumbRule rule, int width, int height, int size);

struct TThumbSource {
  int fileWidth = 0;   // the picture's size as the file states it
  int fileHeight = 0;
};

// Loads image 0 of `path` into `picture`, decoded no smaller than the
// picture `rule` makes of it at `size` needs. With `stop` given, a load in
// progress ends early once it is set (the picture is then incomplete and the
// caller drops it). Failures raise the engine's exceptions.
TThumbSource LoadThumbnailSource(const std::string& path, TThumbRule rule, int size, TPixelGraphic& picture,
                                 const std::atomic<bool>* stop = nullptr);

// `target` becomes `source` resampled to width x height, 24-bit, by area
// averaging when shrinking.
void ScalePicture(TPixelGraphic& source, int width, int height, TPixelGraphic& target);

// `cell` becomes size x size, 24-bit, in `background`, with `picture` (at
// most size x size) copied to the top, horizontally centred.
void PlaceInCell(TPixelGraphic& picture, int size, TRGB background, TPixelGraphic& cell);

// The explorer's cell of a loaded picture whose file is fileWidth x
// fileHeight: FitThumbnail of that size, placed by PlaceInCell.
void MakeThumbnailCell(TPixelGraphic& picture, const TThumbSource& source, int size, TRGB background,
                       TPixelGraphic& cell);

// Loads `sourcePath`, makes its size x size cell and saves it as
// `targetPath` (the format by the target's extension; written whole or not
// at all). Failures raise; with TAtomicReplace::Never a target that exists,
// or appears meanwhile, raises EAtomicFileError (EEXIST) and stays.
void SaveThumbnailFile(const std::string& sourcePath, int size, TRGB background, const std::string& targetPath,
                       const std::atomic<bool>* stop = nullptr, TAtomicReplace replace = TAtomicReplace::Allowed);

// The background of the explorer's list, and so of its thumbnail cells
// (red 254, green 255, blue 230).
constexpr TRGB kThumbListBackground = 15138814;
