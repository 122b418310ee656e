// The random numbers of the special effects: uniform, seedable, so a seeded
// run is reproducible.
#pragma once

#include <cstdint>

class TEffectRandom {
 public:
  explicit TEffectRandom(std::uint64_t seed = 0x5EED) : fState(seed) {}
  void Seed(std::uint64_t seed) { fState = seed; }
  // A uniform whole number in [0, n); 0 when n <= 0.
  int Random(int n) {
    if (n <= 0) return 0;
    return static_cast<int>((static_cast<std::uint64_t>(Next32()) * static_cast<std::uint32_t>(n)) >> 32);
  }

 private:
  std::uint32_t Next32() {
    // splitmix64
    std::uint64_t z = (fState += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<std::uint32_t>((z ^ (z >> 31)) >> 32);
  }
  std::uint64_t fState;
};

// The generator the effects use when none is given (one per thread).
TEffectRandom& EffectRandom();
