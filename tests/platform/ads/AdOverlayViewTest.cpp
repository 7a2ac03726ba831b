#include "platform/ads/AdOverlayView.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/ads/SimulatedAdNetwork.h"
#include "platform/loop/Input.h"
#include "platform/ui/UiTestScene.h"

namespace bv {
namespace {

using Kinds = std::vector<AdEventKind>;

// Counts the back key as the game's own components see it, in Update.
class BackKeyProbe final : public Component {
  public:
    int presses = 0;

  private:
    void Update() override { presses += Input::GetKeyDown(Key::Back) ? 1 : 0; }
};

// A game screen (a canvas high in the order, with a button over all of it)
// and the advert overlay above it, on the simulated network.
class AdOverlayViewTest : public ::testing::Test {
  protected:
    AdOverlayViewTest() {
        ui.engine.AddSystem(&network);
        ui.canvas->sortingOrder = 1000;
        Button* under = ui.AddButton("Under", nullptr, {0, 0}, {1080, 1920}, &underClicks);
        probe = under->gameObject().AddComponent<BackKeyProbe>();
        AdOverlayView::Create(ui.scene(), network);
    }
    ~AdOverlayViewTest() override {
        ui.scene().Clear();
        ui.engine.RemoveSystem(&network);
    }

    // A loaded advert of `format` on screen, its callbacks recorded.
    std::shared_ptr<Advert> Show(AdFormat format) {
        auto ad = format == AdFormat::Rewarded ? network.CreateRewarded("unit/rewarded")
                                               : network.CreateInterstitial("unit/interstitial");
        ad->OnAnyEvent([this](const AdEvent& e) {
            std::lock_guard lock(mutex);
            events.push_back(e.kind);
        });
        ad->Load(AdRequest{});
        Run(1.05);
        ad->Show();
        ui.Frame();
        return ad;
    }
    Kinds Events() {
        network.FlushCallbacks();
        std::lock_guard lock(mutex);
        return events;
    }
    void Run(double seconds) { ui.engine.RunFor(seconds); }
    // A tap where a finger would press the control, in the next frame; false
    // when no tap can reach it.
    bool Tap(const char* name) {
        Selectable* control = ui.ui.FindControl(name);
        if (!control) {
            return false;
        }
        ui.engine.input().Tap(control->rectTransform()->ScreenCenter());
        ui.Frame();
        return true;
    }
    void TapMiddle() {
        ui.engine.input().Tap({540, 960});
        ui.Frame();
    }
    std::string Shown(const char* label) {
        GameObject* o = ui.scene().Find(label);
        return o ? o->GetComponent<Text>()->text : std::string("(hidden)");
    }

    test::UiTestScene ui;
    SimulatedAdNetwork network;
    int underClicks = 0;
    BackKeyProbe* probe = nullptr;
    std::mutex mutex;
    Kinds events;
};

TEST_F(AdOverlayViewTest, CoversTheWholeGameAboveEveryCanvasAndTakesItsInput) {
    Show(AdFormat::Interstitial);
    EXPECT_EQ(ui.ui.FindControl("Under"), nullptr);
    TapMiddle();
    ui.engine.input().PressKey(Key::Back);
    ui.Frame();
    EXPECT_EQ(underClicks, 0);
    EXPECT_EQ(probe->presses, 0);
    EXPECT_TRUE(network.IsShowing());

    // Drawn last, and its first quad (the card) covers the screen.
    const std::vector<UiDraw>& draws = ui.render.lastFrame().ui;
    const ObjectId card = ui.scene().Find("Advert")->id();
    std::size_t first = draws.size();
    for (std::size_t i = 0; i < draws.size() && first == draws.size(); ++i) {
        first = draws[i].object == card ? i : first;
    }
    ASSERT_LT(first, draws.size());
    EXPECT_GT(first, 0u);  // the game's button came before it
    const Rect bounds = draws[first].ScreenBounds();
    EXPECT_LE(bounds.xMin, 0);
    EXPECT_LE(bounds.yMin, 0);
    EXPECT_GE(bounds.xMax, 1080);
    EXPECT_GE(bounds.yMax, 1920);
    EXPECT_EQ(draws[first].color.a, 1.0f);
    for (std::size_t i = first; i < draws.size(); ++i) {
        EXPECT_NE(draws[i].object, ui.scene().Find("Under")->id()) << i;
    }

    // Closed, the game has its screen and its input back.
    Run(2.0);
    ASSERT_TRUE(Tap(AdOverlayView::kCloseName));
    EXPECT_FALSE(network.IsShowing());
    EXPECT_EQ(ui.scene().Find("Advert"), nullptr);
    TapMiddle();
    ui.engine.input().PressKey(Key::Back);
    ui.Frame();
    EXPECT_EQ(underClicks, 1);
    EXPECT_EQ(probe->presses, 1);
}

TEST_F(AdOverlayViewTest, RewardedCountsDownAndOnlyAFullCountdownGivesTheReward) {
    const struct Case {
        const char* what;
        double watchSeconds;
        const char* countdown;
        const char* hint;
        Kinds afterOpened;
    } cases[] = {
        {"closed at once",
         0,
         "Reward in 5 s",
         "Closing it now gives no reward",
         {AdEventKind::Closed}},
        {"closed with a second left",
         4.1,
         "Reward in 1 s",
         "Closing it now gives no reward",
         {AdEventKind::Closed}},
        {"closed long after the end",
         8,
         "Reward earned",
         "Close it to collect your reward",
         {AdEventKind::RewardEarned, AdEventKind::Closed}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        events.clear();
        Show(AdFormat::Rewarded);
        Run(c.watchSeconds);
        EXPECT_EQ(Shown("Countdown"), c.countdown);
        EXPECT_EQ(Shown("Hint"), c.hint);
        EXPECT_EQ(Events(), (Kinds{AdEventKind::Loaded, AdEventKind::Opened}));
        EXPECT_TRUE(network.IsShowing());  // it waits for the player, however long

        ASSERT_TRUE(Tap(AdOverlayView::kCloseName));
        Kinds expected{AdEventKind::Loaded, AdEventKind::Opened};
        expected.insert(expected.end(), c.afterOpened.begin(), c.afterOpened.end());
        EXPECT_EQ(Events(), expected);
        EXPECT_EQ(ui.scene().Find("Advert"), nullptr);
        EXPECT_EQ(underClicks, 0);
    }
}

// An interstitial closed through its button leaves no advert on screen, so
// a rewarded advert shown next opens instead of failing to show.
TEST_F(AdOverlayViewTest, InterstitialClosesOnceItsButtonShowsAndTheNextAdvertShows) {
    network.SetInterstitialCloseDelay(2.0f);
    Show(AdFormat::Interstitial);
    EXPECT_EQ(Shown("Countdown"), "(hidden)");
    EXPECT_EQ(Shown("Hint"), "You can close it in a moment");
    Run(1.5);
    EXPECT_FALSE(Tap(AdOverlayView::kCloseName));
    // Where the button will be, a tap is still the advert's, and does nothing.
    ui.engine.input().Tap({902, 108});
    ui.Frame();
    EXPECT_TRUE(network.IsShowing());

    Run(0.6);
    EXPECT_EQ(Shown("Hint"), "(hidden)");
    ASSERT_TRUE(Tap(AdOverlayView::kCloseName));
    EXPECT_EQ(Events(), (Kinds{AdEventKind::Loaded, AdEventKind::Opened, AdEventKind::Closed}));

    events.clear();
    Show(AdFormat::Rewarded);
    EXPECT_EQ(Events(), (Kinds{AdEventKind::Loaded, AdEventKind::Opened}));
    EXPECT_EQ(Shown("Countdown"), "Reward in 5 s");
    EXPECT_EQ(Shown("Kind"), "Watch it to the end for your reward");
}

}  // namespace
}  // namespace bv
