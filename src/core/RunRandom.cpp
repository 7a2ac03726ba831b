/*
 * Steps a 64-bit state by a fixed odd constant and mixes it into each output; an empty integer
 * range returns min without a step.
 */
#include "core/RunRandom.h"

#include "platform/device/Random.h"

namespace bv {

std::uint64_t RunRandom::Next() {
    std::uint64_t z = (_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

int RunRandom::Range(int min, int max) {
    return max <= min ? min : IntInRange(Next(), min, max);
}

float RunRandom::Range(float min, float max) {
    return FloatInRange(Next(), min, max);
}

}  // namespace bv
