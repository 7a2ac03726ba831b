#pragma once
#include "platform/scene/GameObject.h"
#include "platform/scene/ObjectId.h"
#include "platform/scene/Scene.h"

namespace bv {

// The long-lived managers' Instance rule: the first copy becomes the
// instance; a later copy (a scene load bringing the object again) destroys
// its own object and must do nothing else. Returns whether `self` is the
// instance, so Awake can stop at once when it is not.
template <typename T>
bool ClaimInstance(Ref<T>& instance, T* self) {
    if (!instance) {
        instance = self->RefTo(self);
        return true;
    }
    if (instance.Get() == self) {
        return true;
    }
    self->gameObject().scene().Destroy(&self->gameObject());
    return false;
}

}  // namespace bv
