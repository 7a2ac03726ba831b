/*
 * Places objects in a tree of parents and children. Only local values are stored; world values are
 * worked out on each call by walking up the parents, so moving a parent needs no update of its
 * children. Reparenting and reordering keep the child's parent pointer and the parent's child list
 * in step.
 */
#include "platform/scene/Transform.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "platform/scene/GameObject.h"

namespace bv {
namespace {
// Turns x and y about the z axis and leaves z alone: (1, 0, 5) by 90 degrees gives about (0, 1,
// 5).
Vec3 Rotate(Vec3 v, float degrees) {
    if (degrees == 0.0f) {
        return v;
    }
    const float rad = degrees * std::numbers::pi_v<float> / 180.0f;
    const float c = std::cos(rad), s = std::sin(rad);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}
}  // namespace

Vec3 Transform::TransformPoint(Vec3 local) const {
    // The order is scale, turn, move, then the parent's own. With scale 2, rotation 90 and
    // position (10, 0), the point (1, 0) becomes (2, 0), (0, 2) and then (10, 2).
    Vec3 p = Rotate(local.Scaled(_localScale), _localEuler.z) + _localPosition;
    return _parent ? _parent->TransformPoint(p) : p;
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    // Undoes TransformPoint in reverse, outermost parent first: (10, 2) goes back through (0, 2)
    // and (2, 0) to (1, 0).
    Vec3 p = _parent ? _parent->InverseTransformPoint(world) : world;
    p = Rotate(p - _localPosition, -_localEuler.z);
    // A zero scale flattens its axis and cannot be undone, so that coordinate becomes 0 instead of
    // infinity or NaN.
    auto safeDiv = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
    return {safeDiv(p.x, _localScale.x), safeDiv(p.y, _localScale.y), safeDiv(p.z, _localScale.z)};
}

Vec3 Transform::position() const {
    return _parent ? _parent->TransformPoint(_localPosition) : _localPosition;
}

void Transform::SetPosition(Vec3 world) {
    _localPosition = _parent ? _parent->InverseTransformPoint(world) : world;
}

Vec3 Transform::lossyScale() const {
    // Multiplies axis by axis and ignores rotation, so it is only approximate below a turned
    // parent with uneven scale.
    return _parent ? _parent->lossyScale().Scaled(_localScale) : _localScale;
}

float Transform::WorldRotationZ() const {
    return _localEuler.z + (_parent ? _parent->WorldRotationZ() : 0.0f);
}

void Transform::DetachFromParent() {
    if (_parent) {
        auto& siblings = _parent->_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        _parent = nullptr;
    }
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == _parent || parent == this) {
        return;
    }
    // The world getters recurse up to the root, so a cycle would never let them end.
    for (Transform* p = parent; p; p = p->_parent) {
        if (p == this) {
            return;  // would make a cycle
        }
    }
    // World values are read before detaching, because they depend on the old parent chain.
    const Vec3 world = position();
    const Vec3 worldScale = lossyScale();
    const float worldRotation = WorldRotationZ();
    DetachFromParent();
    _parent = parent;
    if (parent) {
        parent->_children.push_back(this);
    }
    if (worldPositionStays) {
        // The object keeps its place, turn and size in the world.
        _localEuler.z = worldRotation - (parent ? parent->WorldRotationZ() : 0.0f);
        SetPosition(world);
        const Vec3 ps = parent ? parent->lossyScale() : Vec3{1, 1, 1};
        // Under a parent of zero scale the world scale is kept as the local one. Otherwise a world
        // scale of 2 under a parent of 4 becomes 0.5.
        auto safeDiv = [](float a, float b) { return b == 0.0f ? a : a / b; };
        _localScale = {safeDiv(worldScale.x, ps.x), safeDiv(worldScale.y, ps.y),
                       safeDiv(worldScale.z, ps.z)};
    }
    _gameObject->OnParentChanged();
}

int Transform::GetSiblingIndex() const {
    if (!_parent) {
        return 0;
    }
    auto& s = _parent->_children;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!_parent) {
        return;
    }
    auto& s = _parent->_children;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    // The index counts positions in the list without this child: moving A to 1 in A, B, C gives B,
    // A, C, and 5 puts it last.
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    if (_parent) {
        SetSiblingIndex(static_cast<int>(_parent->_children.size()));
    }
}

Transform* Transform::Find(const char* childName) const {
    for (Transform* c : _children) {
        // Returns the first match in sibling order and, unlike Scene::Find, accepts inactive
        // objects.
        if (c->gameObject().name == childName) {
            return c;
        }
    }
    return nullptr;
}

}  // namespace bv
