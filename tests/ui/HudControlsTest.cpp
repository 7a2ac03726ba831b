// The HUD's help for a newcomer and its pause button, in the whole game.
#include <gtest/gtest.h>

#include "platform/scene/GameObject.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/RectTransform.h"
#include "support/RunHarness.h"
#include "ui/panels/GamePanelController.h"

namespace bv::test {
namespace {

const std::map<std::string, int> kReturning = {
    {GameManager::InitKey, 1}, {GameManager::LevelKey, 1}, {GameManager::TapHintKey, 1}};

TEST(HudHelp, ANewcomerSeesTheTapHintUntilTheFirstTapWhichIsRemembered) {
    RunHarness h;
    ASSERT_TRUE(h.Click("Play"));
    auto* hud = h.Panel<GamePanelController>(EnumUI::GamePanel);
    ASSERT_NE(hud, nullptr);
    ASSERT_NE(hud->tapHint, nullptr);
    EXPECT_TRUE(hud->tapHint->activeInHierarchy());
    h.RunUntil([&] { return h.vehicle().IsGamePlaying(); }, 2);
    EXPECT_TRUE(hud->tapHint->activeInHierarchy());  // still there when the vehicle sets off

    // A tap on the hint itself is the first jump, and the hint is gone.
    const Vec2 onHint = RectTransform::Of(*hud->tapHint)->ScreenCenter();
    const UISystem::TapResult hit = h.host.ui().Tap(onHint);
    ASSERT_EQ(hit.kind, UISystem::TapResult::Kind::Clicked);
    EXPECT_EQ(hit.control->name(), "Jump");
    EXPECT_FALSE(hud->tapHint->activeInHierarchy());
    EXPECT_EQ(PlayerPrefs::GetInt(GameManager::TapHintKey), 1);
}

TEST(HudHelp, APlayerWhoHasTappedBeforeSeesNoHint) {
    RunHarness h(kReturning);
    h.StartRun();
    auto* hud = h.Panel<GamePanelController>(EnumUI::GamePanel);
    ASSERT_NE(hud, nullptr);
    EXPECT_FALSE(hud->tapHint->activeInHierarchy());
}

TEST(HudHelp, ThePauseButtonPausesLikeTheBackKeyAndTapsElsewhereStillJump) {
    RunHarness h(kReturning);
    h.StartRun();
    ASSERT_TRUE(h.vehicle().IsGamePlaying());
    // The corners and the middle, the pause button's own corner excepted.
    const Vec2 points[] = {{2, 2}, {2, 1918}, {1078, 1918}, {540, 960}, {1078, 200}};
    for (Vec2 p : points) {
        const UISystem::TapResult hit = h.host.ui().Tap(p);
        ASSERT_EQ(hit.kind, UISystem::TapResult::Kind::Clicked) << p.x << "," << p.y;
        EXPECT_EQ(hit.control->name(), "Jump") << p.x << "," << p.y;
    }
    ASSERT_TRUE(h.Click("Pause"));
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(h.TopIs(EnumUI::PausePanel));
    ASSERT_TRUE(h.ClickWhenReady("Resume"));
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_TRUE(h.vehicle().IsGamePlaying());
}

}  // namespace
}  // namespace bv::test
