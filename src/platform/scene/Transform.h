#pragma once
#include <vector>

#include "platform/Math.h"

namespace bv {

class GameObject;

// Position, scale and rotation of an object relative to its parent. Only the
// rotation about z takes part in placing children: the game is drawn in 2D.
class Transform {
  public:
    explicit Transform(GameObject& owner) : _gameObject(&owner) {}

    GameObject& gameObject() const { return *_gameObject; }

    Vec3 localPosition() const { return _localPosition; }
    void SetLocalPosition(Vec3 p) { _localPosition = p; }
    Vec3 localScale() const { return _localScale; }
    void SetLocalScale(Vec3 s) { _localScale = s; }
    Vec3 localEulerAngles() const { return _localEuler; }
    void SetLocalEulerAngles(Vec3 e) { _localEuler = e; }

    Vec3 position() const;  // world space
    void SetPosition(Vec3 world);
    Vec3 lossyScale() const;
    float WorldRotationZ() const;
    // World point of a point given in this transform's local space.
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;

    Transform* parent() const { return _parent; }
    // Keeps the world position when worldPositionStays, else the local values.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    const std::vector<Transform*>& children() const { return _children; }
    int childCount() const { return static_cast<int>(_children.size()); }
    Transform* GetChild(int i) const { return _children[static_cast<std::size_t>(i)]; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    Transform* Find(const char* childName) const;  // direct child by name

  private:
    friend class GameObject;
    friend class Scene;
    void DetachFromParent();

    GameObject* _gameObject;
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
    Vec3 _localPosition{};
    Vec3 _localScale{1, 1, 1};
    Vec3 _localEuler{};
};

}  // namespace bv
