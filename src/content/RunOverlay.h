#pragma once
#include "platform/scene/Scene.h"

namespace bv {

class GameManager;

// The run controller's screen pieces over the panels: the covering image of
// the reset's fade, the countdown bar and the number countdown (on a canvas
// of their own, drawn above every panel and the close-call effects), and the
// two animation controllers it drives: the camera's background enter and
// leave ("Background_In", "Background_Out") and the countdown bar's
// ("CountdownIn", "CountdownOut"). Wires them into `gm`; `cameraObject`
// carries the background animator.
void AddRunOverlay(Scene& scene, GameManager& gm, GameObject& cameraObject);

}  // namespace bv
