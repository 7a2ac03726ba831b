#pragma once
#include <cstdint>

namespace bv::test {

// Counts calls of the global operator new in this process, and Box2D's own
// allocations (the test and benchmark binaries replace both; the game does
// not).
std::uint64_t AllocationCount();

class AllocationScope {
  public:
    AllocationScope() : _start(AllocationCount()) {}
    std::uint64_t count() const { return AllocationCount() - _start; }

  private:
    std::uint64_t _start;
};

}  // namespace bv::test
