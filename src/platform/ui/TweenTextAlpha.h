#pragma once
#include "platform/tween/Tween.h"

namespace bv {

namespace Tween {
// Fades the alpha of every Text on `target` and below it (inactive ones
// included) to `to` over `time` seconds, starting from the alpha of the first
// such Text at the call (1 if there is none). A value tween on `target`, so it
// stops with the object; its update callback is taken (chain ease, loops,
// delay and completion, not SetOnUpdate).
TweenBuilder TextAlpha(GameObject* target, float to, float time);
}  // namespace Tween

}  // namespace bv
