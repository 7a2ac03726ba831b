#pragma once
#include <cstdint>

namespace bv {

// The mappings of 64 random bits onto a range, shared by every source so
// that the same bits give the same number whichever source drew them.
// Integer in [min, max) (min when max <= min); float in [min, max], one of
// 2^24 + 1 evenly spaced points, both ends possible and returned as given.
int IntInRange(std::uint64_t bits, int min, int max);
float FloatInRange(std::uint64_t bits, float min, float max);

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
