/*
 * Ties a control to its object: the name is read from it, the rectangle found there or added.
 */
#include "platform/ui/Selectable.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace bv {

const std::string& Selectable::name() const {
    return gameObject().name;
}

RectTransform* Selectable::rectTransform() {
    return RectTransform::Of(gameObject());
}

void Selectable::Awake() {
    RectTransform::Of(gameObject())->Register(this);
}

}  // namespace bv
