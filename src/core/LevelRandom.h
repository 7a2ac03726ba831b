#pragma once
#include <array>
#include <cstdint>

namespace bv {

// The course's seeded generator: Knuth's subtractive generator in its
// Numerical Recipes form (ran3). The stored level number is the only thing
// that defines a level, so this sequence must never change: a level played
// today has to look the same in every later version of the game.
//
// The arithmetic is signed 32-bit with two's-complement wrap. Large seeds
// overflow during seeding (10^9 once, INT_MAX twice); the wrap is computed
// in unsigned arithmetic, which is defined in C++ and gives the same values
// as plain signed arithmetic wherever those stay in range.
class LevelRandom {
  public:
    static constexpr std::int32_t Modulus = 2147483647;  // 2^31 - 1
    static constexpr std::int32_t SeedConstant = 161803398;

    explicit LevelRandom(std::int32_t seed);

    // The next raw value, normally in [0, 2147483646]. (Only a state that no
    // seed reaches in practice could give -1; the draws below stay within
    // their bounds even then.)
    std::int32_t NextRaw();
    // NextRaw scaled to [0, 1) in double precision.
    double NextFraction();
    // [0, bound) for bound >= 0. A negative bound still consumes one step
    // and gives 0.
    std::int32_t NextInt(std::int32_t bound);
    // [min, max) for min <= max; min when max <= min (one step consumed).
    std::int32_t NextInRange(std::int32_t min, std::int32_t max);

  private:
    std::array<std::int32_t, 56> _table{};  // index 0 is never used
    int _inext = 0;
    int _inextp = 21;
};

}  // namespace bv
