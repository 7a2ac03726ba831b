#include "app/desktop/WindowGame.h"

#include <optional>
#include <utility>

#include "app/FocusPause.h"
#include "app/GameHost.h"
#include "app/desktop/WindowProgram.h"
#include "app/headless/Autoplay.h"
#include "app/headless/Replay.h"
#include "core/GameManager.h"
#include "platform/device/Log.h"
#include "platform/loop/Engine.h"
#include "services/ShareSheetController.h"

namespace bv {

namespace {

struct WindowRace {
    RunRecord record;
    std::vector<GhostPose> path;
};
std::optional<WindowRace>& PendingRace() {
    static std::optional<WindowRace> race;
    return race;
}

// Runs frames until the game's menu is up, gives it to `onMenu`, then runs
// frames until the program ends.
void FromMenuInFrames(GameHost& host, Function<bool()> frame, Function<void(GameManager&)> onMenu) {
    Autoplayer player(host);
    Function<bool()>* runner = &frame;
    player.SetFrameRunner([runner] { return (*runner)(); });
    // The game scene first, then its menu.
    while (!GameManager::Instance) {
        if (!frame()) {
            return;
        }
    }
    if (player.WaitForMenu()) {
        if (GameManager* gm = GameManager::Instance.Get()) {
            onMenu(*gm);
        }
    }
    while (!player.stopped() && frame()) {
    }
}

// Runs frames until the menu is up, hands the race over, then runs on.
void RaceInFrames(GameHost& host, Function<bool()> frame) {
    FromMenuInFrames(host, std::move(frame), [](GameManager& gm) {
        if (std::optional<WindowRace>& race = PendingRace()) {
            gm.SetRace(race->record, std::move(race->path));
            race.reset();
        }
    });
}

}  // namespace

void SetWindowRace(const RunRecord& record, std::vector<GhostPose> path) {
    PendingRace() = WindowRace{record, std::move(path)};
}

void BootGameInWindow(WindowContext& context) {
    Input& input = context.host.engine().input();
    context.onFocusLost = [&input] { PauseRunOnFocusLoss(input); };
    // A desktop has no system share sheet: the game draws its own.
    ShareSheetController::SetUseInGameSheet(true);
    context.host.Boot();
    if (context.options.autoplay) {
        // Each of its frames is a whole window frame of a fixed 1/60 s of game
        // time, as headless: the game slows down rather than skipping when
        // drawing falls behind.
        context.drive = [&context] {
            AutoplayInFrames(context.host, [&context] { return context.step(FrameNanos(60)); });
        };
    } else if (PendingRace()) {
        context.drive = [&context] {
            RaceInFrames(context.host, [&context] { return context.step(FrameNanos(60)); });
        };
    } else if (context.options.watchPath) {
        context.drive = [&context] {
            WatchInFrames(context.host, *context.options.watchPath,
                          [&context] { return context.step(FrameNanos(60)); });
        };
    }
}

void WatchInFrames(GameHost& host, const std::string& path, Function<bool()> frame) {
    const RunRecordResult read = ReadRunRecordFile(path);
    if (!read.record) {
        Log::Error(read.error);
    }
    // The replay starts from the menu.
    FromMenuInFrames(host, std::move(frame), [&read](GameManager& gm) {
        if (read.record) {
            gm.WatchReplay(*read.record);
        }
    });
}

void AutoplayInFrames(GameHost& host, Function<bool()> frame) {
    Autoplayer player(host);
    Function<bool()>* runner = &frame;
    player.SetFrameRunner([runner] { return (*runner)(); });
    while (!player.stopped()) {
        // Until the game scene is in there is nothing to play: frames run on.
        if (!GameManager::Instance) {
            if (!frame()) {
                break;
            }
            continue;
        }
        player.PlayLevel();
    }
}

}  // namespace bv
