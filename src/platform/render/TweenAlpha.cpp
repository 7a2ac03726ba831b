/*
 * Fades a sprite by running a value tween that writes the alpha; the object overload finds the
 * sprite and passes it on.
 */
#include "platform/render/TweenAlpha.h"

#include "platform/device/Log.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"

namespace bv::Tween {

TweenBuilder Alpha(SpriteRenderer* sprite, float to, float time) {
    if (!sprite) {
        return {nullptr, 0};
    }
    // A Ref instead of the raw pointer: the callback checks it on each update and does nothing
    // once the component is gone.
    Ref<SpriteRenderer> ref = sprite->RefTo(sprite);
    return Value(&sprite->gameObject(), sprite->color.a, to, time).SetOnUpdate([ref](float a) {
        if (SpriteRenderer* s = ref.Get()) {
            s->color.a = a;
        }
    });
}

TweenBuilder Alpha(GameObject* target, float to, float time) {
    if (!target) {
        return {nullptr, 0};
    }
    auto* sprite = target->GetComponent<SpriteRenderer>();
    if (!sprite) {
        Log::Warning("Alpha tween on " + target->name + ", which has no SpriteRenderer");
        return {nullptr, 0};
    }
    return Alpha(sprite, to, time);
}

}  // namespace bv::Tween
