#include "app/desktop/WindowGame.h"

#include "app/FocusPause.h"
#include "app/GameHost.h"
#include "app/desktop/WindowProgram.h"
#include "app/headless/Autoplay.h"
#include "core/GameManager.h"
#include "platform/loop/Engine.h"
#include "services/ShareSheetController.h"

namespace bv {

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
    }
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
