/*
 * Compares the level generator with known sequences and with a separate model that does its
 * arithmetic in 64 bits. Both are seeded alike and stepped side by side, so the first differing
 * draw is reported with its seed and index. The last test runs two generators from one seed, one
 * through the bounded draws and one through raw draws, to show that each kind of draw takes
 * exactly one step.
 */
#include "core/LevelRandom.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

using bv::LevelRandom;

namespace {

// An independent model of the generator: every step computed exactly in 64
// bits and then reduced to 32 bits the way two's-complement hardware would,
// counting the steps whose exact value left the 32-bit range.
struct ReferenceGenerator {
    // Slots 1 to 55 are used and slot 0 stays out of the arithmetic, which is why the indices
    // below start at 1.
    std::array<std::int64_t, 56> t{};
    // The two indices stay 21 slots apart on the ring of 55.
    int inext = 0, inextp = 21;
    int overflows = 0;

    // Returns the 32-bit value and counts the step if it did not fit. For example, 2147483648
    // becomes -2147483648 and adds one overflow.
    std::int64_t Reduce(std::int64_t exact) {
        if (exact < INT32_MIN || exact > INT32_MAX) {
            ++overflows;
        }
        std::int64_t low = exact & 0xFFFFFFFFll;
        return low >= 0x80000000ll ? low - 0x100000000ll : low;
    }

    explicit ReferenceGenerator(std::int64_t seed) {
        const std::int64_t big = 2147483647;
        // The negation of INT32_MIN does not fit in 32 bits, so that seed takes the same path as
        // INT32_MAX.
        const std::int64_t sub = seed == INT32_MIN ? big : (seed < 0 ? -seed : seed);
        std::int64_t mj = Reduce(161803398 - sub);
        t[55] = mj;
        std::int64_t mk = 1;
        for (int i = 1; i < 55; ++i) {
            const int ii = (21 * i) % 55;
            t[ii] = mk;
            mk = Reduce(mj - mk);
            if (mk < 0) {
                mk = Reduce(mk + big);
            }
            mj = t[ii];
        }
        for (int k = 0; k < 4; ++k) {
            for (int i = 1; i < 56; ++i) {
                // This is where large seeds overflow. For INT32_MAX, slot 55 starts at
                // -1985680249, and slot 24 subtracts it in the first pass, which leaves the range
                // once slot 24 is above 161803398.
                t[i] = Reduce(t[i] - t[1 + (i + 30) % 55]);
                if (t[i] < 0) {
                    t[i] = Reduce(t[i] + big);
                }
            }
        }
    }

    std::int64_t Next() {
        inext = inext + 1 >= 56 ? 1 : inext + 1;
        inextp = inextp + 1 >= 56 ? 1 : inextp + 1;
        std::int64_t r = Reduce(t[inext] - t[inextp]);
        // The top value is lowered by one, so that dividing by 2147483647 never yields a fraction
        // of 1.
        if (r == 2147483647) {
            r = 2147483646;
        } else if (r < 0) {
            r = Reduce(r + 2147483647);
        }
        // The result replaces its slot and feeds later draws, so the order of calls matters.
        t[inext] = r;
        return r;
    }
};

}  // namespace

TEST(LevelRandom, ReproducesTheKnownSequences) {
    struct Case {
        std::int32_t seed;
        std::array<std::int32_t, 3> first;
    };
    const Case cases[] = {
        {0, {1559595546, 1755192844, 1649316166}},
        {14, {86323836, 1986821818, 1189393602}},  // level 1
    };
    for (const Case& c : cases) {
        LevelRandom rng(c.seed);
        for (std::int32_t expected : c.first) {
            EXPECT_EQ(rng.NextRaw(), expected) << "seed " << c.seed;
        }
    }
}

// Level 2 seeds with 2 + 13 = 15. The fraction 0.5626 times 5 is 2.813, which truncates to theme
// 2.
TEST(LevelRandom, LevelTwosFirstFractionPicksThemeTwoOfFive) {
    LevelRandom rng(15);
    const double f = rng.NextFraction();
    EXPECT_NEAR(f, 0.5626, 0.0001);
    EXPECT_EQ(static_cast<int>(f * 5), 2);
}

TEST(LevelRandom, SeedsThatOverflowWrapLikeTwosComplement) {
    // 10^9 and INT_MAX overflow while seeding; the most negative seed is
    // treated as INT_MAX. Small seeds never overflow and must match too.
    const std::int32_t seeds[] = {0,           1,         14,        -14,          1000000000,
                                  -1000000000, INT32_MAX, INT32_MIN, INT32_MAX - 1};
    for (std::int32_t seed : seeds) {
        ReferenceGenerator ref(seed);
        LevelRandom rng(seed);
        // 500 draws go round the 55 slots about nine times, so values written back by earlier
        // draws are tested too.
        for (int i = 0; i < 500; ++i) {
            ASSERT_EQ(rng.NextRaw(), ref.Next()) << "seed " << seed << " draw " << i;
        }
    }
    // Confirms that the chosen seeds do wrap while seeding; otherwise the comparison above would
    // not cover that case.
    EXPECT_GT(ReferenceGenerator(1000000000).overflows, 0);
    EXPECT_GT(ReferenceGenerator(INT32_MAX).overflows, 0);
    EXPECT_EQ(ReferenceGenerator(14).overflows, 0);
}

TEST(LevelRandom, EachDrawConsumesOneStepAndStaysInItsBounds) {
    const std::int32_t seeds[] = {13, 15, INT32_MAX, INT32_MIN, -7};
    for (std::int32_t seed : seeds) {
        LevelRandom draws(seed);
        LevelRandom raws(seed);
        for (int i = 0; i < 300; ++i) {
            const double expected = raws.NextRaw() * (1.0 / 2147483647);
            switch (i % 4) {
                case 0: {
                    const int v = draws.NextInt(5);
                    EXPECT_EQ(v, static_cast<int>(expected * 5));
                    EXPECT_TRUE(v >= 0 && v < 5);
                    break;
                }
                case 1: {
                    const int v = draws.NextInRange(7, 17);
                    EXPECT_EQ(v, static_cast<int>(expected * 10) + 7);
                    EXPECT_TRUE(v >= 7 && v < 17);
                    break;
                }
                case 2: {
                    // The width of this range is 2^32 - 1, too large for a signed 32-bit integer.
                    const int v = draws.NextInRange(INT32_MIN, INT32_MAX);
                    EXPECT_LT(v, INT32_MAX);
                    break;
                }
                default:
                    EXPECT_DOUBLE_EQ(draws.NextFraction(), expected);
            }
        }
        // Degenerate bounds still take their step, so later draws stay in line.
        EXPECT_EQ(draws.NextInt(0), 0);
        EXPECT_EQ(draws.NextInt(-3), 0);
        EXPECT_EQ(draws.NextInRange(4, 4), 4);
        EXPECT_EQ(draws.NextInRange(9, 2), 9);
        // One raw step for each of the four degenerate draws above. Had one of them returned early
        // without drawing, the final comparison would be a step out.
        for (int i = 0; i < 4; ++i) {
            raws.NextRaw();
        }
        EXPECT_EQ(draws.NextRaw(), raws.NextRaw());
    }
}
