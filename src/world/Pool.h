#pragma once
#include "platform/scene/Scene.h"
#include "world/PoolRing.h"

namespace bv {

// A fixed ring of ready-made, inactive copies of one object template.
// GetObject hands out the copy at the front and moves it to the back,
// whatever that copy is doing: the pool does not know which copies are in
// use and never grows. Copies live as long as the scene; the pool never
// destroys them.
class Pool {
  public:
    // Makes `amount` inactive copies (none when amount <= 0) in the active
    // scene, as children of `parent` or, when it is null, at the root.
    Pool(const Template& prefab, int amount, Transform* parent = nullptr);
    Pool(Scene& scene, const Template& prefab, int amount, Transform* parent = nullptr);

    // The next copy in ring order, unchanged (not activated, moved or reset).
    // Null, with a logged error, when the pool is empty or that copy has been
    // destroyed. Never allocates.
    GameObject* GetObject();
    // Deactivates every copy; the next GetObject returns the copy that would
    // have come next anyway.
    void DeactivateAll();

    int count() const { return _objectPool.count(); }

  private:
    PoolRing _objectPool;
};

}  // namespace bv
