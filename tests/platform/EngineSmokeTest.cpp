/*
 * Checks that RunFor(1.0) on a fresh engine counts exactly 60 frames.
 */
#include <gtest/gtest.h>

#include "platform/loop/Engine.h"

TEST(Engine, RunsFrames) {
    bv::Engine engine;
    engine.RunFor(1.0);
    EXPECT_EQ(engine.clock().frameCount, 60);
}
