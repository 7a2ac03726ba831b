#pragma once
#include <cstdint>

namespace bv {

// The seeded source of what a run's outcome depends on beyond the level's
// number: where the level's coins stand. Its seed is drawn once per layout
// from the shared source and kept in a run's record, so a replay lays out the
// same coins. SplitMix64: integer arithmetic only, so every build of the game
// (native or WebAssembly) draws the same numbers from the same seed.
class RunRandom {
  public:
    RunRandom() = default;
    explicit RunRandom(std::uint64_t seed) { Seed(seed); }
    void Seed(std::uint64_t seed) { _state = seed; }

    std::uint64_t Next();
    // Integer in [min, max); min when max <= min.
    int Range(int min, int max);
    // Float in [min, max], both ends possible.
    float Range(float min, float max);

  private:
    std::uint64_t _state = 0;
};

}  // namespace bv
