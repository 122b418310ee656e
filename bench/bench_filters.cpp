// Filters and effects on a 6000 x 4000 true-colour picture.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "PGraphic.h"
#include "effects/effects.h"
#include "filters/conv_filter.h"
#include "filters/filter_tables.h"
#include "filters/point_filters.h"

namespace {

// Used both for the picture and for the item count in Count.
constexpr int kWidth = 6000, kHeight = 4000;

// A picture with the character of a photograph: smooth shading, some
// structure and a little sensor noise (so colours repeat, but not too often).
const TPixelGraphic& Picture() {
  // The lambda runs once and the picture is never freed, so it stays valid for every benchmark
  // until the program exits.
  static TPixelGraphic* picture = [] {
    auto* g = new TPixelGraphic;
    g->SetSize(kWidth, kHeight, cr24Bit);
    std::uint32_t noise = 12345;
    for (int y = 0; y < kHeight; ++y) {
      std::uint8_t* p = g->ScanLine(y);
      for (int x = 0; x < kWidth; ++x, p += 3) {
        noise = noise * 1664525u + 1013904223u;
        // The top three bits of the generator give 0 to 7, so n ranges from -4 to 3.
        const int n = static_cast<int>(noise >> 29) - 4;
        const double s = std::sin(x * 0.004) * std::cos(y * 0.006);
        // The term 0.01 * x adds a ramp of up to 60 across the width; each channel is clamped to
        // 0..255 below, and the bytes are stored as blue, green, red.
        const int r = static_cast<int>(120 + 90 * s + 0.01 * x) + n;
        const int gr = static_cast<int>(100 + 60 * std::sin((x + y) * 0.002)) + n;
        const int b = static_cast<int>(80 + 70 * std::cos(y * 0.003)) + n;
        p[0] = static_cast<std::uint8_t>(b < 0 ? 0 : b > 255 ? 255 : b);
        p[1] = static_cast<std::uint8_t>(gr < 0 ? 0 : gr > 255 ? 255 : gr);
        p[2] = static_cast<std::uint8_t>(r < 0 ? 0 : r > 255 ? 255 : r);
      }
    }
    return g;
  }();
  return *picture;
}

void Count(benchmark::State& state) {
  // Items are iterations times pixel count, so the reported rate is pixels per second.
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kWidth) * kHeight);
}

// A filter from the picture into another true-colour image.
void RunFilter(benchmark::State& state, TPGFilter& filter) {
  // const_cast lets the shared picture be passed where a non-const image is expected.
  TPixelGraphic& source = const_cast<TPixelGraphic&>(Picture());
  TPixelGraphic target;
  target.SetSize(kWidth, kHeight, cr24Bit);
  for (auto _ : state) {
    target.ApplyFilter(filter, source);
    benchmark::DoNotOptimize(target.Bits());
  }
  Count(state);
}

void BM_Negative(benchmark::State& state) {
  TNegativeFilter f;
  RunFilter(state, f);
}

void BM_HSV(benchmark::State& state) {
  THSVFilter f;
  // The filter is configured once, outside the timed loop.
  ConfigureHueTables(f, 30, 20, -10);
  RunFilter(state, f);
}

void BM_BCGWithY(benchmark::State& state) {
  TBCGFilter f;
  ConfigureBCG(f, 10, 30, -20, true);
  RunFilter(state, f);
}

void BM_SharpenDefault(benchmark::State& state) {
  TConvFilter f;
  f.SetupSharpen(dsGaussian, true, 0.75L, 50);
  RunFilter(state, f);
}

void BM_Smooth130(benchmark::State& state) {
  TConvFilter f;
  f.SetupSmooth(dsGaussian, true, 1.30L, 100);
  RunFilter(state, f);
}

void BM_BlurRadius5(benchmark::State& state) {
  TConvFilter f;
  f.SetupBlur(5.0L, 100);
  RunFilter(state, f);
}

void BM_Fisheye(benchmark::State& state) {
  // The TFastBMP images are built before the loop, so only the effect itself is timed.
  const TFastBMP source(Picture());
  TFastBMP target(kWidth, kHeight);
  for (auto _ : state) Fisheye(source, target, 1.0L);
  Count(state);
}

void BM_Swirl(benchmark::State& state) {
  const TFastBMP source(Picture());
  TFastBMP target(kWidth, kHeight);
  for (auto _ : state) Swirl(source, target, 100);
  Count(state);
}

void BM_Mosaic(benchmark::State& state) {
  TFastBMP bmp(Picture());
  // Mosaic works in place on bmp, so every iteration after the first runs on an already mosaicked
  // picture.
  for (auto _ : state) Mosaic(bmp, 20, 20);
  Count(state);
}

}  // namespace

BENCHMARK(BM_Negative)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HSV)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BCGWithY)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SharpenDefault)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Smooth130)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BlurRadius5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fisheye)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Swirl)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Mosaic)->Unit(benchmark::kMillisecond);
