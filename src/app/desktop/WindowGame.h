#pragma once
#include "platform/Function.h"

namespace bv {

class GameHost;
struct WindowContext;

// The game in the window: boots the host (the loading scene, which brings in
// the game scene) and pauses a run when the window loses focus. With
// --autoplay the automatic player plays level after level in the window.
void BootGameInWindow(WindowContext& context);

// The automatic player, level after level, each of its frames run by `frame`
// (false ends it): the window's --autoplay, and the window benchmarks.
void AutoplayInFrames(GameHost& host, Function<bool()> frame);

}  // namespace bv
