#include <gtest/gtest.h>

#include "platform/loop/Engine.h"
#include "platform/net/FakeHttpClient.h"

namespace {

using bv::FakeHttpClient;
using bv::HttpResult;

TEST(FakeHttpClient, RecordsPostsAndAnswersOnTheNextFrameLikeANetwork) {
    bv::Engine engine;
    FakeHttpClient client(&engine);
    const auto request = client.Post("https://h.example/survey.php", "text/plain", "a=1");
    ASSERT_EQ(client.sent().size(), 1u);
    EXPECT_EQ(client.sent()[0].url, "https://h.example/survey.php");
    EXPECT_EQ(client.sent()[0].body, "a=1");

    engine.Frame(bv::FrameNanos(60));
    EXPECT_TRUE(request.result.IsPending()) << "nothing answers until told";
    ASSERT_TRUE(client.Respond(request.id, 503));
    EXPECT_TRUE(request.result.IsPending()) << "an answer arrives with a frame, not at once";
    engine.Frame(bv::FrameNanos(60));
    ASSERT_TRUE(request.result.IsResolved());
    EXPECT_FALSE(request.result.value()->ok);
    EXPECT_EQ(request.result.value()->responseCode, 503);
    EXPECT_FALSE(client.Respond(request.id, 200)) << "already answered";

    client.SetAutoResult(HttpResult::Answer(200, "thanks"));
    const auto second = client.Post("https://h.example/survey.php", "text/plain", "b=2");
    engine.Frame(bv::FrameNanos(60));
    ASSERT_TRUE(second.result.IsResolved());
    EXPECT_TRUE(second.result.value()->ok);

    // Without an automatic answer the third post stays in flight, so there is something left to
    // cancel.
    client.SetAutoResult(std::nullopt);
    const auto third = client.Post("https://h.example/survey.php", "text/plain", "c=3");
    EXPECT_TRUE(client.Cancel(third.id));
    ASSERT_TRUE(third.result.IsResolved());
    EXPECT_FALSE(third.result.value()->ok);
    EXPECT_EQ(client.inFlightCount(), 0u);
}

TEST(HttpResult, OnlyA2xxAnswerIsOk) {
    // 199 and 300 lie just outside the range of success. The error text must be empty exactly when
    // the result is ok.
    for (const std::int64_t code : {199, 200, 204, 299, 300, 404, 500}) {
        const HttpResult r = HttpResult::Answer(code, "");
        EXPECT_EQ(r.ok, code >= 200 && code <= 299) << code;
        EXPECT_EQ(r.error.empty(), r.ok) << code;
    }
    EXPECT_FALSE(HttpResult::Failure("").ok);
    // A failure given no message still has to carry some error text.
    EXPECT_FALSE(HttpResult::Failure("").error.empty());
}

}  // namespace
