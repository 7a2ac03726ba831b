#pragma once
#include "platform/ads/AdOverlay.h"
#include "platform/loop/EngineSystem.h"
#include "platform/scene/Component.h"
#include "platform/scene/ObjectId.h"

namespace bv {

class Engine;

class Button;
class GameObject;
class Scene;
class SimulatedAdNetwork;
class Text;

// The simulated network's full-screen advert as the player meets it, drawn by
// the game's own UI so that every window mode and every backend shows it the
// same: a dark card over the whole game saying it is an advert, a rewarded
// advert's countdown, and the close button (control `AdClose`) once the
// network shows it. It is a canvas above every other one, and its card takes
// every tap, so nothing under it can be reached while it is up; the key
// presses of those frames are dropped before the game reads them. A tap on
// the close button is the network's Close.
//
// It follows the network's overlay model three times a frame: at the start
// (to drop the keys), after LateUpdate (so the frame drawn shows an advert
// shown during it) and at the end of the frame (so the next frame's taps,
// dispatched before any Update, meet it).
class AdOverlayView final : public Component, private EngineSystem {
  public:
    // Above every canvas the game makes (its highest, the screenshot's
    // banner, is 1000).
    static constexpr int kSortingOrder = 30000;
    static constexpr const char* kCloseName = "AdClose";

    AdOverlayView() = default;
    ~AdOverlayView() override;

    // Builds the overlay's canvas at the root of `scene`, kept across scene
    // loads. The network must outlive the returned view's object.
    static AdOverlayView* Create(Scene& scene, SimulatedAdNetwork& network);

    // The card is up (an advert covers the game).
    bool IsShown() const;
    // Brings what is drawn in line with the network's overlay now.
    void Sync();

  protected:
    void Awake() override;
    void LateUpdate() override { Sync(); }
    void OnDestroy() override;

  private:
    void OnFrameBegin() override;
    void OnFrameEnd() override { Sync(); }
    void OnCloseClicked();
    void ShowCountdown(float secondsLeft);
    void Detach();

    SimulatedAdNetwork* _network = nullptr;
    Engine* _engine = nullptr;
    AdOverlay _model;  // reused: reading it every frame allocates nothing
    int _shownSeconds = -1;
    Ref<GameObject> _card;
    Ref<Text> _kind;
    Ref<Text> _countdown;
    Ref<Text> _hint;
    Ref<GameObject> _close;
};

}  // namespace bv
