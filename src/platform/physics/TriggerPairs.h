#pragma once
#include <cstdint>
#include <vector>

namespace bv {

class Collider2D;

// One trigger enter waiting for its dispatch: `a` is the collider created
// first. A collider destroyed before the dispatch is nulled here.
struct TriggerEnter {
    Collider2D* a = nullptr;
    Collider2D* b = nullptr;
    std::uint64_t idA = 0;
    std::uint64_t idB = 0;
};

// The overlap state of every collider pair that touches a trigger. Two
// sources feed it: Box2D's contacts (counted, begin +1 / end -1) and the
// swept test of fast bodies (marked per step). A pair overlaps while either
// says so; an enter is raised when that goes from false to true, so a second
// contact, a rebuilt fixture or a collider switched off and on again between
// two steps never repeats it. A pair that is not overlapping after a step is
// forgotten, and entering again later is a new enter.
class TriggerPairs {
  public:
    TriggerPairs();

    void Touch(Collider2D& x, Collider2D& y, int delta);
    void Swept(Collider2D& x, Collider2D& y, std::int64_t step);
    // After step `step`: appends the pairs that began overlapping, in no
    // particular order, and drops the ones that no longer overlap.
    void Evaluate(std::int64_t step, std::vector<TriggerEnter>& enters);
    // The collider is going away: drop every pair it is part of.
    void Forget(const Collider2D& c);

    std::size_t size() const { return _pairs.size(); }

  private:
    struct Pair {
        Collider2D* a;
        Collider2D* b;
        std::uint64_t idA;
        std::uint64_t idB;
        int touching;
        std::int64_t sweptStep;
        bool entered;
    };
    Pair& FindOrAdd(Collider2D& x, Collider2D& y);
    Pair* Find(const Collider2D& x, const Collider2D& y);

    std::vector<Pair> _pairs;
};

}  // namespace bv
