#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/net/FormEncoding.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Reachability.h"
#include "support/AllocCounter.h"
#include "support/TestHttpServer.h"

namespace {

using bv::test::ServerBehaviour;
using bv::test::TestHttpServer;

// The frame cost of the HTTP client when it has nothing to do.
void BM_HttpPumpIdle(benchmark::State& state) {
    bv::HttpClient client;
    const bv::test::AllocationScope allocations;
    for (auto _ : state) {
        client.Pump();
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations.count()),
                                                  benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_HttpPumpIdle)->Unit(benchmark::kMicrosecond);

// The frame cost while a feedback post is in flight: the request has been
// sent and the server keeps it waiting, as a slow server does. max_us is the
// slowest single pump seen.
void BM_HttpPumpWithRequestInFlight(benchmark::State& state) {
    TestHttpServer server;
    server.SetBehaviour(ServerBehaviour::Silent);
    bv::HttpOptions options;
    options.totalTimeoutMs = 600000;
    bv::HttpClient client(nullptr, options);
    const auto request =
        client.Post(server.Url(), "application/x-www-form-urlencoded", "name=a&score=1&idea=b");
    while (server.requests().empty()) {
        client.Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    double slowest = 0;
    const bv::test::AllocationScope allocations;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        client.Pump();
        const std::chrono::duration<double, std::micro> took =
            std::chrono::steady_clock::now() - start;
        slowest = std::max(slowest, took.count());
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations.count()),
                                                  benchmark::Counter::kAvgIterations);
    state.counters["max_us"] = slowest;
    if (!request.result.IsPending()) {
        state.SkipWithError("the request ended during the measurement");
    }
    client.Cancel(request.id);
}
BENCHMARK(BM_HttpPumpWithRequestInFlight)->Unit(benchmark::kMicrosecond);

// A whole request against a failing server, pumped a millisecond apart as
// frames would: max_us is the slowest single pump, which must stay far below
// a frame (a pump that waited for the server would show the time-out here).
void BM_HttpPumpThroughAFault(benchmark::State& state) {
    const auto behaviour = static_cast<ServerBehaviour>(state.range(0));
    TestHttpServer server;
    server.SetBehaviour(behaviour, 500, "broken");
    bv::HttpOptions options;
    options.totalTimeoutMs = 200;
    bv::HttpClient client(nullptr, options);
    double slowest = 0;
    for (auto _ : state) {
        const auto request =
            client.Post(server.Url(), "application/x-www-form-urlencoded", "name=a&idea=b");
        while (request.result.IsPending()) {
            const auto start = std::chrono::steady_clock::now();
            client.Pump();
            const std::chrono::duration<double, std::micro> took =
                std::chrono::steady_clock::now() - start;
            slowest = std::max(slowest, took.count());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    state.counters["max_us"] = slowest;
}
BENCHMARK(BM_HttpPumpThroughAFault)
    ->ArgName("behaviour")
    ->Arg(static_cast<int>(ServerBehaviour::Answer))  // a 500
    ->Arg(static_cast<int>(ServerBehaviour::CloseWithoutAnswer))
    ->Arg(static_cast<int>(ServerBehaviour::Silent))
    ->Arg(static_cast<int>(ServerBehaviour::EndlessBody))
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

// Encoding the feedback form as typed (a short name and score, a long idea).
void BM_FormEncodeFeedback(benchmark::State& state) {
    const std::vector<bv::FormField> fields = {
        {"name", "Zoë O'Neil"},
        {"score", "1234"},
        {"idea", std::string(20, 'x') + " & more levels = fun! \xF0\x9F\x9A\x80\r\n" +
                     std::string(400, 'y')},
    };
    for (auto _ : state) {
        benchmark::DoNotOptimize(bv::FormEncode(fields));
    }
}
BENCHMARK(BM_FormEncodeFeedback)->Unit(benchmark::kMicrosecond);

// The real reachability check (interfaces read each call), as the game asks
// it on a crash and on submitting feedback.
void BM_ReachabilityCurrent(benchmark::State& state) {
    bv::Reachability::ClearOverride();
    for (auto _ : state) {
        benchmark::DoNotOptimize(bv::Reachability::Current());
    }
}
BENCHMARK(BM_ReachabilityCurrent)->Unit(benchmark::kMicrosecond);

}  // namespace
