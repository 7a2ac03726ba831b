// GameManager: the score, close calls, the boost effects and sharing a
// screenshot as a challenge to beat it.
#include <string>

#include "BuildSettings.h"
#include "audio/AudioManager.h"
#include "content/Texts.h"
#include "core/GameManager.h"
#include "events/EventManager.h"
#include "events/Events.h"
#include "platform/device/Device.h"
#include "platform/device/Log.h"
#include "platform/loop/Time.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/tween/Tween.h"
#include "services/ScreenCapture.h"
#include "ui/panels/GamePanelController.h"
#include "world/CoinAnimator.h"
#include "world/PlayerController.h"
#include "world/TextAnimator.h"

namespace bv {

using KasmoModules::EventCore::Managers::EventManager;

namespace {
constexpr int kScore8Points = 8;
constexpr int kScore8FramesBetween = 2;
constexpr int kObstaclesPerEffect = 8;
}  // namespace

// GameManager's one subscription: the close-call reward.
void GameManager::SubscribeEvents() {
    EventManager::AddListener(EventManager::EventDelegate<Events::CloseCallEvent>(
        this, &GameManager::HandleOnCloseCallEvent));
}

void GameManager::UnSubscribeEvents() {
    EventManager::RemoveListener(EventManager::EventDelegate<Events::CloseCallEvent>(
        this, &GameManager::HandleOnCloseCallEvent));
}

void GameManager::Score() {
    ++_score;
    ShowScore();
    if (_score % PointsPerBoost == 0) {
        // Element 0 is never started here; past the end nothing starts, but
        // the index still grows, so the effects a continue left stopped stay
        // stopped.
        ++_nextParticleSystem;
        if (_nextParticleSystem < static_cast<int>(playerParticlesArray.size())) {
            if (ParticleSystem* ps =
                    playerParticlesArray[static_cast<std::size_t>(_nextParticleSystem)].Get()) {
                ps->Play(true);
                // Heard as well as seen: the boost's own rising sound.
                if (AudioManager* audio = AudioManager::Instance.Get()) {
                    audio->PlaySfx(EnumSfx::Boost);
                }
            }
        }
    }
}

void GameManager::ShowScore() {
    if (GamePanelController* panel = gamePanelController.Get()) {
        panel->SetScore(_score);
    }
}

void GameManager::HandleOnCloseCallEvent(const Events::CloseCallEvent& /*obj*/) {
    // Each event gets its own delayed reward, counted in the vehicle's fixed
    // steps: a pause holds it, and it falls on the same step of a replay.
    _closeCallsDue.push_back(VehicleFrame() + Time::FixedStepsIn(CloseCallRewardDelay));
}

void GameManager::OnVehicleStep(std::int64_t frame) {
    // Met in order, so due in order.
    std::size_t due = 0;
    while (due < _closeCallsDue.size() && _closeCallsDue[due] <= frame) {
        ++due;
    }
    if (due == 0) {
        return;
    }
    _closeCallsDue.erase(_closeCallsDue.begin(),
                         _closeCallsDue.begin() + static_cast<std::ptrdiff_t>(due));
    for (; due > 0; --due) {
        CloseCallReward();
    }
}

void GameManager::CloseCallReward() {
    PlayerController* vehicle = playerController.Get();
    // Nothing for a vehicle that crashed meanwhile, or that is harmless
    // after a continue.
    if (!vehicle || !vehicle->IsGamePlaying() || vehicle->isTweenRunning) {
        return;
    }
    if (TextAnimator* text = TextAnimator::Instance.Get()) {
        text->ShowText();
    }
    if (AudioManager* audio = AudioManager::Instance.Get()) {
        audio->PlaySfx(EnumSfx::MegaCoin);
    }
    if (CoinAnimator* coins = CoinAnimator::Instance.Get()) {
        coins->AnimateCoins(vehicle->transform().position(), CloseCallCoins);
    }
    for (int i = 0; i < CloseCallPoints; ++i) {
        Score();
    }
}

Routine GameManager::C_Score8() {
    for (int i = 0; i < kScore8Points; ++i) {
        Score();
        co_await WaitForSeconds{kScore8FramesBetween * static_cast<double>(Time::deltaTime())};
    }
}

void GameManager::StartPlayerExtraParticlesOnCurrentObstacles() {
    int k = 0;
    for (int j = 0; j < _obstacleCount; ++j) {
        if (j % kObstaclesPerEffect != 0) {
            continue;
        }
        if (k < static_cast<int>(playerParticlesArray.size())) {
            if (ParticleSystem* ps = playerParticlesArray[static_cast<std::size_t>(k)].Get()) {
                ps->Play(true);
                // Heard as well as seen: the boost's own rising sound.
                if (AudioManager* audio = AudioManager::Instance.Get()) {
                    audio->PlaySfx(EnumSfx::Boost);
                }
            }
        }
        ++k;
    }
}

void GameManager::StopPlayerExtraParticles() {
    for (const Ref<ParticleSystem>& effect : playerParticlesArray) {
        if (ParticleSystem* ps = effect.Get()) {
            ps->Stop(true);
        }
    }
}

std::string GameManager::ShareAddress() const {
    // Shared from a run's end, the address carries the run, for a friend to
    // watch and race; the rest of the text is as ever.
    std::string address = build::kShareUrl;
    if (_isInRun && !_isRunLive && _recorder.hasRecord()) {
        address += "#run=" + _recorder.record().ToText();
    }
    return address;
}

void GameManager::Share() {
    ScreenCapture* capture = ScreenCapture::Instance.Get();
    if (!capture) {
        Log::Warning("Nothing to share: there is no screen capture in the scene");
        return;
    }
    // The sheet opens only once the picture is on disk; a picture that could
    // not be taken or written opens nothing and says why.
    const std::string address = ShareAddress();
    capture->CaptureScreen()
        .Then([address](const std::string& path) {
            Device::Share({path, texts::kShareSubject, texts::kShareSubject,
                           std::string(texts::kShareChallenge) + "[" + address + "]"});
        })
        .Catch([](const std::string& error) { Log::Warning("Nothing was shared: " + error); });
}

}  // namespace bv
