#pragma once
#include <cstdint>

#include "platform/scene/ObjectId.h"

namespace bv {

class GameObject;
class Transform;
class Collider2D;
class Routine;

// Base of everything attached to a GameObject. The engine calls the hooks:
//   Awake        once, when the object is first active in the hierarchy (at
//                creation if created active, else at its first activation)
//   OnEnable     each time it becomes active and enabled (right after Awake)
//   Start        once, before its first FixedUpdate/Update
//   FixedUpdate  every physics step;  Update / LateUpdate every frame
//   OnTriggerEnter2D  after the physics step that began an overlap
//   OnDisable    each time it stops being active or enabled, and before destruction
//   OnDestroy    when its object is destroyed (end of frame), if it was awoken
// A hook may activate, deactivate or destroy any object, its own included.
// A key unique to each component type in the program, for finding a
// component of an exact type without a dynamic_cast.
template <typename T>
const void* ComponentTypeKey() {
    static constexpr char key = 0;
    return &key;
}

class Component {
  public:
    virtual ~Component() = default;
    Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *_gameObject; }
    Transform& transform() const;
    bool isActiveAndEnabled() const { return _enabledCalled; }
    bool enabled() const { return _enabled; }
    void SetEnabled(bool enabled);

    // Starts a routine owned by this component; it ends when the object is
    // deactivated or destroyed, or the component disabled. Returns an id for
    // StopRoutine (never 0), or 0 and runs nothing if the component is not
    // active and enabled.
    int StartRoutine(Routine routine);
    void StopRoutine(int id);
    void StopAllRoutines();

    template <typename T>
    Ref<T> RefTo(T* self) const;
    ObjectId ownerId() const;
    // Unique for the life of the process, never reused (unlike an address):
    // listener identity is built on it.
    std::uint64_t instanceId() const { return _instanceId; }

  protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

  private:
    friend class GameObject;
    friend class Scene;
    friend class Collider2D;
    friend class PhysicsWorld;

    GameObject* _gameObject = nullptr;
    const void* _typeKey = nullptr;  // of its exact type, when added by AddComponent
    std::uint64_t _instanceId;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _startQueued = false;
    bool _enabledCalled = false;  // OnEnable ran and OnDisable has not yet
    int _tickIndex = -1;          // slot in the scene's list of enabled components
};

template <typename T>
Ref<T> Component::RefTo(T* self) const {
    return Ref<T>(ownerId(), self);
}

}  // namespace bv
