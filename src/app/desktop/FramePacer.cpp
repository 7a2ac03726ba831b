/*
 * Measures the time between frames and sleeps each one out to its place on a grid of due times.
 */
#include "app/desktop/FramePacer.h"

#include <thread>

namespace bv {

FramePacer::FramePacer() : _last(Clock::now()), _due(_last) {}

std::int64_t FramePacer::NextDelta() {
    const Clock::time_point now = Clock::now();
    const auto delta = std::chrono::duration_cast<std::chrono::nanoseconds>(now - _last).count();
    _last = now;
    if (_first) {
        _first = false;
        // Restarts the grid here, so time spent before the first frame does not count as lateness.
        _due = now;
        return 0;
    }
    return delta;
}

void FramePacer::Wait(int fps) {
    if (fps <= 0) {
        return;
    }
    const auto period = std::chrono::nanoseconds(1'000'000'000LL / fps);
    _due += period;
    const Clock::time_point now = Clock::now();
    // Up to one period late, the grid stands: at 50 fps, a frame 5 ms late leaves 15 ms for the
    // next.
    if (_due <= now) {
        // Behind: start a new grid from now rather than racing to catch up.
        if (now - _due > period) {
            _due = now;
        }
        return;
    }
    std::this_thread::sleep_until(_due);
}

}  // namespace bv
