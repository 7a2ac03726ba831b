/*
 * Runs a simulated advert network inside an engine and checks which callbacks an advert gets, in
 * what order and when, and what the overlay shows meanwhile. The fixture adds the network to the
 * engine as a system, so advancing the engine drives loads, countdowns and delivery. Each advert
 * gets a recorder before its load is requested. Callbacks come on the network's own thread, so the
 * recorder guards its lists with a mutex. Overlay state changes as soon as the network is told to
 * close, while the tests run a further frame before they read the resulting callbacks.
 */
#include "platform/ads/SimulatedAdNetwork.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <ostream>
#include <set>
#include <thread>
#include <vector>

#include "platform/loop/Engine.h"
#include "platform/loop/Time.h"

namespace {

using bv::AdEventKind;
using bv::AdFormat;
using Kinds = std::vector<AdEventKind>;

// Every callback of one advert, with the thread it arrived on.
class Recorder {
  public:
    // The handler keeps a pointer to this recorder, so the recorder has to outlive the advert's
    // callbacks. Attach before Load, or an early callback could be missed.
    void Attach(bv::Advert& advert) {
        advert.OnAnyEvent([this](const bv::AdEvent& e) {
            std::lock_guard lock(_mutex);
            _kinds.push_back(e.kind);
            _errors.push_back(e.error.message);
            _threads.insert(std::this_thread::get_id());
        });
    }
    // Returns a copy, so a test compares a fixed snapshot even if the network thread appends to
    // the list afterwards.
    Kinds kinds() const {
        std::lock_guard lock(_mutex);
        return _kinds;
    }
    // An entry is stored for each event, not just for failures, so this is the message of the
    // latest event of whatever kind. With no events yet it is an empty string.
    std::string lastError() const {
        std::lock_guard lock(_mutex);
        return _errors.empty() ? std::string() : _errors.back();
    }
    std::set<std::thread::id> threads() const {
        std::lock_guard lock(_mutex);
        return _threads;
    }

  private:
    // Mutable so that the const readers can lock it too.
    mutable std::mutex _mutex;
    Kinds _kinds;
    std::vector<std::string> _errors;
    // A set, so callbacks that share one thread leave exactly one entry however many arrive.
    std::set<std::thread::id> _threads;
};

class SimulatedAdNetworkTest : public ::testing::Test {
  protected:
    SimulatedAdNetworkTest() { engine.AddSystem(&network); }
    // Runs before the members are destroyed, so the engine is not left holding a pointer to a
    // network that is gone. The engine is declared first and therefore outlives the network.
    ~SimulatedAdNetworkTest() override { engine.RemoveSystem(&network); }

    // A fresh advert, recorded, with its load requested.
    std::shared_ptr<bv::Advert> Loading(AdFormat format, Recorder& recorder) {
        auto ad = format == AdFormat::Rewarded ? network.CreateRewarded("unit/rewarded")
                                               : network.CreateInterstitial("unit/interstitial");
        recorder.Attach(*ad);
        ad->Load(bv::AdRequest{});
        return ad;
    }
    // Runs 0.05 s past the current latency so that the frame that completes the load is included.
    // The whole engine moves on, so other pending loads and a countdown on screen advance by the
    // same time.
    std::shared_ptr<bv::Advert> Loaded(AdFormat format, Recorder& recorder) {
        auto ad = Loading(format, recorder);
        engine.RunFor(network.loadLatency() + 0.05);
        EXPECT_TRUE(ad->IsLoaded());
        return ad;
    }
    // One short frame: enough to deliver callbacks that are already due, with hardly any countdown
    // time passing.
    void Frame() { engine.Frame(bv::FrameNanos(60)); }

    bv::Engine engine;
    bv::SimulatedAdNetwork network;
};

TEST_F(SimulatedAdNetworkTest, LoadCompletesAfterItsLatencyOfUnscaledTimeEvenWhilePaused) {
    // With a scale of 0 scaled time stands still, so the load can complete only if its latency
    // counts unscaled time.
    bv::Time::SetTimeScale(0);
    network.SetLoadLatency(0.5f);
    Recorder rec;
    auto ad = Loading(AdFormat::Rewarded, rec);

    engine.RunFor(0.45);
    EXPECT_TRUE(rec.kinds().empty());
    EXPECT_FALSE(ad->IsLoaded());

    // 0.55 s in all, just past the 0.5 s latency; the check above was made at 0.45 s, just short
    // of it.
    engine.RunFor(0.1);
    EXPECT_EQ(rec.kinds(), Kinds{AdEventKind::Loaded});
    EXPECT_TRUE(ad->IsLoaded());
}

TEST_F(SimulatedAdNetworkTest, LatencyChangeAppliesToLoadsRequestedAfterIt) {
    Recorder first, second;
    auto a = Loading(AdFormat::Rewarded, first);  // 1 s
    network.SetLoadLatency(3.0f);
    auto b = Loading(AdFormat::Rewarded, second);

    // Both loads were requested at the same moment. At 1.05 s the first (1 s) is due and the
    // second (3 s) is not; at 3.05 s the second is due as well.
    engine.RunFor(1.05);
    EXPECT_EQ(first.kinds(), Kinds{AdEventKind::Loaded});
    EXPECT_TRUE(second.kinds().empty());
    engine.RunFor(2.0);
    EXPECT_EQ(second.kinds(), Kinds{AdEventKind::Loaded});
}

TEST_F(SimulatedAdNetworkTest, FillIsDecidedWhenTheLoadCompletes) {
    Recorder rec;
    auto ad = Loading(AdFormat::Interstitial, rec);
    network.SetFill(false);  // after the request, before the answer
    engine.RunFor(1.1);
    EXPECT_EQ(rec.kinds(), Kinds{AdEventKind::FailedToLoad});
    EXPECT_EQ(rec.lastError(), "No fill");
    EXPECT_FALSE(ad->IsLoaded());

    // A failed advert may be loaded again, and fills once fill is back.
    network.SetFill(true);
    ad->Load(bv::AdRequest{});
    engine.RunFor(1.1);
    // The recorder is never cleared, so the failure of the first attempt stays in front of the
    // second attempt's result.
    EXPECT_EQ(rec.kinds(), (Kinds{AdEventKind::FailedToLoad, AdEventKind::Loaded}));
}

TEST_F(SimulatedAdNetworkTest, CallbacksArriveOnTheNetworkThreadNeverTheMainThread) {
    Recorder rec;
    network.SetRewardedDuration(0.5f);
    auto ad = Loaded(AdFormat::Rewarded, rec);
    ad->Show();
    // Twice the 0.5 s countdown, so the reward is already earned when Close is called and both
    // reward and close are reported.
    engine.RunFor(1.0);
    ASSERT_TRUE(network.Close());
    Frame();
    ASSERT_EQ(rec.kinds().size(), 4u);  // loaded, opened, reward, closed
    EXPECT_EQ(rec.threads(), std::set<std::thread::id>{network.callbackThreadId()});
    EXPECT_NE(network.callbackThreadId(), std::this_thread::get_id());
}

// One parameter set for RewardedWatch. The name becomes part of the generated test name, so it
// must be unique and made of characters allowed in an identifier. afterOpened lists the kinds
// expected once Loaded and Opened have arrived.
struct WatchCase {
    const char* name;
    bv::RewardOrder order;
    bool reverseSameFrame;
    Kinds afterOpened;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in its
// messages instead of the raw bytes of the struct.
void PrintTo(const WatchCase& c, std::ostream* os) {
    *os << c.name;
}

class RewardedWatch : public SimulatedAdNetworkTest,
                      public ::testing::WithParamInterface<WatchCase> {};

TEST_P(RewardedWatch, WatchedToTheEndEarnsTheRewardAndClosesInTheChosenOrder) {
    bv::SimulatedAdNetwork::Faults f;
    f.rewardOrder = GetParam().order;
    f.reverseSameFrame = GetParam().reverseSameFrame;
    network.SetFaults(f);
    Recorder rec;
    auto ad = Loaded(AdFormat::Rewarded, rec);
    ad->Show();
    Frame();
    // A copy taken while the advert is up, so these checks do not depend on later changes to the
    // overlay.
    const bv::AdOverlay shown = network.overlay();
    EXPECT_TRUE(shown.visible);
    EXPECT_EQ(shown.format, AdFormat::Rewarded);
    EXPECT_EQ(shown.unitId, "unit/rewarded");
    EXPECT_TRUE(shown.closable);

    // Finishes the advert without running the countdown. It leaves the overlay at once, so a
    // second call finds nothing to watch and returns false; the callbacks are read after the next
    // frame.
    EXPECT_TRUE(network.WatchToEnd());
    EXPECT_FALSE(network.overlay().visible);
    EXPECT_FALSE(network.WatchToEnd());
    Frame();
    Kinds expected{AdEventKind::Loaded, AdEventKind::Opened};
    expected.insert(expected.end(), GetParam().afterOpened.begin(), GetParam().afterOpened.end());
    EXPECT_EQ(rec.kinds(), expected);
}

// The third case asks for RewardThenClose with the same-frame reversal on, so the expected order
// comes out as Closed, then RewardEarned, the same as in the second case.
INSTANTIATE_TEST_SUITE_P(
    Orders, RewardedWatch,
    ::testing::Values(WatchCase{"RewardThenClose",
                                bv::RewardOrder::RewardThenClose,
                                false,
                                {AdEventKind::RewardEarned, AdEventKind::Closed}},
                      WatchCase{"CloseThenReward",
                                bv::RewardOrder::CloseThenReward,
                                false,
                                {AdEventKind::Closed, AdEventKind::RewardEarned}},
                      WatchCase{"ReversedFrame",
                                bv::RewardOrder::RewardThenClose,
                                true,
                                {AdEventKind::Closed, AdEventKind::RewardEarned}}),
    [](const auto& info) { return std::string(info.param.name); });

// The reward is earned at the end of the countdown, but the advert stays
// until the player closes it, and only that close reports the reward: the
// game acts on it at once, so it must not hear of it under the advert.
TEST_F(SimulatedAdNetworkTest, RewardedCountdownEarnsTheRewardThatTheCloseReports) {
    network.SetRewardedDuration(5.0f);
    Recorder rec;
    auto ad = Loaded(AdFormat::Rewarded, rec);
    ad->Show();
    engine.RunFor(4.9);
    bv::AdOverlay o = network.overlay();
    ASSERT_TRUE(o.visible);
    // 4.9 s of the 5 s have run, which leaves 0.1 s. The tolerance of 0.02 s is a little more than
    // one frame at 60 fps.
    EXPECT_NEAR(o.secondsLeft, 0.1f, 0.02f);
    EXPECT_FALSE(o.rewardEarned);

    engine.RunFor(10.0);
    o = network.overlay();
    ASSERT_TRUE(o.visible);
    EXPECT_TRUE(o.rewardEarned);
    EXPECT_TRUE(o.closable);
    // After 14.9 s the remaining time rests at zero and does not go negative.
    EXPECT_EQ(o.secondsLeft, 0.0f);
    // The overlay already says the reward is earned, yet no callback has reported it.
    EXPECT_EQ(rec.kinds(), (Kinds{AdEventKind::Loaded, AdEventKind::Opened}));

    EXPECT_TRUE(network.Close());
    EXPECT_FALSE(network.IsShowing());
    EXPECT_FALSE(network.Close());
    Frame();
    EXPECT_EQ(rec.kinds(), (Kinds{AdEventKind::Loaded, AdEventKind::Opened,
                                  AdEventKind::RewardEarned, AdEventKind::Closed}));
}

TEST_F(SimulatedAdNetworkTest, ClosingARewardedAdvertEarlyGivesNoReward) {
    Recorder rec;
    auto ad = Loaded(AdFormat::Rewarded, rec);
    ad->Show();
    engine.RunFor(1.0);
    EXPECT_TRUE(network.overlay().closable);  // at once, for a reward given up
    EXPECT_TRUE(network.Close());
    EXPECT_FALSE(network.Close());
    // Keeps running after the close so that a late reward or a second close would have time to
    // show up in the record.
    engine.RunFor(6.0);
    EXPECT_EQ(rec.kinds(), (Kinds{AdEventKind::Loaded, AdEventKind::Opened, AdEventKind::Closed}));
}

TEST_F(SimulatedAdNetworkTest, InterstitialBecomesClosableAfterAMomentAndNeverRewards) {
    network.SetInterstitialCloseDelay(2.0f);
    Recorder rec;
    auto ad = Loaded(AdFormat::Interstitial, rec);
    ad->Show();
    engine.RunFor(1.0);
    EXPECT_TRUE(network.overlay().visible);
    EXPECT_FALSE(network.overlay().closable);
    EXPECT_FALSE(network.Close());  // no button to tap yet
    EXPECT_TRUE(network.IsShowing());
    // 2.1 s in all, just past the 2 s delay; at 1 s Close was refused and the advert stayed up.
    engine.RunFor(1.1);
    EXPECT_TRUE(network.overlay().closable);
    engine.RunFor(10.0);  // an interstitial waits for the player
    EXPECT_TRUE(network.IsShowing());

    EXPECT_TRUE(network.Close());
    Frame();
    EXPECT_EQ(rec.kinds(), (Kinds{AdEventKind::Loaded, AdEventKind::Opened, AdEventKind::Closed}));
}

TEST_F(SimulatedAdNetworkTest, NothingOnScreenMeansNothingToWatchOrClose) {
    EXPECT_FALSE(network.overlay().visible);
    EXPECT_FALSE(network.WatchToEnd());
    EXPECT_FALSE(network.CloseEarly());
    EXPECT_FALSE(network.Close());
}

TEST_F(SimulatedAdNetworkTest, ShowsThatCannotHappenFailToShow) {
    Recorder unloaded, first, second, broken;
    // Nothing here waits for this load. The run inside the next Loaded call completes it, so its
    // record reads FailedToShow first and Loaded second: a refused show does not cancel the load.
    auto notReady = Loading(AdFormat::Rewarded, unloaded);
    notReady->Show();  // still loading
    auto a = Loaded(AdFormat::Interstitial, first);
    // The second advert must be loaded before the first is shown, so that its show can fail for no
    // other reason than the occupied screen.
    auto b = Loaded(AdFormat::Rewarded, second);
    a->Show();
    b->Show();  // a is on screen
    a->Show();  // shown already
    Frame();
    EXPECT_EQ(unloaded.kinds(), (Kinds{AdEventKind::FailedToShow, AdEventKind::Loaded}));
    EXPECT_EQ(first.kinds(),
              (Kinds{AdEventKind::Loaded, AdEventKind::Opened, AdEventKind::FailedToShow}));
    EXPECT_EQ(second.kinds(), (Kinds{AdEventKind::Loaded, AdEventKind::FailedToShow}));
    EXPECT_EQ(second.lastError(), "Another advert is on screen");
    // The failed shows, including the repeated one of the same advert, leave the interstitial on
    // screen.
    EXPECT_EQ(network.overlay().format, AdFormat::Interstitial);

    bv::SimulatedAdNetwork::Faults f;
    f.failShows = true;
    network.SetFaults(f);
    // Clears the screen first, so the next show fails because of the fault and not because another
    // advert is in the way.
    network.CloseEarly();
    auto c = Loaded(AdFormat::Rewarded, broken);
    c->Show();
    Frame();
    EXPECT_EQ(broken.kinds(), (Kinds{AdEventKind::Loaded, AdEventKind::FailedToShow}));
    EXPECT_FALSE(network.IsShowing());
}

TEST_F(SimulatedAdNetworkTest, DuplicatedCallbacksArriveTwiceEach) {
    bv::SimulatedAdNetwork::Faults f;
    f.duplicateCallbacks = true;
    // Set before the load is requested, so the Loaded callback is doubled too.
    network.SetFaults(f);
    Recorder rec;
    auto ad = Loaded(AdFormat::Rewarded, rec);
    ad->Show();
    Frame();
    network.CloseEarly();
    Frame();
    EXPECT_EQ(rec.kinds(), (Kinds{AdEventKind::Loaded, AdEventKind::Loaded, AdEventKind::Opened,
                                  AdEventKind::Opened, AdEventKind::Closed, AdEventKind::Closed}));
}

TEST_F(SimulatedAdNetworkTest, LoadThatNeverCompletesNeverCallsBack) {
    bv::SimulatedAdNetwork::Faults f;
    f.loadsNeverComplete = true;
    network.SetFaults(f);
    Recorder rec;
    auto ad = Loading(AdFormat::Rewarded, rec);
    network.SetFaults({});  // only loads requested while it is on hang
    engine.RunFor(60.0);
    EXPECT_TRUE(rec.kinds().empty());
    EXPECT_FALSE(ad->IsLoaded());
}

TEST_F(SimulatedAdNetworkTest, SecondOfRewardAndCloseFollowsAfterTheGap) {
    bv::SimulatedAdNetwork::Faults f;
    f.rewardOrder = bv::RewardOrder::CloseThenReward;
    f.rewardGapSeconds = 0.3f;
    network.SetFaults(f);
    Recorder rec;
    auto ad = Loaded(AdFormat::Rewarded, rec);
    ad->Show();
    network.WatchToEnd();
    // Closed comes first and the reward is due 0.3 s later: at 0.25 s it is still missing, and at
    // 0.35 s it has arrived.
    engine.RunFor(0.25);
    EXPECT_EQ(rec.kinds().back(), AdEventKind::Closed);
    engine.RunFor(0.1);
    EXPECT_EQ(rec.kinds().back(), AdEventKind::RewardEarned);
}

TEST_F(SimulatedAdNetworkTest, RandomOrderGivesBothOrdersAndRepeatsForASeed) {
    bv::SimulatedAdNetwork::Faults f;
    f.rewardOrder = bv::RewardOrder::Random;
    network.SetFaults(f);
    auto runOrders = [&] {
        // Seeding inside the lambda starts both runs from the same random state, which is what
        // makes the two lists comparable.
        network.SetSeed(42);
        std::vector<bool> rewardFirst;
        for (int i = 0; i < 24; ++i) {
            Recorder rec;
            auto ad = Loaded(AdFormat::Rewarded, rec);
            ad->Show();
            network.WatchToEnd();
            Frame();
            // Index 2 is the first event after Loaded and Opened, so it tells which of reward and
            // close came first. If fewer events had arrived, at() would throw instead of reading
            // past the end.
            rewardFirst.push_back(rec.kinds().at(2) == AdEventKind::RewardEarned);
        }
        return rewardFirst;
    };
    const std::vector<bool> orders = runOrders();
    EXPECT_NE(std::count(orders.begin(), orders.end(), true), 0);
    EXPECT_NE(std::count(orders.begin(), orders.end(), false), 0);
    EXPECT_EQ(runOrders(), orders);
}

TEST_F(SimulatedAdNetworkTest, InjectedCallbackArrivesAfterItsDelayAndChangesNothingElse) {
    Recorder rec;
    auto ad = Loaded(AdFormat::Rewarded, rec);
    // The advert was never shown, so this Closed matches no real state. It arrives between 0.45 s
    // and 0.55 s, and the advert still counts as loaded afterwards.
    network.Inject(ad, AdEventKind::Closed, 0.5f);
    engine.RunFor(0.45);
    EXPECT_EQ(rec.kinds(), Kinds{AdEventKind::Loaded});
    engine.RunFor(0.1);
    EXPECT_EQ(rec.kinds(), (Kinds{AdEventKind::Loaded, AdEventKind::Closed}));
    EXPECT_TRUE(ad->IsLoaded());
}

TEST_F(SimulatedAdNetworkTest, HandlerMayLoadTheNextAdvertFromTheNetworkThread) {
    // A common SDK pattern: reload from the closed callback. It must neither
    // deadlock the frame that delivers the close nor lose the new load.
    Recorder rec, next;
    auto ad = Loaded(AdFormat::Interstitial, rec);
    auto following = network.CreateInterstitial("unit/next");
    next.Attach(*following);
    // Runs on the network's callback thread. The handler holds its own shared pointer, which keeps
    // the next advert alive until it is loaded.
    ad->OnClosed([following] { following->Load(bv::AdRequest{}); });
    ad->Show();
    network.CloseEarly();
    // Long enough for the close to be delivered and then for the new load, which starts its
    // latency only at that point, to complete.
    engine.RunFor(1.2);
    EXPECT_EQ(next.kinds(), Kinds{AdEventKind::Loaded});
}

TEST_F(SimulatedAdNetworkTest, AdvertThatOutlivesItsNetworkDoesNothing) {
    auto gone = std::make_unique<bv::SimulatedAdNetwork>();
    engine.AddSystem(gone.get());
    Recorder rec;
    auto ad = gone->CreateRewarded("unit/orphan");
    rec.Attach(*ad);
    ad->Load(bv::AdRequest{});
    // The engine must let go of the system before it is destroyed, or the next frame would use a
    // dead pointer. The load requested above is still pending at this point.
    engine.RemoveSystem(gone.get());
    gone.reset();

    // With the network gone, both calls return without any effect; not even a FailedToShow is
    // recorded.
    ad->Load(bv::AdRequest{});
    ad->Show();
    engine.RunFor(2.0);
    EXPECT_FALSE(ad->IsLoaded());
    EXPECT_TRUE(rec.kinds().empty());
}

}  // namespace
