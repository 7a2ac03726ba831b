#include "app/web/TouchTaps.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace bv {
namespace {

using Touch = TouchTaps::Touch;

std::vector<TouchTaps::Point> Start(TouchTaps& taps, std::vector<Touch> touches, double now) {
    std::array<TouchTaps::Point, 8> out{};
    const int n = taps.Start(touches, now, out);
    return {out.begin(), out.begin() + n};
}

TEST(TouchTaps, EachNewFingerIsOneTapAtItsPlace) {
    TouchTaps taps;
    auto first = Start(taps, {{7, 10, 20, true}}, 0);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_FLOAT_EQ(first[0].x, 10);
    EXPECT_FLOAT_EQ(first[0].y, 20);
    // A second finger lands while the first stays: the event lists both, only
    // the second changed.
    auto second = Start(taps, {{7, 10, 20, false}, {8, 50, 60, true}}, 100);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_FLOAT_EQ(second[0].x, 50);
    // Two fingers in the same event are two taps.
    taps.End(std::vector<Touch>{{7, 0, 0, true}, {8, 0, 0, true}}, 200);
    EXPECT_EQ(Start(taps, {{9, 1, 1, true}, {10, 2, 2, true}}, 300).size(), 2u);
    EXPECT_EQ(taps.fingersDown(), 2);
}

TEST(TouchTaps, AFingerAlreadyDownIsNoNewTapAndALiftedOneTapsAgain) {
    TouchTaps taps;
    EXPECT_EQ(Start(taps, {{3, 1, 1, true}}, 0).size(), 1u);
    EXPECT_EQ(Start(taps, {{3, 1, 1, true}}, 10).size(), 0u);  // reported twice
    taps.End(std::vector<Touch>{{3, 1, 1, true}}, 20);
    EXPECT_EQ(taps.fingersDown(), 0);
    EXPECT_EQ(Start(taps, {{3, 1, 1, true}}, 30).size(), 1u);  // the id is reused
    // A cancelled touch lifts the finger as an ended one does.
    taps.End(std::vector<Touch>{{3, 1, 1, true}}, 40);
    EXPECT_EQ(taps.fingersDown(), 0);
}

TEST(TouchTaps, TheMousePressABrowserMakesFromATouchIsNoSecondTap) {
    TouchTaps taps;
    EXPECT_TRUE(taps.MouseIsTap(0));  // a mouse, no touch yet
    Start(taps, {{1, 5, 5, true}}, 1000);
    EXPECT_FALSE(taps.MouseIsTap(1001));  // a finger is down
    taps.End(std::vector<Touch>{{1, 5, 5, true}}, 1100);
    EXPECT_FALSE(taps.MouseIsTap(1150));  // the made-up press right after
    EXPECT_TRUE(taps.MouseIsTap(1100 + TouchTaps::kCompatMs));
}

TEST(TouchTaps, MoreFingersThanTrackedStillTapAndNothingOverflows) {
    TouchTaps taps;
    std::vector<Touch> many;
    for (long id = 0; id < TouchTaps::kMaxFingers + 4; ++id) {
        many.push_back({id, static_cast<float>(id), 0, true});
    }
    std::array<TouchTaps::Point, TouchTaps::kMaxFingers + 8> out{};
    EXPECT_EQ(taps.Start(many, 0, out), TouchTaps::kMaxFingers + 4);
    EXPECT_EQ(taps.fingersDown(), TouchTaps::kMaxFingers);
    // Taps beyond the room given are dropped, not written past it.
    std::array<TouchTaps::Point, 2> small{};
    taps.End(many, 10);
    EXPECT_EQ(taps.Start(many, 20, small), 2);
}

}  // namespace
}  // namespace bv
