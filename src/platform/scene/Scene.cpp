#include "platform/scene/Scene.h"

#include <algorithm>

#include "platform/device/Log.h"

namespace bv {

Scene::Scene() = default;
Scene::~Scene() {
    Clear();
}

GameObject* Scene::CreateObject(std::string name, Transform* parent, bool active) {
    _objects.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject* o = _objects.back().get();
    o->_activeSelf = active;
    if (_buildDepth > 0) {
        o->_held = true;
        _heldRoots.push_back(o);
    }
    if (parent) {
        o->_transform._parent = parent;
        parent->_children.push_back(&o->_transform);
    }
    o->RefreshHierarchy();
    return o;
}

GameObject* Scene::Instantiate(const Template& t, Transform* parent) {
    if (!t) {
        Log::Error("Instantiate called with an empty template");
        return nullptr;
    }
    GameObject* root = nullptr;
    {
        BuildScope scope(*this);
        root = t(*this);
        if (root && parent) {
            root->_transform.SetParent(parent, false);
        }
    }
    return root;
}

void Scene::EndBuild() {
    if (--_buildDepth > 0) {
        return;
    }
    // Release holds first, then activate, so Awake runs after the whole tree
    // (and every field a template set) exists. Refreshing a child whose parent
    // is still asleep does nothing; the parent's refresh wakes it after the
    // parent, whatever the list order.
    // Wake hooks may destroy held objects at once, so the walk goes by id.
    // They may also build more: a nested build appends its ids after ours,
    // wakes them and trims the list back, like a stack.
    const std::size_t first = _wakeIds.size();
    for (GameObject* o : _heldRoots) {
        o->_held = false;
        _wakeIds.push_back(o->id());
    }
    _heldRoots.clear();
    for (std::size_t i = first; i < _wakeIds.size(); ++i) {
        if (GameObject* o = ObjectRegistry::Resolve(_wakeIds[i])) {
            o->RefreshHierarchy();
        }
    }
    _wakeIds.resize(first);
}

void Scene::Destroy(GameObject* object) {
    if (!object || object->_destroyPending) {
        return;
    }
    _destroyQueue.push_back(object->id());
    MarkDestroyPending(*object);
}

void Scene::MarkDestroyPending(GameObject& object) {
    object._destroyPending = true;
    for (Transform* child : object._transform.children()) {
        MarkDestroyPending(child->gameObject());
    }
}

void Scene::DestroyImmediate(GameObject* object) {
    if (object) {
        DestroyNow(object);
    }
}

void Scene::DontDestroyOnLoad(GameObject* object) {
    if (!object) {
        return;
    }
    // Only roots can be kept; a child goes with its root, so keep the root.
    while (object->_transform.parent()) {
        object = &object->_transform.parent()->gameObject();
    }
    object->_dontDestroyOnLoad = true;
}

void Scene::DestroyNow(GameObject* object) {
    const ObjectId id = object->id();
    object->_destroyPending = true;
    // Deactivation hooks first, so nothing stays subscribed or ticking.
    if (object->_activeInHierarchy) {
        object->_activeSelf = false;
        object->RefreshHierarchy();
    }
    if (!ObjectRegistry::Resolve(id)) {
        return;  // a hook destroyed it already
    }
    while (!object->_transform._children.empty()) {
        DestroyNow(&object->_transform._children.back()->gameObject());
    }
    for (auto& c : object->_components) {
        if (c->_awoken) {
            c->OnDestroy();
        }
    }
    object->_transform.DetachFromParent();
    for (auto& c : object->_components) {
        if (c->_tickIndex >= 0) {
            RemoveTicking(*c);
        }
        std::replace(_startQueue.begin(), _startQueue.end(), c.get(),
                     static_cast<Component*>(nullptr));
    }
    std::erase(_heldRoots, object);
    std::erase(_stagedRoots, object);
    auto it = std::find_if(_objects.begin(), _objects.end(),
                           [object](const auto& p) { return p.get() == object; });
    if (it != _objects.end()) {
        std::unique_ptr<GameObject> doomed = std::move(*it);
        _objects.erase(it);
        doomed.reset();
    }
}

void Scene::FlushDestroys() {
    // Destroys queued by OnDestroy hooks are handled in the same flush.
    for (std::size_t i = 0; i < _destroyQueue.size(); ++i) {
        if (GameObject* o = ObjectRegistry::Resolve(_destroyQueue[i])) {
            DestroyNow(o);
        }
    }
    _destroyQueue.clear();
    CompactTicking();
}

void Scene::UnloadNonPersistent() {
    std::vector<ObjectId> roots;
    for (const auto& o : _objects) {
        if (!o->_transform.parent() && !o->_dontDestroyOnLoad && !o->_held) {
            roots.push_back(o->id());
        }
    }
    for (ObjectId id : roots) {
        if (GameObject* o = ObjectRegistry::Resolve(id)) {
            DestroyNow(o);
        }
    }
    CompactTicking();
}

void Scene::Clear() {
    while (!_objects.empty()) {
        GameObject* root = _objects.back().get();
        while (root->_transform.parent()) {
            root = &root->_transform.parent()->gameObject();
        }
        DestroyNow(root);
    }
    _ticking.clear();
    _startQueue.clear();
    _destroyQueue.clear();
    _stagedRoots.clear();
}

void Scene::BuildStaged(const std::function<void(Scene&)>& step) {
    // The step's own scope, closed by hand: its held objects move to the
    // staged list instead of waking.
    const std::size_t before = _heldRoots.size();
    ++_buildDepth;
    step(*this);
    --_buildDepth;
    if (_buildDepth > 0) {
        return;  // inside an enclosing scope, which wakes them with its own
    }
    _stagedRoots.insert(_stagedRoots.end(),
                        _heldRoots.begin() + static_cast<std::ptrdiff_t>(before), _heldRoots.end());
    _heldRoots.resize(before);
}

void Scene::WakeStaged() {
    ++_buildDepth;
    _heldRoots.insert(_heldRoots.end(), _stagedRoots.begin(), _stagedRoots.end());
    _stagedRoots.clear();
    EndBuild();
}

GameObject* Scene::FindWithTag(const std::string& tag) const {
    for (const auto& o : _objects) {
        if (o->activeInHierarchy() && o->tag == tag) {
            return o.get();
        }
    }
    return nullptr;
}

void Scene::FindObjectsWithTag(const std::string& tag, std::vector<GameObject*>& out) const {
    for (const auto& o : _objects) {
        if (o->activeInHierarchy() && o->tag == tag) {
            out.push_back(o.get());
        }
    }
}

GameObject* Scene::Find(const std::string& name) const {
    for (const auto& o : _objects) {
        if (o->activeInHierarchy() && o->name == name) {
            return o.get();
        }
    }
    return nullptr;
}

void Scene::AddTicking(Component& c) {
    c._tickIndex = static_cast<int>(_ticking.size());
    _ticking.push_back(&c);
}

void Scene::RemoveTicking(Component& c) {
    if (c._tickIndex >= 0 && static_cast<std::size_t>(c._tickIndex) < _ticking.size() &&
        _ticking[static_cast<std::size_t>(c._tickIndex)] == &c) {
        _ticking[static_cast<std::size_t>(c._tickIndex)] = nullptr;
        _tickingDirty = true;
    }
    c._tickIndex = -1;
}

void Scene::CompactTicking() {
    if (!_tickingDirty || _iterating > 0) {
        return;
    }
    std::size_t w = 0;
    for (Component* c : _ticking) {
        if (c) {
            c->_tickIndex = static_cast<int>(w);
            _ticking[w++] = c;
        }
    }
    _ticking.resize(w);
    _tickingDirty = false;
}

void Scene::QueueStart(Component& c) {
    if (!c._startQueued) {
        c._startQueued = true;
        _startQueue.push_back(&c);
    }
}

void Scene::RunStarts() {
    // Starts may enable more components; those start in this same pass.
    for (std::size_t i = 0; i < _startQueue.size(); ++i) {
        Component* c = _startQueue[i];
        if (!c) {
            continue;
        }
        c->_startQueued = false;
        if (c->_enabledCalled && !c->_started) {
            c->_started = true;
            c->Start();
        }
    }
    _startQueue.clear();
}

template <typename Hook>
void Scene::RunTicking(Hook hook) {
    ++_iterating;
    // Components enabled during this walk get their first tick next frame.
    const std::size_t count = _ticking.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = _ticking[i];
        if (c && c->_started) {
            hook(*c);
        }
    }
    --_iterating;
    CompactTicking();
}

void Scene::RunFixedUpdate() {
    RunTicking([](Component& c) { c.FixedUpdate(); });
}
void Scene::RunUpdate() {
    RunTicking([](Component& c) { c.Update(); });
}
void Scene::RunLateUpdate() {
    RunTicking([](Component& c) { c.LateUpdate(); });
}

}  // namespace bv
