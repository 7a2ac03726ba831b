// GameManager: a run from the play button to the crash or the finish line,
// and the common reset behind the fade that brings back the main menu.
#include <limits>
#include <string>

#include "ads/AdManager.h"
#include "audio/AudioManager.h"
#include "core/GameManager.h"
#include "events/EventManager.h"
#include "events/Events.h"
#include "platform/device/Device.h"
#include "platform/device/Log.h"
#include "platform/device/Random.h"
#include "platform/net/Reachability.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "ui/UIManager.h"
#include "ui/UIPanelBehaviour.h"
#include "ui/panels/GamePanelController.h"
#include "world/CameraFollow.h"
#include "world/CoinAnimator.h"
#include "world/GhostVehicle.h"
#include "world/PlayerController.h"

namespace bv {

using KasmoModules::EventCore::Managers::EventManager;

namespace {

void SetTrigger(const Ref<Animator>& animator, int trigger) {
    if (Animator* a = animator.Get()) {
        a->SetTrigger(trigger);
    }
}

void Play(const Ref<ParticleSystem>& ps) {
    if (ParticleSystem* p = ps.Get()) {
        p->Play();
    }
}

void StopEffect(const Ref<ParticleSystem>& ps) {
    if (ParticleSystem* p = ps.Get()) {
        p->Stop();
    }
}

// Without a panel manager (the level viewer, course tests) a run has no
// screens to change.
void HideTopPanel(bool animate) {
    if (UIManager::Instance()) {
        UIManager::FlushPanel(animate);
    }
}

void ShowPanel(EnumUI id) {
    if (UIManager::Instance()) {
        UIManager::RenderPanel(id);
    }
}

bool IsTopPanelShowing(EnumUI id) {
    const UIManager* ui = UIManager::Instance();
    const UIPanelBehaviour* top = ui ? ui->GetLastPanelBehaviour() : nullptr;
    return top && top->enumUI == id && top->IsRendering();
}

}  // namespace

void GameManager::StartGame() {
    // Play tapped twice while the menu leaves, or a start asked for while a
    // run is already under way or being reset: the first one stands.
    if (_isInRun || _isResetting) {
        return;
    }
    _isInRun = true;
    _isStarting = true;
    _hasRetried = false;
    _closeCallsDue.clear();
    HideTopPanel(true);
    ShowPanel(EnumUI::GamePanel);

    Promise<void> inPlace;
    const int run = _runNumber;
    inPlace.Then([self = RefTo(this), run] {
        if (GameManager* gm = self.Get()) {
            gm->OnCameraInPlace(run);
        }
    });
    if (CameraFollow* camera = cameraFollow.Get()) {
        camera->StartFollow(inPlace);
    } else {
        inPlace.Resolve();
    }
    SetTrigger(cameraAnimator, BackgroundIn);
    if (AdManager* ads = AdManager::Instance.Get()) {
        ads->LoadInterstitial();
        ads->LoadRewardedAd();
    }
}

void GameManager::OnCameraInPlace(int run) {
    // A glide that ends after its run was reset, or after the vehicle somehow
    // crashed while the camera was still gliding, starts nothing.
    if (run != _runNumber || !_isStarting) {
        return;
    }
    _isStarting = false;
    _isRunLive = true;
    if (PlayerController* vehicle = playerController.Get()) {
        vehicle->StartGame();
    }
    _runCoins = 0;
    const int shown = IsReplaying() ? _replayer.record().vehicle : GetPlayer();
    _recorder.Begin(_layout.level, shown >= 0 && shown < RunRecord::VehicleCount ? shown : 0,
                    _levelSeed);
    GhostVehicle* g = ghost.Get();
    if (g && _raceArmed && _layout.level == _race.level && _levelSeed == _race.seed) {
        // The record's vehicle, in the player's vehicle's colour, see-through.
        SpriteRenderer* picture = g->picture.Get();
        const auto it = playerData.playerDictionary.find(static_cast<EnumPlayer>(_race.vehicle));
        if (picture && it != playerData.playerDictionary.end()) {
            picture->sprite = it->second.sprite;
        }
        if (const SpriteRenderer* own = playerSpriteRenderer.Get(); picture && own) {
            picture->color = own->color.WithAlpha(GhostVehicle::Alpha);
        }
        g->Begin();
    }
    Play(cameraParticles);
}

std::int64_t GameManager::VehicleFrame() const {
    const PlayerController* vehicle = playerController.Get();
    return vehicle ? vehicle->liveFrames() : 0;
}

void GameManager::SetGamePanel(GamePanelController* gamePanel) {
    gamePanelController = gamePanel ? gamePanel->RefTo(gamePanel) : Ref<GamePanelController>();
}

void GameManager::Jump() {
    // Behind a reset's fade the run is over: a tap there must not switch the
    // side of the vehicle that is being put back.
    // A replay plays its record's taps: the player's are not the run's.
    if (_isAutomated || _isResetting || IsReplaying()) {
        return;
    }
    if (PlayerController* vehicle = playerController.Get()) {
        vehicle->Jump();
    }
}

void GameManager::Flash() {
    Device::Vibrate();
    if (GameObject* f = flash.Get()) {
        f->SetActive(true);
        Tween::Cancel(_flashTweenId);
        _flashTweenId = Tween::DelayedCall(&gameObject(), FlashSeconds, [this] {
            _flashTweenId = 0;
            if (GameObject* o = flash.Get()) {
                o->SetActive(false);
            }
        });
    }
}

void GameManager::End() {
    Flash();
    // A wreck earns no close call met just before it.
    _closeCallsDue.clear();
    // No coin icon is left in flight over the wreck.
    if (CoinAnimator* coins = CoinAnimator::Instance.Get()) {
        coins->DeactivateAll();
    }
    StopEffect(cameraParticles);
    if (AudioManager* audio = AudioManager::Instance.Get()) {
        audio->PlaySfx(EnumSfx::Blast);
    }
    // The screens follow only for a crash of a run under way (a vehicle
    // started outside the run flow has none), and only once per life.
    if (!_isInRun || !(_isRunLive || _isStarting)) {
        return;
    }
    _isStarting = false;
    _isRunLive = false;
    _recorder.End(VehicleFrame(), RunEnd::Crashed);
    NoteRunEnd(RunEnd::Crashed);
    HideTopPanel(true);
    const int run = _runNumber;
    Tween::DelayedCall(&gameObject(), CrashDecisionDelay, [this, run] {
        if (run == _runNumber) {
            DecideAfterCrash();
        }
    });
}

void GameManager::DecideAfterCrash() {
    SetTrigger(cameraAnimator, BackgroundOut);
    SettleRunSummary();
    if (ReplayAfterCrash()) {
        return;
    }
    // Tested in this order, stopping at the first that fails: a continued
    // run is not even checked for the network.
    AdManager* ads = AdManager::Instance.Get();
    const bool offer = !_hasRetried && IsInternetAvailable() && ads && ads->IsRewardedAdLoaded();
    ShowPanel(offer ? EnumUI::ContinuePanel : EnumUI::GameOverPanel);
}

bool GameManager::IsInternetAvailable() {
    if (Reachability::Current() != NetworkReachability::NotReachable) {
        return true;
    }
    Log::Info("Net not available!");
    return false;
}

void GameManager::EndLevel() {
    if (PlayerController* vehicle = playerController.Get()) {
        vehicle->StopMoving();
    }
    Play(confetti);
    if (!_isInRun || !_isRunLive) {
        return;
    }
    _isRunLive = false;
    _recorder.End(VehicleFrame(), RunEnd::Cleared);
    NoteRunEnd(RunEnd::Cleared);
    HideTopPanel(true);
    const int run = _runNumber;
    Tween::DelayedCall(&gameObject(), LevelCompletePanelDelay, [this, run] {
        if (run == _runNumber) {
            SettleRunSummary();
        }
        if (run == _runNumber && !ReplayAfterFinish()) {
            ShowPanel(EnumUI::LevelCompletePanel);
        }
    });
}

void GameManager::LoadNextLevel() {
    // A second tap (or the back key) during the fade must not bank the score
    // twice and skip a level.
    if (_isStarting || _isResetting) {
        return;
    }
    {
        // The level's coins and the number of the level that follows are
        // saved in one transaction: an interruption before the next level
        // starts must not leave the coins banked and the level to play again,
        // which would pay it twice.
        StoreBatch batch(PlayerPrefs::Installed());
        AddCoins(_score);
        PlayerPrefs::SetInt(LevelKey, NextLevel());
        batch.Commit();
    }
    if (GameObject* finish = levelEndTrigger.Get()) {
        finish->SetActive(false);
    }
    ResetGame([this] { NextLevelStep(); });
}

int GameManager::NextLevel() const {
    // The counter stops at the largest level rather than wrap to a negative
    // one; that level is then played again.
    return _currentLevel < std::numeric_limits<int>::max() ? _currentLevel + 1 : _currentLevel;
}

void GameManager::NextLevelStep() {
    if (_coinPool) {
        _coinPool->DeactivateAll();
    }
    if (_obstaclePool) {
        _obstaclePool->DeactivateAll();
    }
    // Already saved, with the coins, when the level was banked.
    _currentLevel = NextLevel();
    EventManager::Raise(Events::LevelChangeEvent(Events::E::Launch, _currentLevel));
    Log::Info("Level increase " + std::to_string(_currentLevel));
    GenerateLevel(_currentLevel);
}

void GameManager::RestartGame() {
    if (_isStarting || _isResetting) {
        return;
    }
    ResetGame();
}

void GameManager::ReturnMainMenu() {
    if (_isStarting || _isResetting) {
        return;
    }
    ResetGame();
    // Falls due in the frame of the reset step (both 0.35 s after now);
    // ShowMainMenuOnTop makes the second of the two a no-op, whichever it is.
    const int run = _runNumber;
    Tween::DelayedCall(&gameObject(), FadeSeconds, [this, run] {
        if (run == _runNumber) {
            ShowMainMenuOnTop(true);
        }
    });
}

void GameManager::ShowMainMenuOnTop(bool animate) {
    if (IsTopPanelShowing(EnumUI::MainMenu)) {
        return;
    }
    HideTopPanel(animate);
    ShowPanel(EnumUI::MainMenu);
}

void GameManager::CameraBackgroundRemove() {
    SetTrigger(cameraAnimator, BackgroundOut);
}

void GameManager::DisablePlayerCollider() {
    if (PlayerController* vehicle = playerController.Get()) {
        vehicle->DisableCollider();
    }
}

void GameManager::ResetGame(Function<void()> onReset) {
    _isResetting = true;
    // From here on, everything scheduled for the run being reset is stale.
    _runNumber = _runNumber == std::numeric_limits<int>::max() ? 0 : _runNumber + 1;
    _isStarting = false;
    _isRunLive = false;
    _onReset = std::move(onReset);
    SetTrigger(cameraAnimator, BackgroundOut);
    FadeEffect().Then([self = RefTo(this)] {
        if (GameManager* gm = self.Get()) {
            gm->ResetStep();
        }
    });
}

void GameManager::ResetStep() {
    PlayerController* vehicle = playerController.Get();
    if (vehicle && vehicle->isTweenRunning) {
        vehicle->CancelContinueTween();
    }
    if (_isCountdownRunning) {
        _isCountdownRunning = false;
        Tween::Cancel(_countDownTweenId);
        _countDownTweenId = 0;
        SetTrigger(gameManagerCanvasAnimator, CountdownOut);
        if (GameObject* bar = countdownAnimationObject.Get()) {
            bar->SetActive(false);
        }
    }
    // Collected coins show again and can be collected again.
    EventManager::Raise(Events::GameOverEvent(Events::E::Launch));
    _isAutomated = false;
    _nextParticleSystem = 0;
    _obstacleCount = 0;
    _hasRetried = false;
    _score = 0;
    _runCoins = 0;
    _recorder.Finish(VehicleFrame());
    if (GhostVehicle* g = ghost.Get()) {
        g->Hide();
    }
    EndReplay();
    LayOutForNextRun();
    if (vehicle) {
        vehicle->ResetPosition();
    }
    if (CameraFollow* camera = cameraFollow.Get()) {
        camera->ResetCamera();
    }
    if (_pathPool) {
        _pathPool->DeactivateAll();
    }
    if (ParticleSystem* ps = cameraParticles.Get()) {
        ps->Stop();
        ps->Clear();
    }
    StopEffect(playerParticles);
    StopPlayerExtraParticles();
    ShowMainMenuOnTop(false);
    ShowInterstitial();
    _isInRun = false;
    _isWatchingAd = false;
    // Taken out first: the step may start what leads to another reset.
    const Function<void()> onReset = std::move(_onReset);
    _onReset = nullptr;
    if (onReset) {
        onReset();
    }
    _isResetting = false;
    // A replay asked for from a run's end starts once the reset is over,
    // as a tap on Play would.
    if (_replayAfterReset) {
        _replayAfterReset = false;
        BeginReplay();
    }
}

Promise<void> GameManager::FadeEffect() {
    RectTransform* rect = fadeImageRect.Get();
    GameObject* fade = rect ? &rect->gameObject() : nullptr;
    Image* image = fade ? fade->GetComponent<Image>() : nullptr;
    if (!image) {
        // No fade image in the scene: the reset happens at once.
        Promise<void> opaque;
        opaque.Resolve();
        return opaque;
    }
    // One fade at a time. A fade asked for while one is still darkening
    // shares its opaque moment; one asked for while the image clears darkens
    // it again from where it stands.
    if (_isFadingIn) {
        return _fadeOpaque;
    }
    _fadeOpaque = Promise<void>();
    _isFadingIn = true;
    fade->SetActive(true);
    Tween::Cancel(_fadeTweenId);
    const auto setAlpha = [image](float a) { image->color = image->color.WithAlpha(a); };
    _fadeTweenId = Tween::Value(fade, image->color.a, 1, FadeSeconds)
                       .SetOnUpdate(setAlpha)
                       .SetOnComplete([this, fade, setAlpha] {
                           _isFadingIn = false;
                           _fadeTweenId = Tween::Value(fade, 1, 0, FadeSeconds)
                                              .SetOnUpdate(setAlpha)
                                              .SetOnComplete([this, fade] {
                                                  _fadeTweenId = 0;
                                                  fade->SetActive(false);
                                              });
                           // The reset step runs here, behind the opaque
                           // image (after the clearing has been set up, so a
                           // fade it asks for takes that over).
                           Promise<void> opaque = _fadeOpaque;
                           opaque.Resolve();
                       });
    return _fadeOpaque;
}

void GameManager::ShowInterstitial() {
    const int run = _runNumber;
    Tween::DelayedCall(&gameObject(), InterstitialDelay, [this, run] {
        // A run started within the 0.4 s would go on under the advert.
        if (run != _runNumber || _isInRun) {
            return;
        }
        if (Random::Range(0, InterstitialOdds) == 1) {
            if (AdManager* ads = AdManager::Instance.Get()) {
                ads->ShowInterstitialAd();
            }
        }
    });
}

}  // namespace bv
