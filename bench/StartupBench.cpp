// Start-up and memory of whole processes, the game against the bare window
// program, on SDL's offscreen GL driver. Each iteration starts a fresh
// process; "peakMB" is its peak resident memory.
//   first frame: from exec to the first frame drawn and presented (the game's
//                loading screen), then exit;
//   menu:        from exec until the game logs that the main menu is up, frames
//                uncapped (this includes the loading scene's fixed 0.5 s wait).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "platform/storage/OpenStore.h"

extern char** environ;

namespace {

struct Child {
    pid_t pid = -1;
    int out = -1;  // its stdout, when piped
};

Child Spawn(const std::vector<std::string>& args, bool pipeOut) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::vector<char*> argv;
    for (const std::string& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int fds[2] = {-1, -1};
    if (pipeOut && pipe(fds) == 0) {
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    Child c;
    if (posix_spawn(&c.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        c.pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    if (fds[1] >= 0) {
        close(fds[1]);
        c.out = fds[0];
    }
    return c;
}

// Exit status and peak memory (MB) of a finished child.
bool Reap(const Child& c, double& peakMb) {
    int status = 0;
    rusage usage{};
    if (wait4(c.pid, &status, 0, &usage) != c.pid) {
        return false;
    }
    peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    return true;
}

std::string DataDir() {
    const auto dir = std::filesystem::temp_directory_path() / "brevanto-bench-data";
    std::filesystem::remove_all(dir);
    return dir.string();
}

void RunToExit(benchmark::State& state, const std::vector<std::string>& args) {
    double peak = 0, peakSum = 0;
    for (auto _ : state) {
        const Child c = Spawn(args, false);
        if (c.pid < 0 || !Reap(c, peak)) {
            state.SkipWithError("the program did not run");
            return;
        }
        peakSum += peak;
    }
    state.counters["peakMB"] = peakSum / static_cast<double>(state.iterations());
}

void BM_FirstFrame_Bare(benchmark::State& state) {
    RunToExit(state, {BREVANTO_BARE_BINARY, "--size", "1080x1920", "--frames", "1"});
}
BENCHMARK(BM_FirstFrame_Bare)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

void BM_FirstFrame_Game(benchmark::State& state) {
    const std::string data = DataDir();
    RunToExit(state, {BREVANTO_BINARY, "--size", "1080x1920", "--frames", "1", "--quiet",
                      "--data-dir", data});
}
BENCHMARK(BM_FirstFrame_Game)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

// Five seconds of frames each: the bare loop, and the game on its menu.
void BM_PeakMemory_Bare(benchmark::State& state) {
    RunToExit(state, {BREVANTO_BARE_BINARY, "--size", "1080x1920", "--frames", "300"});
}
BENCHMARK(BM_PeakMemory_Bare)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

void BM_PeakMemory_GameMenu(benchmark::State& state) {
    const std::string data = DataDir();
    RunToExit(state, {BREVANTO_BINARY, "--size", "1080x1920", "--frames", "300", "--quiet",
                      "--data-dir", data});
}
BENCHMARK(BM_PeakMemory_GameMenu)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// The automatic player on level 45 (the longest course) for 900 frames.
void BM_PeakMemory_GameLevel45(benchmark::State& state) {
    const std::string data = DataDir();
    {
        // The level counter counts only beside the first-start flag: without
        // it the game takes the store for a first start and plays level 1.
        auto store = bv::OpenStore(data);
        store->SetInt(bv::GameManager::InitKey, 1);
        store->SetInt(bv::GameManager::LevelKey, 45);
    }
    RunToExit(state, {BREVANTO_BINARY, "--size", "1080x1920", "--autoplay", "--frames", "900",
                      "--no-frame-cap", "--quiet", "--data-dir", data});
    // 900 frames do not finish level 45: a counter below it means the run
    // played something else.
    if (bv::OpenStore(data)->GetInt(bv::GameManager::LevelKey) < 45) {
        state.SkipWithError("the game did not play level 45");
    }
}
BENCHMARK(BM_PeakMemory_GameLevel45)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_StartToMenu_Game(benchmark::State& state) {
    const std::string data = DataDir();
    double peak = 0;
    for (auto _ : state) {
        // Uncapped, so that frames do not wait for the 60 Hz tick: what is left
        // is the loading scene's fixed half second and the work.
        Child c = Spawn(
            {BREVANTO_BINARY, "--size", "1080x1920", "--no-frame-cap", "--data-dir", data}, true);
        if (c.pid < 0) {
            state.SkipWithError("the program did not run");
            return;
        }
        FILE* out = fdopen(c.out, "r");
        char line[512];
        bool menu = false;
        while (!menu && std::fgets(line, sizeof line, out)) {
            menu = std::string(line).find("UI manager initialized") != std::string::npos;
        }
        state.PauseTiming();
        kill(c.pid, SIGTERM);
        std::fclose(out);
        Reap(c, peak);
        state.ResumeTiming();
        if (!menu) {
            state.SkipWithError("the menu never came up");
            return;
        }
    }
}
BENCHMARK(BM_StartToMenu_Game)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace
