// GameManager: continuing a crashed run after a rewarded advert, the
// automated switch and the two countdown displays.
#include <cmath>
#include <cstdio>

#include "ads/AdManager.h"
#include "core/GameManager.h"
#include "events/EventManager.h"
#include "events/Events.h"
#include "platform/device/Log.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/UIManager.h"
#include "ui/UIPanelBehaviour.h"
#include "world/PlayerController.h"

namespace bv {

using KasmoModules::EventCore::Managers::EventManager;

namespace {
constexpr float kNumericalFrom = 3.0f;
}  // namespace

void GameManager::WatchAdAndContinue() {
    // Continue tapped twice: one advert, one outcome.
    AdManager* ads = AdManager::Instance.Get();
    if (_isWatchingAd || !ads) {
        return;
    }
    _isWatchingAd = true;
    const int run = _runNumber;
    const Ref<GameManager> self = RefTo(this);
    ads->ShowRewardedAd()
        .Then([self, run](const WatchAdStatus& status) {
            if (GameManager* gm = self.Get()) {
                gm->OnRewardedAdOutcome(run, status);
            }
        })
        .Catch([self, run](const std::string& error) {
            Log::Error(error);
            // The offer stays up; the player can still take or refuse it.
            GameManager* gm = self.Get();
            if (gm && run == gm->_runNumber) {
                gm->_isWatchingAd = false;
            }
        });
}

void GameManager::OnRewardedAdOutcome(int run, WatchAdStatus status) {
    Log::Info(WatchAdStatusName(status));
    // The outcome belongs to the offer on screen. After the player went home
    // (a reset) or declined the offer meanwhile (the back key while the
    // advert was up), it changes nothing.
    if (run != _runNumber) {
        return;
    }
    _isWatchingAd = false;
    const UIManager* ui = UIManager::Instance();
    const UIPanelBehaviour* top = ui ? ui->GetLastPanelBehaviour() : nullptr;
    if (!top || top->enumUI != EnumUI::ContinuePanel || !top->IsRendering()) {
        return;
    }
    if (status == WatchAdStatus::Watched) {
        ContinueGame();
    } else {
        UIManager::FlushPanel(true);
        UIManager::RenderPanel(EnumUI::GameOverPanel);
    }
}

void GameManager::ContinueGame() {
    _hasRetried = true;
    _recorder.Continue(VehicleFrame());
    UIManager::FlushPanel(true);
    iscontinuing = true;
    UIManager::RenderPanel(EnumUI::GamePanel);
    if (Animator* a = cameraAnimator.Get()) {
        a->SetTrigger(BackgroundIn);
    }
    if (ParticleSystem* ps = cameraParticles.Get()) {
        ps->Play();
    }
    // The vehicle passes through obstacles while it flickers.
    EventManager::Raise(Events::ObstacleColliderOnOffEvent(Events::E::Launch, false));
    _isRunLive = true;
    if (PlayerController* vehicle = playerController.Get()) {
        vehicle->Continue(ContinueFlickerLoops);
    }
}

void GameManager::EndFromContinue() {
    // Only while the crashed run is still on screen: a decline that arrives
    // behind a reset would put the game-over panel over the menu.
    if (!_isInRun || _isResetting || !UIManager::Instance()) {
        return;
    }
    UIManager::RenderPanel(EnumUI::GameOverPanel);
}

void GameManager::SetAutomated(bool isAutomated) {
    _isAutomated = isAutomated;
}

void GameManager::ShowCountdownBar(float duration) {
    if (GameObject* bar = countdownAnimationObject.Get()) {
        bar->SetActive(true);
    }
    if (Animator* a = gameManagerCanvasAnimator.Get()) {
        a->SetTrigger(CountdownIn);
    }
    SetCountDown(1);
    _isCountdownRunning = true;
    // A second bar while one runs starts a second tween; only the newer one
    // can then be cancelled.
    _countDownTweenId = Tween::Value(&gameObject(), 1, 0, duration)
                            .SetOnUpdate([this](float v) { SetCountDown(v); })
                            .SetOnComplete([this] {
                                _isCountdownRunning = false;
                                if (Animator* a = gameManagerCanvasAnimator.Get()) {
                                    a->SetTrigger(CountdownOut);
                                }
                            });
}

void GameManager::SetCountDown(float v) {
    if (Image* image = countDownImage.Get()) {
        image->fillAmount = v;
    }
}

Promise<void> GameManager::ShowNumericalCountdown(float duration) {
    Promise<void> done;
    if (GameObject* panel = numericalCountdownPanel.Get()) {
        panel->SetActive(true);
    }
    Tween::Value(&gameObject(), kNumericalFrom, 0, duration)
        .SetOnUpdate([this](float v) { SetOnUpdateNumericalValue(v); })
        .SetOnComplete([this, done]() mutable {
            done.Resolve();
            if (GameObject* panel = numericalCountdownPanel.Get()) {
                panel->SetActive(false);
            }
        });
    return done;
}

void GameManager::SetOnUpdateNumericalValue(float v) {
    Text* label = numericalCountdownText.Get();
    if (!label) {
        return;
    }
    // Halves to the even neighbour (the default rounding mode), in plain
    // digits whatever the locale; written only when the digit changes.
    char text[12];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(std::nearbyint(v)));
    if (label->text != text) {
        label->text = text;
    }
}

}  // namespace bv
