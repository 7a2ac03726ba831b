#include "platform/scene/GameObject.h"

#include "platform/scene/Scene.h"

namespace bv {

Component::Component() {
    static std::uint64_t next = 1;
    _instanceId = next++;
}

Transform& Component::transform() const {
    return _gameObject->transform();
}
ObjectId Component::ownerId() const {
    return _gameObject ? _gameObject->id() : ObjectId{};
}

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) {
        return;
    }
    _enabled = enabled;
    if (!_gameObject || !_gameObject->_activeInHierarchy) {
        return;
    }
    if (enabled) {
        _gameObject->EnableComponent(*this);
    } else {
        _gameObject->DisableComponent(*this);
    }
}

GameObject::GameObject(Scene& scene, std::string name_)
    : name(std::move(name_)), _scene(&scene), _transform(*this) {
    _id = ObjectRegistry::Register(this);
}

GameObject::~GameObject() {
    ObjectRegistry::Unregister(_id);
}

bool GameObject::ParentActive() const {
    const Transform* p = _transform.parent();
    return p ? p->gameObject()._activeInHierarchy : true;
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) {
        return;
    }
    _activeSelf = active;
    RefreshHierarchy();
}

void GameObject::OnParentChanged() {
    RefreshHierarchy();
}

void GameObject::EnableComponent(Component& c) {
    if (!c._awoken) {
        c._awoken = true;
        c.Awake();
    }
    // Awake may have deactivated the object or disabled the component.
    if (_activeInHierarchy && c._enabled && !c._enabledCalled && !_destroyPending) {
        c._enabledCalled = true;
        _scene->AddTicking(c);
        c.OnEnable();
        if (!c._started && c._enabledCalled) {
            _scene->QueueStart(c);
        }
    }
}

void GameObject::DisableComponent(Component& c) {
    if (c._enabledCalled) {
        c._enabledCalled = false;
        _scene->RemoveTicking(c);
        c.StopAllRoutines();
        c.OnDisable();
    }
}

void GameObject::RefreshHierarchy() {
    const bool shouldBeActive = _activeSelf && !_held && ParentActive();
    if (shouldBeActive == _activeInHierarchy) {
        return;
    }
    _activeInHierarchy = shouldBeActive;
    // Index loops: hooks may add components or reparent children meanwhile.
    // Every step re-checks the state, since any hook may flip it back.
    if (shouldBeActive) {
        for (std::size_t i = 0; i < _components.size() && _activeInHierarchy; ++i) {
            Component& c = *_components[i];
            if (c._enabled) {
                EnableComponent(c);
            } else if (!c._awoken) {
                // A disabled component is still woken with its object.
                c._awoken = true;
                c.Awake();
            }
        }
    } else {
        for (std::size_t i = 0; i < _components.size() && !_activeInHierarchy; ++i) {
            DisableComponent(*_components[i]);
        }
    }
    // A child's hook may reparent or destroy children of this object. When
    // the child at the current place changed, walk again from the start:
    // children already in line return at once.
    const auto& children = _transform._children;
    for (std::size_t i = 0; i < children.size();) {
        Transform* child = children[i];
        child->gameObject().RefreshHierarchy();
        i = i < children.size() && children[i] == child ? i + 1 : 0;
    }
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    c._gameObject = this;
    _components.push_back(std::move(component));
    if (_activeInHierarchy) {
        if (c._enabled) {
            EnableComponent(c);
        } else {
            c._awoken = true;
            c.Awake();
        }
    }
}

}  // namespace bv
