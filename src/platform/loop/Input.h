#pragma once
#include <vector>

#include "platform/Math.h"

namespace bv {

enum class Key { Back, Space, Zero };

// Input gathered by the backend for the coming frame; consumed during it.
class Input {
  public:
    static bool GetKeyDown(Key key);
    // Screen points (pixels, origin top-left) tapped this frame.
    static const std::vector<Vec2>& Taps();

    // Backend side: queue input for the next frame.
    void PressKey(Key key);
    void Tap(Vec2 screenPoint);
    void BeginFrame();  // makes the queued input current
    bool KeyDown(Key key) const { return _down[static_cast<int>(key)]; }
    const std::vector<Vec2>& taps() const { return _taps; }

  private:
    bool _queued[3] = {false, false, false};
    bool _down[3] = {false, false, false};
    std::vector<Vec2> _queuedTaps;
    std::vector<Vec2> _taps;
};

}  // namespace bv
