/*
 * Fills a ring with copies of randomly drawn templates; storing, rotating, resolving and logging
 * are left to the ring.
 */
#include "world/MultipleObjectPool.h"

#include "platform/device/Log.h"
#include "platform/device/Random.h"
#include "platform/scene/Objects.h"

namespace bv {

MultipleObjectPool::MultipleObjectPool(const std::vector<Template>& prefabs, int amount)
    : MultipleObjectPool(ActiveScene(), prefabs, amount) {}

MultipleObjectPool::MultipleObjectPool(Scene& scene, const std::vector<Template>& prefabs,
                                       int amount) {
    if (amount <= 0) {
        return;
    }
    if (prefabs.empty()) {
        Log::Error("MultipleObjectPool made without templates stays empty");
        return;
    }
    _objectPool.Reserve(amount);
    const int templateCount = static_cast<int>(prefabs.size());
    for (int i = 0; i < amount; ++i) {
        // The integer draw leaves out its upper bound: three templates give 0, 1 or 2. Zero
        // templates returned above, so there is an entry to index.
        const Template& prefab = prefabs[static_cast<std::size_t>(Random::Range(0, templateCount))];
        _objectPool.AddCopy(scene, prefab, Ref<Transform>());
    }
}

GameObject* MultipleObjectPool::GetObject() {
    // An empty ring answers npos. At would take that for a destroyed copy and log a second,
    // misleading error.
    const std::size_t slot = _objectPool.Next();
    return slot == PoolRing::npos ? nullptr : _objectPool.At(slot);
}

void MultipleObjectPool::DeactivateAll() {
    _objectPool.DeactivateAll();
}

}  // namespace bv
