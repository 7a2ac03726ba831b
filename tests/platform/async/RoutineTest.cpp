/*
 * Checks coroutines that belong to a component and are resumed by the engine's frames.
 * StartRoutine runs a routine up to its first wait; later frames resume it when the wait is over,
 * and deactivating or destroying its object ends it. The fixture's log collects both the steps of
 * the routines and the hooks of two recorded objects, with the frame number added to each step, so
 * one string shows order and timing together. Taking the log empties it, so each check covers what
 * happened since the last one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/async/Promise.h"
#include "platform/async/Routine.h"
#include "platform/loop/Engine.h"
#include "platform/loop/Time.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"
#include "support/AllocCounter.h"
#include "support/Frame.h"
#include "support/HookLog.h"

namespace bv {
namespace {

using test::Hook;
using test::HookLog;
using test::MakeRecorded;
using test::Recorder;

// Sets a flag when the coroutine frame is destroyed, so a test can see that a
// stopped routine was released and not merely left suspended.
struct FrameGuard {
    // A reference to a flag of the test, which can be read after the coroutine frame holding this
    // guard is gone.
    bool& destroyed;
    ~FrameGuard() { destroyed = true; }
};

class Routines : public ::testing::Test {
  protected:
    Routines() {
        log.recordTicks = false;
        owner = MakeRecorded(engine.scene(), log, "O");
        other = MakeRecorded(engine.scene(), log, "X");
        // Runs the pending start hooks now; the Take below then discards them along with the hooks
        // from creating the objects.
        engine.scene().RunStarts();  // so that the log holds routine steps only
        log.Take();
    }
    // Logs the text with the current frame, so a step in the third frame reads "seconds@3".
    void Step(std::string text) {
        log.Add(std::move(text) + "@" + std::to_string(Time::frameCount()));
    }

    HookLog log;
    Engine engine;
    Recorder* owner = nullptr;
    Recorder* other = nullptr;
};

TEST_F(Routines, RunAtOnceToTheFirstWaitThenResumeWhenEachWaitIsOver) {
    Promise<int> resolved;
    Promise<void> rejected;
    int flag = 0;
    // The lambda must stay a named local. A coroutine reads its lambda's captures through the
    // lambda object and not from its own frame, so the lambda has to outlive the routine.
    auto routine = [&]() -> Routine {
        Step("start");
        co_await WaitForSeconds{0.05};  // 3 frames at 60 fps
        Step("seconds");
        co_await WaitForEndOfFrame{};  // same frame, after LateUpdate
        Step("endOfFrame");
        co_await WaitFor{resolved};
        Step("promise");
        co_await WaitFor{rejected};  // a rejection ends the wait too
        Step("rejected");
        co_await WaitUntil{[&] { return flag == 2; }};
        Step("until");
        co_await WaitUntil{[] { return true; }};  // already true: no suspension
        Step("untilNow");
        co_await WaitForSecondsRealtime{0.05};
        Step("realtime");
    };
    owner->On(Hook::LateUpdate, [&] { Step("late"); });
    owner->StartRoutine(routine());
    EXPECT_EQ(log.Take(), "start@0");
    engine.RunFor(3 * test::kFrameNanos / 1e9);
    // The timed wait ends before LateUpdate of frame 3 and the end-of-frame wait after it, which
    // is why late@3 stands between the two steps.
    EXPECT_EQ(log.Take(), "late@1 late@2 seconds@3 late@3 endOfFrame@3");
    owner->On(Hook::LateUpdate, nullptr);

    // Frame 4 passes with the promise still pending and logs nothing. Resolving it then resumes
    // the routine in frame 5, not inside Resolve.
    engine.Frame(test::kFrameNanos);
    resolved.Resolve(1);
    engine.Frame(test::kFrameNanos);
    rejected.Reject("no");
    // Set before the frame, together with the rejection, so the routine passes three waits in
    // frame 6 without suspending again between them.
    flag = 2;
    engine.Frame(test::kFrameNanos);
    EXPECT_EQ(log.Take(), "promise@5 rejected@6 until@6 untilNow@6");
    Time::SetTimeScale(0.5f);  // realtime waits ignore it
    engine.RunFor(0.05);
    // The wait began in frame 6 and took three frames for 0.05 s. At half speed, scaled time would
    // have needed six.
    EXPECT_EQ(log.Take(), "realtime@9");
    EXPECT_EQ(engine.routines().liveCount(), 0u);
}

// Counts the values alive, so a promise state freed early shows.
struct Payload {
    static inline int live = 0;
    Payload() { ++live; }
    // Copies and moves count up as well, because each object made that way is destroyed separately
    // and counts down again.
    Payload(const Payload&) { ++live; }
    Payload(Payload&&) noexcept { ++live; }
    ~Payload() { --live; }
};

TEST_F(Routines, AwaitingAPromiseOrALoadLeavesTheirStateToTheOtherCopies) {
    {
        Promise<Payload> promise;
        // A bare operation with no scene behind it; the test ends the wait by setting isDone
        // itself.
        auto op = std::make_shared<AsyncOperation>();
        auto routine = [&]() -> Routine {
            co_await WaitFor{promise};
            co_await WaitForSceneLoad{op};
            // A capturing predicate is named first: g++ 12 destroys a lambda
            // temporary in a co_await expression twice.
            auto resolved = [p = promise] { return p.IsResolved(); };
            co_await WaitUntil{resolved};
            Step("done");
        };
        owner->StartRoutine(routine());
        promise.Resolve(Payload{});
        // Frame 1 ends the promise wait and starts the load wait. Frame 2 ends that one, and as
        // the last predicate is already true, "done" follows in the same frame.
        engine.Frame(test::kFrameNanos);
        op->isDone = true;
        engine.Frame(test::kFrameNanos);
        EXPECT_EQ(log.Take(), "done@2");
        // The routine's copies are gone; ours still hold the shared state.
        EXPECT_EQ(Payload::live, 1);
        // One owner left means that the finished routine released its copy of the operation.
        EXPECT_EQ(op.use_count(), 1);
        EXPECT_TRUE(promise.IsResolved());
    }
    EXPECT_EQ(Payload::live, 0);
}

TEST_F(Routines, RoutineEndsWhenItsObjectIsDeactivatedAndNeverComesBack) {
    bool released = false;
    auto routine = [&]() -> Routine {
        FrameGuard guard{released};
        co_await WaitForSeconds{0.05};
        Step("resumed");
    };
    owner->StartRoutine(routine());
    owner->gameObject().SetActive(false);
    // Checked before any frame runs: deactivating releases the coroutine frame at once.
    EXPECT_TRUE(released);
    owner->gameObject().SetActive(true);
    // Ten times the original wait, so a routine that survived the deactivation would have logged
    // its step by now.
    engine.RunFor(0.5);
    EXPECT_EQ(log.Take(), "O.OnDisable O.OnEnable");
    EXPECT_EQ(engine.routines().liveCount(), 0u);
}

TEST_F(Routines, RoutineEndsWithItsDestroyedObject) {
    bool released = false;
    auto routine = [&]() -> Routine {
        FrameGuard guard{released};
        while (true) {
            co_await WaitForEndOfFrame{};
            Step("tick");
        }
    };
    owner->StartRoutine(routine());
    // The destroy is deferred: the object goes at the end of the next frame, and its routine with
    // it.
    engine.scene().Destroy(&owner->gameObject());
    engine.Frame(test::kFrameNanos);  // its end-of-frame step runs before the destroy
    EXPECT_TRUE(released);
    engine.RunFor(0.2);
    EXPECT_EQ(log.Take(), "tick@1 O.OnDisable O.OnDestroy");
}

TEST_F(Routines, InactiveComponentCannotStartARoutine) {
    owner->gameObject().SetActive(false);
    bool ran = false;
    auto routine = [&]() -> Routine {
        ran = true;
        co_return;
    };
    // Calling routine() only creates the coroutine. Its body would first run inside StartRoutine,
    // which refuses an inactive component and returns 0 instead of an id.
    EXPECT_EQ(owner->StartRoutine(routine()), 0);
    EXPECT_FALSE(ran);
}

TEST_F(Routines, RoutineThatDeactivatesItsOwnObjectFinishesItsStepThenEnds) {
    auto routine = [&]() -> Routine {
        co_await WaitForSeconds{0.02};
        // Ends the routine that is running right now. Its frame must survive until the next
        // co_await, or the step below would run in freed memory.
        owner->gameObject().SetActive(false);
        Step("afterDeactivate");
        co_await WaitForSeconds{0.02};
        Step("never");
    };
    owner->StartRoutine(routine());
    engine.RunFor(0.5);
    // OnDisable is logged from inside SetActive, before the routine's own step. A wait of 0.02 s
    // is longer than one frame at 60 fps, hence frame 2.
    EXPECT_EQ(log.Take(), "O.OnDisable afterDeactivate@2");
    EXPECT_EQ(engine.routines().liveCount(), 0u);
}

TEST_F(Routines, RoutineThatDestroysItsOwnObjectFinishesItsStepThenEnds) {
    auto routine = [&]() -> Routine {
        co_await WaitForSeconds{0.02};
        engine.scene().Destroy(&owner->gameObject());
        Step("afterDestroy");
        co_await WaitForEndOfFrame{};
        Step("endOfFrame");  // the object lives until the destroys, after this
        co_await WaitForSeconds{0.02};
        Step("never");
    };
    owner->StartRoutine(routine());
    engine.RunFor(0.5);
    EXPECT_EQ(log.Take(), "afterDestroy@2 endOfFrame@2 O.OnDisable O.OnDestroy");
    EXPECT_EQ(engine.routines().liveCount(), 0u);
}

TEST_F(Routines, RoutinesStartedFromRoutinesRunAtOnceAndResumeLater) {
    // The number is a parameter, so each coroutine frame holds its own copy and the caller's loop
    // variable can change.
    auto inner = [&](int i) -> Routine {
        Step("in" + std::to_string(i));
        co_await WaitForSeconds{0.02};
        Step("out" + std::to_string(i));
    };
    auto outer = [&]() -> Routine {
        co_await WaitForEndOfFrame{};
        // Enough starts to grow the scheduler's list while this frame runs.
        for (int i = 0; i < 100; ++i) {
            other->StartRoutine(inner(i));
        }
        Step("outerDone");
    };
    owner->StartRoutine(outer());
    engine.Frame(test::kFrameNanos);
    const auto& started = log.entries();
    // The first steps of the 100 inner routines plus "outerDone": all were run inside the outer
    // routine's single resume.
    ASSERT_EQ(started.size(), 101u);
    EXPECT_EQ(started.front(), "in0@1");
    EXPECT_EQ(started[99], "in99@1");
    EXPECT_EQ(started.back(), "outerDone@1");
    log.Take();
    engine.RunFor(0.02);
    ASSERT_EQ(log.entries().size(), 100u);
    // The 0.02 s wait began at the end of frame 1. Frame 2 adds about 0.017 s, which is too
    // little, so all of them resume in frame 3 in the order they were started.
    EXPECT_EQ(log.entries().front(), "out0@3");
    EXPECT_EQ(log.entries().back(), "out99@3");
    EXPECT_EQ(engine.routines().liveCount(), 0u);
}

TEST_F(Routines, StopRoutineEndsOnlyThatRoutine) {
    // Taken by value so that the name lives in the coroutine frame; a reference to the temporary
    // argument would dangle after the first suspension.
    auto ticker = [&](std::string name) -> Routine {
        while (true) {
            co_await WaitForEndOfFrame{};
            Step(name);
        }
    };
    const int a = owner->StartRoutine(ticker("a"));
    const int b = owner->StartRoutine(ticker("b"));
    EXPECT_NE(a, 0);
    EXPECT_NE(a, b);
    engine.Frame(test::kFrameNanos);
    owner->StopRoutine(a);
    engine.Frame(test::kFrameNanos);
    // Both tick in frame 1; after a is stopped, b alone ticks in frame 2.
    EXPECT_EQ(log.Take(), "a@1 b@1 b@2");
    owner->StopAllRoutines();
    engine.Frame(test::kFrameNanos);
    EXPECT_EQ(log.Take(), "");
}

TEST_F(Routines, WaitConditionThatStopsOtherRoutinesIsSafe) {
    auto victim = [&]() -> Routine {
        co_await WaitForSeconds{0.02};
        Step("victim");
    };
    auto stopper = [&]() -> Routine {
        int checks = 0;
        co_await WaitUntil{[&] {
            if (++checks == 1) {
                return false;  // checked once when the wait begins
            }
            // Side effects in a condition are unusual but must not break the
            // walk over the routines, which ends a routine started earlier.
            other->gameObject().SetActive(false);
            return true;
        }};
        Step("stopper");
    };
    auto sleeper = [&]() -> Routine {
        co_await WaitForSeconds{10};
        Step("sleeper");
    };
    // The start order matters. The victim comes before the stopper, so it is removed behind the
    // walk's current position, and the sleeper after it shows that the walk leaves later routines
    // intact.
    other->StartRoutine(victim());
    owner->StartRoutine(stopper());
    owner->StartRoutine(sleeper());
    engine.Frame(test::kFrameNanos);
    EXPECT_EQ(log.Take(), "X.OnDisable stopper@1");
    // The sleeper is the one left: the victim was stopped and the stopper ran to its end.
    EXPECT_EQ(engine.routines().liveCount(), 1u);
}

TEST_F(Routines, StepFunctionStartedAgainAfterOneEndedReusesItsFrame) {
    auto pulse = [&](int n) -> Routine {
        for (int i = 0; i < n; ++i) {
            co_await WaitForEndOfFrame{};
        }
        Step("done");
    };
    owner->StartRoutine(pulse(2));
    engine.Frame(test::kFrameNanos);
    engine.Frame(test::kFrameNanos);
    ASSERT_EQ(log.Take(), "done@2");
    // The ended routine's frame went back to the store; starting and running
    // the same step function again takes it and allocates nothing.
    test::AllocationScope allocations;
    // A different count but the same coroutine function, so the frame it needs has the same size
    // as the stored one.
    owner->StartRoutine(pulse(1));
    engine.Frame(test::kFrameNanos);
    // Logging and taking the step fall inside the counted stretch too, so they must not allocate
    // either.
    EXPECT_EQ(log.Take(), "done@3");
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_EQ(allocations.count(), 0u);
#endif
}

}  // namespace
}  // namespace bv
