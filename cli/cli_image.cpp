/*
 * Replaces an image's pixels while keeping its settings, and resamples through that same path.
 * ReplaceImage saves the warning actions, the gamma, the background as a colour and the
 * transparency, assigns the result, and then restores them. ResizeImage makes a 24-bit picture of
 * the target size and lets CopyFrom stretch the source into it. It then hands that picture to
 * ReplaceImage.
 */
#include "cli_image.h"

#include "cli_options.h"
#include "cli_size_cap.h"

namespace {

// The background as a colour; a stored index outside the palette counts as
// black, like pixels with such an index.
TRGB BackgroundColourOf(const TPixelGraphic& image) {
  // In a 24-bit image the stored value is already a colour; otherwise it is an index into the
  // palette.
  if (image.ColorResolution() == cr24Bit) return image.BackGroundColorValue();
  const std::uint32_t index = image.BackGroundColorValue();
  return index < static_cast<std::uint32_t>(image.PaletteCount()) ? image.PaletteEntries(static_cast<int>(index)) : 0;
}

}  // namespace

void ReplaceImage(TPixelGraphic& image, TPixelGraphic& result) {
  const TPGWarningAction readAction = image.ReadWarningAction;
  const TPGWarningAction saveAction = image.SaveColorResWarningAction;
  const Extended gamma = image.Gamma;
  // Saved as a colour, not an index, because the new palette may order its entries differently.
  const TRGB background = BackgroundColourOf(image);
  const bool transparent = image.Transparent;
  const TRGB transparentColor = image.TransparentColor;
  image.Assign(&result);
  image.ReadWarningAction = readAction;
  image.SaveColorResWarningAction = saveAction;
  image.Gamma = gamma;
  // The background is set again only where the new image can show it: a 24-bit image, or one that
  // has a palette.
  if (image.ColorResolution() == cr24Bit || image.PaletteCount() > 0) image.SetBackGroundColor(background);
  image.Transparent = transparent;
  image.TransparentColor = transparentColor;
}

void ResizeImage(const TCliJob& job, TPixelGraphic& image, int width, int height) {
  TPixelGraphic resized;
  resized.StretchMode = job.stretchMode;
  // The source image's progress handler also reports the resampling.
  resized.OnProgress = image.OnProgress;
  // The size is checked before SetSize allocates the pixels.
  RequireCliPictureFits(width, height, 24);
  resized.SetSize(width, height, cr24Bit);
  resized.CopyFrom(image);
  ReplaceImage(image, resized);
}
