#pragma once
// The game's random draws, seedable for reproducible runs (--seed).

#include <cstdint>

namespace Random {
/// Reseeds the generator; the same seed gives the same sequence.
void seed(uint64_t s);
/// An integer from a up to but not including b; with a > b, from a down to b + 1; a when a == b.
int range(int a, int b);
/// A float from a to b, both bounds included.
float range(float a, float b);
/// Raw 32 random bits.
uint32_t next();
}  // namespace Random
