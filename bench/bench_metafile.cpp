// Metafile rendering: the largest WMF and EMF samples of the public test
// images, drawn at their own size and at the 130-pixel fast load.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "PGraphic.h"

namespace {

// The VISTAMO_TEST_DATA_DIR environment variable wins when set; otherwise the folder is
// VISTAMO_SOURCE_DIR with the literal suffix joined at compile time, and the sample's relative
// path is appended to either.
std::filesystem::path Sample(const char* relative) {
  const char* dir = std::getenv("VISTAMO_TEST_DATA_DIR");
  return std::filesystem::path(dir ? dir : VISTAMO_SOURCE_DIR "/../shared/testimages") / relative;
}

void Render(benchmark::State& state, const char* relative, bool fast) {
  const auto path = Sample(relative);
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A missing file and an empty file both leave no bytes, and both skip the benchmark with the
  // same message.
  if (bytes.empty()) {
    state.SkipWithError("sample not found (set VISTAMO_TEST_DATA_DIR)");
    return;
  }
  // The file is read once, outside the timed loop; each iteration builds a fresh stream and
  // graphic, so every decode starts from the first byte on a new object.
  for (auto _ : state) {
    TMemoryStream stream(bytes);
    TPixelGraphic g;
    g.FastLoad = fast;
    g.LoadFromStream(stream);
    benchmark::DoNotOptimize(g.Bits());
    // The counters record the drawn size, so fast-load runs show how far the picture was reduced.
    state.counters["width"] = g.Width();
    state.counters["height"] = g.Height();
  }
}

}  // namespace

BENCHMARK_CAPTURE(Render, wmf_cell_own_size, "libwmf/cell.wmf", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Render, wmf_cell_fast_load, "libwmf/cell.wmf", true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Render, emf_ea009_own_size, "libemf2svg/emf-ea/EA-test-file-009.emf", false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Render, emf_ea009_fast_load, "libemf2svg/emf-ea/EA-test-file-009.emf", true)
    ->Unit(benchmark::kMillisecond);
