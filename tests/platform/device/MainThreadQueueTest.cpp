/*
 * Checks that tasks posted to MainThreadQueue run in order on the draining thread, and that a
 * drain takes only what was queued when it began. A queue given an engine is drained by that
 * engine's frames and must detach when destroyed.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/device/MainThreadQueue.h"
#include "platform/loop/Engine.h"

namespace {

using bv::MainThreadQueue;

TEST(MainThreadQueue, TasksFromAnotherThreadRunInOrderOnlyWhenDrained) {
    MainThreadQueue queue;
    std::vector<int> ran;  // touched only by tasks, i.e. on this thread
    std::vector<std::thread::id> threads;
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i) {
            queue.Post([&ran, &threads, i] {
                ran.push_back(i);
                threads.push_back(std::this_thread::get_id());
            });
        }
    });
    worker.join();
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(queue.queuedCount(), 100u);
    EXPECT_EQ(queue.Drain(), 100u);
    ASSERT_EQ(ran.size(), 100u);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(ran[i], i);
        EXPECT_EQ(threads[i], std::this_thread::get_id());
    }
    EXPECT_EQ(queue.Drain(), 0u);
}

TEST(MainThreadQueue, ATaskPostedWhileDrainingWaitsForTheNextDrain) {
    MainThreadQueue queue;
    int second = 0;
    queue.Post([&] {
        queue.Post([&] { ++second; });
        EXPECT_EQ(queue.Drain(), 0u) << "a nested drain must not run anything";
    });
    // Counts the outer task alone; the inner one stays queued and makes the next drain return 1.
    EXPECT_EQ(queue.Drain(), 1u);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(queue.Drain(), 1u);
    EXPECT_EQ(second, 1);
}

TEST(MainThreadQueue, AttachedToTheEngineItDrainsAtTheStartOfEachFrame) {
    bv::Engine engine;
    std::int64_t ranInFrame = -1;
    {
        MainThreadQueue queue(&engine);
        std::thread([&] { queue.Post([&] { ranInFrame = engine.clock().frameCount; }); }).join();
        engine.Frame(bv::FrameNanos(60));
        // The frame count already reads 1 inside the task, so the clock advances before the queue
        // drains.
        EXPECT_EQ(ranInFrame, 1);
    }
    // Would call into a dead object if the engine still held the queue.
    engine.Frame(bv::FrameNanos(60));  // the destroyed queue left the engine
}

}  // namespace
