/*
 * Drives an Engine by hand, one Frame or RunFor call at a time, and checks the order of events
 * inside a frame and how much game time each frame adds. Recorders, routines, tweens and an engine
 * system write into one HookLog, and Take returns the text gathered since the previous Take. Tests
 * create their Engine before they touch Time or Tween, whose calls are static and name no engine.
 */
#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "platform/async/Routine.h"
#include "platform/loop/Engine.h"
#include "platform/loop/Time.h"
#include "platform/scene/Scene.h"
#include "platform/tween/Tween.h"
#include "support/Frame.h"
#include "support/HookLog.h"

namespace bv {
namespace {

using test::Hook;
using test::HookLog;
using test::MakeRecorded;
using test::Recorder;

// Writes the engine's system callbacks into the same log as the scene hooks, so their relative
// order can be compared as one string. It keeps a reference to the log, which must outlive it.
class SystemProbe : public EngineSystem {
  public:
    explicit SystemProbe(HookLog& log) : _log(log) {}
    void OnFrameBegin() override { _log.Add("begin"); }
    void OnFixedStep(float dt) override {
        _log.Add("step");
        lastStep = dt;
    }
    void OnRender() override { _log.Add("render"); }
    void OnFrameEnd() override { _log.Add("end"); }
    float lastStep = 0;

  private:
    HookLog& _log;
};

// The text is taken by value so that it lives in the coroutine and is still there after the wait.
// The log is only referenced and must outlive the routine.
Routine LogAfterSeconds(HookLog& log, double seconds, std::string text) {
    co_await WaitForSeconds{seconds};
    log.Add(std::move(text));
}
Routine LogAtEndOfFrame(HookLog& log) {
    co_await WaitForEndOfFrame{};
    log.Add("endOfFrame");
}

TEST(FrameOrder, FixedStepsThenUpdateRoutinesTweensLateUpdateRenderEndOfFrameAndDestroys) {
    HookLog log;
    Engine engine;
    SystemProbe probe(log);
    engine.AddSystem(&probe);
    Recorder* a = MakeRecorded(engine.scene(), log, "A");
    Recorder* doomed = MakeRecorded(engine.scene(), log, "D");
    // One frame runs and its text is dropped, so that first-frame entries such as Start stay out
    // of the frame under test.
    engine.Frame(test::kFrameNanos);
    log.Take();

    // One millisecond is far less than a frame, so the routine and the tween below both come due
    // in the next frame and only their order is in question.
    a->StartRoutine(LogAfterSeconds(log, 0.001, "routine"));
    a->StartRoutine(LogAtEndOfFrame(log));
    Tween::DelayedCall(0.001f, [&log] { log.Add("tween"); });
    // Destroy only marks the object. It still gets its fixed, normal and late updates in the
    // coming frame and goes after the end-of-frame routines.
    engine.scene().Destroy(&doomed->gameObject());
    engine.Frame(test::kFrameNanos);
    // Exactly one fixed step is expected: the first frame gathers about 16.7 ms, too little for a
    // 20 ms step, and the second brings the sum to about 33.3 ms.
    EXPECT_EQ(log.Take(),
              "begin A.FixedUpdate D.FixedUpdate step A.Update D.Update routine tween "
              "A.LateUpdate D.LateUpdate render endOfFrame D.OnDisable D.OnDestroy end");
    EXPECT_FLOAT_EQ(probe.lastStep, 0.02f);
    // The probe is declared after the engine and so is destroyed before it. It has to be taken out
    // first, or the engine would be left with a pointer to a dead object.
    engine.RemoveSystem(&probe);
}

// One run of the fixed-step test. The expected steps are the total over all its frames, not a
// count per frame.
struct StepCase {
    const char* name;
    std::vector<double> frames;  // seconds of each frame
    float timeScale;
    int expectedSteps;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// StepCase. Failures then show the case's name instead of raw bytes.
void PrintTo(const StepCase& c, std::ostream* os) {
    *os << c.name;
}

class FixedStep : public ::testing::TestWithParam<StepCase> {};

TEST_P(FixedStep, RunsStepsOfTwentyMillisecondsOfScaledTimeCappedPerFrame) {
    const StepCase& c = GetParam();
    HookLog log;
    log.recordTicks = false;
    Engine engine;
    Recorder* r = MakeRecorded(engine.scene(), log, "R");
    // Minus one would show that the hook never ran. Inside a fixed step deltaTime must read as the
    // step length, not as the length of the frame around it.
    float deltaInFixed = -1;
    r->On(Hook::FixedUpdate, [&] { deltaInFixed = Time::deltaTime(); });
    Time::SetTimeScale(c.timeScale);
    for (double seconds : c.frames) {
        engine.Frame(SecondsToNanos(seconds));
    }
    EXPECT_EQ(r->fixedUpdates, c.expectedSteps);
    if (c.expectedSteps > 0) {
        EXPECT_FLOAT_EQ(deltaInFixed, 0.02f);
    }
}

std::vector<double> Repeat(double seconds, int n) {
    return std::vector<double>(static_cast<std::size_t>(n), seconds);
}

// A stall counts for at most 0.1 s of game time, which is 0.1 / 0.02 = 5 steps. At double speed it
// is still 5, so the limit applies after scaling. A leftover of 0.019 s makes 0.119 s, also 5
// whole steps, and two stalls of 0.15 s give 10 rather than 15. In the one-second cases the
// fiftieth step falls right at the end, so time lost to rounding would show as 49.
INSTANTIATE_TEST_SUITE_P(
    Frames, FixedStep,
    ::testing::Values(StepCase{"OneSecondAt60", Repeat(test::kFrameSeconds, 60), 1.0f, 50},
                      StepCase{"OneSecondAt30", Repeat(1.0 / 30, 30), 1.0f, 50},
                      StepCase{"OneSecondAt144", Repeat(1.0 / 144, 144), 1.0f, 50},
                      StepCase{"HalfSpeed", Repeat(test::kFrameSeconds, 60), 0.5f, 25},
                      StepCase{"Paused", Repeat(test::kFrameSeconds, 120), 0.0f, 0},
                      StepCase{"FiveSecondStall", {5.0}, 1.0f, 5},
                      StepCase{"StallAtDoubleSpeed", {5.0}, 2.0f, 5},
                      StepCase{"StallAfterLeftover", {0.019, 5.0}, 1.0f, 5},
                      StepCase{"TwoStalls", {0.15, 0.15}, 1.0f, 10}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FrameClock, AStallAdvancesGameTimeByAtMostATenthOfASecond) {
    Engine engine;
    engine.Frame(SecondsToNanos(5.0));
    // The unscaled clock takes the whole stall; only game time is held back.
    EXPECT_DOUBLE_EQ(Time::unscaledTime(), 5.0);
    EXPECT_DOUBLE_EQ(Time::time(), 0.1);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.1f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 5.0f);
    EXPECT_EQ(Time::frameCount(), 1);
}

TEST(FrameClock, TimeScaleIsClampedToZeroOrMore) {
    Engine engine;
    Time::SetTimeScale(-2.0f);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    // NaN compares false with everything, so a plain comparison with zero may not catch it. It
    // must end as normal speed, not as the pause a negative scale gives.
    Time::SetTimeScale(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

// The real-time wait comes first, despite the name. At time scale zero the routine therefore gets
// past it, logs once and then stays on the scaled wait.
Routine WaitScaledThenRealtime(HookLog& log) {
    co_await WaitForSecondsRealtime{0.5};
    log.Add("realtime");
    co_await WaitForSeconds{0.5};
    log.Add("scaled");
}

TEST(FrameClock, TimeScaleZeroFreezesScaledWaitsAndTweensButNotUnscaledOnes) {
    HookLog log;
    log.recordTicks = false;
    Engine engine;
    Recorder* r = MakeRecorded(engine.scene(), log, "R");
    log.Take();
    Time::SetTimeScale(0);
    r->StartRoutine(LogAfterSeconds(log, 0.5, "scaledRoutine"));
    r->StartRoutine(WaitScaledThenRealtime(log));
    // The tween runs from 0 to 1, so -1 can only mean that its update callback was never called.
    float scaledValue = -1;
    Tween::Value(nullptr, 0, 1, 0.5f)
        .SetOnUpdate([&](float v) { scaledValue = v; })
        .SetOnComplete([&] { log.Add("scaledTween"); });
    Tween::DelayedCall(0.5f, [&] { log.Add("unscaledTween"); }).SetIgnoreTimeScale();
    engine.RunFor(3.0);
    EXPECT_EQ(log.Take(), "R.Start realtime unscaledTween");
    EXPECT_EQ(scaledValue, -1);  // never even advanced
    EXPECT_EQ(r->fixedUpdates, 0);

    // The scaled waits have made no progress, so all of them still need their full 0.5 s and end
    // in the same frame. Routines come before tweens there, and the two routines keep the order in
    // which they were started.
    Time::SetTimeScale(1);
    engine.RunFor(0.5);
    EXPECT_EQ(log.Take(), "scaledRoutine scaled scaledTween");
}

// When a wait of `seconds` started at `startFrame` at `fps` ends: exactly
// ceil(seconds * fps / timeScale) frames later, wherever in the frame it began.
struct TickCase {
    const char* name;
    double seconds;
    int fps;
    float timeScale;
    int expectedFrames;
};
void PrintTo(const TickCase& c, std::ostream* os) {
    *os << c.name;
}

class TickTiming : public ::testing::TestWithParam<TickCase> {};

// Stores the frame number on waking. The target is a reference, so it must stay alive until the
// routine resumes.
Routine MarkAfter(double seconds, std::int64_t& firedAt) {
    co_await WaitForSeconds{seconds};
    firedAt = Time::frameCount();
}

TEST_P(TickTiming, WaitsEndOnTheExactFrameWhereverTheyStart) {
    const TickCase& c = GetParam();
    enum class Where { BeforeFirstFrame, InUpdate, InLateUpdate };
    for (Where where : {Where::BeforeFirstFrame, Where::InUpdate, Where::InLateUpdate}) {
        HookLog log;
        log.recordTicks = false;
        Engine engine;
        Time::SetTimeScale(c.timeScale);
        Recorder* r = MakeRecorded(engine.scene(), log, "R");
        std::int64_t startFrame = 0, routineAt = -1, delayAt = -1, valueAt = -1;
        // Starts a routine wait, a delayed call and a value tween of equal length at the same
        // moment, so that all three can be held to the same frame count.
        auto begin = [&] {
            startFrame = Time::frameCount();
            r->StartRoutine(MarkAfter(c.seconds, routineAt));
            Tween::DelayedCall(static_cast<float>(c.seconds),
                               [&] { delayAt = Time::frameCount(); });
            Tween::Value(nullptr, 0, 1, static_cast<float>(c.seconds)).SetOnComplete([&] {
                valueAt = Time::frameCount();
            });
        };
        if (where == Where::BeforeFirstFrame) {
            begin();
        } else {
            engine.RunFor(0.25, c.fps);  // start mid-run, off any round number
            r->On(where == Where::InUpdate ? Hook::Update : Hook::LateUpdate, [&] {
                begin();
                // Both hooks are cleared so that the waits start once. Otherwise each later frame
                // would start new ones and move startFrame.
                r->On(Hook::Update, nullptr);
                r->On(Hook::LateUpdate, nullptr);
            });
        }
        const std::int64_t frame = FrameNanos(c.fps);
        // When the waits start inside a hook, the first of these frames is only the starting one,
        // so expectedFrames alone would be one too few. The spare frames also let a late wait
        // report its real count instead of -1.
        for (int i = 0; i < c.expectedFrames + 5; ++i) {
            engine.Frame(frame);
        }
        SCOPED_TRACE(static_cast<int>(where));
        EXPECT_EQ(routineAt - startFrame, c.expectedFrames);
        EXPECT_EQ(delayAt - startFrame, c.expectedFrames);
        EXPECT_EQ(valueAt - startFrame, c.expectedFrames);
    }
}

// At half speed 0.1 s takes 0.1 * 60 / 0.5 = 12 frames, and 3 s at scale 0.3 takes 600. Each case
// comes to a whole number of frames, where a tiny rounding error in the summed time would end the
// wait one frame late.
INSTANTIATE_TEST_SUITE_P(Waits, TickTiming,
                         ::testing::Values(TickCase{"TenthAt60", 0.1, 60, 1.0f, 6},
                                           TickCase{"TwentiethAt60", 0.05, 60, 1.0f, 3},
                                           TickCase{"SecondAt60", 1.0, 60, 1.0f, 60},
                                           TickCase{"TenthAt30", 0.1, 30, 1.0f, 3},
                                           TickCase{"TenthAtHalfSpeed", 0.1, 60, 0.5f, 12},
                                           TickCase{"CountdownStep", 0.85, 60, 1.0f, 51},
                                           TickCase{"SlowMotion", 3.0, 60, 0.3f, 600}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FrameClock, RunForRunsWholeFramesCoveringTheTime) {
    Engine engine;
    engine.RunFor(1.0);
    EXPECT_EQ(Time::frameCount(), 60);
    // The frame count carries on from the first run: 60 frames, then 0.5 * 30 = 15 more.
    engine.RunFor(0.5, 30);
    EXPECT_EQ(Time::frameCount(), 75);
}

}  // namespace
}  // namespace bv
