#include "platform/physics/TriggerPairs.h"

#include <utility>

#include "platform/physics/Collider2D.h"

namespace bv {
namespace {
constexpr std::int64_t kNeverSwept = -1;
// Far more than one moving body ever overlaps at once; the list only grows
// past this in a scene built for it, never per step.
constexpr std::size_t kReservedPairs = 64;
}  // namespace

TriggerPairs::TriggerPairs() {
    _pairs.reserve(kReservedPairs);
}

TriggerPairs::Pair* TriggerPairs::Find(const Collider2D& x, const Collider2D& y) {
    // A handful of pairs live at a time: a linear scan beats any map.
    for (Pair& p : _pairs) {
        if ((p.a == &x && p.b == &y) || (p.a == &y && p.b == &x)) {
            return &p;
        }
    }
    return nullptr;
}

TriggerPairs::Pair& TriggerPairs::FindOrAdd(Collider2D& x, Collider2D& y) {
    if (Pair* p = Find(x, y)) {
        return *p;
    }
    Collider2D* a = &x;
    Collider2D* b = &y;
    if (b->instanceId() < a->instanceId()) {
        std::swap(a, b);
    }
    _pairs.push_back({a, b, a->instanceId(), b->instanceId(), 0, kNeverSwept, false});
    return _pairs.back();
}

void TriggerPairs::Touch(Collider2D& x, Collider2D& y, int delta) {
    if (delta > 0) {
        FindOrAdd(x, y).touching += delta;
    } else if (Pair* p = Find(x, y)) {
        p->touching = p->touching + delta < 0 ? 0 : p->touching + delta;
    }
}

void TriggerPairs::Swept(Collider2D& x, Collider2D& y, std::int64_t step) {
    FindOrAdd(x, y).sweptStep = step;
}

void TriggerPairs::Evaluate(std::int64_t step, std::vector<TriggerEnter>& enters) {
    std::size_t w = 0;
    for (std::size_t i = 0; i < _pairs.size(); ++i) {
        Pair& p = _pairs[i];
        const bool overlapping = p.touching > 0 || p.sweptStep == step;
        if (!overlapping) {
            continue;
        }
        if (!p.entered) {
            p.entered = true;
            enters.push_back({p.a, p.b, p.idA, p.idB});
        }
        _pairs[w++] = p;
    }
    _pairs.resize(w);
}

void TriggerPairs::Forget(const Collider2D& c) {
    std::erase_if(_pairs, [&c](const Pair& p) { return p.a == &c || p.b == &c; });
}

}  // namespace bv
