#pragma once
#include <limits>

#include "platform/Math.h"

namespace bv {

class Collider2D;

// What a ray cast found: the nearest collider along the ray, or none.
struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Vec2 point{};   // where the ray enters the collider, world space
    Vec2 normal{};  // the collider's surface normal there
    float distance = 0;
    explicit operator bool() const { return collider != nullptr; }
};

// Whether a query sees trigger colliders.
enum class QueryTriggers {
    UseGlobal,  // Physics2D::queriesHitTriggers()
    Ignore,
    Collide,
};

// The running engine's 2D physics for game code (its world is
// Engine::physics()). Queries see bodies where the last physics step (or
// their last enable) left them; call SyncTransforms first to see transforms
// moved since.
class Physics2D {
  public:
    static constexpr int kAllLayers = -1;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // The first collider hit by the ray from `origin` along `direction` within
    // `distance`, on a layer in `layerMask` (bit 1 << GameObject::layer). A ray
    // that starts inside a collider does not hit that collider; colliders of
    // objects awaiting destruction are not hit. Equally near hits resolve to
    // the collider created first.
    static RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance = kInfinity,
                                int layerMask = kAllLayers,
                                QueryTriggers triggers = QueryTriggers::UseGlobal);

    // Default true.
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);

    static void SyncTransforms();
};

}  // namespace bv
