/*
 * Simulates an advert network on the game's unscaled clock. Requests change an advert's state at
 * once but queue what the game hears about it, each entry with a due time; OnFrameBegin advances
 * the clock, gathers the due entries and posts them as one batch to the callback thread. One mutex
 * in the shared Core guards the queue, the settings, the random generator and the adverts' states.
 * It is released before handlers run, so a handler may load, show or close again, and what that
 * queues waits for a later frame.
 */
#include "platform/ads/SimulatedAdNetwork.h"

#include <algorithm>
#include <mutex>
#include <random>
#include <utility>
#include <vector>

#include "platform/loop/Time.h"

namespace bv {
namespace {

// Load starts from Created or FailedToLoad, and Show needs Loaded. Showing and Shown mean the
// advert is used up: a further Load reports a failure.
enum class AdState { Created, Loading, Loaded, FailedToLoad, Showing, Shown };

// SDK error codes, as the simulated network reports them.
constexpr int kErrorNoFill = 3;
constexpr int kErrorNotReady = 4;
constexpr int kErrorAnotherOnScreen = 5;
constexpr int kErrorShowFailed = 6;
constexpr int kErrorAlreadyUsed = 7;

// The two failure kinds get a stock error here; a RewardEarned event keeps the default reward of
// AdReward.
AdEvent MakeEvent(AdEventKind kind) {
    AdEvent e;
    e.kind = kind;
    switch (kind) {
        case AdEventKind::FailedToLoad:
            e.error = {kErrorNoFill, "No fill"};
            break;
        case AdEventKind::FailedToShow:
            e.error = {kErrorShowFailed, "The advert could not be shown"};
            break;
        default:
            break;
    }
    return e;
}

AdEvent MakeError(AdEventKind kind, int code, std::string message) {
    AdEvent e;
    e.kind = kind;
    e.error = {code, std::move(message)};
    return e;
}

}  // namespace

class SimulatedAdvert;

// Adverts refer to this weakly, so one the game still holds after the network is destroyed finds
// no core and does nothing.
struct SimulatedAdNetwork::Core {
    enum class What { Event, LoadResult, InitDone };
    struct Pending {
        std::int64_t due = 0;
        // Posting order, the tie-break between entries due at the same time.
        std::uint64_t seq = 0;
        What what = What::Event;
        // An owning pointer: an advert the game has let go lives at least until its queued events
        // are delivered.
        std::shared_ptr<SimulatedAdvert> ad;
        AdEvent event;
        Function<void(const AdInitStatus&)> onInit;
    };
    struct Delivery {
        std::shared_ptr<SimulatedAdvert> ad;
        AdEvent event;
        Function<void(const AdInitStatus&)> onInit;
    };

    mutable std::mutex mutex;
    // Moves only in OnFrameBegin once constructed, so requests made between two frames share one
    // timestamp.
    std::int64_t now = 0;
    std::int64_t latency = kNanosPerSecond;
    float fillRate = 1.0f;
    std::int64_t interstitialCloseDelay = 2 * kNanosPerSecond;
    std::int64_t rewardedDuration = 5 * kNanosPerSecond;
    Faults faults;
    // The fixed seed makes the generator repeat its sequence from run to run until SetSeed changes
    // it.
    std::mt19937_64 rng{0x5eed'ad5ULL};
    std::uint64_t nextSeq = 1;
    std::vector<Pending> pending;
    // Weak, so that remembering an advert for LastCreated does not keep it alive.
    std::weak_ptr<SimulatedAdvert> lastInterstitial;
    std::weak_ptr<SimulatedAdvert> lastRewarded;
    // Owning, so an advert on screen survives the game dropping its own pointer.
    std::shared_ptr<SimulatedAdvert> onScreen;
    // Time the current advert has been up, in nanoseconds. RequestShow resets it, as adverts share
    // it in turn.
    std::int64_t shownFor = 0;

    Core() { pending.reserve(32); }

    // All below: with `mutex` held.
    void Push(What what, std::shared_ptr<SimulatedAdvert> ad, AdEvent event, std::int64_t due) {
        Pending p;
        p.due = due;
        p.seq = nextSeq++;
        p.what = what;
        p.ad = std::move(ad);
        p.event = std::move(event);
        pending.push_back(std::move(p));
    }
    // A callback as the network would send it, duplicated when that fault is on.
    void Emit(const std::shared_ptr<SimulatedAdvert>& ad, const AdEvent& event, std::int64_t due) {
        Push(What::Event, ad, event, due);
        if (faults.duplicateCallbacks) {
            Push(What::Event, ad, event, due);
        }
    }
    // True with the given probability. Certain outcomes return without using the generator, so a
    // fill rate of 1 or 0 leaves the sequence for random reward orders untouched.
    bool Draw(float chance) {
        if (chance >= 1.0f) {
            return true;
        }
        if (chance <= 0.0f) {
            return false;
        }
        return std::uniform_real_distribution<float>(0.0f, 1.0f)(rng) < chance;
    }
    void RequestLoad(const std::shared_ptr<SimulatedAdvert>& ad);
    void RequestShow(const std::shared_ptr<SimulatedAdvert>& ad);
    void Dismiss(bool watchedToEnd);
    // With an advert on screen.
    bool CountdownOver() const;
    bool CloseShown() const;
    void CollectDue(std::vector<Delivery>& out);
};

class SimulatedAdvert final : public Advert {
  public:
    SimulatedAdvert(AdFormat format, std::string unitId,
                    std::weak_ptr<SimulatedAdNetwork::Core> core)
        : Advert(format, std::move(unitId)), _core(std::move(core)) {}

    void Load(const AdRequest& /*request*/) override {
        // The local pointer keeps the core alive for the whole call, and the lock, declared after
        // it, is released first.
        if (auto core = _core.lock()) {
            std::lock_guard lock(core->mutex);
            core->RequestLoad(Self());
        }
    }
    void Show() override {
        if (auto core = _core.lock()) {
            std::lock_guard lock(core->mutex);
            core->RequestShow(Self());
        }
    }
    bool IsLoaded() const override {
        if (auto core = _core.lock()) {
            std::lock_guard lock(core->mutex);
            return state == AdState::Loaded;
        }
        return false;
    }

    // Works only for an advert owned by a shared_ptr, which the Create methods ensure with
    // make_shared.
    std::shared_ptr<SimulatedAdvert> Self() {
        return std::static_pointer_cast<SimulatedAdvert>(shared_from_this());
    }

    AdState state = AdState::Created;  // guarded by the core's mutex

  private:
    std::weak_ptr<SimulatedAdNetwork::Core> _core;  // a network that is gone loads nothing
};

void SimulatedAdNetwork::Core::RequestLoad(const std::shared_ptr<SimulatedAdvert>& ad) {
    switch (ad->state) {
        case AdState::Loading:
        case AdState::Loaded:
            return;  // the load under way or done stands
        case AdState::Showing:
        case AdState::Shown:
            // The state stays as it is, so a mistaken Load does not disturb an advert that is on
            // screen.
            Emit(ad, MakeError(AdEventKind::FailedToLoad, kErrorAlreadyUsed, "Advert already used"),
                 now);
            return;
        case AdState::Created:
        case AdState::FailedToLoad:
            break;
    }
    ad->state = AdState::Loading;
    // With this fault on, the advert stays in Loading, and further Load calls on it return without
    // effect.
    if (!faults.loadsNeverComplete) {
        // Only the time is fixed here: requested at 10 s with a latency of 1 s, it is due at 11 s.
        // Whether it fills is drawn then, with the fill rate of that moment.
        Push(What::LoadResult, ad, AdEvent{}, now + latency);
    }
}

void SimulatedAdNetwork::Core::RequestShow(const std::shared_ptr<SimulatedAdvert>& ad) {
    // This refusal and the next leave the state alone, so a loaded advert turned away because
    // another is up can be shown later.
    if (ad->state != AdState::Loaded) {
        Emit(ad, MakeError(AdEventKind::FailedToShow, kErrorNotReady, "The advert is not ready"),
             now);
        return;
    }
    if (onScreen) {
        Emit(ad,
             MakeError(AdEventKind::FailedToShow, kErrorAnotherOnScreen,
                       "Another advert is on screen"),
             now);
        return;
    }
    if (faults.failShows) {
        ad->state = AdState::Shown;  // a failed show uses the advert up, as on devices
        Emit(ad, MakeEvent(AdEventKind::FailedToShow), now);
        return;
    }
    ad->state = AdState::Showing;
    onScreen = ad;
    shownFor = 0;
    // The overlay reports the advert from this moment, while the Opened callback waits for the
    // next frame.
    Emit(ad, MakeEvent(AdEventKind::Opened), now);
}

// Takes down the advert on screen and queues its last events. There must be one: the callers check
// onScreen under the same lock.
void SimulatedAdNetwork::Core::Dismiss(bool watchedToEnd) {
    std::shared_ptr<SimulatedAdvert> ad = std::move(onScreen);
    onScreen.reset();
    ad->state = AdState::Shown;
    // Interstitials, and rewarded adverts left early, report Closed and no reward.
    if (ad->format() != AdFormat::Rewarded || !watchedToEnd) {
        Emit(ad, MakeEvent(AdEventKind::Closed), now);
        return;
    }
    bool rewardFirst = faults.rewardOrder == RewardOrder::RewardThenClose;
    if (faults.rewardOrder == RewardOrder::Random) {
        rewardFirst = std::uniform_int_distribution<int>(0, 1)(rng) == 0;
    }
    const std::int64_t gap = SecondsToNanos(faults.rewardGapSeconds);
    const AdEventKind first = rewardFirst ? AdEventKind::RewardEarned : AdEventKind::Closed;
    const AdEventKind second = rewardFirst ? AdEventKind::Closed : AdEventKind::RewardEarned;
    Emit(ad, MakeEvent(first), now);
    // With a gap of 0.5 s and the reward first, RewardEarned is due now and Closed half a second
    // later. With no gap both are due together and their seq keeps the chosen order.
    Emit(ad, MakeEvent(second), now + gap);
}

// The tolerance lets summed frame times that end a hair short of the duration count as complete.
bool SimulatedAdNetwork::Core::CountdownOver() const {
    return onScreen->format() == AdFormat::Rewarded &&
           shownFor + kTimeTolerance >= rewardedDuration;
}

// A rewarded advert can be closed from the start, at the price of the reward; an interstitial must
// first have been up for its delay, 2 s by default.
bool SimulatedAdNetwork::Core::CloseShown() const {
    return onScreen->format() == AdFormat::Rewarded ||
           shownFor + kTimeTolerance >= interstitialCloseDelay;
}

void SimulatedAdNetwork::Core::CollectDue(std::vector<Delivery>& out) {
    auto isDue = [&](const Pending& p) { return p.due <= now + kTimeTolerance; };
    // Most frames have nothing due (a load waits ~60 frames): look before
    // sorting or moving anything.
    if (std::none_of(pending.begin(), pending.end(), isDue)) {
        return;
    }
    // Entries not yet due gather behind firstLater and stay queued for later frames.
    auto firstLater = std::stable_partition(pending.begin(), pending.end(), isDue);
    // Entries as (due, seq) of (3, 5), (2, 6) and (2, 4) come out as seq 4, 6, 5.
    std::sort(pending.begin(), firstLater, [](const Pending& a, const Pending& b) {
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    for (auto it = pending.begin(); it != firstLater; ++it) {
        switch (it->what) {
            case What::InitDone:
                out.push_back({nullptr, AdEvent{}, std::move(it->onInit)});
                break;
            case What::Event:
                out.push_back({it->ad, std::move(it->event), nullptr});
                break;
            case What::LoadResult: {
                if (it->ad->state != AdState::Loading) {
                    break;
                }
                const bool filled = Draw(fillRate);
                it->ad->state = filled ? AdState::Loaded : AdState::FailedToLoad;
                const AdEvent result =
                    MakeEvent(filled ? AdEventKind::Loaded : AdEventKind::FailedToLoad);
                // Goes straight to out: Emit would add to pending while this loop walks it, which
                // could invalidate the iterators, and would hold the result back a frame.
                out.push_back({it->ad, result, nullptr});
                if (faults.duplicateCallbacks) {
                    out.push_back({it->ad, result, nullptr});
                }
                break;
            }
        }
    }
    pending.erase(pending.begin(), firstLater);
    // Turns round the whole frame's batch, across adverts and initialisation alike, not just one
    // advert's events.
    if (faults.reverseSameFrame) {
        std::reverse(out.begin(), out.end());
    }
}

SimulatedAdNetwork::SimulatedAdNetwork() : _core(std::make_shared<Core>()) {
    // Due times count from now, so starting at zero could make a load requested before the first
    // frame due at once.
    _core->now = Time::unscaledNanos();
}

SimulatedAdNetwork::~SimulatedAdNetwork() = default;

void SimulatedAdNetwork::Initialize(Function<void(const AdInitStatus&)> onComplete) {
    std::lock_guard lock(_core->mutex);
    Core::Pending p;
    // Due at once, but still delivered by the next OnFrameBegin and not inside this call.
    p.due = _core->now;
    p.seq = _core->nextSeq++;
    p.what = Core::What::InitDone;
    p.onInit = std::move(onComplete);
    _core->pending.push_back(std::move(p));
}

std::shared_ptr<Advert> SimulatedAdNetwork::CreateInterstitial(const std::string& unitId) {
    auto ad = std::make_shared<SimulatedAdvert>(AdFormat::Interstitial, unitId, _core);
    std::lock_guard lock(_core->mutex);
    _core->lastInterstitial = ad;
    return ad;
}

std::shared_ptr<Advert> SimulatedAdNetwork::CreateRewarded(const std::string& unitId) {
    auto ad = std::make_shared<SimulatedAdvert>(AdFormat::Rewarded, unitId, _core);
    std::lock_guard lock(_core->mutex);
    _core->lastRewarded = ad;
    return ad;
}

void SimulatedAdNetwork::SetLoadLatency(float seconds) {
    std::lock_guard lock(_core->mutex);
    // Applies to later loads; those already queued keep their due time.
    _core->latency = SecondsToNanos(seconds);
}
float SimulatedAdNetwork::loadLatency() const {
    std::lock_guard lock(_core->mutex);
    return static_cast<float>(_core->latency) / kNanosPerSecond;
}
void SimulatedAdNetwork::SetFillRate(float rate) {
    std::lock_guard lock(_core->mutex);
    _core->fillRate = std::clamp(rate, 0.0f, 1.0f);
}
float SimulatedAdNetwork::fillRate() const {
    std::lock_guard lock(_core->mutex);
    return _core->fillRate;
}
void SimulatedAdNetwork::SetInterstitialCloseDelay(float seconds) {
    std::lock_guard lock(_core->mutex);
    _core->interstitialCloseDelay = SecondsToNanos(seconds);
}
void SimulatedAdNetwork::SetRewardedDuration(float seconds) {
    std::lock_guard lock(_core->mutex);
    // Read afresh at each check, so a change also affects an advert already on screen.
    _core->rewardedDuration = SecondsToNanos(seconds);
}
void SimulatedAdNetwork::SetSeed(std::uint64_t seed) {
    std::lock_guard lock(_core->mutex);
    _core->rng.seed(seed);
}
void SimulatedAdNetwork::SetFaults(const Faults& faults) {
    std::lock_guard lock(_core->mutex);
    _core->faults = faults;
}
SimulatedAdNetwork::Faults SimulatedAdNetwork::faults() const {
    std::lock_guard lock(_core->mutex);
    return _core->faults;
}
void SimulatedAdNetwork::SetWaitForDelivery(bool wait) {
    _waitForDelivery = wait;
}

AdOverlay SimulatedAdNetwork::overlay() const {
    AdOverlay o;
    ReadOverlay(o);
    return o;
}

// Fills the caller's object so that its string storage can be reused from frame to frame. With no
// advert up it resets the fields, leaving nothing of the last one.
void SimulatedAdNetwork::ReadOverlay(AdOverlay& o) const {
    std::lock_guard lock(_core->mutex);
    const Core& c = *_core;
    o.visible = c.onScreen != nullptr;
    if (!o.visible) {
        o.format = AdFormat::Interstitial;
        o.unitId.clear();
        o.secondsShown = o.secondsLeft = 0;
        o.rewardEarned = o.closable = false;
        return;
    }
    o.format = c.onScreen->format();
    o.unitId = c.onScreen->unitId();
    o.secondsShown = static_cast<float>(c.shownFor) / kNanosPerSecond;
    // shownFor keeps growing after the countdown ends, hence the floor at zero: of 5 s, 3.5 s
    // shown leaves 1.5, and 6 s leaves 0.
    o.secondsLeft =
        o.format == AdFormat::Rewarded
            ? static_cast<float>(std::max<std::int64_t>(0, c.rewardedDuration - c.shownFor)) /
                  kNanosPerSecond
            : 0;
    o.rewardEarned = c.CountdownOver();
    o.closable = c.CloseShown();
}

bool SimulatedAdNetwork::IsShowing() const {
    std::lock_guard lock(_core->mutex);
    return _core->onScreen != nullptr;
}

// Refused until the close button shows. Closing a 5 s rewarded advert after 3 s succeeds but earns
// nothing, because CountdownOver is still false.
bool SimulatedAdNetwork::Close() {
    std::lock_guard lock(_core->mutex);
    if (!_core->onScreen || !_core->CloseShown()) {
        return false;
    }
    _core->Dismiss(_core->CountdownOver());
    return true;
}

// Skips the wait: a rewarded advert earns its reward however briefly it was up, and an
// interstitial just closes.
bool SimulatedAdNetwork::WatchToEnd() {
    std::lock_guard lock(_core->mutex);
    if (!_core->onScreen) {
        return false;
    }
    _core->Dismiss(true);
    return true;
}

// Ignores both the close delay and the countdown, so no reward follows even if the countdown had
// finished.
bool SimulatedAdNetwork::CloseEarly() {
    std::lock_guard lock(_core->mutex);
    if (!_core->onScreen) {
        return false;
    }
    _core->Dismiss(false);
    return true;
}

void SimulatedAdNetwork::Inject(const std::shared_ptr<Advert>& advert, AdEventKind kind,
                                float delaySeconds) {
    auto ad = std::dynamic_pointer_cast<SimulatedAdvert>(advert);
    if (!ad) {
        return;
    }
    std::lock_guard lock(_core->mutex);
    // Neither checks nor changes the advert's state, so an event can arrive that its life would
    // not produce. Push, unlike Emit, also leaves it single when callbacks are being duplicated.
    _core->Push(Core::What::Event, ad, MakeEvent(kind), _core->now + SecondsToNanos(delaySeconds));
}

std::shared_ptr<Advert> SimulatedAdNetwork::LastCreated(AdFormat format) const {
    std::lock_guard lock(_core->mutex);
    // Null when none was created or the last one has since been released.
    return format == AdFormat::Rewarded ? _core->lastRewarded.lock()
                                        : _core->lastInterstitial.lock();
}

void SimulatedAdNetwork::OnFrameBegin() {
    // Without threads, what an earlier frame handed over without waiting is
    // delivered now (nothing to do when the callbacks have a thread).
    _thread.Pump();
    std::vector<Core::Delivery> batch;
    {
        std::lock_guard lock(_core->mutex);
        const std::int64_t now = Time::unscaledNanos();
        // If the clock reads earlier than before, the step is zero and now holds its value, so
        // time on screen never shrinks.
        const std::int64_t delta = std::max<std::int64_t>(0, now - _core->now);
        _core->now = std::max(_core->now, now);
        if (_core->onScreen) {
            _core->shownFor += delta;
        }
        _core->CollectDue(batch);
    }
    if (batch.empty()) {
        return;
    }
    // One task carries the whole frame, which keeps its callbacks in order, and the deliveries
    // keep their adverts alive until they have run.
    _thread.Post([batch = std::move(batch)] {
        const AdInitStatus status{true, "Simulated ad network ready"};
        for (const Core::Delivery& d : batch) {
            if (d.ad) {
                d.ad->Raise(d.event);
            } else if (d.onInit) {
                d.onInit(status);
            }
        }
    });
    // Holds the frame until the handlers have finished, so the game sees their effects in this
    // same frame. Without threads, WaitIdle is also what runs the batch now and not at the next
    // Pump.
    if (_waitForDelivery) {
        _thread.WaitIdle();
    }
}

}  // namespace bv
