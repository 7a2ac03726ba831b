#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <string>

#include "support/AllocCounter.h"
#include "support/CourseHarness.h"
#include "support/GameManagerAccess.h"

extern char** environ;

// Generating the longest level from the pools, as the level-completion step
// does it between two frames: every obstacle and coin inactive first and a
// frame run (neither timed), then 45 obstacles and their coin columns.
static void BM_GenerateLevel45(benchmark::State& state) {
    bv::test::CourseHarness h;
    h.ReturningPlayerAt(45);
    h.Start();
    bv::GameManager& gm = h.gm();
    std::uint64_t allocs = 0;
    // Timed by hand around the generation alone: pausing and resuming the
    // benchmark's own clock costs a few microseconds of its own each time.
    for (auto _ : state) {
        bv::GameManagerTestAccess::ClearCourse(gm);
        h.engine.Frame(bv::FrameNanos(60));
        const auto start = std::chrono::steady_clock::now();
        bv::test::AllocationScope scope;
        bv::GameManagerTestAccess::GenerateLevel(gm, 45);
        allocs += scope.count();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    // Heap allocations per generation, averaged over every iteration.
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
    state.counters["coins"] = static_cast<double>(gm.GetLevelLayout().coins.size());
}
BENCHMARK(BM_GenerateLevel45)->Unit(benchmark::kMicrosecond)->UseManualTime();

// `brevanto level 45 --json` as a whole process: start of the headless engine,
// the game scene and its pools, generation, output.
static void BM_LevelViewerProcess(benchmark::State& state) {
    char self[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string binary = n > 0 ? std::string(self, static_cast<std::size_t>(n)) : "";
    binary = binary.substr(0, binary.rfind('/') + 1) + "brevanto";
    char* argv[] = {binary.data(), const_cast<char*>("level"), const_cast<char*>("45"),
                    const_cast<char*>("--json"), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
        pid_t pid = 0;
        if (posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv, environ) != 0) {
            state.SkipWithError("cannot start brevanto");
            break;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("brevanto level 45 --json failed");
            break;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
}
BENCHMARK(BM_LevelViewerProcess)->Unit(benchmark::kMillisecond)->UseRealTime();
