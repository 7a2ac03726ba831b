/*
 * Checks how Log hands messages to its callbacks: the order they hear them in, what happens when
 * the list changes or a callback logs during delivery, and where messages from other threads go.
 * The fixture binds the running thread as the main one. Tests collect what was heard in a shared
 * list and mostly compare the whole sequence, so a missing, extra or misplaced call shows up. A
 * message logged on another thread is held until Log::DrainQueued or an engine frame delivers it
 * on the main thread.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/device/Log.h"
#include "platform/loop/Engine.h"

namespace bv {
namespace {

// Callbacks are process-wide: each test removes what it added.
class LogCallbacks : public ::testing::Test {
  protected:
    void SetUp() override { Log::BindMainThread(); }
    void TearDown() override {
        // Some tests remove ids themselves, so RemoveCallback can get the same id twice. Callbacks
        // may capture locals of a finished test body, so none may stay registered.
        for (int id : ids) {
            Log::RemoveCallback(id);
        }
    }
    int Add(Log::Callback cb) {
        ids.push_back(Log::AddCallback(std::move(cb)));
        return ids.back();
    }
    std::vector<int> ids;
    std::vector<std::string> heard;
};

TEST_F(LogCallbacks, EveryCallbackHearsEveryMessageInTheOrderAdded) {
    Add([this](LogKind k, std::string_view m) {
        heard.push_back("a:" + std::string(LogKindName(k)) + ":" + std::string(m));
    });
    Add([this](LogKind, std::string_view m) { heard.push_back("b:" + std::string(m)); });
    Log::Info("one");
    Log::Error("two");
    EXPECT_EQ(heard, (std::vector<std::string>{"a:log:one", "b:one", "a:error:two", "b:two"}));
}

TEST_F(LogCallbacks, CallbackAddedDuringDeliveryHearsFromTheNextMessage) {
    bool added = false;
    Add([&](LogKind, std::string_view m) {
        heard.push_back("first:" + std::string(m));
        if (!added) {
            added = true;
            // Several, so the list grows while this callback runs; it still
            // uses its own captures afterwards.
            for (int i = 0; i < 8; ++i) {
                // Only the first of the eight records anything; the others just lengthen the list,
                // so "late:y" is expected once.
                Add([this, i](LogKind, std::string_view m2) {
                    if (i == 0) {
                        heard.push_back("late:" + std::string(m2));
                    }
                });
            }
            heard.push_back("added");
        }
    });
    Log::Info("x");
    Log::Info("y");
    EXPECT_EQ(heard, (std::vector<std::string>{"first:x", "added", "first:y", "late:y"}));
}

TEST_F(LogCallbacks, CallbackRemovedDuringDeliveryIsNotCalledAgain) {
    // Captured by reference because the id is known only after the second Add; no message is
    // logged before then.
    int victim = 0;
    // The remover is usually an object going away: its callback must not run
    // after it has asked to leave, not even for the message in progress.
    Add([&](LogKind, std::string_view m) {
        heard.push_back("remover:" + std::string(m));
        Log::RemoveCallback(victim);
    });
    victim =
        Add([this](LogKind, std::string_view m) { heard.push_back("victim:" + std::string(m)); });
    const int self = Add([&](LogKind, std::string_view m) {
        heard.push_back("self:" + std::string(m));
        Log::RemoveCallback(self);
    });
    Add([this](LogKind, std::string_view m) { heard.push_back("last:" + std::string(m)); });
    Log::Info("x");
    Log::Info("y");
    // On "x" the victim is dropped before its turn, and "last" is still reached although two
    // entries ahead of it have gone.
    EXPECT_EQ(heard,
              (std::vector<std::string>{"remover:x", "self:x", "last:x", "remover:y", "last:y"}));
}

TEST_F(LogCallbacks, CallbackThatLogsDoesNotRecurseWithoutEnd) {
    int calls = 0;
    Add([&](LogKind, std::string_view) {
        ++calls;
        Log::Warning("again");
    });
    Log::Info("start");
    // More than one call shows the nested message is delivered; the upper bound shows nesting is
    // cut off, without fixing the depth.
    EXPECT_GT(calls, 1);
    EXPECT_LT(calls, 10);
}

TEST_F(LogCallbacks, MessagesFromAnotherThreadWaitForTheMainThreadDrain) {
    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<std::thread::id> threads;
    Add([&](LogKind, std::string_view m) {
        heard.push_back(std::string(m));
        threads.push_back(std::this_thread::get_id());
    });
    std::thread worker([] {
        Log::Info("from worker 1");
        Log::Error("from worker 2");
    });
    // After the join both messages have been logged, so an empty list means they are held, not
    // merely late.
    worker.join();
    EXPECT_TRUE(heard.empty());

    Log::DrainQueued();
    EXPECT_EQ(heard, (std::vector<std::string>{"from worker 1", "from worker 2"}));
    EXPECT_EQ(threads, std::vector<std::thread::id>(2, mainThread));
    Log::DrainQueued();
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(LogCallbacks, TheEngineDrainsQueuedMessagesEachFrame) {
    Engine engine;
    Add([&](LogKind, std::string_view m) { heard.push_back(std::string(m)); });
    std::thread([] { Log::Info("worker"); }).join();
    EXPECT_TRUE(heard.empty());
    engine.Frame(FrameNanos(60));
    EXPECT_EQ(heard, std::vector<std::string>{"worker"});
}

}  // namespace
}  // namespace bv
