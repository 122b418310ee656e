// The special effects of the editor and the corrections of its dialogs.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>

#include "effects/effect_random.h"
#include "effects/fast_bmp.h"
#include "pg_types.h"

class TPixelGraphic;

// ---- on fast bitmaps (amounts as the effect dialog's slider, 0..100)

// Each channel of each pixel moves by its own random(a) - a div 2, clamped.
void AddColorNoise(TFastBMP& bmp, int amount, TEffectRandom& random = EffectRandom());
// All three channels of a pixel move by the same random(a) - a div 2, clamped.
void AddMonoNoise(TFastBMP& bmp, int amount, TEffectRandom& random = EffectRandom());
// Every target pixel takes a source pixel up to a random distance away.
// `target` takes the source's size.
void SprayPaint(const TFastBMP& source, TFastBMP& target, int amount, TEffectRandom& random = EffectRandom());
void Emboss(TFastBMP& bmp);
// Blocks of blockWidth x blockHeight from the top-left corner, each filled
// with one of its colours; nothing when either size is <= 0.
void Mosaic(TFastBMP& bmp, int blockWidth, int blockHeight);

// Tiled bilinear sample at (sx, sy), rounded half to even; a coordinate that
// is not finite gives `background`. Writes blue, green, red to out.
void SampleBilinear(const TFastBMP& source, float sx, float sy, TRGB background, std::uint8_t* out);
// A mapped coordinate in single precision; beyond its range it is not finite.
inline float SampleCoordinate(double v) {
  return v >= -3.0e38 && v <= 3.0e38 ? static_cast<float>(v) : static_cast<float>(NAN);
}
// The picture magnified about the centre like a fisheye lens of radius
// amount x width; positions the mapping cannot reach show `background`.
// `target` takes the source's size.
void Fisheye(const TFastBMP& source, TFastBMP& target, Extended amount, TRGB background = 0);
// The picture twisted about its centre by one radian per `amount` pixels of
// radius, plus a quarter turn. `target` takes the source's size.
void Swirl(const TFastBMP& source, TFastBMP& target, int amount, TRGB background = 0);

// ---- on images

// Lightens the top and left edges and darkens the bottom and right edges of
// a 24-bit image, `rings` pixels deep.
void Bevel3D(TPixelGraphic& image, int rings);

// The editor's runs: the image becomes a 24-bit image with the effect applied.
void ApplyFisheye(TPixelGraphic& image, Extended amount = 1.0L);  // background: the image's background colour
void ApplySwirl(TPixelGraphic& image, int amount = 100);
void ApplyEmboss(TPixelGraphic& image);
void ApplySprayPaint(TPixelGraphic& image, int amount, TEffectRandom& random = EffectRandom());
void ApplyMonoNoise(TPixelGraphic& image, int amount, TEffectRandom& random = EffectRandom());
void ApplyColorNoise(TPixelGraphic& image, int amount, TEffectRandom& random = EffectRandom());
void ApplyMosaic(TPixelGraphic& image, int blockWidth, int blockHeight);

// Compositions of engine operations; `result` receives the new image.
void MakePencilDrawing(TPixelGraphic& source, TPixelGraphic& result);
void MakePosterized(TPixelGraphic& source, TPixelGraphic& result);
void Make3DBevel(TPixelGraphic& source, TPixelGraphic& result);

// ---- red-eye reduction

struct TRedEyeLimits {
  int red = 100, green = 100, blue = 100;
};
// Limits for the "Red Eye Reduction Amount" slider position (-50..80).
TRedEyeLimits RedEyeLimits(int sliderPosition);
// Blackens, inside the circle inscribed in `region`, every pixel whose red is
// above the red limit and whose green and blue are below theirs.
void ApplyRedEye(TPixelGraphic& region, const TRedEyeLimits& limits);
void ApplyRedEye(TPixelGraphic& region, int sliderPosition);

// ---- radial adjustment

// Lens correction: a result pixel at radius r (in half widths) takes its
// colour from radius r (a r^3 + b r^2 + c r + d). `result` becomes a 24-bit
// image of the source's size. Coefficients that are not finite raise
// EPixelGraphic "Invalid values entered!"; images narrower than 2 pixels are
// copied unchanged. `progress` receives the percentage of columns done.
void ApplyRadialAdjustment(const TPixelGraphic& source, TPixelGraphic& result, double a, double b, double c, double d,
                           const std::function<void(int percent)>& progress = {});
