/*
 * Runs tweens on a real Engine, advanced by hand in simulated frames, and checks handles,
 * callbacks, timing and final values. Tests start tweens through the static Tween functions, which
 * need a live Engine, keep the integer handle, then call Frame or RunFor and look at counters or
 * transforms. Callbacks capture locals by reference, so those locals must outlive the frames that
 * are run. Frame counts in the expectations assume 60 frames a second, so 0.1 s is six frames.
 */
#include <gtest/gtest.h>

#include <functional>
#include <iomanip>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "platform/loop/Engine.h"
#include "platform/loop/Time.h"
#include "platform/scene/Scene.h"
#include "platform/tween/Tween.h"
#include "support/Frame.h"

namespace bv {
// Nine significant digits tell any two floats apart, so a near miss in an exact comparison does
// not print as two equal vectors. It stands outside the unnamed namespace because
// argument-dependent lookup for a type of bv would not search in there.
static void PrintTo(const Vec3& v, std::ostream* os) {
    *os << std::setprecision(9) << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
namespace {

// GoogleTest builds a new fixture for each test, so each starts with its own engine. The two
// references are bound from engine and must stay declared after it.
class Tweens : public ::testing::Test {
  protected:
    Engine engine;
    Scene& scene = engine.scene();
    TweenSystem& system = engine.tweens();
};

// A plain TEST without the fixture, so no Engine exists. Starting a tween then yields 0, and the
// chained setter, Cancel and IsTweening must all accept that.
TEST(TweenHandles, NoEngineGivesTheNullHandle) {
    int ran = 0;
    const int id = Tween::DelayedCall(0.1f, [&] { ++ran; }).SetEase(Ease::InQuad);
    EXPECT_EQ(id, 0);
    Tween::Cancel(id);
    EXPECT_FALSE(Tween::IsTweening(id));
}

TEST_F(Tweens, HandleZeroIsNeverLiveAndCancellingItIsHarmless) {
    int done = 0;
    const int id = Tween::DelayedCall(0.05f, [&] { ++done; });
    EXPECT_NE(id, 0);
    EXPECT_FALSE(Tween::IsTweening(0));
    Tween::Cancel(0);
    Tween::Cancel(-5);
    // None of these three values was handed out; the call completing once below shows that they
    // did not hit the live tween.
    Tween::Cancel(id + 1000);
    engine.RunFor(0.1);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(Tween::IsTweening(id));
    Tween::Cancel(id);  // finished: ignored
}

TEST_F(Tweens, HandlesAreNeverReusedWhileTheirTweensLive) {
    std::set<int> live;
    std::vector<int> order;
    // More than the preallocated slots, with cancels and completions between
    // starts so that slots are recycled.
    for (int round = 0; round < 8; ++round) {
        for (int i = 0; i < 400; ++i) {
            // Even entries run out within one frame, while odd ones outlast the test. Of 3200
            // starts, the odd positions not divisible by three survive: 1600 - 533 = 1067.
            const float time = i % 2 == 0 ? 0.01f : 100.0f;
            const int id = Tween::Value(nullptr, 0, 1, time);
            ASSERT_NE(id, 0);
            EXPECT_TRUE(live.insert(id).second) << "handle " << id << " handed out twice";
            order.push_back(id);
        }
        // Walks the handles of all rounds so far, so many of these cancels hit tweens that are
        // already gone.
        for (std::size_t i = 0; i < order.size(); i += 3) {
            Tween::Cancel(order[i]);
        }
        engine.Frame(test::kFrameNanos);
        for (auto it = live.begin(); it != live.end();) {
            // erase returns the element after the removed one, which keeps the iterator valid
            // while finished handles drop out.
            it = Tween::IsTweening(*it) ? std::next(it) : live.erase(it);
        }
        for (int id : live) {
            EXPECT_TRUE(Tween::IsTweening(id));
        }
    }
    // Compares the system's own count with the handles still known here, so a tween that leaked or
    // was lost without its handle would show.
    EXPECT_EQ(system.liveCount(), live.size());
}

TEST_F(Tweens, CancelRunsNoCompletionAndNoFurtherUpdate) {
    int updates = 0, done = 0;
    const int id =
        Tween::Value(nullptr, 0, 1, 0.5f).SetOnUpdate([&](float) { ++updates; }).SetOnComplete([&] {
            ++done;
        });
    engine.RunFor(0.1);
    const int before = updates;
    // Without this the later equality could hold simply because no update ever ran.
    EXPECT_GT(before, 0);
    Tween::Cancel(id);
    EXPECT_FALSE(Tween::IsTweening(id));
    // Runs well past the 0.5 s duration, so a completion that survived the cancel would have come
    // due.
    engine.RunFor(1.0);
    EXPECT_EQ(updates, before);
    EXPECT_EQ(done, 0);
}

TEST_F(Tweens, EqualDelaysFireInStartOrderEvenInRecycledSlots) {
    std::vector<int> fired;
    std::vector<std::int64_t> frames;
    // Free some low slots first so the later starts land before earlier ones
    // in memory.
    std::vector<int> fillers;
    for (int i = 0; i < 8; ++i) {
        fillers.push_back(Tween::DelayedCall(5.0f, [] {}));
    }
    for (int i = 0; i < 3; ++i) {
        Tween::DelayedCall(0.1f, [&, i] {
            fired.push_back(i);
            frames.push_back(Time::frameCount());
        });
    }
    for (int id : fillers) {
        Tween::Cancel(id);
    }
    // This is frame 1, and it also uses up one frame of the first three delays.
    engine.Frame(test::kFrameNanos);  // the cancelled slots return to the free list
    for (int i = 3; i < 6; ++i) {
        // Started a frame later with a frame less to wait: due together.
        Tween::DelayedCall(0.1f - static_cast<float>(test::kFrameNanos) / 1e9f, [&, i] {
            fired.push_back(i);
            frames.push_back(Time::frameCount());
        });
    }
    engine.RunFor(0.2);
    EXPECT_EQ(fired, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    // Six entries, each frame number 6: the first three wait six frames from frame 0, the others
    // five frames from frame 1.
    EXPECT_EQ(frames, std::vector<std::int64_t>(6, 6));
}

// The first update of self cancels victim, starts 1500 calls and cancels itself, all while the
// system is walking its tweens. Both handles are captured by reference because they are assigned
// only after the callbacks have been built. The expected list therefore holds "self" once and
// "victim" not at all, followed by the two chained calls.
TEST_F(Tweens, StartingAndCancellingFromATweensOwnCallbacksIsSafe) {
    std::vector<std::string> seen;
    int victim = 0, self = 0;
    int spawned = 0;
    self = Tween::Value(nullptr, 0, 1, 0.5f).SetOnUpdate([&](float) {
        seen.push_back("self");
        Tween::Cancel(victim);  // later in the walk: must not run this frame
        // Enough starts to grow the slot storage while it is being walked.
        for (int i = 0; i < 1500; ++i) {
            Tween::DelayedCall(0.01f, [&spawned] { ++spawned; });
        }
        Tween::Cancel(self);
    });
    victim =
        Tween::Value(nullptr, 0, 1, 0.5f).SetOnUpdate([&](float) { seen.push_back("victim"); });
    int chained = 0;
    Tween::DelayedCall(0.05f, [&] {
        seen.push_back("first");
        // A completion that starts the next step of a chain, and cancels a
        // handle that has just finished (its own): both harmless.
        Tween::DelayedCall(0.05f, [&] {
            seen.push_back("second");
            ++chained;
        });
    });
    engine.RunFor(0.3);
    EXPECT_EQ(seen, (std::vector<std::string>{"self", "first", "second"}));
    EXPECT_EQ(spawned, 1500);
    EXPECT_EQ(chained, 1);
    // The two cancelled tweens must be gone as well as the completed ones.
    EXPECT_EQ(system.liveCount(), 0u);
}

TEST_F(Tweens, CompletionCancellingItsOwnHandleOrStartingAgainIsSafe) {
    int id = 0, runs = 0;
    // A named std::function captured by reference, so that the callback can start itself again.
    // While it runs, id still holds the handle that just finished, and it changes only when the
    // new start returns.
    std::function<void()> again = [&] {
        ++runs;
        Tween::Cancel(id);  // already finished
        if (runs < 3) {
            id = Tween::DelayedCall(0.02f, [&] { again(); });
        }
    };
    id = Tween::DelayedCall(0.02f, [&] { again(); });
    // Leaves time for far more than three runs of 0.02 s, so a restart too many would be counted.
    engine.RunFor(0.5);
    EXPECT_EQ(runs, 3);
}

// Covers both ways of tying a tween to an object, a move and a delayed call with an owner. They
// share the done counter, so a completion from either one fails the test.
TEST_F(Tweens, TweenOfADestroyedObjectStopsWithoutTouchingItOrCompleting) {
    GameObject* o = scene.CreateObject("Mover");
    int updates = 0, done = 0;
    const int move =
        Tween::Move(o, {10, 0, 0}, 1.0f).SetOnUpdate([&](float) { ++updates; }).SetOnComplete([&] {
            ++done;
        });
    const int delayed = Tween::DelayedCall(o, 0.5f, [&] { ++done; });
    engine.RunFor(0.1);
    scene.Destroy(o);
    engine.Frame(test::kFrameNanos);  // still advanced: the object lives until the frame ends
    // Taken after the frame in which the object dies, since that frame may still add one update.
    const int before = updates;
    engine.RunFor(2.0);
    EXPECT_EQ(updates, before);
    EXPECT_EQ(done, 0);
    EXPECT_FALSE(Tween::IsTweening(move));
    EXPECT_FALSE(Tween::IsTweening(delayed));
}

TEST_F(Tweens, CancelAllStopsEveryTweenOfThatObjectOnly) {
    GameObject* a = scene.CreateObject("A");
    GameObject* b = scene.CreateObject("B");
    const int ma = Tween::MoveY(a, 1, 1.0f);
    const int sa = Tween::Scale(a, {2, 2, 2}, 1.0f);
    const int mb = Tween::MoveY(b, 1, 1.0f);
    // No frame runs between this and the checks, so the handles must be dead as soon as the call
    // returns.
    Tween::CancelAll(a);
    EXPECT_FALSE(Tween::IsTweening(ma));
    EXPECT_FALSE(Tween::IsTweening(sa));
    EXPECT_TRUE(Tween::IsTweening(mb));
}

TEST_F(Tweens, IgnoreTimeScaleTweensRunWhilePausedAndScaledOnesNeverComplete) {
    GameObject* panel = scene.CreateObject("Panel");
    int scaledDone = 0, unscaledDone = 0;
    Tween::Scale(panel, {2, 2, 1}, 0.3f).SetIgnoreTimeScale().SetOnComplete([&] {
        ++unscaledDone;
    });
    Tween::DelayedCall(0.3f, [&] { ++scaledDone; });
    // Set after both tweens have started, so the pause has to act on running tweens. The 10 s that
    // follow are far longer than either 0.3 s duration.
    Time::SetTimeScale(0);
    engine.RunFor(10.0);
    EXPECT_EQ(unscaledDone, 1);
    EXPECT_EQ(scaledDone, 0);
    EXPECT_EQ(panel->transform().localScale(), Vec3(2, 2, 1));
}

TEST_F(Tweens, PingPongGoesThereAndBackCountTimesThenCompletes) {
    std::vector<float> values;
    int done = 0;
    Tween::Value(nullptr, 0, 1, 0.1f)
        .SetLoopPingPong(2)
        .SetOnUpdate([&](float v) { values.push_back(v); })
        .SetOnComplete([&] { ++done; });
    engine.RunFor(1.0);
    EXPECT_EQ(done, 1);
    // Two round trips make four halves of 0.1 s, six frames each, with one update per frame.
    ASSERT_EQ(values.size(), 24u);  // four half-trips of six frames
    int turns = 0;
    for (std::size_t i = 2; i < values.size(); ++i) {
        const bool wasRising = values[i - 1] > values[i - 2];
        const bool rising = values[i] > values[i - 1];
        turns += wasRising != rising ? 1 : 0;
    }
    // The direction flips after samples 5, 11 and 17; the end at sample 23 has no sample after it
    // and is not a turn.
    EXPECT_EQ(turns, 3);
    EXPECT_EQ(values[5], 1.0f);
    EXPECT_EQ(values[11], 0.0f);
    EXPECT_EQ(values.back(), 0.0f);
}

TEST_F(Tweens, PingPongKeepsTheTimeLeftOverAtEachTurn) {
    // 0.11 s halves at 60 fps end between frames; three round trips take
    // 0.66 s, i.e. 40 frames, not six rounded-up halves of 7 frames (42).
    int done = 0;
    Tween::Value(nullptr, 0, 1, 0.11f).SetLoopPingPong(3).SetOnComplete([&] {
        // Stores the frame number rather than a flag, so the check below tests when it completed;
        // 0 would mean it never did.
        done = static_cast<int>(Time::frameCount());
    });
    engine.RunFor(2.0);
    EXPECT_EQ(done, 40);
}

TEST_F(Tweens, EndlessPingPongNeverCompletes) {
    GameObject* o = scene.CreateObject("Blink");
    int done = 0;
    // Start at the opposite extremes, so the final checks pass only if the object really reached
    // both ends.
    float low = 1, high = 0;
    const int id = Tween::MoveLocalX(o, 1, 0.25f).SetLoopPingPong().SetOnComplete([&] { ++done; });
    // 600 frames are 10 s, or 40 halves of 0.25 s.
    for (int i = 0; i < 600; ++i) {
        engine.Frame(test::kFrameNanos);
        low = std::min(low, o->transform().localPosition().x);
        high = std::max(high, o->transform().localPosition().x);
    }
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(Tween::IsTweening(id));
    EXPECT_EQ(low, 0.0f);
    EXPECT_EQ(high, 1.0f);
}

TEST_F(Tweens, DelayedMoveStartsFromWhereTheObjectIsWhenTheDelayEnds) {
    GameObject* o = scene.CreateObject("O");
    Tween::MoveLocalX(o, 10, 0.1f).SetDelay(0.1f);
    engine.RunFor(0.05);
    EXPECT_EQ(o->transform().localPosition().x, 0.0f);  // untouched during the delay
    o->transform().SetLocalPosition({4, 0, 0});
    engine.Frame(test::kFrameNanos);
    engine.Frame(test::kFrameNanos);
    engine.Frame(test::kFrameNanos);
    engine.Frame(test::kFrameNanos);
    // Seven frames have passed: six of delay and one of movement. With linear easing x would be
    // about 4 + 6 / 6 = 5; a start captured at the call, from 0, would give only about 1.7.
    const float x = o->transform().localPosition().x;
    EXPECT_GT(x, 4.0f);
    EXPECT_LT(x, 10.0f);
    engine.RunFor(0.2);
    EXPECT_EQ(o->transform().localPosition().x, 10.0f);
}

struct EndCase {
    const char* name;
    Ease ease;
};
void PrintTo(const EndCase& c, std::ostream* os) {
    *os << c.name;
}
class TweenEnds : public ::testing::TestWithParam<EndCase> {};

// Compares with EXPECT_EQ on purpose: the last frame has to deliver the target itself, not a value
// computed close to it. MoveY and MoveLocalX must also leave the other coordinates as they were.
TEST_P(TweenEnds, MovesAndScalesEndExactlyOnTheirTargets) {
    const Ease ease = GetParam().ease;
    Engine engine;
    Scene& scene = engine.scene();
    auto make = [&](Vec3 p) {
        GameObject* o = scene.CreateObject("O");
        o->transform().SetLocalPosition(p);
        o->transform().SetLocalScale({0.3f, 0.7f, 1});
        return o;
    };
    // Awkward values, where a + (b - a) * 1 is not b in floats.
    GameObject* move = make({-3.1f, 0.17f, 0});
    GameObject* moveY = make({0.31f, -3.1f, 0});
    GameObject* moveLocalX = make({-3.1f, 0.31f, 0});
    GameObject* moveLocal = make({0.13f, 7.7f, 0});
    GameObject* scale = make({0, 0, 0});
    float lastValue = 0;
    Tween::Move(move, {0.07f, 0.0991f, 0.1282f}, 0.3f).SetEase(ease);
    Tween::MoveY(moveY, 0.0991f, 0.3f).SetEase(ease);
    Tween::MoveLocalX(moveLocalX, 0.1282f, 0.3f).SetEase(ease);
    Tween::MoveLocal(moveLocal, {0.07f, -0.0991f, 0}, 0.3f).SetEase(ease);
    Tween::Scale(scale, {0.0991f, 1.1f, 0.07f}, 0.3f).SetEase(ease);
    Tween::Value(nullptr, -3.1f, 0.07f, 0.3f).SetEase(ease).SetOnUpdate([&](float v) {
        lastValue = v;
    });
    // Longer than the 0.3 s tweens, so the values read below are the resting ones.
    engine.RunFor(0.5);
    EXPECT_EQ(move->transform().position(), Vec3(0.07f, 0.0991f, 0.1282f));
    EXPECT_EQ(moveY->transform().position(), Vec3(0.31f, 0.0991f, 0));
    EXPECT_EQ(moveLocalX->transform().localPosition(), Vec3(0.1282f, 0.31f, 0));
    EXPECT_EQ(moveLocal->transform().localPosition(), Vec3(0.07f, -0.0991f, 0));
    EXPECT_EQ(scale->transform().localScale(), Vec3(0.0991f, 1.1f, 0.07f));
    EXPECT_EQ(lastValue, 0.07f);
}

// OutBack and InOutElastic go beyond the target on the way, so they also show that the overshoot
// is gone at the end.
INSTANTIATE_TEST_SUITE_P(Eases, TweenEnds,
                         ::testing::Values(EndCase{"Linear", Ease::Linear},
                                           EndCase{"OutQuad", Ease::OutQuad},
                                           EndCase{"OutBack", Ease::OutBack},
                                           EndCase{"InOutElastic", Ease::InOutElastic}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bv
