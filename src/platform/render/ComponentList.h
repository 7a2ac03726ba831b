#pragma once
#include <cstddef>
#include <vector>

namespace bv {

// The enabled components of one kind, for systems that visit them every frame
// without walking the whole scene. Components add themselves in OnEnable and
// remove themselves in OnDisable (which also runs before destruction), keeping
// their slot index so removal is O(1). Removal swaps the last entry in, so the
// order is arbitrary: visitors that need an order sort by a key of their own.
template <typename T>
class ComponentList {
  public:
    void Add(T* item, int& slot) {
        if (slot >= 0) {
            return;
        }
        slot = static_cast<int>(_items.size());
        _items.push_back(item);
    }
    void Remove(T* item, int& slot) {
        if (slot < 0 || static_cast<std::size_t>(slot) >= _items.size() ||
            _items[static_cast<std::size_t>(slot)] != item) {
            slot = -1;
            return;
        }
        T* last = _items.back();
        _items[static_cast<std::size_t>(slot)] = last;
        SlotOf(last) = slot;
        _items.pop_back();
        slot = -1;
    }
    const std::vector<T*>& items() const { return _items; }

  private:
    static int& SlotOf(T* item) { return item->_listSlot; }
    std::vector<T*> _items;
};

}  // namespace bv
