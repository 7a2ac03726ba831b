#include "services/Loader.h"

#include <memory>

#include "platform/loop/Engine.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Image.h"

namespace bv {

void Loader::Start() {
    StartRoutine(LoadGame());
}

Routine Loader::LoadGame() {
    co_await WaitForSeconds{0.5};
    std::shared_ptr<AsyncOperation> op = Engine::Current().scenes().LoadSceneAsync(kGameSceneIndex);
    // The bar moves in steps: the progress as last sampled, five times a
    // second at most.
    while (!op->isDone) {
        if (Image* bar = loadingBar.Get()) {
            bar->fillAmount = op->progress;
        }
        co_await WaitForSeconds{0.2};
    }
    co_await WaitForSeconds{0.5};
    op->allowSceneActivation = true;
}

}  // namespace bv
