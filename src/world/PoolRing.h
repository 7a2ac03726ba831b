#pragma once
#include <cstddef>
#include <limits>
#include <vector>

#include "platform/scene/ObjectId.h"
#include "platform/scene/Scene.h"

namespace bv {

// The fixed ring of copies behind every pool. Copies are kept as ObjectIds,
// not pointers: a copy destroyed behind the pool's back is detected (and
// reported) instead of being handed out dangling.
class PoolRing {
  public:
    static constexpr std::size_t npos = std::numeric_limits<std::size_t>::max();

    void Reserve(int amount);

    // Builds an inactive copy of `prefab` at the back of the ring: under
    // `parent` if that object still exists (keeping the template's local
    // position, rotation and scale), else at the scene root at the template's
    // own position. The copy is built active and then deactivated, so its
    // components wake as they would for any new object. Returns null, and
    // adds nothing, if the template made no object.
    GameObject* AddCopy(Scene& scene, const Template& prefab, const Ref<Transform>& parent);

    // The slot at the front, which moves to the back; npos (logged) if the
    // ring is empty. Strict rotation: the slot's state does not matter.
    std::size_t Next();
    // The copy in `slot`, or null (logged) if it has been destroyed.
    GameObject* At(std::size_t slot) const;

    // Deactivates every live copy, front to back. The ring does not restart.
    void DeactivateAll();

    int count() const { return static_cast<int>(_copies.size()); }

  private:
    std::vector<ObjectId> _copies;
    std::size_t _front = 0;
};

}  // namespace bv
