/*
 * Fits the collider to the parent's scale once per activation; later scale changes wait for the
 * next one.
 */
#include "world/ColliderMargin.h"

#include <cmath>

#include "platform/physics/Collider2D.h"
#include "platform/scene/GameObject.h"

namespace bv {

void ColliderMargin::OnEnable() {
    Collider2D* c = gameObject().GetComponent<Collider2D>();
    const Transform* parent = transform().parent();
    if (!c || !parent) {
        return;
    }
    const Vec3 box = parent->lossyScale();
    const Vec3 own = transform().lossyScale();
    // Both are divisors below. Parent width 2, margin 0.5 and own scale 2 give (2 + 1) / 2 = 1.5.
    if (own.x == 0 || own.y == 0) {
        return;
    }
    // The collider's size is in this object's local units.
    c->SetSize({(std::abs(box.x) + 2 * margin) / std::abs(own.x),
                (std::abs(box.y) + 2 * margin) / std::abs(own.y)});
}

}  // namespace bv
