/*
 * Checks the integer and float forms of Random::Range at their bounds, on degenerate ranges and
 * under seeding. The generator is shared state reached through static calls, so tests whose
 * outcome depends on the draws seed it first. Integer ranges leave out their maximum while float
 * ranges may return it, so the two are held to different upper bounds.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "platform/device/Random.h"

namespace bv {
namespace {

TEST(Random, IntegersStayInTheHalfOpenRangeAndReachBothOfItsEnds) {
    Random::Seed(7);
    struct Range {
        int min, max;
    };
    for (Range r : {Range{0, 2}, Range{-3, 4}, Range{5, 6}, Range{-10, -7}}) {
        bool sawMin = false, sawLast = false;
        // The widest range here, -3 to 4, has seven possible values, so 2000 draws practically
        // cannot miss an end. The range 5 to 6 has a single value, which counts as both the first
        // and the last.
        for (int i = 0; i < 2000; ++i) {
            const int v = Random::Range(r.min, r.max);
            ASSERT_GE(v, r.min);
            ASSERT_LT(v, r.max);
            sawMin |= v == r.min;
            sawLast |= v == r.max - 1;
        }
        EXPECT_TRUE(sawMin && sawLast) << r.min << ".." << r.max;
    }
}

TEST(Random, EmptyOrReversedIntegerRangeGivesItsMinimum) {
    EXPECT_EQ(Random::Range(3, 3), 3);
    EXPECT_EQ(Random::Range(9, 2), 9);
}

// INT_MAX - INT_MIN is 2^32 - 1, which does not fit an int, so a span computed in int would
// overflow.
TEST(Random, WidestIntegerRangeDoesNotOverflow) {
    Random::Seed(11);
    bool negative = false, positive = false;
    for (int i = 0; i < 200; ++i) {
        const int v = Random::Range(INT_MIN, INT_MAX);
        ASSERT_LT(v, INT_MAX);
        negative |= v < 0;
        positive |= v > 0;
    }
    EXPECT_TRUE(negative && positive);
}

TEST(Random, FloatsNeverLeaveTheClosedRange) {
    // Ranges whose ends do not survive min + (max - min) * 1 in floats.
    Random::Seed(3);
    struct Range {
        float min, max;
    };
    for (Range r : {Range{-3.1f, 0.07f}, Range{0.1f, 0.7f}, Range{-3.0999999f, 0.0991f},
                    Range{1e-3f, 1e4f}, Range{2.5f, 2.5f}}) {
        for (int i = 0; i < 20000; ++i) {
            const float v = Random::Range(r.min, r.max);
            ASSERT_GE(v, r.min);
            ASSERT_LE(v, r.max);
        }
    }
}

// With this seed both ends come up within the first 420,000 draws (each end
// is one of 2^24 + 1 points).
constexpr std::uint64_t kBothEndsSeed = 822;
constexpr int kBothEndsDraws = 500'000;

TEST(Random, BothEndsOfAFloatRangeCanComeOut) {
    // The standard generator makes a seeded sequence the same everywhere.
    Random::Seed(kBothEndsSeed);
    bool sawMin = false, sawMax = false;
    // An end comes up in 500,000 draws with a chance of only about 3%, so an arbitrary seed would
    // usually fail here.
    for (int i = 0; i < kBothEndsDraws && !(sawMin && sawMax); ++i) {
        const float v = Random::Range(-3.1f, 0.07f);
        sawMin |= v == -3.1f;
        sawMax |= v == 0.07f;
    }
    EXPECT_TRUE(sawMin);
    EXPECT_TRUE(sawMax);
}

TEST(Random, SeedMakesTheSequenceReproducible) {
    auto draw = [] {
        std::vector<float> out;
        for (int i = 0; i < 50; ++i) {
            // Float and integer draws alternate, so both forms must follow the same seed.
            out.push_back(Random::Range(0.0f, 1.0f));
            out.push_back(static_cast<float>(Random::Range(0, 1000)));
        }
        return out;
    };
    Random::Seed(1234);
    const auto first = draw();
    Random::Seed(1234);
    EXPECT_EQ(draw(), first);
    Random::Seed(1235);
    EXPECT_NE(draw(), first);
}

}  // namespace
}  // namespace bv
