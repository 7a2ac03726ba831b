#include "platform/device/Random.h"

#include <algorithm>
#include <random>

namespace bv {
namespace {
std::mt19937_64& Engine() {
    static std::mt19937_64 engine{std::random_device{}()};
    return engine;
}
}  // namespace

void Random::Seed(std::uint64_t seed) {
    Engine().seed(seed);
}

std::uint64_t Random::Bits() {
    return Engine()();
}

int IntInRange(std::uint64_t bits, int min, int max) {
    if (max <= min) {
        return min;
    }
    // Computed in 64 bits: max - min can exceed the int range.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    return static_cast<int>(static_cast<std::int64_t>(min) +
                            static_cast<std::int64_t>(bits % span));
}

float FloatInRange(std::uint64_t bits, float min, float max) {
    constexpr std::uint64_t kSteps = 1u << 24;
    const std::uint64_t step = bits % (kSteps + 1);
    // The ends are returned as given: min + (max - min) * 1 can round past
    // max in floats, and so can points next to it.
    if (step == 0) {
        return min;
    }
    if (step == kSteps) {
        return max;
    }
    const float t = static_cast<float>(step) / static_cast<float>(kSteps);
    return std::clamp(min + (max - min) * t, std::min(min, max), std::max(min, max));
}

int Random::Range(int min, int max) {
    // An empty range draws nothing, so it leaves the sequence where it was.
    return max <= min ? min : IntInRange(Engine()(), min, max);
}

float Random::Range(float min, float max) {
    return FloatInRange(Engine()(), min, max);
}

}  // namespace bv
