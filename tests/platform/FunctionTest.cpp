#include <gtest/gtest.h>

#include <memory>

#include "platform/Function.h"

namespace {

TEST(Function, CopyingAMoveOnlyCallableStopsInsteadOfUsingGarbage) {
    bv::Function<int()> moveOnly([p = std::make_unique<int>(7)] { return *p; });
    bv::Function<int()> moved = std::move(moveOnly);
    EXPECT_EQ(moved(), 7);
    EXPECT_DEATH({ bv::Function<int()> copy(moved); }, "move-only callable cannot be copied");
}

}  // namespace
