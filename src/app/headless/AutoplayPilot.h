#pragma once
#include <span>

#include "platform/render/Rect.h"

namespace bv {

// The automatic player's judgement, from what a player sees: the vehicle's
// box and the boxes of the obstacles on screen (world units, y up). It keeps
// only what a player knows of their own play: how many times it tapped since
// the run began, and so which way the vehicle is pushed (before the first tap
// it drifts gently to +x; the first tap pushes it to -x, every later one
// reverses the push).
//
// The rule: the vehicle rides along the lane's edge opposite the obstacle
// beside it. Once its lower edge has cleared that obstacle's top, the next
// obstacle ahead decides the side, and a tap is due if the push is the wrong
// way. Obstacles alternate sides and leave at least 7 units between them,
// while a side switch takes about 0.26 s, so switching as soon as the
// vehicle is clear leaves room at every speed.
class AutoplayPilot {
  public:
    // A new run: no taps yet.
    void Reset() { _taps = 0; }
    // Whether to tap now. Counts the tap when it says so.
    bool Decide(const Rect& vehicle, std::span<const Rect> obstaclesInView);

    bool pushesLeft() const { return _taps % 2 == 1; }
    int taps() const { return _taps; }

  private:
    int _taps = 0;
};

}  // namespace bv
