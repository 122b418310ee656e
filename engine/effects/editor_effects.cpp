// The editor's effect runs on an image, and the compositions of engine
// operations (Pencil Drawing, Posterize, 3D Bevel).
#include <cmath>

#include "effects.h"
#include "filters/conv_filter.h"
#include "filters/point_filters.h"
#include "pixel_graphic.h"

namespace {

// The image becomes `bmp` as a 24-bit image, with one change notification.
void Store(const TFastBMP& bmp, TPixelGraphic& image) { bmp.CopyTo(image); }

}  // namespace

// Fisheye and swirl fill each target pixel from elsewhere in the picture, so they read from one
// bitmap and write into a separate one.
void ApplyFisheye(TPixelGraphic& image, Extended amount) {
  const TFastBMP source(image);
  TFastBMP target;
  Fisheye(source, target, amount, image.BackGroundColor());
  Store(target, image);
}

void ApplySwirl(TPixelGraphic& image, int amount) {
  const TFastBMP source(image);
  TFastBMP target;
  Swirl(source, target, amount, image.BackGroundColor());
  Store(target, image);
}

// Emboss, noise and mosaic change a single bitmap in place, which is then stored back as 24-bit.
void ApplyEmboss(TPixelGraphic& image) {
  TFastBMP bmp(image);
  Emboss(bmp);
  Store(bmp, image);
}

// Spray paint takes source pixels at random offsets, so the source must stay unchanged while the
// target is filled.
void ApplySprayPaint(TPixelGraphic& image, int amount, TEffectRandom& random) {
  const TFastBMP source(image);
  TFastBMP target;
  SprayPaint(source, target, amount, random);
  Store(target, image);
}

void ApplyMonoNoise(TPixelGraphic& image, int amount, TEffectRandom& random) {
  TFastBMP bmp(image);
  AddMonoNoise(bmp, amount, random);
  Store(bmp, image);
}

void ApplyColorNoise(TPixelGraphic& image, int amount, TEffectRandom& random) {
  TFastBMP bmp(image);
  AddColorNoise(bmp, amount, random);
  Store(bmp, image);
}

void ApplyMosaic(TPixelGraphic& image, int blockWidth, int blockHeight) {
  TFastBMP bmp(image);
  Mosaic(bmp, blockWidth, blockHeight);
  Store(bmp, image);
}

// The contour filter writes into a 24-bit image of the source's size, and greyscale then runs on
// that image in place; result receives the finished drawing.
void MakePencilDrawing(TPixelGraphic& source, TPixelGraphic& result) {
  TPixelGraphic drawing;
  drawing.SetSize(source.Width(), source.Height(), cr24Bit);
  TConvFilter contour;
  contour.SetupContour(dsRect, true, 1.16L, 792, true);
  drawing.ApplyFilter(contour, source);
  TGrayScaleFilter gray;
  drawing.ApplyFilter(gray, drawing);
  result.Assign(&drawing);
}

void MakePosterized(TPixelGraphic& source, TPixelGraphic& result) {
  TPixelGraphic poster;
  // An 8-colour palette is built from the source before the copy, with dithering and RGB weighting
  // turned off for the copy.
  poster.SetSize(source.Width(), source.Height(), cr4Bit);
  poster.Dither = false;
  poster.SetRGBWeighting(false);
  CreateOptimizedPalette(poster, source, 8, false);
  poster.CopyFrom(source);
  result.Assign(&poster);
}

void Make3DBevel(TPixelGraphic& source, TPixelGraphic& result) {
  TPixelGraphic bevel;
  bevel.SetSize(source.Width(), source.Height(), cr24Bit);
  bevel.StretchMode = smPrecise;
  bevel.CopyFrom(source);
  // Ring depth is 3% of the width, truncated: an image 100 pixels wide gets 3 rings.
  Bevel3D(bevel, static_cast<int>(bevel.Width() * 0.03L));
  result.Assign(&bevel);
}
