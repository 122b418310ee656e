/*
 * Each thread gets its own generator, default-seeded on first use.
 */
#include "effect_random.h"

TEffectRandom& EffectRandom() {
  thread_local TEffectRandom generator;
  return generator;
}
