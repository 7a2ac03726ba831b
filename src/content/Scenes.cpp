#include "content/Scenes.h"

#include <string>
#include <vector>

#include "ads/AdManager.h"
#include "audio/AudioManager.h"
#include "content/GameScene.h"
#include "content/LoadingScene.h"
#include "content/PanelTemplates.h"
#include "content/ServiceTemplates.h"
#include "content/Sounds.h"
#include "core/GameManager.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SceneManager.h"
#include "services/DebugController.h"
#include "ui/UIManager.h"

namespace bv {
namespace {

// Synthesized once per process: a reloaded game scene reuses the clips.
const SoundBank& Sounds() {
    static const SoundBank bank = SynthesizeSounds();
    return bank;
}

// The game scene in build steps, each a frame's work of the asynchronous
// load behind the loading bar. The managers first: the run controller's first
// frame already asks for sounds and adverts. Nothing wakes before the last
// step is done.
std::vector<SceneManager::Builder> GameSceneSteps() {
    std::vector<SceneManager::Builder> steps;
    steps.emplace_back([](Scene& scene) {
        scene.Instantiate(AudioManager::CreateTemplate(Sounds()));
        scene.CreateObject("AdManager")->AddComponent<AdManager>();
    });
    steps.emplace_back([](Scene& scene) {
        BuildUserInterface(scene);
        // The run controller shows the first panel once the level is in place.
        GameManager::SetInitUiManager([] { UIManager::InitUiManager(); });
    });
    steps.emplace_back([](Scene& scene) {
        scene.Instantiate(ScreenCaptureTemplate());
        scene.Instantiate(DebugConsoleTemplate());
        scene.Instantiate(ShareSheetTemplate());
        DebugController::SetAlertPresenter([](const std::string& text, const std::string& button) {
            UIManager::ShowAlertDialogue(text, button);
        });
    });
    steps.emplace_back([](Scene& scene) { BuildGameScene(scene); });
    return steps;
}

}  // namespace

void ReleaseSceneHooks() {
    GameManager::SetInitUiManager(nullptr);
    DebugController::SetAlertPresenter(nullptr);
}

void RegisterScenes(SceneManager& scenes) {
    scenes.Register("Loading", [](Scene& scene) { BuildLoadingScene(scene); });
    scenes.Register("Game", GameSceneSteps());
}

}  // namespace bv
