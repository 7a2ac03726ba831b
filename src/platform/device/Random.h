#pragma once
#include <cstdint>

namespace bv {

// The shared random source. Unseeded by default (a different sequence every
// launch); Seed() makes it reproducible, which the --seed option uses.
class Random {
  public:
    static void Seed(std::uint64_t seed);
    // Integer in [min, max); returns min when max <= min.
    static int Range(int min, int max);
    // Float in [min, max], both ends possible.
    static float Range(float min, float max);
    static float Value() { return Range(0.0f, 1.0f); }
    // 64 random bits (a seed for a source of its own).
    static std::uint64_t Bits();
};

}  // namespace bv
