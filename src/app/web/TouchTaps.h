#pragma once
#include <array>
#include <span>

namespace bv {

// Which of the page's touch and mouse events are the game's taps.
//
// A tap is a finger touching down: one for every new finger, so a second
// finger landing while the first stays down is a tap of its own. Browsers
// list every finger on the screen in a touch event and mark the ones that
// changed; a finger already down (listed again, or reported twice) is no new
// tap. A left mouse press is a tap too, except the press a browser makes up
// from a touch (mobile browsers follow a touch with mouse events for pages
// that only read the mouse): within kCompatMs of a touch, or while a finger
// is down, a mouse press is that copy and is dropped.
class TouchTaps {
  public:
    struct Touch {
        long id = 0;
        float x = 0, y = 0;  // CSS pixels on the canvas
        bool changed = false;
    };
    struct Point {
        float x = 0, y = 0;
    };
    static constexpr int kMaxFingers = 16;
    static constexpr double kCompatMs = 800;

    // touchstart: writes the new fingers' points to `taps` and returns how
    // many (at most taps.size()).
    int Start(std::span<const Touch> touches, double nowMs, std::span<Point> taps);
    // touchend and touchcancel: the changed fingers are lifted.
    void End(std::span<const Touch> touches, double nowMs);
    // mousedown of the left button: whether it is a tap.
    bool MouseIsTap(double nowMs) const;

    int fingersDown() const { return _down; }

  private:
    bool IsDown(long id) const;
    void Lift(long id);

    std::array<long, kMaxFingers> _ids{};
    int _down = 0;
    double _lastTouchMs = -1e300;
};

}  // namespace bv
