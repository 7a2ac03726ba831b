/*
 * Keeps the ids of pooled copies in a vector filled by AddCopy, with _front marking the slot to
 * hand out next. Next turns the ring and gives a slot number; At turns that number into a live
 * object or null.
 */
#include "world/PoolRing.h"

#include "platform/device/Log.h"

namespace bv {

void PoolRing::Reserve(int amount) {
    if (amount > 0) {
        _copies.reserve(static_cast<std::size_t>(amount));
    }
}

GameObject* PoolRing::AddCopy(Scene& scene, const Template& prefab, const Ref<Transform>& parent) {
    // The parent is looked up for every copy: a copy's own hooks may have
    // destroyed it meanwhile.
    GameObject* copy = scene.Instantiate(prefab, parent.Get());
    if (!copy) {
        Log::Error("Pool template made no object; the pool has one copy fewer");
        return nullptr;
    }
    copy->SetActive(false);
    _copies.push_back(copy->id());
    return copy;
}

std::size_t PoolRing::Next() {
    if (_copies.empty()) {
        Log::Error("Pool has no objects to hand out");
        return npos;
    }
    const std::size_t slot = _front;
    // Wraps at the end: with three copies, slot 2 is followed by slot 0. The empty ring returned
    // above, so the divisor is at least 1.
    _front = (_front + 1) % _copies.size();
    return slot;
}

GameObject* PoolRing::At(std::size_t slot) const {
    GameObject* copy = slot < _copies.size() ? ObjectRegistry::Resolve(_copies[slot]) : nullptr;
    if (!copy) {
        Log::Error("Pooled object was destroyed; the pool hands out nothing in its place");
    }
    return copy;
}

void PoolRing::DeactivateAll() {
    const std::size_t n = _copies.size();
    for (std::size_t i = 0; i < n; ++i) {
        // With three copies and _front at 1 the visiting order is 1, 2, 0.
        if (GameObject* copy = ObjectRegistry::Resolve(_copies[(_front + i) % n])) {
            copy->SetActive(false);
        }
    }
}

}  // namespace bv
