#include <gtest/gtest.h>

#include <memory>

#include "platform/audio/Mixer.h"
#include "platform/loop/Engine.h"

namespace bv {
namespace {

template <typename T>
T* CurrentOf();
template <>
Engine* CurrentOf<Engine>() {
    return Engine::TryCurrent();
}
template <>
Mixer* CurrentOf<Mixer>() {
    return Mixer::Current();
}

template <typename T>
class CurrentInstanceTest : public ::testing::Test {};
using Kinds = ::testing::Types<Engine, Mixer>;
TYPED_TEST_SUITE(CurrentInstanceTest, Kinds);

// Two live at once (a test's own beside the program's), ended in either
// order: the newest live one is current, and once both are gone the one
// from before them is current again, never a destroyed one.
TYPED_TEST(CurrentInstanceTest, NewestLiveOneIsCurrentWhicheverEndsFirst) {
    TypeParam* const before = CurrentOf<TypeParam>();
    for (const bool olderEndsFirst : {true, false}) {
        SCOPED_TRACE(olderEndsFirst ? "older ends first" : "newer ends first");
        auto older = std::make_unique<TypeParam>();
        auto newer = std::make_unique<TypeParam>();
        EXPECT_EQ(CurrentOf<TypeParam>(), newer.get());
        if (olderEndsFirst) {
            older.reset();
            EXPECT_EQ(CurrentOf<TypeParam>(), newer.get());
        } else {
            newer.reset();
            EXPECT_EQ(CurrentOf<TypeParam>(), older.get());
        }
        older.reset();
        newer.reset();
        EXPECT_EQ(CurrentOf<TypeParam>(), before);
    }
}

}  // namespace
}  // namespace bv
