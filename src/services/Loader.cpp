#include "services/Loader.h"

#include <cstdint>
#include <memory>

#include "platform/loop/Engine.h"
#include "platform/loop/Time.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Image.h"

namespace bv {

void Loader::Start() {
    StartRoutine(LoadGame());
}

Routine Loader::LoadGame() {
    co_await WaitForSeconds{0.5};
    std::shared_ptr<AsyncOperation> op = Engine::Current().scenes().LoadSceneAsync(kGameSceneIndex);
    // The game scene is built one step a frame, over a few frames: the bar
    // shows the share done in every frame, before it is drawn (sampled less
    // often, it would miss the whole load). When the load is done the game
    // scene has replaced this one, and this routine with it.
    while (!op->isDone) {
        if (Image* bar = loadingBar.Get()) {
            bar->fillAmount = op->progress;
        }
        const std::int64_t sampled = Time::frameCount();
        co_await WaitUntil{[&] { return Time::frameCount() > sampled; }};
    }
}

}  // namespace bv
