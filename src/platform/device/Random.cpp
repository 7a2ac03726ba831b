#include "platform/device/Random.h"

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
void Random::SeedFromEntropy() {
    Engine().seed(std::random_device{}());
}

int Random::Range(int min, int max) {
    if (max <= min) {
        return min;
    }
    // Computed in 64 bits: max - min can exceed the int range.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    const std::uint64_t r = Engine()() % span;
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(r));
}

float Random::Range(float min, float max) {
    // 24 random bits over [0, 2^24] inclusive, so both ends can come out.
    const std::uint64_t bits = Engine()() % ((1u << 24) + 1);
    const float t = static_cast<float>(bits) / static_cast<float>(1u << 24);
    return min + (max - min) * t;
}

}  // namespace bv
