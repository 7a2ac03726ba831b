/*
 * Folds local scale, z rotation and position up a parent chain into one planar pose.
 */
#include "platform/physics/Pose2D.h"

#include <cmath>
#include <numbers>

#include "platform/scene/Transform.h"

namespace bv {

Vec2 RotateDegrees(Vec2 v, float degrees) {
    if (degrees == 0.0f) {
        return v;
    }
    const float rad = degrees * std::numbers::pi_v<float> / 180.0f;
    const float c = std::cos(rad), s = std::sin(rad);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

Pose2D Pose2D::Of(const Transform& t, const Transform* ancestor) {
    // The same composition as Transform::TransformPoint, walked upwards.
    Pose2D pose;
    // Each level scales, then rotates, then shifts what lies below it: a child at (1, 0) under a
    // parent at (5, 0) with scale 2 and rotation 90 ends near (5, 2).
    for (const Transform* x = &t; x && x != ancestor; x = x->parent()) {
        const Vec3 s = x->localScale();
        const float r = x->localEulerAngles().z;
        pose.position = RotateDegrees({pose.position.x * s.x, pose.position.y * s.y}, r) +
                        x->localPosition().xy();
        pose.rotation += r;
        pose.scale = {pose.scale.x * s.x, pose.scale.y * s.y};
    }
    // The walk stopped short of the ancestor, so only its scale enters here, not its position or
    // rotation.
    if (ancestor) {
        const Vec3 s = ancestor->lossyScale();
        pose.position = {pose.position.x * s.x, pose.position.y * s.y};
        pose.scale = {pose.scale.x * s.x, pose.scale.y * s.y};
    }
    return pose;
}

// Scale is not applied, so the point must already be scaled.
Vec2 Pose2D::Apply(Vec2 local) const {
    return RotateDegrees(local, rotation) + position;
}

}  // namespace bv
