#include "ui/panels/GamePanelController.h"

#include <cmath>
#include <cstdio>

#include "audio/AudioManager.h"
#include "core/GameManager.h"
#include "platform/loop/Time.h"
#include "platform/scene/GameObject.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/UIManager.h"
#include "world/CoinAnimator.h"
#include "world/PlayerController.h"

namespace bv {
namespace {

constexpr float kSecondsPerMinute = 60;

// Decimal digits without locale, in a small buffer: a frame's clock text
// never touches the heap.
void WriteNumber(Text* label, int value) {
    if (!label) {
        return;
    }
    char digits[12];
    std::snprintf(digits, sizeof digits, "%d", value);
    if (label->text != digits) {
        label->text = digits;
    }
}

// The clock's text into a small buffer: a frame's clock never touches the
// heap.
void FormatClock(int minutes, float seconds, char (&out)[24]) {
    int shown = static_cast<int>(std::nearbyint(seconds));
    if (shown >= static_cast<int>(kSecondsPerMinute)) {
        // The clock rolls over only at 60 s; its text rounds there half a
        // second early.
        shown = 0;
        ++minutes;
    }
    std::snprintf(out, sizeof out, "%d:%02d", minutes, shown);
}

}  // namespace

std::string GamePanelController::TimeText(int minutes, float seconds) {
    char text[24];
    FormatClock(minutes, seconds, text);
    return text;
}

void GamePanelController::ShowTime() {
    if (!timeText) {
        return;
    }
    char text[24];
    FormatClock(_minutes, _time, text);
    if (timeText->text != text) {
        timeText->text = text;
    }
}

void GamePanelController::PlaceCoinIcon() {
    RectTransform* icon = coinIcon ? coinIcon->rectTransform() : nullptr;
    const Transform* parent = icon ? icon->transform().parent() : nullptr;
    RectTransform* area = parent ? RectTransform::Find(parent->gameObject()) : nullptr;
    if (!area) {
        return;
    }
    // The icons fly to a point in screen pixels; the icon is anchored at its
    // parent's top-left corner, in canvas units.
    Vec2 corners[4];
    area->GetScreenCorners(corners);
    const float width = area->size().x;
    const float scale = width > 0 ? (corners[1] - corners[0]).Length() / width : 0.0f;
    if (scale <= 0) {
        return;
    }
    const Vec2 target{CoinAnimator::TargetFromLeft, CoinAnimator::TargetBelowTop};
    const Vec2 at = (target - corners[0]) * (1.0f / scale);
    if (icon->anchoredPosition() != at) {
        icon->SetAnchoredPosition(at);
    }
}

void GamePanelController::OnEnableUIPanel() {
    GameManager* gm = GameManager::Instance.Get();
    PlaceCoinIcon();
    if (gm && coinIcon) {
        coinIcon->color = gm->activeTheme.coinColor;
    }
    if (PlayerController* vehicle = gm ? gm->playerController.Get() : nullptr) {
        vehicle->SetSpeedText(speedText);
    }
    if (gm && gm->iscontinuing) {
        WriteNumber(scoreText, gm->GetScore());
        gm->SetGamePanel(this);
        _time = gm->time;
        _minutes = gm->minutes;
        ShowTime();
        gm->iscontinuing = false;
    } else {
        WriteNumber(scoreText, 0);
        if (gm) {
            gm->SetGamePanel(this);
        }
        if (timeText) {
            timeText->text = "0:00";
        }
        _time = 0;
        _minutes = 0;
    }
    const bool replaying = gm && gm->IsReplaying();
    if (tapHint) {
        tapHint->SetActive(gm && !gm->IsTapHintSeen() && !replaying);
    }
    if (replayMark) {
        replayMark->SetActive(replaying);
    }
    // Scaled: a pause right at the start holds it. Only the first showing
    // waits; afterwards the flag is already set.
    Tween::DelayedCall(&gameObject(), ClockStartDelay, [this] { _isCountRunning = true; });
}

void GamePanelController::OnDisableUIPanel() {
    if (GameManager* gm = GameManager::Instance.Get()) {
        gm->time = _time;
        gm->minutes = _minutes;
    }
}

void GamePanelController::Update() {
    PlaceCoinIcon();  // the screen may have changed size
    if (!_isCountRunning) {
        return;
    }
    _time += Time::deltaTime();
    if (_time >= kSecondsPerMinute) {
        ++_minutes;
        _time = 0;
    }
    ShowTime();
}

void GamePanelController::SetScore(int score) {
    if (!scoreTextRect) {
        WriteNumber(scoreText, score);
        return;
    }
    GameObject* label = &scoreTextRect->gameObject();
    Tween::Scale(label, {PopScale, PopScale, 1}, PopSeconds).SetOnComplete([this, label, score] {
        WriteNumber(scoreText, score);
        Tween::Scale(label, {1, 1, 1}, PopSeconds);
    });
}

void GamePanelController::Jump() {
    if (!IsOnTop()) {
        return;
    }
    GameManager* gm = GameManager::Instance.Get();
    if (tapHint && tapHint->activeSelf()) {
        tapHint->SetActive(false);
        if (gm) {
            gm->MarkTapHintSeen();
        }
    }
    if (gm) {
        gm->Jump();
    }
}

void GamePanelController::OnBackButtonPressed() {
    // A pause only while the run is under way: not while the camera is still
    // gliding (the run has not begun) and not behind a reset's fade, whose
    // timers a time scale of 0 would freeze with the pause panel over the
    // menu.
    GameManager* gm = GameManager::Instance.Get();
    if (!IsOnTop() || (gm && !gm->IsRunLive())) {
        return;
    }
    Time::SetTimeScale(0);
    AudioManager::Pause();
    UIManager::RenderPanel(EnumUI::PausePanel);
}

}  // namespace bv
