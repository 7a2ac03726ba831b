#include "app/Programs.h"

#include <cstdio>

#include "BuildSettings.h"
#include "app/GameHost.h"
#if BREVANTO_WINDOW
#include "app/desktop/WindowGame.h"
#include "app/desktop/WindowProgram.h"
#endif
#include "app/headless/Autoplay.h"
#include "app/headless/HeadlessGame.h"
#include "app/headless/LevelViewer.h"
#include "app/headless/Replay.h"
#include "platform/device/Paths.h"
#include "platform/device/Random.h"
#include "ui/panels/FeedbackController.h"

namespace bv {

namespace {

int RunAllLevels(const Options& o) {
    // A throwaway store unless --data-dir names one.
    return RunAutoplay(o);
}

int RunHeadlessScript(const Options& o) {
    GameHost::Config config;
    config.dataDir = o.dataDir ? *o.dataDir : Paths::DefaultDataPath();
    config.seed = o.seed;
    return RunScriptMode(o.scriptPath, config);
}

int RunInWindow(const Options& o) {
#if BREVANTO_WINDOW
    // A record that cannot be read is said before any window opens.
    if (o.watchPath) {
        if (const RunRecordResult read = ReadRunRecordFile(*o.watchPath); !read.record) {
            std::fprintf(stderr, "brevanto: --watch: %s\n", read.error.c_str());
            return 1;
        }
    }
    if (o.racePath) {
        const RunRecordResult read = ReadRunRecordFile(*o.racePath);
        if (!read.record) {
            std::fprintf(stderr, "brevanto: --race: %s\n", read.error.c_str());
            return 1;
        }
        // The ghost's path comes from a replay on a game of its own, which
        // is over before the window's game starts.
        std::vector<GhostPose> path = GhostPathOf(*read.record);
        if (path.empty()) {
            std::fprintf(stderr, "brevanto: --race: the game could not replay the record\n");
            return 1;
        }
        SetWindowRace(*read.record, std::move(path));
    }
    Paths::SetPersistentDataPath(o.dataDir ? *o.dataDir : Paths::DefaultDataPath());
    return RunWindow(o, BootGameInWindow);
#else
    // The command-line build for node has the headless modes only.
    (void)o;
    std::fputs("brevanto: this build has no window; use --headless, level, autoplay or replay\n",
               stderr);
    return 2;
#endif
}

}  // namespace

int RunProgram(const Options& o) {
    int (*run)(const Options&) = nullptr;
    switch (o.mode) {
        case Mode::Help:
            std::fputs(UsageText().c_str(), stdout);
            return 0;
        case Mode::Version:
            std::printf("brevanto %s\n", build::kVersion);
            return 0;
        // The level viewer and the automatic player never touch the player's
        // saved data, so they do not even create the data folder.
        case Mode::Level:
            run = RunLevelViewer;
            break;
        case Mode::Autoplay:
            run = RunAllLevels;
            break;
        case Mode::Replay:
            run = [](const Options& options) { return RunReplayMode(options); };
            break;
        case Mode::Script:
            run = RunHeadlessScript;
            break;
        case Mode::Window:
            run = RunInWindow;
            break;
    }
    if (o.seed) {
        Random::Seed(*o.seed);
    }
    if (o.feedbackUrl) {
        if (const UrlCheck check = FeedbackController::SetUrl(*o.feedbackUrl); !check) {
            std::fprintf(stderr, "brevanto: --feedback-url: %s\n", check.error.c_str());
            return 2;
        }
    }
    return run(o);
}

}  // namespace bv
