#pragma once
#include <string>

#include "ui/UIPanelBehaviour.h"

namespace Events {
class CoinUpdateEvent;
class LevelChangeEvent;
}  // namespace Events

namespace bv {

class RectTransform;
class Text;

// The start screen: level caption, coin total and the pulsing play label. It
// follows the coin total and the level through their events while it is
// active (also below the settings, shop and feedback panels it opens).
class MainMenuController : public UIPanelBehaviour {
  public:
    RectTransform* playTextRect = nullptr;
    Text* coinText = nullptr;
    Text* levelText = nullptr;

    // The play button: the run controller replaces the menu with the HUD.
    void StartGame();
    void ButtonOpenSettingsPanel();
    void ButtonOpenInventoryPanel();
    void ButtonOpenFeedback();
    // A screenshot with a challenge, to the share sheet.
    void Share();
    void ButtonOpenUrl(const std::string& url);
    // The menu is the bottom of every path back: the back key does nothing.
    void OnBackButtonPressed() override {}

    static constexpr float PulseScale = 1.09f;
    static constexpr float PulseSeconds = 0.8f;

  protected:
    void SubscribeEvents() override;
    void UnSubscribeEvents() override;
    void OnEnableUIPanel() override;
    void OnDisableUIPanel() override;

  private:
    void HandleOnCoinUpdateEvent(const Events::CoinUpdateEvent& obj);
    void HandleOnLevelChangeEvent(const Events::LevelChangeEvent& obj);
    void ShowLevel(int level);
    void ShowCoins(int coins);

    int _playRectTweenId = 0;
};

}  // namespace bv
