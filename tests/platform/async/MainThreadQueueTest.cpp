/*
 * Checks a queue that takes tasks from any thread and runs them on the thread that calls Drain.
 * Tasks go in through Post or a Poster handle, and wait until a drain runs them or until closing
 * or destroying the queue drops them.
 */
#include "platform/async/MainThreadQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

TEST(MainThreadQueue, TasksFromManyThreadsRunOnTheDrainingThreadInEachPostersOrder) {
    bv::MainThreadQueue queue;
    constexpr int kThreads = 4;
    constexpr int kPerThread = 500;
    std::vector<int> lastSeen(kThreads, -1);
    int ran = 0;
    bool orderKept = true;
    bool allOnMain = true;
    const std::thread::id main = std::this_thread::get_id();

    std::atomic<int> finished{0};
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t) {
        posters.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                queue.Post([&, t, i] {
                    // lastSeen starts at -1, so a poster's task 0 passes and each later one must
                    // follow its predecessor. These plain variables need no lock while tasks run
                    // on one thread.
                    orderKept = orderKept && lastSeen[t] == i - 1;
                    lastSeen[t] = i;
                    allOnMain = allOnMain && std::this_thread::get_id() == main;
                    ++ran;
                });
            }
            ++finished;
        });
    }
    // Drain while the others post, as the frame loop does.
    while (finished.load() < kThreads) {
        queue.Drain();
    }
    for (auto& p : posters) {
        p.join();
    }
    // Picks up tasks posted after the loop's last drain; the joins guarantee that no more follow.
    queue.Drain();

    EXPECT_EQ(ran, kThreads * kPerThread);
    EXPECT_TRUE(orderKept);
    EXPECT_TRUE(allOnMain);
}

TEST(MainThreadQueue, TaskPostedWhileDrainingWaitsForTheNextDrain) {
    bv::MainThreadQueue queue;
    int inner = 0;
    queue.Post([&] { queue.Post([&] { ++inner; }); });
    // Counts the outer task alone, since the inner one was posted during this drain.
    EXPECT_EQ(queue.Drain(), 1u);
    EXPECT_EQ(inner, 0);
    EXPECT_EQ(queue.Drain(), 1u);
    EXPECT_EQ(inner, 1);
}

TEST(MainThreadQueue, PosterThatOutlivesTheQueueDropsItsTasks) {
    int ran = 0;
    bv::MainThreadQueue::Poster poster;
    {
        bv::MainThreadQueue queue;
        poster = queue.poster();
        EXPECT_TRUE(poster.Post([&] { ++ran; }));
        // Destroyed with a task waiting: it is dropped, never run.
    }
    EXPECT_FALSE(poster.Post([&] { ++ran; }));
    EXPECT_EQ(ran, 0);
}

TEST(MainThreadQueue, ClosedQueueRefusesAndDropsTasks) {
    bv::MainThreadQueue queue;
    int ran = 0;
    queue.Post([&] { ++ran; });
    queue.Close();
    EXPECT_FALSE(queue.Post([&] { ++ran; }));
    EXPECT_EQ(queue.Drain(), 0u);
    EXPECT_EQ(ran, 0);
}

}  // namespace
