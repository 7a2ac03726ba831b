#include "content/Scenes.h"

#include "ads/AdManager.h"
#include "audio/AudioManager.h"
#include "audio/SoundBank.h"
#include "content/GameScene.h"
#include "content/LoadingScene.h"
#include "content/PanelTemplates.h"
#include "content/ServiceTemplates.h"
#include "core/GameManager.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SceneManager.h"
#include "services/DebugController.h"
#include "ui/UIManager.h"

namespace bv {
namespace {

// Synthesized once per process: a reloaded game scene reuses the clips.
const SoundBank& Sounds() {
    static const SoundBank bank = SoundBank::Synthesize();
    return bank;
}

void BuildGameSceneWithManagers(Scene& scene) {
    Scene::BuildScope scope(scene);
    // The managers first: the run controller's first frame already asks for
    // sounds and adverts.
    scene.Instantiate(AudioManager::CreateTemplate(Sounds()));
    scene.CreateObject("AdManager")->AddComponent<AdManager>();
    BuildUserInterface(scene);
    // The run controller shows the first panel once the level is in place.
    GameManager::SetInitUiManager([] { UIManager::InitUiManager(); });
    scene.Instantiate(ScreenCaptureTemplate());
    scene.Instantiate(DebugConsoleTemplate());
    scene.Instantiate(ShareSheetTemplate());
    DebugController::SetAlertPresenter([](const std::string& text, const std::string& button) {
        UIManager::ShowAlertDialogue(text, button);
    });
    BuildGameScene(scene);
}

}  // namespace

void RegisterScenes(SceneManager& scenes) {
    scenes.Register("Loading", [](Scene& scene) { BuildLoadingScene(scene); });
    scenes.Register("Game", BuildGameSceneWithManagers);
}

}  // namespace bv
