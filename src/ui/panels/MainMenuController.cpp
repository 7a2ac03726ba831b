/*
 * Keeps the level and coin labels in step with GameManager and routes the menu's buttons. Enabling
 * reads both values directly; while subscribed, coin and level events bring new ones to the same
 * two Show methods. Enabling also starts the play text's looping pulse, which disabling ends. Each
 * button handler first checks IsOnTop, so a tap does nothing while another panel covers the menu.
 */
#include "ui/panels/MainMenuController.h"

#include <string>

#include "content/Texts.h"
#include "core/GameManager.h"
#include "events/EventManager.h"
#include "events/Events.h"
#include "platform/device/Device.h"
#include "platform/scene/GameObject.h"
#include "platform/tween/Tween.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/UIManager.h"
#include "ui/panels/PanelSound.h"

namespace bv {

using KasmoModules::EventCore::Managers::EventManager;

void MainMenuController::SubscribeEvents() {
    EventManager::AddListener(EventManager::EventDelegate<Events::CoinUpdateEvent>(
        this, &MainMenuController::HandleOnCoinUpdateEvent));
    EventManager::AddListener(EventManager::EventDelegate<Events::LevelChangeEvent>(
        this, &MainMenuController::HandleOnLevelChangeEvent));
}

// The delegates are built anew from the same object and methods, so these pairs must mirror
// SubscribeEvents: a listener added there needs its removal here.
void MainMenuController::UnSubscribeEvents() {
    EventManager::RemoveListener(EventManager::EventDelegate<Events::CoinUpdateEvent>(
        this, &MainMenuController::HandleOnCoinUpdateEvent));
    EventManager::RemoveListener(EventManager::EventDelegate<Events::LevelChangeEvent>(
        this, &MainMenuController::HandleOnLevelChangeEvent));
}

void MainMenuController::ShowLevel(int level) {
    if (!levelText) {
        return;
    }
    const GameManager* gm = GameManager::Instance.Get();
    // In a race the argument is ignored in favour of GameManager's race level: with 7 passed and a
    // race level of 3, the label ends in 3. Without a GameManager the argument is shown, which on
    // enabling is 0.
    levelText->text = gm && gm->IsRacing()
                          ? texts::kMenuRaceLevelPrefix + std::to_string(gm->GetRaceLevel())
                          : texts::kMenuLevelPrefix + std::to_string(level);
}

void MainMenuController::ShowCoins(int coins) {
    if (coinText) {
        coinText->text = std::to_string(coins);
    }
}

void MainMenuController::OnEnableUIPanel() {
    GameManager* gm = GameManager::Instance.Get();
    ShowLevel(gm ? gm->GetCurrentLevel() : 0);
    if (playTextRect) {
        // Each showing starts one pulse and each hiding ends it: they never
        // pile up.
        Tween::Cancel(_playRectTweenId);
        _playRectTweenId =
            Tween::Scale(&playTextRect->gameObject(), {PulseScale, PulseScale, 1}, PulseSeconds)
                .SetLoopPingPong();
    }
    ShowCoins(gm ? gm->GetCoins() : 0);
}

void MainMenuController::OnDisableUIPanel() {
    Tween::Cancel(_playRectTweenId);
    _playRectTweenId = 0;
    if (playTextRect) {
        // The pulse can be cut off at any size between 1 and PulseScale, so the scale is put back
        // to 1 for the next one to start from.
        playTextRect->transform().SetLocalScale({1, 1, 1});
    }
}

void MainMenuController::HandleOnCoinUpdateEvent(const Events::CoinUpdateEvent& obj) {
    ShowCoins(obj.NewAmount);
}

void MainMenuController::HandleOnLevelChangeEvent(const Events::LevelChangeEvent& obj) {
    ShowLevel(obj.Level);
}

void MainMenuController::StartGame() {
    // A second tap while the menu slides away is a tap on a Hidden panel.
    if (!IsOnTop()) {
        return;
    }
    if (GameManager* gm = GameManager::Instance.Get()) {
        gm->StartGame();
    }
}

void MainMenuController::ButtonOpenSettingsPanel() {
    if (!IsOnTop()) {
        return;
    }
    PlayPanelSound(EnumSfx::Button);
    UIManager::RenderPanel(EnumUI::Settings);
}

void MainMenuController::ButtonOpenInventoryPanel() {
    if (!IsOnTop()) {
        return;
    }
    PlayPanelSound(EnumSfx::Button);
    UIManager::RenderPanel(EnumUI::Inventory);
}

void MainMenuController::ButtonOpenFeedback() {
    if (!IsOnTop()) {
        return;
    }
    UIManager::RenderPanel(EnumUI::Feedback);
}

void MainMenuController::Share() {
    if (!IsOnTop()) {
        return;
    }
    if (GameManager* gm = GameManager::Instance.Get()) {
        gm->Share();
    }
}

void MainMenuController::ButtonOpenUrl(const std::string& url) {
    if (IsOnTop()) {
        Device::OpenUrl(url);
    }
}

}  // namespace bv
