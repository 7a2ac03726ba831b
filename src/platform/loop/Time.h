#pragma once
#include <cstdint>

namespace bv {

// Game time is kept in integer nanoseconds so that a wait of 0.1 s ends on
// the 6th frame at 60 Hz, not one late through accumulated float error.
inline constexpr std::int64_t kNanosPerSecond = 1'000'000'000;
// Half a microsecond: a wait counts as over when it is this close.
inline constexpr std::int64_t kTimeTolerance = 500;
std::int64_t SecondsToNanos(double seconds);

struct ClockState {
    std::int64_t unscaledNow = 0;    // since start
    std::int64_t scaledNow = 0;      // game time, frozen while timeScale is 0
    std::int64_t unscaledDelta = 0;  // this frame
    std::int64_t scaledDelta = 0;
    std::int64_t fixedStep = 20'000'000;  // 0.02 s
    std::int64_t fixedAccumulator = 0;
    std::int64_t maxFixedPerFrame = 100'000'000;  // at most 0.1 s of steps a frame
    std::int64_t maxDelta = 100'000'000;          // a stall advances game time by at most this
    float timeScale = 1.0f;
    int targetFrameRate = -1;
    std::int64_t frameCount = 0;
    bool inFixedStep = false;
};

// Static view of the running engine's clock, for game code.
class Time {
  public:
    static float deltaTime();  // scaled; the fixed step inside FixedUpdate
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    // How many fixed steps last `seconds` (at least one): a delay that has
    // to end at the same step whatever the frame rate.
    static int FixedStepsIn(float seconds);
    static float timeScale();
    static void SetTimeScale(float scale);
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
    static std::int64_t frameCount();
    static double time();  // scaled seconds since start
    static double unscaledTime();
    static std::int64_t scaledNanos();
    static std::int64_t unscaledNanos();
};

}  // namespace bv
