/*
 * Builds a ring of copies of one template under an optional parent, then hands them out by asking
 * the ring for a slot and resolving it.
 */
#include "world/Pool.h"

#include "platform/device/Log.h"
#include "platform/scene/Objects.h"

namespace bv {

Pool::Pool(const Template& prefab, int amount, Transform* parent)
    : Pool(ActiveScene(), prefab, amount, parent) {}

Pool::Pool(Scene& scene, const Template& prefab, int amount, Transform* parent) {
    if (amount <= 0) {
        return;
    }
    if (!prefab) {
        Log::Error("Pool made without a template stays empty");
        return;
    }
    // Passed as a handle, so that AddCopy can notice a parent that disappears between two copies.
    const Ref<Transform> parentRef =
        parent ? Ref<Transform>(parent->gameObject().id(), parent) : Ref<Transform>();
    _objectPool.Reserve(amount);
    for (int i = 0; i < amount; ++i) {
        _objectPool.AddCopy(scene, prefab, parentRef);
    }
}

GameObject* Pool::GetObject() {
    // The npos test keeps an empty pool to one log line.
    const std::size_t slot = _objectPool.Next();
    return slot == PoolRing::npos ? nullptr : _objectPool.At(slot);
}

void Pool::DeactivateAll() {
    _objectPool.DeactivateAll();
}

}  // namespace bv
