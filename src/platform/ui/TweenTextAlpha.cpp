#include "platform/ui/TweenTextAlpha.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/Text.h"

namespace bv {
namespace {

// Depth first over the object and everything below it; builds no list, so a
// fade allocates nothing per update.
template <typename F>
void ForEachText(GameObject& object, F& f) {
    for (const auto& c : object.components()) {
        if (auto* text = dynamic_cast<Text*>(c.get())) {
            f(*text);
        }
    }
    for (Transform* child : object.transform().children()) {
        ForEachText(child->gameObject(), f);
    }
}

}  // namespace

namespace Tween {
TweenBuilder TextAlpha(GameObject* target, float to, float time) {
    if (!target) {
        return {nullptr, 0};
    }
    float from = 1;
    bool found = false;
    auto first = [&](Text& t) {
        if (!found) {
            from = t.color.a;
            found = true;
        }
    };
    ForEachText(*target, first);
    Ref<GameObject> ref = target->ref();
    return Value(target, from, to, time).SetOnUpdate([ref](float a) {
        if (GameObject* o = ref.Get()) {
            auto set = [a](Text& t) { t.color.a = a; };
            ForEachText(*o, set);
        }
    });
}
}  // namespace Tween

}  // namespace bv
