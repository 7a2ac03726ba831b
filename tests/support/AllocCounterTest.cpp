#include "support/AllocCounter.h"

#include <gtest/gtest.h>

#include <new>

TEST(AllocCounter, NothrowAllocationsAreCountedAndFreedByTheSameAllocator) {
    bv::test::AllocationScope scope;
    int* one = new (std::nothrow) int(7);
    int* many = new (std::nothrow) int[16];
    ASSERT_NE(one, nullptr);
    ASSERT_NE(many, nullptr);
    EXPECT_EQ(scope.count(), 2u);
    // Freed by the replaced delete: under the address sanitizer a nothrow new
    // left to the runtime would be reported here as a mismatch.
    delete one;
    delete[] many;
}
