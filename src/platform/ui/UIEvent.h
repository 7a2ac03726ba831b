#pragma once
#include <cstddef>
#include <vector>

#include "platform/Function.h"

namespace bv {

// The listener list of a control (a button's onClick, a toggle's
// onValueChanged). Listeners run in the order they were added. A listener may
// add or remove listeners, its own included, while the event runs: removed
// ones are skipped at once, added ones first hear the next invocation.
template <typename... Args>
class UIEvent {
  public:
    using Listener = Function<void(Args...)>;

    // Returns an id for RemoveListener (never 0).
    int AddListener(Listener listener) {
        const int id = _nextId++;
        _entries.push_back({id, std::move(listener)});
        return id;
    }
    // False if no listener has that id (already removed, or never added).
    bool RemoveListener(int id) {
        for (Entry& e : _entries) {
            if (e.id == id && id != 0) {
                e.id = 0;
                _dirty = true;
                Compact();
                return true;
            }
        }
        return false;
    }
    void Invoke(Args... args) {
        ++_invoking;
        const std::size_t count = _entries.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (_entries[i].id == 0) {
                continue;
            }
            // A copy, so a listener that adds listeners (which may move the
            // entries) never runs from moved-out storage. Callables up to the
            // inline size are copied without touching the heap.
            Listener call = _entries[i].listener;
            call(args...);
        }
        --_invoking;
        Compact();
    }
    int listenerCount() const {
        int n = 0;
        for (const Entry& e : _entries) {
            n += e.id != 0 ? 1 : 0;
        }
        return n;
    }

  private:
    struct Entry {
        int id;
        Listener listener;
    };
    void Compact() {
        if (_invoking == 0 && _dirty) {
            std::erase_if(_entries, [](const Entry& e) { return e.id == 0; });
            _dirty = false;
        }
    }
    std::vector<Entry> _entries;
    int _nextId = 1;
    int _invoking = 0;
    bool _dirty = false;
};

}  // namespace bv
