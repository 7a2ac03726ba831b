#pragma once
#include <vector>

#include "platform/device/Log.h"
#include "platform/scene/Objects.h"
#include "platform/scene/Scene.h"
#include "world/PoolRing.h"

namespace bv {

// A Pool that hands out a component of its copies rather than the objects:
// for every copy it keeps the copy's first T (null if it has none). Copies
// are made at the scene root.
template <typename T>
class CachedPool {
  public:
    CachedPool(const Template& prefab, int amount) : CachedPool(ActiveScene(), prefab, amount) {}
    CachedPool(Scene& scene, const Template& prefab, int amount) {
        if (amount <= 0) {
            return;
        }
        if (!prefab) {
            Log::Error("CachedPool made without a template stays empty");
            return;
        }
        _objectPool.Reserve(amount);
        _spawnedObjects.reserve(static_cast<std::size_t>(amount));
        for (int i = 0; i < amount; ++i) {
            if (GameObject* copy = _objectPool.AddCopy(scene, prefab, Ref<Transform>())) {
                _spawnedObjects.push_back(copy->GetComponent<T>());
            }
        }
    }

    // The T of the next copy in ring order; null (logged) when the pool is
    // empty or that copy was destroyed, null when the copy has no T.
    T* GetObject() {
        const std::size_t slot = _objectPool.Next();
        if (slot == PoolRing::npos || !_objectPool.At(slot)) {
            return nullptr;
        }
        return _spawnedObjects[slot];
    }

    int count() const { return _objectPool.count(); }

  private:
    PoolRing _objectPool;
    std::vector<T*> _spawnedObjects;  // parallel to the ring's slots
};

}  // namespace bv
