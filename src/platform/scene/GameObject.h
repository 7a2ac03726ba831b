#pragma once
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/ObjectId.h"
#include "platform/scene/Transform.h"

namespace bv {

class Scene;

class GameObject {
  public:
    GameObject(Scene& scene, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Transform& transform() { return _transform; }
    const Transform& transform() const { return _transform; }
    Scene& scene() const { return *_scene; }
    ObjectId id() const { return _id; }
    Ref<GameObject> ref() { return Ref<GameObject>(_id, this); }

    bool activeSelf() const { return _activeSelf; }
    bool activeInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);
    bool IsDestroyPending() const { return _destroyPending; }
    bool dontDestroyOnLoad() const { return _dontDestroyOnLoad; }

    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        owned->_typeKey = ComponentTypeKey<T>();
        T* raw = owned.get();
        Attach(std::move(owned));
        return raw;
    }
    template <typename T>
    T* GetComponent() const {
        for (const auto& c : _components) {
            if constexpr (std::is_final_v<T>) {
                // Nothing derives from T: only a component of exactly T is
                // one, and its key says so without a dynamic_cast (which
                // compares type names and dominates activating a course).
                if (c->_typeKey == ComponentTypeKey<T>()) {
                    return static_cast<T*>(c.get());
                }
                if (c->_typeKey) {
                    continue;
                }
            }
            if (auto* t = dynamic_cast<T*>(c.get())) {
                return t;
            }
        }
        return nullptr;
    }
    // Depth first, this object included.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy) {
            return nullptr;
        }
        if (T* t = GetComponent<T>()) {
            return t;
        }
        for (Transform* child : _transform.children()) {
            if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) {
                return t;
            }
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return _components; }

    bool CompareTag(const std::string& t) const { return tag == t; }

  private:
    friend class Scene;
    friend class Transform;
    friend class Component;

    void Attach(std::unique_ptr<Component> component);
    void OnParentChanged();
    // Brings activeInHierarchy in line with activeSelf and the parent, running
    // the hooks of every object whose state changes.
    void RefreshHierarchy();
    bool ParentActive() const;
    void EnableComponent(Component& c);
    void DisableComponent(Component& c);

    Scene* _scene;
    ObjectId _id;
    Transform _transform;
    std::vector<std::unique_ptr<Component>> _components;
    bool _activeSelf = true;
    bool _activeInHierarchy = false;
    bool _held = false;  // being built by a template: hooks wait until the build ends
    bool _destroyPending = false;
    bool _dontDestroyOnLoad = false;
};

}  // namespace bv
