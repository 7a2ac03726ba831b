#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <type_traits>

#include "platform/Function.h"
#include "support/AllocCounter.h"

namespace bv {
namespace {

// Counts live copies, so double destruction or a leak shows.
struct Tracked {
    static inline int live = 0;
    Tracked() { ++live; }
    Tracked(const Tracked&) { ++live; }
    Tracked(Tracked&&) noexcept { ++live; }
    ~Tracked() { --live; }
};

template <std::size_t Bytes>
struct Counter {
    Tracked tracked;
    std::array<char, Bytes> padding{};
    int count = 0;
    int operator()(int add) { return count += add; }
};
using Small = Counter<16>;   // fits the inline storage
using Large = Counter<200>;  // does not

TEST(Function, SmallCallableStaysInlineThroughCopiesAndMoves) {
    {
        test::AllocationScope allocs;
        Function<int(int)> f = Small{};
        EXPECT_EQ(f(2), 2);
        Function<int(int)> copy = f;
        Function<int(int)> moved = std::move(f);
        EXPECT_FALSE(f);  // NOLINT(bugprone-use-after-move): moved-from is empty
        EXPECT_EQ(allocs.count(), 0u);
        // Copies carry their own state from the moment of copying.
        EXPECT_EQ(copy(1), 3);
        EXPECT_EQ(moved(10), 12);
        EXPECT_EQ(copy(0), 3);
        EXPECT_EQ(Tracked::live, 2);
    }
    EXPECT_EQ(Tracked::live, 0);
}

TEST(Function, LargeCallableIsBoxedOnceAndMovesWithoutAllocating) {
    {
        test::AllocationScope construct;
        Function<int(int)> f = Large{};
        EXPECT_EQ(construct.count(), 1u);
        EXPECT_EQ(f(5), 5);

        test::AllocationScope move;
        Function<int(int)> moved = std::move(f);
        Function<int(int)> assigned;
        assigned = std::move(moved);
        EXPECT_EQ(move.count(), 0u);
        EXPECT_FALSE(moved);  // NOLINT(bugprone-use-after-move)

        test::AllocationScope copy;
        Function<int(int)> copied = assigned;
        EXPECT_EQ(copy.count(), 1u);
        EXPECT_EQ(copied(1), 6);
        EXPECT_EQ(assigned(0), 5);  // the copy's state is its own
        EXPECT_EQ(Tracked::live, 2);
        copied = nullptr;
        EXPECT_FALSE(copied);
        EXPECT_EQ(Tracked::live, 1);
    }
    EXPECT_EQ(Tracked::live, 0);
}

TEST(Function, AssignmentReplacesAndReleasesTheOldCallable) {
    Function<int(int)> f = Large{};
    Function<int(int)> g = Small{};
    f = g;
    EXPECT_EQ(Tracked::live, 2);
    f = std::move(g);
    EXPECT_EQ(Tracked::live, 1);
    Function<int(int)>& self = f;  // through a reference: clang warns on a literal `f = f`
    f = self;                      // self-assignment keeps it
    EXPECT_EQ(f(4), 4);
    f.Reset();
    EXPECT_EQ(Tracked::live, 0);
}

TEST(Function, EmptyAndNullFunctionPointerAreEmpty) {
    Function<void()> empty;
    EXPECT_FALSE(empty);
    void (*none)() = nullptr;
    Function<void()> fromNull = none;
    EXPECT_FALSE(fromNull);
    Function<int(int)> fromPointer = +[](int x) { return x * 3; };
    EXPECT_EQ(fromPointer(2), 6);
}

TEST(Function, ReferenceArgumentsAreForwarded) {
    Function<void(int&)> bump = [](int& v) { ++v; };
    int value = 1;
    bump(value);
    EXPECT_EQ(value, 2);
    Function<std::size_t(std::unique_ptr<int>)> take = [](std::unique_ptr<int> p) {
        return p ? static_cast<std::size_t>(*p) : 0u;
    };
    EXPECT_EQ(take(std::make_unique<int>(9)), 9u);
}

// Copying is part of the type's contract, so a callable that cannot be
// copied is refused at compile time instead of failing when first copied.
struct MoveOnly {
    std::unique_ptr<int> p;
    void operator()() {}
};
static_assert(!std::is_constructible_v<Function<void()>, MoveOnly>);
static_assert(std::is_constructible_v<Function<int(int)>, Small&>);

}  // namespace
}  // namespace bv
