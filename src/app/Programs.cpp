#include "app/Programs.h"

#include <cstdio>

#include "app/GameHost.h"
#include "app/HeadlessGame.h"
#include "app/LevelViewer.h"
#include "app/WindowGame.h"
#include "app/WindowProgram.h"
#include "platform/device/Paths.h"
#include "platform/device/Random.h"

namespace bv {

int RunProgram(const Options& o) {
    if (o.seed) {
        Random::Seed(*o.seed);
    }
    // Modes that never touch the player's saved data come first, so they do
    // not even create the data folder.
    switch (o.mode) {
        case Mode::Level:
            return RunLevelViewer(o);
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
