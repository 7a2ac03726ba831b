/*
 * Runs the advert manager on a real engine against a simulated network and checks which adverts it
 * holds and how its rewarded promises settle. The fixture installs the network, creates the
 * manager and collects log lines; tests then load, show and close adverts while advancing game
 * time by frames. Outcome counts the settles of one promise, so a double settle is as visible as a
 * missing one. Network events take effect in the manager at a frame, which is why most checks
 * follow Frame or Run.
 */
#include "ads/AdManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "BuildSettings.h"
#include "platform/ads/SimulatedAdNetwork.h"
#include "platform/device/Log.h"
#include "platform/loop/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneManager.h"

namespace {

using bv::AdEventKind;
using bv::AdFormat;
using bv::WatchAdStatus;

// What became of one promise: every settle it saw, and on which thread. The
// counts are shared with the continuations, so a late settle after a failed
// check still lands in live memory.
class Outcome {
  public:
    int watched() const { return _s->watched; }
    int canceled() const { return _s->canceled; }
    int rejected() const { return _s->rejected; }
    const std::string& error() const { return _s->error; }
    bool offMainThread() const { return _s->offMainThread; }
    // Exactly 1 means settled once; 0 means still open, and 2 or more would be a repeated settle.
    int count() const { return _s->watched + _s->canceled + _s->rejected; }

    // A promise that has already settled runs its continuation inside this call, so the counts can
    // be read straight afterwards.
    void Track(const bv::Promise<WatchAdStatus>& promise) {
        // The calling thread is taken for the main one, so Track has to be called from the test's
        // own thread.
        const std::thread::id main = std::this_thread::get_id();
        promise
            .Then([s = _s, main](const WatchAdStatus& status) {
                // The flag sticks: one settle on another thread keeps it true, whatever later
                // settles do.
                s->offMainThread = s->offMainThread || std::this_thread::get_id() != main;
                (status == WatchAdStatus::Watched ? s->watched : s->canceled)++;
            })
            .Catch([s = _s, main](const std::string& e) {
                s->offMainThread = s->offMainThread || std::this_thread::get_id() != main;
                ++s->rejected;
                s->error = e;
            });
    }

  private:
    struct State {
        int watched = 0;
        int canceled = 0;
        int rejected = 0;
        std::string error;
        bool offMainThread = false;
    };
    // The continuations copy this pointer, not the Outcome, so the counts outlive an Outcome that
    // goes out of scope first.
    std::shared_ptr<State> _s = std::make_shared<State>();
};

// Shared set-up for the tests. Its members are public because the parameter tables below reach
// them through plain functions that receive the fixture.
class AdManagerTest : public ::testing::Test {
  public:
    AdManagerTest() {
        // The network is added and installed before the manager exists, so that the manager's
        // first frame already finds it.
        engine.AddSystem(&network);
        bv::AdNetwork::Install(&network);
        // The callback captures the fixture, so the destructor has to remove it before the log
        // list goes away.
        _logId = bv::Log::AddCallback(
            [this](bv::LogKind, std::string_view message) { logs.emplace_back(message); });
        ads = engine.scene().CreateObject("AdManager")->AddComponent<bv::AdManager>();
        ads->isTestMode = true;
        Frame();  // its first frame: the network is initialised
        Frame();  // the status arrives
    }
    ~AdManagerTest() override {
        bv::Log::RemoveCallback(_logId);
        bv::AdNetwork::Install(nullptr);
        // Members are destroyed in reverse order, the network before the engine, so the engine
        // must let go of it here.
        engine.RemoveSystem(&network);
    }

    void Frame() { engine.Frame(bv::FrameNanos(60)); }
    void Run(double seconds) { engine.RunFor(seconds); }
    void LoadRewarded() {
        ads->LoadRewardedAd();
        // The margin of 0.05 s leaves a few frames for the loaded event to reach the manager after
        // the latency has passed.
        Run(network.loadLatency() + 0.05);
        // A failed ASSERT leaves this helper only; the calling test is marked as failed but runs
        // on.
        ASSERT_TRUE(ads->PeekRewardedLoaded());
    }
    // Changes a copy of the current faults and writes it back, so settings that the callable does
    // not touch keep their values.
    void SetFaults(auto change) {
        bv::SimulatedAdNetwork::Faults f = network.faults();
        change(f);
        network.SetFaults(f);
    }
    int LogCount(const std::string& text) const {
        // Matches whole messages, not parts of them, so a changed log text makes the count 0.
        return static_cast<int>(std::count(logs.begin(), logs.end(), text));
    }

    bv::Engine engine;
    bv::SimulatedAdNetwork network;
    std::vector<std::string> logs;
    bv::AdManager* ads = nullptr;

  private:
    int _logId = 0;
};

TEST_F(AdManagerTest, FirstCopyIsTheInstanceAndSurvivesLoadsASecondCopyDestroysItself) {
    EXPECT_EQ(bv::AdManager::Instance.Get(), ads);
    EXPECT_TRUE(ads->gameObject().dontDestroyOnLoad());

    bv::GameObject* second = engine.scene().CreateObject("AdManager2");
    // Taken while the object is alive: the raw pointer cannot be tested once the second copy has
    // destroyed itself, but the handle then reads as empty.
    const bv::Ref<bv::GameObject> secondRef = second->ref();
    second->AddComponent<bv::AdManager>();
    Frame();
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(bv::AdManager::Instance.Get(), ads);
    // The copy initialised nothing: the network's status was logged once.
    EXPECT_EQ(LogCount("Simulated ad network ready"), 1);
}

TEST_F(AdManagerTest, InitialisesTheNetworkOnItsFirstFrameAndLogsTheStatusText) {
    // The fixture's two frames have already run, so the status line must be there without any
    // further step.
    EXPECT_EQ(LogCount("Simulated ad network ready"), 1);
}

TEST_F(AdManagerTest, TestModeSwitchChoosesTheUnits) {
    // No frame runs between the two rounds, so nothing is loaded yet and the second round's
    // requests create new adverts instead of being ignored.
    for (const bool testMode : {true, false}) {
        ads->isTestMode = testMode;
        ads->LoadInterstitial();
        ads->LoadRewardedAd();
        EXPECT_EQ(network.LastCreated(AdFormat::Interstitial)->unitId(),
                  testMode ? bv::build::kAdInterstitialTestId : bv::build::kAdInterstitialId);
        EXPECT_EQ(network.LastCreated(AdFormat::Rewarded)->unitId(),
                  testMode ? bv::build::kAdRewardedTestId : bv::build::kAdRewardedId);
    }
}

TEST_F(AdManagerTest, LoadsWhileLoadedAreIgnoredSoTheReadyAdvertStays) {
    ads->LoadInterstitial();
    ads->LoadRewardedAd();
    EXPECT_EQ(LogCount("Loading interstitial ad"), 1);
    EXPECT_EQ(LogCount("Loading rewarded ad"), 1);
    Run(1.05);
    ASSERT_TRUE(ads->PeekInterstitialLoaded());
    ASSERT_TRUE(ads->PeekRewardedLoaded());
    // Kept for comparison: if a later request created another advert, LastCreated would no longer
    // equal these.
    const auto interstitial = network.LastCreated(AdFormat::Interstitial);
    const auto rewarded = network.LastCreated(AdFormat::Rewarded);

    ads->LoadInterstitial();
    ads->LoadRewardedAd();
    // Still 1 after two requests: the ignored one stops before its log line.
    EXPECT_EQ(LogCount("Loading interstitial ad"), 1);
    EXPECT_EQ(LogCount("Loading rewarded ad"), 1);
    EXPECT_EQ(network.LastCreated(AdFormat::Interstitial), interstitial);
    EXPECT_EQ(network.LastCreated(AdFormat::Rewarded), rewarded);
}

TEST_F(AdManagerTest, InterstitialShowClearsTheFlagAndASecondShowDoesNothing) {
    ads->ShowInterstitialAd();  // nothing loaded: nothing happens
    EXPECT_EQ(LogCount("Show interstitial"), 0);

    ads->LoadInterstitial();
    Run(1.05);
    ads->ShowInterstitialAd();
    // Called with no frame in between, so the flag has to be cleared by the show itself and not by
    // a later network event.
    ads->ShowInterstitialAd();
    EXPECT_EQ(LogCount("Show interstitial"), 1);
    EXPECT_FALSE(ads->PeekInterstitialLoaded());
    EXPECT_TRUE(network.overlay().visible);
    EXPECT_EQ(network.overlay().format, AdFormat::Interstitial);

    // A repeated "loaded" after the show does not make it showable again.
    network.Inject(network.LastCreated(AdFormat::Interstitial), AdEventKind::Loaded);
    Frame();
    EXPECT_FALSE(ads->PeekInterstitialLoaded());

    ads->LoadInterstitial();  // the next run start fetches a new one
    // The count goes from 1 to 2, which shows that a shown advert no longer blocks a new request
    // as a loaded one does.
    EXPECT_EQ(LogCount("Loading interstitial ad"), 2);
}

TEST_F(AdManagerTest, LateLoadOfAReplacedAdvertDoesNotMarkTheHeldOneLoaded) {
    for (const AdFormat format : {AdFormat::Interstitial, AdFormat::Rewarded}) {
        // Both formats go through the same steps; these two lambdas pick the matching calls of the
        // manager.
        auto load = [&] {
            format == AdFormat::Rewarded ? ads->LoadRewardedAd() : ads->LoadInterstitial();
        };
        auto loaded = [&] {
            return format == AdFormat::Rewarded ? ads->PeekRewardedLoaded()
                                                : ads->PeekInterstitialLoaded();
        };
        // The first round leaves the fault switched on, so the second has to clear it for its own
        // first load.
        SetFaults([](auto& f) { f.loadsNeverComplete = false; });
        load();
        const auto replaced = network.LastCreated(format);
        // Must be shorter than the load latency: once the first advert was loaded, the second
        // request would be ignored and nothing replaced.
        Run(0.5);
        SetFaults([](auto& f) { f.loadsNeverComplete = true; });
        load();  // replaces the first, and this one never loads
        ASSERT_NE(network.LastCreated(format), replaced);
        Run(2.0);
        // Proves that the old advert really finished loading, so the next check is not passed
        // merely because no event came.
        EXPECT_TRUE(replaced->IsLoaded()) << AdFormatName(format);
        EXPECT_FALSE(loaded()) << AdFormatName(format);
    }
    EXPECT_FALSE(ads->IsRewardedAdLoaded());
    // The call just above writes its answer to the log, so the last line belongs to it.
    EXPECT_EQ(logs.back(), "Rewarded ad not loaded");
}

// An advert whose load completes inside Load itself, from another thread:
// a handler attached after Load would never hear of it.
class InstantAdvert final : public bv::Advert {
  public:
    using Advert::Advert;
    void Load(const bv::AdRequest&) override {
        _loaded = true;
        // The thread holds a shared pointer to the advert, and the join makes Load return only
        // after the event was raised. The handlers thus run on another thread, yet before the
        // caller's next statement.
        std::thread([self = shared_from_this()] {
            self->Raise(bv::AdEvent{AdEventKind::Loaded, {}, {}});
        }).join();
    }
    void Show() override {}
    bool IsLoaded() const override { return _loaded; }

  private:
    // Atomic because handlers on the raising thread and the test's thread may both read it.
    std::atomic<bool> _loaded{false};
};

// Hands out adverts that load instantly and answers Initialize within the call, so no game time is
// needed for a load.
class InstantNetwork final : public bv::AdNetwork {
  public:
    void Initialize(bv::Function<void(const bv::AdInitStatus&)> onComplete) override {
        onComplete(bv::AdInitStatus{true, "instant"});
    }
    std::shared_ptr<bv::Advert> CreateInterstitial(const std::string& unit) override {
        return std::make_shared<InstantAdvert>(AdFormat::Interstitial, unit);
    }
    std::shared_ptr<bv::Advert> CreateRewarded(const std::string& unit) override {
        return std::make_shared<InstantAdvert>(AdFormat::Rewarded, unit);
    }
};

TEST_F(AdManagerTest, LoadedHandlerIsAttachedBeforeTheLoadStarts) {
    InstantNetwork instant;
    // Swapped in after the manager was initialised: the requests below must go to the network
    // installed at that moment.
    bv::AdNetwork::Install(&instant);
    ads->LoadInterstitial();
    ads->LoadRewardedAd();
    EXPECT_FALSE(ads->PeekRewardedLoaded());  // marshalled: seen at the next frame
    Frame();
    EXPECT_TRUE(ads->PeekInterstitialLoaded());
    EXPECT_TRUE(ads->PeekRewardedLoaded());
    // The local network is about to go out of scope, so the fixture's one takes its place again
    // before that.
    bv::AdNetwork::Install(&network);
}

TEST_F(AdManagerTest, IsRewardedAdLoadedLogsAndIsFalseAfterTheShowUntilTheNextLoad) {
    EXPECT_FALSE(ads->IsRewardedAdLoaded());
    EXPECT_EQ(logs.back(), "Rewarded ad not loaded");
    LoadRewarded();
    EXPECT_TRUE(ads->IsRewardedAdLoaded());
    EXPECT_EQ(logs.back(), "Rewarded ad loaded");
    // Remembered so that the two Peek reads can be shown to add no line, unlike
    // IsRewardedAdLoaded, which logs at every call here.
    const std::size_t logged = logs.size();
    EXPECT_TRUE(ads->PeekRewardedLoaded());
    EXPECT_FALSE(ads->PeekInterstitialLoaded());
    EXPECT_EQ(logs.size(), logged) << "a Peek read logs nothing";
    ads->ShowRewardedAd();
    EXPECT_FALSE(ads->IsRewardedAdLoaded());
    EXPECT_EQ(logs.back(), "Rewarded ad not loaded");
    // Ends the advert on screen and lets its events arrive, so the next load starts with no show
    // still open.
    network.WatchToEnd();
    Run(1.0);
    LoadRewarded();
    EXPECT_TRUE(ads->IsRewardedAdLoaded());
}

// One rewarded show under one misbehaviour of the network.
struct ShowCase {
    // Becomes the test's name suffix, so it has to be unique in the table and made of letters,
    // digits or underscores.
    const char* name;
    bv::SimulatedAdNetwork::Faults faults;
    // Watch and CloseEarly decide at once; SitThroughTheCountdown waits for
    // the reward to be earned and then taps the close button.
    enum Player { Watch, CloseEarly, SitThroughTheCountdown } player;
    std::vector<std::pair<AdEventKind, float>> injected;  // extra callbacks: kind, delay
    WatchAdStatus expected;
};

// The gap is the time in seconds between the reward and the close, in whichever order they come.
bv::SimulatedAdNetwork::Faults Order(bv::RewardOrder order, float gap = 0) {
    bv::SimulatedAdNetwork::Faults f;
    f.rewardOrder = order;
    f.rewardGapSeconds = gap;
    return f;
}
// Combines an order with repeated callbacks, to check that a second reward or close does not
// settle the promise again.
bv::SimulatedAdNetwork::Faults Duplicated(bv::RewardOrder order) {
    bv::SimulatedAdNetwork::Faults f = Order(order);
    f.duplicateCallbacks = true;
    return f;
}
bv::SimulatedAdNetwork::Faults Reversed() {
    bv::SimulatedAdNetwork::Faults f;
    f.reverseSameFrame = true;
    return f;
}
bv::SimulatedAdNetwork::Faults FailingShows() {
    bv::SimulatedAdNetwork::Faults f;
    f.failShows = true;
    return f;
}

// GoogleTest finds this through the parameter's namespace and prints the case's name in failures
// instead of its raw bytes.
void PrintTo(const ShowCase& c, std::ostream* os) {
    *os << c.name;
}

// Joins the fixture with the table's parameter, so every case starts with its own engine, network
// and manager.
class RewardedShow : public AdManagerTest, public ::testing::WithParamInterface<ShowCase> {};

TEST_P(RewardedShow, SettlesExactlyOnceOnTheMainThreadWithAtMostOneReward) {
    const ShowCase& c = GetParam();
    LoadRewarded();
    // Set after the load, so a case's faults disturb the show and not the loading before it.
    network.SetFaults(c.faults);
    const auto advert = network.LastCreated(AdFormat::Rewarded);
    int networkRewards = 0;
    // A second listener next to the manager's own: it counts what the network really granted,
    // independently of what the manager reports.
    advert->OnRewardEarned([&](const bv::AdReward&) { ++networkRewards; });

    Outcome outcome;
    outcome.Track(ads->ShowRewardedAd());
    // Nothing is decided before the main thread has drained the callbacks.
    EXPECT_EQ(outcome.count(), 0);
    // Gives the advert a frame to come up before the player acts on it.
    Frame();
    if (c.player == ShowCase::Watch) {
        network.WatchToEnd();
    } else if (c.player == ShowCase::CloseEarly) {
        network.CloseEarly();
    }
    // Queued after an early close but before the countdown is sat through. A delay of 0.1 s
    // therefore means a reward while the advert is still on screen in one case, and a close just
    // after a failed show in another.
    for (const auto& [kind, delay] : c.injected) {
        network.Inject(advert, kind, delay);
    }
    if (c.player == ShowCase::SitThroughTheCountdown) {
        Run(6.0);
        // True means the advert was still open after 6 s, so the reward injected at 0.1 s did not
        // take it off the screen.
        EXPECT_TRUE(network.Close());
    }
    // Longer than the largest delay in the table, 3 s, so late callbacks also have their chance to
    // settle the promise a second time.
    Run(10.0);

    EXPECT_EQ(outcome.count(), 1);
    EXPECT_EQ(outcome.watched(), c.expected == WatchAdStatus::Watched ? 1 : 0);
    EXPECT_FALSE(outcome.offMainThread());
    // A settled show must also leave the manager's list of open ones.
    EXPECT_EQ(ads->pendingRewardedShows(), 0u);
    // A watched outcome always has a reward from the network behind it.
    if (outcome.watched() == 1) {
        // At least one rather than exactly one, because the duplicating cases deliver the same
        // reward more than once.
        EXPECT_GE(networkRewards, 1);
    }
}

// The table marks out the grace after a close: a reward 0.3 s later still counts as watched, while
// one injected 3 s after an early close comes too late and leaves the show canceled. In the other
// order the gap does not matter, as a reward followed by a close 3 s later is watched. A failed
// show stays canceled even if a close and a reward follow.
INSTANTIATE_TEST_SUITE_P(
    CallbackOrders, RewardedShow,
    ::testing::Values(
        ShowCase{"RewardThenClose",
                 Order(bv::RewardOrder::RewardThenClose),
                 ShowCase::Watch,
                 {},
                 WatchAdStatus::Watched},
        ShowCase{"CloseThenReward",
                 Order(bv::RewardOrder::CloseThenReward),
                 ShowCase::Watch,
                 {},
                 WatchAdStatus::Watched},
        ShowCase{"CloseThenRewardShortlyAfter",
                 Order(bv::RewardOrder::CloseThenReward, 0.3f),
                 ShowCase::Watch,
                 {},
                 WatchAdStatus::Watched},
        ShowCase{"RewardThenCloseLongAfter",
                 Order(bv::RewardOrder::RewardThenClose, 3.0f),
                 ShowCase::Watch,
                 {},
                 WatchAdStatus::Watched},
        ShowCase{"CloseThenRewardDuplicated",
                 Duplicated(bv::RewardOrder::CloseThenReward),
                 ShowCase::Watch,
                 {},
                 WatchAdStatus::Watched},
        ShowCase{"RewardThenCloseDuplicated",
                 Duplicated(bv::RewardOrder::RewardThenClose),
                 ShowCase::Watch,
                 {},
                 WatchAdStatus::Watched},
        ShowCase{"ReversedInTheFrame", Reversed(), ShowCase::Watch, {}, WatchAdStatus::Watched},
        ShowCase{"CountdownRunsOut",
                 Order(bv::RewardOrder::CloseThenReward),
                 ShowCase::SitThroughTheCountdown,
                 {},
                 WatchAdStatus::Watched},
        ShowCase{"RewardWhileStillOnScreen",
                 {},
                 ShowCase::SitThroughTheCountdown,
                 {{AdEventKind::RewardEarned, 0.1f}},
                 WatchAdStatus::Watched},
        ShowCase{"ClosedEarly", {}, ShowCase::CloseEarly, {}, WatchAdStatus::Canceled},
        ShowCase{"ClosedEarlyDuplicated",
                 Duplicated(bv::RewardOrder::RewardThenClose),
                 ShowCase::CloseEarly,
                 {},
                 WatchAdStatus::Canceled},
        ShowCase{"ClosedTwice",
                 {},
                 ShowCase::CloseEarly,
                 {{AdEventKind::Closed, 0.2f}},
                 WatchAdStatus::Canceled},
        ShowCase{"RewardLongAfterTheClose",
                 {},
                 ShowCase::CloseEarly,
                 {{AdEventKind::RewardEarned, 3.0f}},
                 WatchAdStatus::Canceled},
        ShowCase{"FailsToShow", FailingShows(), ShowCase::Watch, {}, WatchAdStatus::Canceled},
        ShowCase{"FailsToShowThenClosesAndRewards",
                 FailingShows(),
                 ShowCase::Watch,
                 {{AdEventKind::Closed, 0.1f}, {AdEventKind::RewardEarned, 0.1f}},
                 WatchAdStatus::Canceled}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdManagerTest, AnyOrderAndGapOfAWatchedAdvertsCallbacksCountsAsWatched) {
    bv::SimulatedAdNetwork::Faults f = Order(bv::RewardOrder::Random);
    // A fixed seed makes the random orders the same at every run, so a failing round can be
    // repeated.
    network.SetSeed(7);
    for (int round = 0; round < 24; ++round) {
        // Gaps up to just under the grace the manager waits for a reward.
        f.rewardGapSeconds = 0.02f * static_cast<float>(round % 24);
        // True in rounds 0, 3, 6 and so on. The gap grows by 0.02 s a round, from 0 to 0.46 s in
        // round 23.
        f.duplicateCallbacks = round % 3 == 0;
        network.SetFaults(f);
        LoadRewarded();
        Outcome outcome;
        outcome.Track(ads->ShowRewardedAd());
        network.WatchToEnd();
        // Covers the longest gap of 0.46 s and leaves time for a stray second settle to show up.
        Run(1.5);
        EXPECT_EQ(outcome.watched(), 1) << "round " << round;
        EXPECT_EQ(outcome.count(), 1) << "round " << round;
    }
}

// A way to reach a show without a ready advert. The step is a plain function pointer, so the
// table's lambdas cannot capture and get the fixture as their argument.
struct NothingLoaded {
    const char* name;
    void (*prepare)(AdManagerTest&);
};

// Same purpose as the printer for ShowCase: a readable name in failure messages.
void PrintTo(const NothingLoaded& c, std::ostream* os) {
    *os << c.name;
}

class ShowWithNothingLoaded : public AdManagerTest,
                              public ::testing::WithParamInterface<NothingLoaded> {};

TEST_P(ShowWithNothingLoaded, SettlesCanceledAtOnceWithALogLine) {
    GetParam().prepare(*this);
    // Drops the lines written by the preparation, since the whole log is compared with the two
    // lines of the show.
    logs.clear();
    Outcome outcome;
    outcome.Track(ads->ShowRewardedAd());
    EXPECT_EQ(outcome.canceled(), 1);  // settled before the call returned
    EXPECT_EQ(logs, (std::vector<std::string>{"Showing rewarded ad",
                                              "No rewarded ad to show: Canceled"}));
    // Canceled must also mean that nothing came up on the screen.
    EXPECT_FALSE(network.IsShowing());
    // In the StillLoading case the load can finish during this time; it must neither settle the
    // promise again nor start a show.
    Run(2.0);
    EXPECT_EQ(outcome.count(), 1);
}

// The cases differ in why nothing is ready: no request, a request still under way, one without
// fill, one that stays unfinished even after 30 s, and an advert already used up by an earlier
// show.
INSTANTIATE_TEST_SUITE_P(
    Situations, ShowWithNothingLoaded,
    ::testing::Values(NothingLoaded{"NeverRequested", [](AdManagerTest&) {}},
                      NothingLoaded{"StillLoading",
                                    [](AdManagerTest& t) { t.ads->LoadRewardedAd(); }},
                      NothingLoaded{"NoFill",
                                    [](AdManagerTest& t) {
                                        t.network.SetFill(false);
                                        t.ads->LoadRewardedAd();
                                        t.Run(1.5);
                                    }},
                      NothingLoaded{"LoadNeverCompletes",
                                    [](AdManagerTest& t) {
                                        t.SetFaults([](auto& f) { f.loadsNeverComplete = true; });
                                        t.ads->LoadRewardedAd();
                                        t.Run(30.0);
                                    }},
                      NothingLoaded{"ShownAlready",
                                    [](AdManagerTest& t) {
                                        t.LoadRewarded();
                                        t.ads->ShowRewardedAd();
                                        t.network.CloseEarly();
                                        t.Run(1.0);
                                    }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdManagerTest, CallbacksOfAnEarlierAdvertNeverSettleALaterOnesPromise) {
    LoadRewarded();
    // Kept because LastCreated will name the second advert once that is loaded, and the late
    // events have to come from this one.
    const auto first = network.LastCreated(AdFormat::Rewarded);
    Outcome a;
    a.Track(ads->ShowRewardedAd());
    network.CloseEarly();
    Run(1.0);
    ASSERT_EQ(a.canceled(), 1);

    LoadRewarded();
    Outcome b;
    b.Track(ads->ShowRewardedAd());
    // The first advert's network now sends a reward and another close.
    network.Inject(first, AdEventKind::RewardEarned);
    // Arrives after the stray reward. If events were credited to whichever show is open, this pair
    // would settle the second promise as watched.
    network.Inject(first, AdEventKind::Closed, 0.1f);
    Run(1.0);
    // Still open: only its own advert may decide it, which the close further down then does.
    EXPECT_EQ(b.count(), 0);
    EXPECT_EQ(a.count(), 1);

    network.CloseEarly();
    Run(1.0);
    EXPECT_EQ(b.canceled(), 1);
    EXPECT_EQ(b.count(), 1);
}

TEST_F(AdManagerTest, OutcomeIsDecidedAtAFrameStartNotWhenTheNetworkThreadCallsBack) {
    // Frames no longer wait for the network thread, so an event can be raised at one moment and
    // applied by the manager at a later one.
    network.SetWaitForDelivery(false);
    // The network after the manager in the frame: what it hands over in a
    // frame can only reach the manager at a later frame's start.
    engine.RemoveSystem(&network);
    engine.AddSystem(&network);
    ads->LoadRewardedAd();
    const auto advert = network.LastCreated(AdFormat::Rewarded);
    std::atomic<bool> networkSaidLoaded{false};
    std::atomic<bool> onMainThread{false};
    const std::thread::id main = std::this_thread::get_id();
    // Runs on the thread that raises the event, so both flags are atomic. The thread check is
    // stored first, so it is complete once the loop below sees the second flag.
    advert->OnLoaded([&] {
        onMainThread = std::this_thread::get_id() == main;
        networkSaidLoaded = true;
    });
    while (!networkSaidLoaded) {
        Frame();
        // Waits for the callbacks before the loop looks at its flag. Otherwise the event could
        // land just after the look, and the next Frame would apply it before the check that it is
        // still queued.
        network.FlushCallbacks();
    }
    EXPECT_FALSE(onMainThread);
    EXPECT_FALSE(ads->PeekRewardedLoaded());  // queued for the main thread, not applied
    // One frame start is enough to apply the queued event.
    Frame();
    EXPECT_TRUE(ads->PeekRewardedLoaded());
}

TEST_F(AdManagerTest, FreeRunningNetworkThreadStillGivesOneOutcomePerShow) {
    // The network thread delivers while frames run. Frames are paced a little
    // so that it gets to run, and the grace is wide in frames, because the
    // headless loop would otherwise outrun any thread by seconds of game time.
    network.SetWaitForDelivery(false);
    network.SetFaults(Duplicated(bv::RewardOrder::Random));
    // Game time runs faster than real time here, so a normal grace could end before the network
    // thread has delivered a reward.
    ads->rewardGraceSeconds = 5.0f;
    auto frameUntil = [&](auto done) {
        // The limit is in real time, since game time says nothing about the other thread's
        // progress. When it passes, the wait simply ends and the checks that follow report the
        // failure.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            Frame();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    };
    for (int round = 0; round < 20; ++round) {
        ads->LoadRewardedAd();
        frameUntil([&] { return ads->PeekRewardedLoaded(); });
        ASSERT_TRUE(ads->PeekRewardedLoaded()) << "round " << round;
        Outcome outcome;
        outcome.Track(ads->ShowRewardedAd());
        // The player can only watch or close an advert that is on screen, and the show gets there
        // during a later frame.
        frameUntil([&] { return network.IsShowing(); });
        // Odd rounds watch to the end and even ones close early, so the expected number of watched
        // outcomes equals round % 2.
        round % 2 ? network.WatchToEnd() : network.CloseEarly();
        frameUntil([&] { return outcome.count() > 0; });
        network.FlushCallbacks();
        // Longer than the 5 s grace set above, so a second settle at its end would still be
        // counted.
        Run(6.0);  // whatever was still on its way
        EXPECT_EQ(outcome.count(), 1) << "round " << round;
        EXPECT_EQ(outcome.watched(), round % 2) << "round " << round;
        EXPECT_FALSE(outcome.offMainThread());
    }
}

TEST_F(AdManagerTest, SkipAndCancelSettleTheShownAdvertOnceAndHideThePanel) {
    bv::GameObject* panel = engine.scene().CreateObject("AdPanel");
    ads->adPanel = panel->ref();
    // Skip resolves the promise as canceled, while CancelAd rejects it with an error text; each
    // may settle it only once.
    for (const bool cancel : {false, true}) {
        // The round before has hidden the panel, and without this the check below would pass for
        // nothing.
        panel->SetActive(true);
        LoadRewarded();
        Outcome outcome;
        outcome.Track(ads->ShowRewardedAd());
        cancel ? ads->CancelAd() : ads->Skip();
        // Checked without a frame in between: the panel goes down within the call.
        EXPECT_FALSE(panel->activeSelf());
        network.WatchToEnd();  // the reward that follows changes nothing
        Run(1.0);
        EXPECT_EQ(outcome.count(), 1);
        if (cancel) {
            EXPECT_EQ(outcome.rejected(), 1);
            EXPECT_EQ(outcome.error(), "Rewarded ad canceled");
        } else {
            EXPECT_EQ(outcome.canceled(), 1);
        }
        EXPECT_EQ(ads->pendingRewardedShows(), 0u);
    }
}

TEST_F(AdManagerTest, SurvivesASceneLoadAndSettlesTheOutcomeOfAnAdvertShownBefore) {
    engine.scenes().Register("Game", [](bv::Scene& s) { s.CreateObject("ContinuePanel"); });
    // Loaded once before the show so that there is a panel to ask for the advert; the second load,
    // later on, takes that panel away.
    engine.scenes().LoadScene(0);
    bv::GameObject* consumer = engine.scene().Find("ContinuePanel");
    ASSERT_NE(consumer, nullptr);
    LoadRewarded();

    // The panel that asked goes with the scene before the outcome arrives;
    // its continuation checks its own handle, the manager settles regardless.
    int consumerActed = 0;
    Outcome outcome;
    // Kept in a variable because two continuations are attached: the counting one and the panel's
    // own.
    const bv::Promise<WatchAdStatus> promise = ads->ShowRewardedAd();
    outcome.Track(promise);
    // The handle is tested when the outcome arrives, not when the continuation is attached. By
    // then it reads as empty, even though the reloaded scene has a new object of the same name.
    promise.Then([ref = consumer->ref(), &consumerActed](const WatchAdStatus&) {
        if (ref) {
            ++consumerActed;
        }
    });
    // Puts the close before the reward, so the manager has to carry the undecided show across the
    // scene change.
    SetFaults([](auto& f) { f.rewardOrder = bv::RewardOrder::CloseThenReward; });
    engine.scenes().LoadScene(0);
    network.WatchToEnd();
    Run(1.0);

    EXPECT_EQ(bv::AdManager::Instance.Get(), ads);
    EXPECT_EQ(outcome.watched(), 1);
    EXPECT_EQ(outcome.count(), 1);
    // The outcome was delivered, as the counts above show, but the vanished panel did not act on
    // it.
    EXPECT_EQ(consumerActed, 0);
}

TEST_F(AdManagerTest, CallbacksArrivingAfterTheManagerIsGoneDoNothing) {
    LoadRewarded();
    Outcome outcome;
    outcome.Track(ads->ShowRewardedAd());
    // Fetched now because the network must still be able to raise events on this advert when the
    // manager is gone.
    const auto advert = network.LastCreated(AdFormat::Rewarded);
    engine.scene().Destroy(&ads->gameObject());
    // Lets the destruction take effect; from here until it is assigned again, the fixture's
    // manager pointer must not be used.
    Frame();
    EXPECT_FALSE(bv::AdManager::Instance);

    network.WatchToEnd();
    network.Inject(advert, AdEventKind::Loaded);
    Run(2.0);
    // The open promise is neither resolved nor rejected: it stays unsettled when its manager is
    // destroyed.
    EXPECT_EQ(outcome.count(), 0);

    // A new manager starts clean and works.
    ads = engine.scene().CreateObject("AdManager")->AddComponent<bv::AdManager>();
    // The new manager's first frame, in which it sets itself up before the load below.
    Frame();
    EXPECT_EQ(bv::AdManager::Instance.Get(), ads);
    LoadRewarded();
}

}  // namespace
