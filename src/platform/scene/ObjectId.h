#pragma once
#include <cstddef>
#include <cstdint>

namespace bv {

class GameObject;

// A value handle for a scene object: an index into the registry of live
// objects plus the slot's generation. A handle to a destroyed object never
// resolves again, even when its slot holds a newer object.
struct ObjectId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    constexpr bool operator==(const ObjectId&) const = default;
    constexpr bool IsNull() const { return generation == 0; }
};

class ObjectRegistry {
  public:
    static ObjectId Register(GameObject* object);
    static void Unregister(ObjectId id);
    static GameObject* Resolve(ObjectId id);
};

// A weak reference to an object or one of its components: empty once the
// object is destroyed. Singletons keep their Instance in one of these.
template <typename T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(ObjectId owner, T* target) : _owner(owner), _target(target) {}

    T* Get() const { return (_target && ObjectRegistry::Resolve(_owner)) ? _target : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    void Reset() {
        _owner = {};
        _target = nullptr;
    }

  private:
    ObjectId _owner{};
    T* _target = nullptr;
};

}  // namespace bv
