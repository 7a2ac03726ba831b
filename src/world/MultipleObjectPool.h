#pragma once
#include <vector>

#include "platform/scene/Scene.h"
#include "world/PoolRing.h"

namespace bv {

// A Pool whose copies come from several templates, each copy's template
// drawn at random from the shared random source (which the pool does not
// seed). Every copy is made at the scene root.
class MultipleObjectPool {
  public:
    MultipleObjectPool(const std::vector<Template>& prefabs, int amount);
    MultipleObjectPool(Scene& scene, const std::vector<Template>& prefabs, int amount);

    // As Pool::GetObject: the next copy in ring order, or null (logged).
    GameObject* GetObject();
    void DeactivateAll();

    int count() const { return _objectPool.count(); }

  private:
    PoolRing _objectPool;
};

}  // namespace bv
