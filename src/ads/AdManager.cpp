#include "ads/AdManager.h"

#include <utility>

#include "platform/ads/AdNetwork.h"
#include "platform/device/Log.h"
#include "platform/loop/Engine.h"
#include "platform/loop/Time.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Singleton.h"
#include "platform/tween/Tween.h"

namespace bv {

Ref<AdManager> AdManager::Instance;

AdManager::~AdManager() {
    Detach();
}

void AdManager::Awake() {
    if (!ClaimInstance(Instance, this)) {
        return;
    }
    gameObject().scene().DontDestroyOnLoad(&gameObject());
    _engine = Engine::TryCurrent();
    if (_engine) {
        _engine->AddSystem(this);
    }
}

void AdManager::Start() {
    if (Instance.Get() != this) {
        return;
    }
    AdNetwork* network = AdNetwork::Installed();
    if (!network) {
        return;
    }
    // Nothing waits for the initialisation: loads are requested when a run starts.
    network->Initialize([post = _mainThread.poster()](const AdInitStatus& status) {
        post.Post([text = status.ToString()] { Log::Info(text); });
    });
}

void AdManager::OnDestroy() {
    Detach();
}

void AdManager::Detach() {
    if (_engine) {
        _engine->RemoveSystem(this);
        _engine = nullptr;
    }
    // Callbacks still on their way find the queue closed and are dropped.
    _mainThread.Close();
}

void AdManager::OnFrameBegin() {
    _mainThread.Drain();
    SettleUnrewardedCloses();
}

// The handlers run on the network's thread and only hand each callback,
// tagged with its advert's serial, to the main thread. They never touch
// `this` there; the tasks they post use it, and the queue is drained only by
// this manager while it lives. Called before Load, so that a network that
// loads at once cannot call back before anyone listens.
void AdManager::Subscribe(Advert& advert, std::uint64_t serial, bool rewarded) {
    auto relay = [this, post = _mainThread.poster(), serial, rewarded](AdEventKind kind) {
        return [this, post, serial, rewarded, kind] {
            post.Post([this, serial, rewarded, kind] {
                if (rewarded) {
                    OnRewardedEvent(serial, kind, std::string());
                } else {
                    OnInterstitialEvent(serial, kind);
                }
            });
        };
    };
    advert.OnLoaded(relay(AdEventKind::Loaded));
    advert.OnFailedToLoad([r = relay(AdEventKind::FailedToLoad)](const AdError&) { r(); });
    if (!rewarded) {
        return;
    }
    advert.OnFailedToShow([this, post = _mainThread.poster(), serial](const AdError& error) {
        post.Post([this, serial, message = error.message] {
            OnRewardedEvent(serial, AdEventKind::FailedToShow, message);
        });
    });
    advert.OnRewardEarned([r = relay(AdEventKind::RewardEarned)](const AdReward&) { r(); });
    advert.OnClosed(relay(AdEventKind::Closed));
}

std::shared_ptr<Advert> AdManager::NewAdvert(AdFormat format, std::uint64_t& serial) {
    AdNetwork* network = AdNetwork::Installed();
    if (!network) {
        return nullptr;
    }
    const bool rewarded = format == AdFormat::Rewarded;
    std::shared_ptr<Advert> advert =
        rewarded
            ? network->CreateRewarded(isTestMode ? build::kAdRewardedTestId : build::kAdRewardedId)
            : network->CreateInterstitial(isTestMode ? build::kAdInterstitialTestId
                                                     : build::kAdInterstitialId);
    if (advert) {
        serial = ++_nextSerial;
        Subscribe(*advert, serial, rewarded);
    }
    return advert;
}

void AdManager::LoadInterstitial() {
    if (_isInterstitialLoaded) {
        return;
    }
    Log::Info("Loading interstitial ad");
    if (std::shared_ptr<Advert> advert = NewAdvert(AdFormat::Interstitial, _interstitialSerial)) {
        _interstitialAd = advert;
        _interstitialHeld = Held::Loading;
        advert->Load(AdRequest{});
    }
}

void AdManager::ShowInterstitialAd() {
    if (!_isInterstitialLoaded) {
        return;
    }
    Log::Info("Show interstitial");
    _interstitialAd->Show();
    _isInterstitialLoaded = false;
    _interstitialHeld = Held::Shown;
}

void AdManager::LoadRewardedAd() {
    if (_isRewardedLoaded) {
        return;
    }
    Log::Info("Loading rewarded ad");
    if (std::shared_ptr<Advert> advert = NewAdvert(AdFormat::Rewarded, _rewardedSerial)) {
        _rewardedAd = advert;
        _rewardedHeld = Held::Loading;
        advert->Load(AdRequest{});
    }
}

bool AdManager::IsRewardedAdLoaded() {
    Log::Info(_isRewardedLoaded ? "Rewarded ad loaded" : "Rewarded ad not loaded");
    return _isRewardedLoaded;
}

Promise<WatchAdStatus> AdManager::ShowRewardedAd() {
    Log::Info("Showing rewarded ad");
    Promise<WatchAdStatus> promise;
    _rewardedAdPromise = promise;
    // Nothing to show (never requested, still loading, failed, or shown
    // already): no callback would ever come, so answer now rather than hang.
    if (!_isRewardedLoaded || !_rewardedAd) {
        Log::Warning("No rewarded ad to show: Canceled");
        promise.Resolve(WatchAdStatus::Canceled);
        return promise;
    }
    // Recorded before Show: the outcome belongs to this advert alone.
    RewardedShow show;
    show.serial = _rewardedSerial;
    show.advert = _rewardedAd;
    show.promise = promise;
    _shows.push_back(std::move(show));
    _isRewardedLoaded = false;  // the next LoadRewardedAd fetches a new advert
    _rewardedHeld = Held::Shown;
    _rewardedAd->Show();
    return promise;
}

void AdManager::CancelAd() {
    HideAdPanel();
    _rewardedAdPromise.Reject("Rewarded ad canceled");
}

void AdManager::Skip() {
    HideAdPanel();
    _rewardedAdPromise.Resolve(WatchAdStatus::Canceled);
}

void AdManager::HideAdPanel() {
    Tween::Cancel(_loadingTweenId);
    if (GameObject* panel = adPanel.Get()) {
        panel->SetActive(false);
    }
}

void AdManager::SetLoadingBar(float f) {
    if (loadingBar) {
        loadingBar(f);
    }
}

void AdManager::OnInterstitialEvent(std::uint64_t serial, AdEventKind kind) {
    // Only the advert held now, and only while it is loading: a replaced
    // advert's late load, or a repeated "loaded" after the show, changes nothing.
    if (serial != _interstitialSerial || _interstitialHeld != Held::Loading) {
        return;
    }
    if (kind == AdEventKind::Loaded) {
        _interstitialHeld = Held::Loaded;
        _isInterstitialLoaded = true;
    } else if (kind == AdEventKind::FailedToLoad) {
        _interstitialHeld = Held::None;
    }
}

void AdManager::OnRewardedEvent(std::uint64_t serial, AdEventKind kind,
                                const std::string& message) {
    if (kind == AdEventKind::Loaded || kind == AdEventKind::FailedToLoad) {
        if (serial != _rewardedSerial || _rewardedHeld != Held::Loading) {
            return;
        }
        _rewardedHeld = kind == AdEventKind::Loaded ? Held::Loaded : Held::None;
        _isRewardedLoaded = kind == AdEventKind::Loaded;
        return;
    }
    std::size_t i = 0;
    while (i < _shows.size() && _shows[i].serial != serial) {
        ++i;
    }
    // No open show for this advert: a repeat after the outcome, or a callback
    // for an advert that was never shown. It grants nothing.
    if (i == _shows.size()) {
        return;
    }
    if (!_shows[i].promise.IsPending()) {  // settled by Skip or CancelAd meanwhile
        _shows.erase(_shows.begin() + static_cast<std::ptrdiff_t>(i));
        return;
    }
    switch (kind) {
        case AdEventKind::RewardEarned:
            Settle(i, WatchAdStatus::Watched);
            break;
        case AdEventKind::Closed:
            // Not yet Canceled: the reward may be right behind the close.
            if (!_shows[i].closed) {
                _shows[i].closed = true;
                _shows[i].closedAt = Time::unscaledNanos();
            }
            break;
        case AdEventKind::FailedToShow:
            Log::Warning("Rewarded ad failed to show: " + message);
            Settle(i, WatchAdStatus::Canceled);
            break;
        default:
            break;
    }
}

void AdManager::Settle(std::size_t index, WatchAdStatus status) {
    // Out of the list before the promise runs its continuations: one of them
    // may show the next advert, which changes the list.
    Promise<WatchAdStatus> promise = _shows[index].promise;
    _shows.erase(_shows.begin() + static_cast<std::ptrdiff_t>(index));
    promise.Resolve(status);
}

void AdManager::SettleUnrewardedCloses() {
    const std::int64_t grace = SecondsToNanos(rewardGraceSeconds);
    const std::int64_t now = Time::unscaledNanos();
    std::size_t i = 0;
    while (i < _shows.size()) {
        RewardedShow& show = _shows[i];
        if (!show.promise.IsPending()) {
            _shows.erase(_shows.begin() + static_cast<std::ptrdiff_t>(i));
        } else if (show.closed && now - show.closedAt + kTimeTolerance >= grace) {
            Settle(i, WatchAdStatus::Canceled);
        } else {
            ++i;
        }
    }
}

}  // namespace bv
