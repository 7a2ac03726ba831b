#pragma once
#include "platform/tween/Tween.h"

namespace bv {

class SpriteRenderer;

namespace Tween {
// Fades a sprite's alpha from its current value to `to` over `time` seconds (a
// value tween on the sprite's object, so it stops with the object). The start
// is the alpha at the call, also when a delay is set. The tween's update
// callback is taken: chain ease, loops, delay and completion, not SetOnUpdate.
TweenBuilder Alpha(SpriteRenderer* sprite, float to, float time);
// The same for the first SpriteRenderer on `target`; does nothing (handle 0)
// when it has none.
TweenBuilder Alpha(GameObject* target, float to, float time);
}  // namespace Tween

}  // namespace bv
