/*
 * Checks a promise that settles once, as resolved or rejected, and runs its continuations inside
 * the settling call. Copies share one state, so settling one settles them all. Continuations added
 * before that wait in order, and those added later run immediately if they match the outcome. The
 * last tests cover lifetime and allocation: state must survive its promise object while
 * continuations run, and a void promise must cost no more than a typed one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/async/Promise.h"
#include "support/AllocCounter.h"

namespace bv {
namespace {

TEST(Promise, SettlesOnceAndIgnoresLaterAttempts) {
    Promise<int> p;
    std::vector<std::string> seen;
    p.Then([&](const int& v) { seen.push_back("then " + std::to_string(v)); });
    p.Catch([&](const std::string& e) { seen.push_back("catch " + e); });
    EXPECT_TRUE(p.IsPending());

    EXPECT_TRUE(p.Resolve(4));
    EXPECT_FALSE(p.Resolve(5));
    EXPECT_FALSE(p.Reject("late"));
    EXPECT_TRUE(p.IsResolved());
    EXPECT_EQ(*p.value(), 4);
    EXPECT_EQ(p.error(), "");
    EXPECT_EQ(seen, std::vector<std::string>{"then 4"});
}

TEST(Promise, RejectionRunsOnlyCatchesAndSticks) {
    Promise<void> p;
    std::vector<std::string> seen;
    p.Then([&] { seen.push_back("then"); }).Catch([&](const std::string& e) {
        seen.push_back("catch " + e);
    });
    EXPECT_TRUE(p.Reject("closed"));
    EXPECT_FALSE(p.Resolve());
    EXPECT_FALSE(p.Reject("again"));
    EXPECT_TRUE(p.IsRejected());
    EXPECT_EQ(p.error(), "closed");
    // Added after the rejection: the Then is never called, while the Catch runs at once with the
    // stored error.
    p.Then([&] { seen.push_back("late then"); });
    p.Catch([&](const std::string& e) { seen.push_back("late catch " + e); });
    EXPECT_EQ(seen, (std::vector<std::string>{"catch closed", "late catch closed"}));
}

TEST(Promise, ContinuationsRunSynchronouslyInOrderAndLateOnesRunAtOnce) {
    Promise<std::string> p;
    const Promise<std::string> copy = p;  // copies share one result
    std::vector<std::string> seen;
    p.Then([&](const std::string& v) { seen.push_back("first " + v); });
    copy.Then([&](const std::string& v) {
        seen.push_back("second " + v);
        // Added while settling: the promise is already resolved, so at once.
        copy.Then([&](const std::string& w) { seen.push_back("nested " + w); });
    });
    EXPECT_TRUE(seen.empty());
    p.Resolve("ok");
    EXPECT_EQ(seen, (std::vector<std::string>{"first ok", "second ok", "nested ok"}));
    EXPECT_TRUE(copy.IsResolved());

    copy.Then([&](const std::string& v) { seen.push_back("after " + v); });
    EXPECT_EQ(seen.back(), "after ok");
}

TEST(Promise, VoidPromiseResolvesAndRunsContinuationsOnce) {
    Promise<void> p;
    int calls = 0;
    p.Then([&] { ++calls; });
    EXPECT_TRUE(p.Resolve());
    EXPECT_FALSE(p.Resolve());
    EXPECT_EQ(calls, 1);
    p.Then([&] { ++calls; });
    EXPECT_EQ(calls, 2);
}

TEST(Promise, ContinuationMayDropTheLastCopyOfThePromise) {
    auto holder = std::make_unique<Promise<int>>();
    std::vector<int> seen;
    holder->Then([&](const int& v) {
        holder.reset();  // the promise object being resolved goes away
        seen.push_back(v);
    });
    // Still has to run after the first continuation destroyed the promise object, so Resolve must
    // keep the list and the value alive by itself. The value 3 gives 3 and then 30.
    holder->Then([&](const int& v) { seen.push_back(v * 10); });
    holder->Resolve(3);
    EXPECT_EQ(holder, nullptr);
    EXPECT_EQ(seen, (std::vector<int>{3, 30}));

    auto voidHolder = std::make_unique<Promise<void>>();
    int calls = 0;
    voidHolder->Then([&] {
        voidHolder.reset();
        ++calls;
    });
    voidHolder->Then([&] { ++calls; });
    voidHolder->Resolve();
    EXPECT_EQ(calls, 2);
}

TEST(Promise, VoidContinuationWithASmallCaptureAllocatesLikeATypedOne) {
    // A continuation of a void promise must stay in the callback's inline
    // storage, as it does for a typed promise: only the list grows.
    Promise<int> typed;
    Promise<void> untyped;
    // Registered outside the counted scopes, so both promises already own a list buffer and the
    // second registrations are compared on equal terms.
    typed.Then([](const int&) {});
    untyped.Then([] {});  // first continuation: the list's buffer
    int a = 0, b = 0, c = 0;
    test::AllocationScope typedScope;
    // Captures three references, the same as the void continuation below, so a difference in the
    // counts can come only from how each promise wraps its callback.
    typed.Then([&a, &b, &c](const int&) { a = b + c; });
    const auto typedAllocs = typedScope.count();
    test::AllocationScope untypedScope;
    untyped.Then([&a, &b, &c] { a = b + c; });
    EXPECT_EQ(untypedScope.count(), typedAllocs);
}

}  // namespace
}  // namespace bv
