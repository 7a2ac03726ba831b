// The HUD as the player meets it: what it draws over which screen, and where
// a close call's coin icons go.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Camera.h"
#include "platform/render/NullRenderBackend.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "support/RunHarness.h"
#include "ui/panels/GamePanelController.h"
#include "world/CoinAnimator.h"

namespace bv {
namespace {

using test::RunHarness;

// Under which panel (a child of the panel container) an object sits; empty
// for objects outside every panel.
std::string PanelOf(ObjectId id) {
    const GameObject* o = ObjectRegistry::Resolve(id);
    for (const Transform* t = o ? &o->transform() : nullptr; t; t = t->parent()) {
        if (t->parent() == UIManager::Instance()->containerTransform) {
            return t->gameObject().name;
        }
    }
    return {};
}

struct SpeedOnScreen {
    bool drawn = false;
    std::string text, panel;
    bool underThePause = false;  // drawn before (beneath) the pause panel
};

// The speed label in the frame just drawn: any text drawn from an object
// named "SpeedText".
SpeedOnScreen Speed(RunHarness& h) {
    auto& backend = dynamic_cast<NullRenderBackend&>(h.host.render().backend());
    SpeedOnScreen s;
    int speedAt = -1, pauseAt = -1, i = 0;
    for (const NullRenderBackend::RecordedUi& d : backend.ui()) {
        const GameObject* o = ObjectRegistry::Resolve(d.draw.object);
        if (o && o->name == "SpeedText" && d.draw.kind == UiDraw::Kind::Text) {
            s.drawn = true;
            s.text = d.text;
            s.panel = PanelOf(d.draw.object);
            speedAt = i;
        }
        if (pauseAt < 0 && PanelOf(d.draw.object) == "PausePanel") {
            pauseAt = i;
        }
        ++i;
    }
    s.underThePause = pauseAt >= 0 && speedAt >= 0 && speedAt < pauseAt;
    return s;
}

TEST(GameHud, TheSpeedShowsWithTheRunsHudOnlyAndUnderThePause) {
    RunHarness h({{GameManager::InitKey, 1}, {GameManager::LevelKey, 3}});
    EXPECT_FALSE(Speed(h).drawn) << "the menu before any run";
    h.StartRun();
    h.Run(0.5);
    SpeedOnScreen run = Speed(h);
    EXPECT_TRUE(run.drawn);
    EXPECT_EQ(run.panel, "GamePanel");
    const float speed = h.vehicle().rb.Get()->velocity().y;
    EXPECT_EQ(run.text, std::to_string(static_cast<int>(std::nearbyint(speed))));

    h.Back();
    h.Run(0.5);  // the pause panel's entrance
    ASSERT_TRUE(h.TopIs(EnumUI::PausePanel));
    const SpeedOnScreen paused = Speed(h);
    EXPECT_TRUE(paused.drawn && paused.underThePause) << "over the pause panel's dim";
    h.Back();

    h.CrashToPanel();
    ASSERT_TRUE(h.ClickWhenReady("NoThanks", 3) || h.TopIs(EnumUI::GameOverPanel));
    ASSERT_TRUE(h.ClickWhenReady("Home", 3));
    ASSERT_TRUE(h.BackOnMenu());
    h.Frame();
    EXPECT_FALSE(Speed(h).drawn) << "the menu after a run";
}

TEST(GameHud, CoinIconsFlyIntoTheCounterInTheLevelsCoinColour) {
    RunHarness h({{GameManager::InitKey, 1}, {GameManager::LevelKey, 5}});
    h.StartRun();
    h.Run(0.2);
    auto* hud = h.Panel<GamePanelController>(EnumUI::GamePanel);
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(hud->coinIcon, nullptr);
    const Color coin = h.gm().activeTheme.coinColor;
    EXPECT_EQ(hud->coinIcon->color, coin);
    // The counter's icon is centred where the icons land, in screen pixels.
    const Vec2 counter = hud->coinIcon->rectTransform()->ScreenCenter();
    EXPECT_NEAR(counter.x, CoinAnimator::TargetFromLeft, 0.5f);
    EXPECT_NEAR(counter.y, CoinAnimator::TargetBelowTop, 0.5f);
    // The score sits beside it, clear of the lane.
    const Rect score = hud->scoreTextRect->ScreenBounds();
    EXPECT_GT(score.xMin, counter.x);
    const float laneLeft = Camera::main()->WorldToScreenPoint({-1.5f, 0, 0}).x;
    hud->scoreText->text = "888";
    const float pixelsPerUnit = (score.xMax - score.xMin) / hud->scoreTextRect->size().x;
    EXPECT_LT(score.xMin + hud->scoreText->preferredSize().x * pixelsPerUnit, laneLeft)
        << "a three-digit score stays beside the lane";

    CoinAnimator* animator = CoinAnimator::Instance.Get();
    ASSERT_NE(animator, nullptr);
    animator->AnimateCoins(h.vehicle().transform().position(), 1);
    h.Frame();
    int flying = 0;
    for (Transform* icon : animator->transform().children()) {
        if (icon->gameObject().activeSelf()) {
            ++flying;
            EXPECT_EQ(icon->gameObject().GetComponent<Image>()->color, coin);
        }
    }
    EXPECT_EQ(flying, 1);
}

}  // namespace
}  // namespace bv
