/*
 * Turns touch events into tap points by remembering which finger ids are down. Start adds ids, End
 * removes them, and both stamp the time MouseIsTap measures from. The first _down slots of _ids
 * are the live ones, in no fixed order.
 */
#include "app/web/TouchTaps.h"

namespace bv {

bool TouchTaps::IsDown(long id) const {
    for (int i = 0; i < _down; ++i) {
        if (_ids[static_cast<std::size_t>(i)] == id) {
            return true;
        }
    }
    return false;
}

void TouchTaps::Lift(long id) {
    for (int i = 0; i < _down; ++i) {
        if (_ids[static_cast<std::size_t>(i)] == id) {
            // The last live id fills the gap: lifting 5 from {5, 7, 9} leaves {9, 7}.
            _ids[static_cast<std::size_t>(i)] = _ids[static_cast<std::size_t>(_down - 1)];
            --_down;
            return;
        }
    }
}

int TouchTaps::Start(std::span<const Touch> touches, double nowMs, std::span<Point> taps) {
    _lastTouchMs = nowMs;
    int written = 0;
    for (const Touch& t : touches) {
        if (!t.changed || IsDown(t.id)) {
            continue;
        }
        // More fingers than anyone has are still taps; only their lifting
        // goes untracked.
        if (_down < kMaxFingers) {
            _ids[static_cast<std::size_t>(_down++)] = t.id;
        }
        // Once `taps` is full the point is dropped, though the finger was still recorded above.
        if (written < static_cast<int>(taps.size())) {
            taps[static_cast<std::size_t>(written++)] = {t.x, t.y};
        }
    }
    return written;
}

void TouchTaps::End(std::span<const Touch> touches, double nowMs) {
    _lastTouchMs = nowMs;
    for (const Touch& t : touches) {
        if (t.changed) {
            Lift(t.id);
        }
    }
}

bool TouchTaps::MouseIsTap(double nowMs) const {
    return _down == 0 && nowMs - _lastTouchMs >= kCompatMs;
}

}  // namespace bv
