// The course generator over any seed and any sequence of draws: every draw
// stays within its bounds and consumes exactly one step, and a seed and its
// negation give the same sequence (the seed's sign is dropped).
#include <climits>
#include <string>

#include "FuzzInput.h"
#include "core/LevelRandom.h"
#include "targets/Targets.h"

namespace bv::fuzz {
namespace {

constexpr std::int32_t kMaxRaw = LevelRandom::Modulus - 1;

std::int32_t Mirror(std::int32_t seed) {
    return seed == INT_MIN ? INT_MAX : -seed;
}

class LevelRandomFuzz final : public FuzzSession {
  public:
    void Run(std::span<const std::uint8_t> data) override {
        FuzzInput in(data);
        const std::int32_t seed = in.TakeInt32();
        LevelRandom rng(seed);
        LevelRandom twin(Mirror(seed));  // drawn only raw, one step per draw of rng
        int draws = 0;
        while (!in.empty() && draws < 4096) {
            ++draws;
            twin.NextRaw();
            switch (in.TakeByte() % 4) {
                case 0: {
                    const std::int32_t r = rng.NextRaw();
                    Expect(r >= -1 && r <= kMaxRaw, "a raw value lies in [-1, 2^31 - 2]");
                    break;
                }
                case 1: {
                    const double f = rng.NextFraction();
                    Expect(f > -1e-9 && f < 1.0, "a fraction lies below 1");
                    break;
                }
                case 2: {
                    const std::int32_t bound = in.TakeInt32();
                    const std::int32_t v = rng.NextInt(bound);
                    if (bound <= 0 ? v != 0 : (v < 0 || v >= bound)) {
                        Fail(Concat("NextInt(", std::to_string(bound), ") gave ",
                                    std::to_string(v)));
                    }
                    break;
                }
                default: {
                    const std::int32_t min = in.TakeInt32();
                    const std::int32_t max = in.TakeInt32();
                    const std::int32_t v = rng.NextInRange(min, max);
                    if (max <= min ? v != min : (v < min || v >= max)) {
                        Fail(Concat("NextInRange(", std::to_string(min), ", ", std::to_string(max),
                                    ") gave ", std::to_string(v)));
                    }
                    break;
                }
            }
        }
        Expect(rng.NextRaw() == twin.NextRaw(),
               "every draw takes one step, and the seed's sign changes nothing");
    }
};

}  // namespace

std::unique_ptr<FuzzSession> MakeLevelRandomFuzz() {
    return std::make_unique<LevelRandomFuzz>();
}

}  // namespace bv::fuzz
