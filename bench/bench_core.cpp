// The image core's heavy operations on a 6000 x 4000 true-colour picture of
// noise: resampling in each quality, colour reduction with an optimised
// palette and dithering, rotation with bilinear sampling, mirroring.
#include <benchmark/benchmark.h>

#include <random>

#include "PGraphic.h"

namespace {

// The fixed seed makes the same picture on every run. Each 32-bit draw fills four bytes of the
// row, so the last draw is only partly used when 3 * w is not a multiple of 4. For w = 6000 the
// row holds 18000 bytes, which is exactly 4500 draws.
void FillNoise(TPixelGraphic& img, int w, int h, unsigned seed) {
  img.SetSize(w, h, cr24Bit);
  std::mt19937 rng(seed);
  for (int y = 0; y < h; ++y) {
    std::uint8_t* row = img.ScanLine(y);
    for (int i = 0; i < 3 * w; i += 4) {
      const std::uint32_t r = rng();
      for (int k = 0; k < 4 && i + k < 3 * w; ++k) row[i + k] = static_cast<std::uint8_t>(r >> (8 * k));
    }
  }
}

TPixelGraphic& Large() {
  // The picture is filled on first use, before any timing loop starts, and is then shared by every
  // benchmark that calls this.
  static TPixelGraphic img;
  if (img.Empty()) FillNoise(img, 6000, 4000, 1);
  return img;
}

TPixelGraphic& Medium() {
  static TPixelGraphic img;
  if (img.Empty()) FillNoise(img, 1500, 1000, 2);
  return img;
}

void BM_StretchShrink(benchmark::State& state) {
  TPixelGraphic& src = Large();
  TPixelGraphic dst;
  dst.SetSize(600, 400, cr24Bit);
  // The target size and mode are set once before the loop, so only CopyFrom is timed.
  dst.StretchMode = static_cast<TStretchMode>(state.range(0));
  for (auto _ : state) {
    dst.CopyFrom(src);
    benchmark::DoNotOptimize(dst.Bits());
  }
  // Any argument other than smFast or smMedium is labelled smPrecise.
  state.SetLabel(state.range(0) == smFast ? "smFast" : state.range(0) == smMedium ? "smMedium" : "smPrecise");
}
BENCHMARK(BM_StretchShrink)->Arg(smFast)->Arg(smMedium)->Arg(smPrecise)->Unit(benchmark::kMillisecond);

// The source is 1500 x 1000 and the target 6000 x 4000, an enlargement by 4 on each axis.
void BM_StretchEnlargePrecise(benchmark::State& state) {
  TPixelGraphic& src = Medium();
  TPixelGraphic dst;
  dst.SetSize(6000, 4000, cr24Bit);
  dst.StretchMode = smPrecise;
  for (auto _ : state) {
    dst.CopyFrom(src);
    benchmark::DoNotOptimize(dst.Bits());
  }
}
BENCHMARK(BM_StretchEnlargePrecise)->Unit(benchmark::kMillisecond);

// What the view and the save conversion do for a 256-colour target: an
// optimised palette of 236 colours plus the system colours, then a dithered copy.
void BM_CopyFromOptimized252Dithered(benchmark::State& state) {
  TPixelGraphic& src = Large();
  TPixelGraphic dst;
  dst.SetSize(src.Width(), src.Height(), cr8Bit);
  for (auto _ : state) {
    // The palette is rebuilt in every iteration, so this measures palette plus copy;
    // BM_OptimizedPaletteOnly times the palette alone.
    CreateOptimizedPalette(dst, src, 252, true);
    dst.CopyFrom(src);
    benchmark::DoNotOptimize(dst.Bits());
  }
}
BENCHMARK(BM_CopyFromOptimized252Dithered)->Unit(benchmark::kMillisecond);

void BM_OptimizedPaletteOnly(benchmark::State& state) {
  TPixelGraphic& src = Large();
  TPixelGraphic dst;
  dst.SetSize(src.Width(), src.Height(), cr8Bit);
  for (auto _ : state) {
    CreateOptimizedPalette(dst, src, 252, true);
    benchmark::DoNotOptimize(dst.Palette());
  }
}
BENCHMARK(BM_OptimizedPaletteOnly)->Unit(benchmark::kMillisecond);

void BM_Rotate30Bilinear(benchmark::State& state) {
  TPixelGraphic& src = Large();
  TPixelGraphic dst;
  dst.RotateInterpolation = true;
  for (auto _ : state) {
    // The target's size comes from Rotate itself and is read into the label after the loop.
    dst.Rotate(true, src, 30);
    benchmark::DoNotOptimize(dst.Bits());
  }
  state.SetLabel(std::to_string(dst.Width()) + "x" + std::to_string(dst.Height()));
}
BENCHMARK(BM_Rotate30Bilinear)->Unit(benchmark::kMillisecond);

void BM_MirrorHorizontal(benchmark::State& state) {
  TPixelGraphic img;
  img.Assign(&Large());
  for (auto _ : state) {
    // Mirroring works in place on img, so each iteration flips the previous result rather than a
    // fresh copy.
    img.MirrorHorizontal();
    benchmark::DoNotOptimize(img.Bits());
  }
}
BENCHMARK(BM_MirrorHorizontal)->Unit(benchmark::kMillisecond);

void BM_MirrorVertical(benchmark::State& state) {
  TPixelGraphic img;
  img.Assign(&Large());
  for (auto _ : state) {
    img.MirrorVertical();
    benchmark::DoNotOptimize(img.Bits());
  }
}
BENCHMARK(BM_MirrorVertical)->Unit(benchmark::kMillisecond);

}  // namespace
