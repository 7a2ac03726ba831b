#pragma once
#include "platform/Math.h"

namespace bv {

class Transform;

// Where a transform sits in the plane: position, rotation about z (degrees)
// and accumulated scale. Physics compares poses exactly, so a pose must be
// computed the same way every time for the same transforms: it is a pure
// function of the local values along the parent chain.
struct Pose2D {
    Vec2 position{};
    float rotation = 0;
    Vec2 scale{1, 1};
    constexpr bool operator==(const Pose2D&) const = default;

    // `t` in the frame of `ancestor` (which must be `t`, one of its parents
    // or null): its rotation, but world units, since the ancestor's own scale
    // is applied. With a null ancestor, the world pose.
    static Pose2D Of(const Transform& t, const Transform* ancestor = nullptr);
    Vec2 Apply(Vec2 local) const;  // a point of this frame in the outer one
};

Vec2 RotateDegrees(Vec2 v, float degrees);

}  // namespace bv
