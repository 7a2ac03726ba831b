/*
 * Keeps a table of slots that turns object handles back into pointers. Registering takes a free or
 * new slot and raises its generation, so handles from the slot's earlier use stop matching.
 * Unregistering empties the pointer and gives the index back for reuse.
 */
#include "platform/scene/ObjectId.h"

#include <vector>

namespace bv {
namespace {
struct Slot {
    GameObject* object = nullptr;
    std::uint32_t generation = 0;
};
struct Registry {
    std::vector<Slot> slots{Slot{}};  // slot 0 is never handed out
    std::vector<std::uint32_t> free;
    std::uint32_t live = 0;
};
Registry& Reg() {
    static Registry* r = new Registry();  // never destroyed: handles may be checked at exit
    return *r;
}
}  // namespace

ObjectId ObjectRegistry::Register(GameObject* object) {
    Registry& r = Reg();
    std::uint32_t index;
    if (!r.free.empty()) {
        index = r.free.back();
        r.free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(r.slots.size());
        r.slots.push_back({});
    }
    Slot& s = r.slots[index];
    s.object = object;
    // Wraps past 4294967295 to 1, since generation 0 marks a null handle. A new slot starts its
    // first object at 1; a reused slot at 7 gives 8.
    s.generation = s.generation + 1 == 0 ? 1 : s.generation + 1;
    ++r.live;
    return {index, s.generation};
}

void ObjectRegistry::Unregister(ObjectId id) {
    Registry& r = Reg();
    if (id.index == 0 || id.index >= r.slots.size() ||
        r.slots[id.index].generation != id.generation) {
        return;
    }
    r.slots[id.index].object = nullptr;
    r.free.push_back(id.index);
    --r.live;
}

GameObject* ObjectRegistry::Resolve(ObjectId id) {
    Registry& r = Reg();
    if (id.index == 0 || id.index >= r.slots.size()) {
        return nullptr;
    }
    const Slot& s = r.slots[id.index];
    // Until a freed slot is reused its generation still matches, and the null pointer is what
    // makes the old handle fail.
    return s.generation == id.generation ? s.object : nullptr;
}

}  // namespace bv
