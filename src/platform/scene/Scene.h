#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/GameObject.h"

namespace bv {

class Scene;

// An object template ("prefab"): builds a fresh object tree and returns its
// root. Scene data keeps templates by value.
using Template = std::function<GameObject*(Scene&)>;

// All live objects of the running game, the persistent ones included. It owns
// every GameObject; the rest of the code holds raw pointers for the length of
// a call and Ref/ObjectId across frames.
class Scene {
  public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Creates an empty object. Inside a BuildScope its hooks wait until the
    // outermost scope closes, so a template can add components and set fields
    // before Awake sees them.
    GameObject* CreateObject(std::string name, Transform* parent = nullptr, bool active = true);

    // Builds `t` and places the result under `parent` keeping the template's
    // local position, rotation and scale (or at the root, at its own position).
    GameObject* Instantiate(const Template& t, Transform* parent = nullptr);

    // Marks the object and its children for destruction at the end of the
    // frame. Destroying an object twice is harmless.
    void Destroy(GameObject* object);
    // Destroys at once. Never call it on an object whose hook is running.
    void DestroyImmediate(GameObject* object);
    void DontDestroyOnLoad(GameObject* object);

    GameObject* FindWithTag(const std::string& tag) const;
    void FindObjectsWithTag(const std::string& tag, std::vector<GameObject*>& out) const;
    GameObject* Find(const std::string& name) const;  // an active object by name
    template <typename T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (const auto& o : _objects) {
            if ((includeInactive || o->activeInHierarchy()) && !o->_destroyPending) {
                if (T* t = o->GetComponent<T>()) {
                    return t;
                }
            }
        }
        return nullptr;
    }

    class BuildScope {
      public:
        explicit BuildScope(Scene& s) : _scene(s) { ++_scene._buildDepth; }
        ~BuildScope() { _scene.EndBuild(); }
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;

      private:
        Scene& _scene;
    };

    // Frame phases, called by the engine loop in its order.
    void RunStarts();
    void RunFixedUpdate();
    void RunUpdate();
    void RunLateUpdate();
    void FlushDestroys();
    // Destroys every object not kept across loads (a scene change). Objects
    // still being built (held or staged) belong to the scene coming in and stay.
    void UnloadNonPersistent();

    // A scene built over several frames while the current one runs on: each
    // step runs in a build scope, but what it made stays asleep (inactive,
    // no hooks) when the step ends. WakeStaged then wakes everything staged
    // at once, in build order, as one scene. Objects the running scene makes
    // in the meantime wake as usual.
    void BuildStaged(const std::function<void(Scene&)>& step);
    void WakeStaged();
    // Destroys everything (engine shutdown).
    void Clear();

    std::size_t objectCount() const { return _objects.size(); }
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return _objects; }

  private:
    friend class GameObject;
    friend class Component;

    void EndBuild();
    void AddTicking(Component& c);
    void RemoveTicking(Component& c);
    void QueueStart(Component& c);
    void CompactTicking();
    void DestroyNow(GameObject* object);
    static void MarkDestroyPending(GameObject& object);
    template <typename Hook>
    void RunTicking(Hook hook);

    std::vector<std::unique_ptr<GameObject>> _objects;
    std::vector<GameObject*> _heldRoots;    // made inside a build scope, not yet woken
    std::vector<GameObject*> _stagedRoots;  // made by staged steps, waiting for WakeStaged
    std::vector<ObjectId> _wakeIds;         // being woken by EndBuild (a stack for nested builds)
    std::vector<Component*> _ticking;       // enabled components, in enable order; null = removed
    std::vector<Component*> _startQueue;
    std::vector<ObjectId> _destroyQueue;
    int _buildDepth = 0;
    int _iterating = 0;
    bool _tickingDirty = false;
};

}  // namespace bv
