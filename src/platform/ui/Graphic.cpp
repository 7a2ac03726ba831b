/*
 * Links a graphic to its object's RectTransform; both methods add one when none exists.
 */
#include "platform/ui/Graphic.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace bv {

void Graphic::Awake() {
    RectTransform::Of(gameObject())->Register(this);
}

RectTransform* Graphic::rectTransform() {
    return RectTransform::Of(gameObject());
}

}  // namespace bv
