// The run-time layer's pseudo-random generator: seeded from the clock on
// first use and by Randomize, repeatable after RandSeed, with a hook that
// tests can set. Not for keys or secrets.
#pragma once

#include <cstdint>

// Seeds the generator from the clock.
void Randomize();
// Seeds the generator with a fixed value (repeatable sequences).
void RandSeed(uint32_t Seed);
// A value in 0 .. Range-1 (0 when Range <= 0).
int32_t Random(int32_t Range);
// A value in [0, 1).
double RandomFloat();
// Replaces the generator's 32-bit source (nullptr: the generator again); for tests.
void SetRandomHook(uint32_t (*Hook)());
