#pragma once
#include "events/EventHandledComponent.h"
#include "ui/EnumAnimation.h"
#include "ui/EnumUI.h"
#include "ui/EnumUIState.h"

namespace bv {

class CanvasGroup;
class GameObject;

// The base of every panel's controller. It sits on the root of the panel's
// object; the panel manager fills in the fields on the first render and is
// the only writer of the state. Activation subscribes the panel's events and
// then lets it refresh its contents; deactivation does the reverse.
class UIPanelBehaviour : public Modules::EventSystem::Scripts::Components::EventHandledComponent {
  public:
    EnumUIState EnumUiState = EnumUIState::NotLoaded;
    EnumUI enumUI = EnumUI::MainMenu;
    EnumAnimation startAnimation = EnumAnimation::Default;
    EnumAnimation endAnimation = EnumAnimation::Default;
    GameObject* panel = nullptr;
    CanvasGroup* canvasGrp = nullptr;
    // What the pop animations scale, set by the panel's template: a
    // dialogue's box, so that it pops while the full-screen dim behind it
    // only fades. Null: the whole panel.
    GameObject* popTarget = nullptr;

    bool IsRendering() const { return EnumUiState == EnumUIState::Rendering; }
    // Rendering and the top of the manager's list: the panel the player
    // faces. Its handlers act only then. A panel covered by one that is
    // still entering, or one that is leaving, is still on screen, and its
    // handler would otherwise flush "the top panel", which is not its own.
    bool IsOnTop() const;

    // The back key, while this panel is the top of the manager's list
    // (whatever its state). By default the top panel leaves with its animation.
    virtual void OnBackButtonPressed();

  protected:
    void OnEnable() override;
    void OnDisable() override;

    // Panels that listen to no events keep these empty.
    void SubscribeEvents() override {}
    void UnSubscribeEvents() override {}
    virtual void OnEnableUIPanel() = 0;
    virtual void OnDisableUIPanel() = 0;

  private:
    friend class UIManager;

    // The panel's running animation, so a new one can stop it: the movement
    // (scale or slide) and the alpha fade.
    int _moveTweenId = 0;
    int _fadeTweenId = 0;
    // Counts the manager's show and hide steps, so a show whose activation
    // hook hid the panel again (or showed it itself) starts no stale
    // animation afterwards.
    int _transitions = 0;
};

}  // namespace bv
