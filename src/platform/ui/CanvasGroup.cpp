/*
 * Hands the group to its object's RectTransform, adding one if absent.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace bv {

void CanvasGroup::Awake() {
    RectTransform::Of(gameObject())->Register(this);
}

}  // namespace bv
