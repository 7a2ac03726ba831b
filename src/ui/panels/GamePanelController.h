#pragma once
#include <string>

#include "ui/UIPanelBehaviour.h"

namespace bv {

class GameObject;
class Image;
class RectTransform;
class Text;

// The HUD of a run: the score with a short pop on every point, the run
// clock, the full-screen tap area that switches the vehicle's side, and the
// back key as a pause. A continued run resumes the score and the clock it
// had at the crash; a new run starts from "0" and "0:00".
class GamePanelController : public UIPanelBehaviour {
  public:
    Text* scoreText = nullptr;
    RectTransform* scoreTextRect = nullptr;  // scaled for the pop on every point
    Text* timeText = nullptr;
    // The coin counter's icon: kept where the close-call coin icons land and
    // in the level's coin colour, with the score beside it.
    Image* coinIcon = nullptr;
    // Handed to the vehicle, which writes its speed there during a run; shown
    // with the HUD only, so never over another screen.
    Text* speedText = nullptr;
    // "Tap to switch sides": shown with every run until the player's first
    // tap in one, which hides it for good.
    GameObject* tapHint = nullptr;
    // "REPLAY": shown while the run is a record played back, whose taps are
    // the record's.
    GameObject* replayMark = nullptr;

    // The label grows for 0.1 s, shows `score` at its peak and shrinks back
    // for 0.1 s (scaled time: a pause holds the pop). Overlapping calls each
    // write their own value when their peak comes.
    void SetScore(int score);
    // The tap area.
    void Jump();
    // The pause button, for touch screens without a back key: the back key's
    // pause.
    void ButtonPause() { OnBackButtonPressed(); }
    // Pauses the run: time scale 0, audio paused, the pause panel on top.
    void OnBackButtonPressed() override;

    // The clock as "minutes:seconds", the seconds rounded to the nearest
    // whole number (halves to even) and two digits wide. In the last half
    // second of a minute the rounding reaches 60: that reads as the next
    // minute's ":00", never ":60".
    static std::string TimeText(int minutes, float seconds);

    // Seconds to wait after the first showing before the clock runs.
    static constexpr float ClockStartDelay = 0.3f;
    static constexpr float PopScale = 1.15f;
    static constexpr float PopSeconds = 0.1f;

  protected:
    void OnEnableUIPanel() override;
    void OnDisableUIPanel() override;
    void Update() override;

  private:
    void ShowTime();
    void PlaceCoinIcon();

    bool _isCountRunning = false;
    float _time = 0;  // seconds within the current minute
    int _minutes = 0;
};

}  // namespace bv
