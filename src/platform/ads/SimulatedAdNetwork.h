#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "platform/ads/AdNetwork.h"
#include "platform/ads/AdOverlay.h"
#include "platform/ads/CallbackThread.h"
#include "platform/loop/EngineSystem.h"

namespace bv {

// Which of a watched rewarded advert's two callbacks comes first. Real SDKs
// differ, and some differ from one advert to the next.
enum class RewardOrder { RewardThenClose, CloseThenReward, Random };

// An advert network that runs on the machine: loads take a settable latency
// and fill or not, shown adverts appear on a modelled full-screen overlay, and
// every callback is delivered on the network's own thread, like an SDK's.
//
// Time is the engine's unscaled clock, read once a frame in OnFrameBegin (add
// the network to the engine with AddSystem): a load requested with a latency
// of 1 s completes in the first frame at least 1 s of unscaled time later,
// whatever the time scale and however fast the headless game runs. The
// callbacks of that frame are handed to the network thread, and by default
// OnFrameBegin waits until that thread has delivered them, so runs stay
// deterministic while the callbacks still come from another thread.
//
// The overlay: a shown advert covers the game until the player closes it
// (AdOverlayView draws it and takes the taps). An interstitial shows its close
// button after a moment. A rewarded advert shows its close button at once and
// runs a countdown, at whose end the reward is earned; the reward is reported
// together with the close (in the order of `rewardOrder`), when the player
// closes it, as some SDKs do: the game acts on a reward at once (a continued
// run moves on), so it must not hear of it while the advert still hides the
// game. Closed before the end of its countdown, it closes without a reward.
//
// Settings and the overlay operations are for the main thread; adverts may
// be loaded and shown from any thread.
class SimulatedAdNetwork final : public AdNetwork, public EngineSystem {
  public:
    // Misbehaviour of real networks, switched on by tests.
    struct Faults {
        RewardOrder rewardOrder = RewardOrder::RewardThenClose;
        // Seconds between the first and the second of a watched advert's
        // reward and close.
        float rewardGapSeconds = 0;
        bool duplicateCallbacks = false;  // every callback delivered twice
        bool reverseSameFrame = false;    // callbacks due in one frame delivered backwards
        bool loadsNeverComplete = false;  // loads requested from now on never call back
        bool failShows = false;           // every show fails to show
    };

    SimulatedAdNetwork();
    ~SimulatedAdNetwork() override;
    SimulatedAdNetwork(const SimulatedAdNetwork&) = delete;
    SimulatedAdNetwork& operator=(const SimulatedAdNetwork&) = delete;

    void Initialize(Function<void(const AdInitStatus&)> onComplete) override;
    std::shared_ptr<Advert> CreateInterstitial(const std::string& unitId) override;
    std::shared_ptr<Advert> CreateRewarded(const std::string& unitId) override;

    // For loads requested from now on (default 1 s).
    void SetLoadLatency(float seconds);
    float loadLatency() const;
    // Decided when a load completes: on, every load fills; off, every load
    // fails with "no fill". A rate between draws from the network's own
    // random source, never the game's.
    void SetFill(bool on) { SetFillRate(on ? 1.0f : 0.0f); }
    void SetFillRate(float rate);
    float fillRate() const;
    void SetInterstitialCloseDelay(float seconds);  // default 2 s
    void SetRewardedDuration(float seconds);        // default 5 s
    void SetSeed(std::uint64_t seed);
    void SetFaults(const Faults& faults);
    Faults faults() const;
    // Off: OnFrameBegin hands the callbacks over and returns at once, so they
    // reach their subscribers whenever the thread gets to them.
    void SetWaitForDelivery(bool wait);

    AdOverlay overlay() const;
    // The same into `out`, reusing its storage (no allocation once it has
    // held a unit id): for a caller that looks every frame.
    void ReadOverlay(AdOverlay& out) const;
    bool IsShowing() const;
    // The player taps the overlay's close button: a rewarded advert whose
    // countdown is over reports its reward and closes, one closed before that
    // or an interstitial just closes. False, and nothing changes, when no
    // advert is on screen or its close button is not shown yet.
    bool Close();

    // Test hooks that decide the advert on screen at once, whatever its
    // countdown and close button: the player watched it to the end and
    // closed it (a rewarded advert earns its reward), or closed it now with
    // no reward. False when no advert is on screen.
    bool WatchToEnd();
    bool CloseEarly();

    // Test hooks. Inject delivers a bare callback for `advert` after
    // `delaySeconds`, changing nothing else: any order of events, however
    // wrong, can be played to a subscriber.
    void Inject(const std::shared_ptr<Advert>& advert, AdEventKind kind, float delaySeconds = 0);
    std::shared_ptr<Advert> LastCreated(AdFormat format) const;
    std::thread::id callbackThreadId() const { return _thread.id(); }
    // Waits until every callback handed to the network thread has been delivered.
    void FlushCallbacks() { _thread.WaitIdle(); }

    void OnFrameBegin() override;

    struct Core;

  private:
    std::shared_ptr<Core> _core;
    bool _waitForDelivery = true;
    CallbackThread _thread;  // last member: stopped first, while the core still exists
};

}  // namespace bv
