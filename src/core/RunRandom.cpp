#include "core/RunRandom.h"

#include <algorithm>

namespace bv {

std::uint64_t RunRandom::Next() {
    std::uint64_t z = (_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

int RunRandom::Range(int min, int max) {
    if (max <= min) {
        return min;
    }
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    return static_cast<int>(static_cast<std::int64_t>(min) +
                            static_cast<std::int64_t>(Next() % span));
}

float RunRandom::Range(float min, float max) {
    // One of 2^24 + 1 evenly spaced points, the ends returned as given (the
    // same mapping as the shared source's).
    constexpr std::uint64_t kSteps = 1u << 24;
    const std::uint64_t step = Next() % (kSteps + 1);
    if (step == 0) {
        return min;
    }
    if (step == kSteps) {
        return max;
    }
    const float t = static_cast<float>(step) / static_cast<float>(kSteps);
    return std::clamp(min + (max - min) * t, std::min(min, max), std::max(min, max));
}

}  // namespace bv
