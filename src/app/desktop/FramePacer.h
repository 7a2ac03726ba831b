#pragma once
#include <chrono>
#include <cstdint>

namespace bv {

// Measures the real time between frames and holds the loop to a frame rate.
// Frames are scheduled on a fixed grid, so the rate holds on average even
// though each sleep wakes a little late; a frame that runs long moves the
// grid instead of being followed by a burst of short frames.
class FramePacer {
  public:
    using Clock = std::chrono::steady_clock;

    FramePacer();

    // Nanoseconds since the previous call (0 the first time): what the
    // engine's frame should advance by. The engine caps stalls itself.
    std::int64_t NextDelta();
    // Sleeps until the next frame is due at `fps` (no wait for fps <= 0).
    void Wait(int fps);

  private:
    Clock::time_point _last;
    Clock::time_point _due;
    bool _first = true;
};

}  // namespace bv
