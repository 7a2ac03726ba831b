#include "app/Programs.h"

#include <cstdio>

#include "app/Autoplay.h"
#include "app/GameHost.h"
#include "app/HeadlessGame.h"
#include "app/LevelViewer.h"
#include "app/WindowGame.h"
#include "app/WindowProgram.h"
#include "platform/device/Paths.h"
#include "platform/device/Random.h"
#include "ui/panels/FeedbackController.h"

namespace bv {

int RunProgram(const Options& o) {
    if (o.seed) {
        Random::Seed(*o.seed);
    }
    if (o.feedbackUrl) {
        if (const UrlCheck check = FeedbackController::SetUrl(*o.feedbackUrl); !check) {
            std::fprintf(stderr, "brevanto: --feedback-url: %s\n", check.error.c_str());
            return 2;
        }
    }
    // Modes that never touch the player's saved data come first, so they do
    // not even create the data folder.
    switch (o.mode) {
        case Mode::Level:
            return RunLevelViewer(o);
        case Mode::Autoplay:
            // A throwaway store unless --data-dir names one.
            return RunAutoplay(o);
        default:
            break;
    }
    if (o.mode == Mode::Script) {
        GameHost::Config config;
        config.dataDir = o.dataDir ? *o.dataDir : Paths::DefaultDataPath();
        config.seed = o.seed;
        return RunScriptMode(o.scriptPath, config);
    }
    Paths::SetPersistentDataPath(o.dataDir ? *o.dataDir : Paths::DefaultDataPath());
    if (o.mode == Mode::Window) {
        return RunWindow(o, BootGameInWindow);
    }
    std::fprintf(stderr, "brevanto: this mode is not available in this build yet\n");
    return 1;
}

}  // namespace bv
