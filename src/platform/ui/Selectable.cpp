#include "platform/ui/Selectable.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/CanvasGroup.h"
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

bool Selectable::IsInteractable() const {
    if (!interactable || !isActiveAndEnabled()) {
        return false;
    }
    for (const Transform* t = &transform(); t; t = t->parent()) {
        if (const auto* g = t->gameObject().GetComponent<CanvasGroup>();
            g && g->isActiveAndEnabled() && !g->interactable) {
            return false;
        }
    }
    return true;
}

}  // namespace bv
