#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "BuildSettings.h"
#include "ads/WatchAdStatus.h"
#include "platform/Function.h"
#include "platform/ads/Advert.h"
#include "platform/async/MainThreadQueue.h"
#include "platform/async/Promise.h"
#include "platform/loop/EngineSystem.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/ObjectId.h"

namespace bv {

class Engine;

// The game's only contact with the advert network. It keeps one interstitial
// and one rewarded advert, loads them in the background, shows them on
// request and turns a rewarded advert's callbacks into one promise of a
// WatchAdStatus.
//
// The network calls back on its own thread. Every handler here only posts to
// a main-thread queue, which the manager drains at the start of each frame
// (it is an engine system), so flags change and promises settle on the main
// thread, between frames' game code, as continuations expect.
//
// Each advert gets a serial number when it is made, and its handlers carry
// it: a callback acts only on the advert it came from. A late "loaded" from
// an advert that has since been replaced, or a reward from an advert shown
// earlier, cannot mark the current advert loaded or settle a later promise.
class AdManager : public Component, private EngineSystem {
  public:
    AdManager() = default;
    ~AdManager() override;

    // Use the network's test units instead of the production ones. The
    // build's switch decides, unless the scene sets it.
    bool isTestMode = build::kAdTestMode;

  private:
    std::shared_ptr<Advert> _interstitialAd;
    std::shared_ptr<Advert> _rewardedAd;
    bool _isInterstitialLoaded = false;
    bool _isRewardedLoaded = false;

  public:
    static Ref<AdManager> Instance;
    Ref<GameObject> adPanel;  // the advert-wait panel; hidden by CancelAd and Skip

  private:
    Promise<WatchAdStatus> _rewardedAdPromise;

  public:
    // Sets the fill amount of the bar on adPanel; wired by the scene.
    Function<void(float)> loadingBar;

  private:
    int _loadingTweenId = 0;

  public:
    // A watched rewarded advert reports a reward and a close, and networks
    // send them in either order, sometimes a little apart. A close without a
    // reward therefore waits this long (unscaled) for the reward before it
    // counts as Canceled, so a fully watched advert is never lost to the order.
    float rewardGraceSeconds = 0.5f;

    void LoadInterstitial();
    void ShowInterstitialAd();
    void LoadRewardedAd();
    bool IsRewardedAdLoaded();
    // Settles exactly once, on the main thread. With no rewarded advert
    // loaded it logs so and is already settled with Canceled when it returns.
    Promise<WatchAdStatus> ShowRewardedAd();
    void CancelAd();
    void Skip();

    // The loaded flags read without a log line (diagnostics, tests). A Peek
    // never logs; IsRewardedAdLoaded, which the run controller asks, always does.
    bool PeekInterstitialLoaded() const { return _isInterstitialLoaded; }
    bool PeekRewardedLoaded() const { return _isRewardedLoaded; }
    // Rewarded adverts shown whose outcome is still open.
    std::size_t pendingRewardedShows() const { return _shows.size(); }

  protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    // The held advert of one kind, as far as its callbacks have told.
    enum class Held { None, Loading, Loaded, Shown };
    struct RewardedShow {
        std::uint64_t serial = 0;
        std::shared_ptr<Advert> advert;  // kept until the outcome is known
        Promise<WatchAdStatus> promise;
        bool closed = false;
        std::int64_t closedAt = 0;
    };

    void SetLoadingBar(float f);
    void HideAdPanel();
    // A new advert of `format` for the unit the test-mode switch picks, its
    // handlers attached and `serial` set to its new number; null without a network.
    std::shared_ptr<Advert> NewAdvert(AdFormat format, std::uint64_t& serial);
    void OnFrameBegin() override;
    void Subscribe(Advert& advert, std::uint64_t serial, bool rewarded);
    void OnInterstitialEvent(std::uint64_t serial, AdEventKind kind);
    void OnRewardedEvent(std::uint64_t serial, AdEventKind kind, const std::string& message);
    void Settle(std::size_t index, WatchAdStatus status);
    void SettleUnrewardedCloses();
    void Detach();

    MainThreadQueue _mainThread;
    Engine* _engine = nullptr;
    std::uint64_t _nextSerial = 0;
    std::uint64_t _interstitialSerial = 0;
    std::uint64_t _rewardedSerial = 0;
    Held _interstitialHeld = Held::None;
    Held _rewardedHeld = Held::None;
    std::vector<RewardedShow> _shows;
};

}  // namespace bv
