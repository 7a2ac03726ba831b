/*
 * Drives Animator through an Engine and checks which state it ends up in. The fixture builds a
 * small state machine whose two clips write their pose into y, so a test sets a trigger, runs the
 * engine for some seconds and compares states, trigger flags or y. SetTrigger only records the
 * trigger; the transition is taken while frames run.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/device/Log.h"
#include "platform/loop/Engine.h"
#include "platform/render/Animator.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace bv {
namespace {

// A background that slides in on "Background_In" and out on "Background_Out",
// as the game's camera animator does.
class AnimatorTest : public ::testing::Test {
  protected:
    AnimatorTest() {
        animator = engine.scene().CreateObject("Camera")->AddComponent<Animator>();
        // The first state added is the one the animator starts in and returns to when deactivated.
        // The clips get the normalised time t: In takes y from 10 to 0, so at t = 0.5 y is 5, and
        // Out takes it back.
        animator->AddState("Idle", 0);
        animator->AddState("In", 0.5f, false, [this](float t) { y = 10 - 10 * t; });
        animator->AddState("Shown", 0);
        animator->AddState("Out", 0.5f, false, [this](float t) { y = 10 * t; });
        animator->AddAnyStateTransition("Background_In", "In");
        animator->AddAnyStateTransition("Background_Out", "Out");
        animator->AddExitTransition("In", "Shown");
        animator->AddExitTransition("Out", "Idle");
    }
    Engine engine;
    Animator* animator = nullptr;
    float y = 10;
};

TEST_F(AnimatorTest, ATriggerStartsItsStateWhoseClipRunsToTheExit) {
    static const int In = Animator::StringToHash("Background_In");
    EXPECT_TRUE(animator->IsInState("Idle"));
    animator->SetTrigger(In);
    EXPECT_TRUE(animator->IsTriggerSet(In));
    engine.RunFor(0.25);
    EXPECT_TRUE(animator->IsInState("In"));
    EXPECT_FALSE(animator->IsTriggerSet(In));
    EXPECT_NEAR(animator->normalizedTime(), 0.5f, 0.05f);
    EXPECT_NEAR(y, 5, 0.5f);
    // 0.55 s in all, past the 0.5 s clip. The clip must still be called with t = 1 before the
    // exit, or y would stop short of 0.
    engine.RunFor(0.3);
    EXPECT_EQ(animator->currentStateName(), "Shown");
    EXPECT_FLOAT_EQ(y, 0);  // the clip's last pose
}

TEST_F(AnimatorTest, RepeatedTriggersLeaveNothingBehindToFireLater) {
    animator->SetTrigger("Background_In");
    engine.RunFor(1.0);
    animator->SetTrigger("Background_Out");
    engine.RunFor(0.1);
    animator->SetTrigger("Background_Out");  // again while already going out
    engine.RunFor(1.0);
    EXPECT_TRUE(animator->IsInState("Idle"));
    animator->SetTrigger("Background_In");
    engine.RunFor(1.0);
    EXPECT_TRUE(animator->IsInState("Shown"));  // no stale "Out" pulled it back
}

TEST_F(AnimatorTest, TriggersFromOneStateOnlyWaitForThatStateAndUnknownOnesAreRefused) {
    Animator* bar = engine.scene().CreateObject("Countdown")->AddComponent<Animator>();
    bar->AddState("Hidden", 0);
    bar->AddState("CountdownIn", 0.3f);
    bar->AddState("CountdownOut", 0.3f);
    bar->AddTransition("Hidden", "CountdownIn", "CountdownIn");
    bar->AddTransition("CountdownIn", "CountdownOut", "CountdownOut");
    bar->AddExitTransition("CountdownOut", "Hidden");

    bar->SetTrigger("CountdownOut");  // nothing leads out of Hidden on it: it waits
    bar->SetTrigger("CountdownIn");
    // Far shorter than the 0.3 s clips: transitions on a trigger do not wait for the clip to end,
    // so two are taken here.
    engine.RunFor(0.05);
    EXPECT_TRUE(bar->IsInState("CountdownOut"));  // In consumed, then the waiting Out

    std::vector<std::string> warnings;
    const int id = Log::AddCallback([&](LogKind k, std::string_view m) {
        if (k == LogKind::Warning) {
            warnings.emplace_back(m);
        }
    });
    bar->SetTrigger("Countdown_Typo");
    // The callback refers to warnings, so it has to go before that vector does.
    Log::RemoveCallback(id);
    EXPECT_FALSE(bar->IsTriggerSet(Animator::StringToHash("Countdown_Typo")));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "Animator on Countdown has no transition for trigger Countdown_Typo");
}

TEST_F(AnimatorTest, DeactivatingReturnsToTheDefaultStateWithNoTriggerSet) {
    animator->SetTrigger("Background_In");
    engine.RunFor(0.1);
    animator->SetTrigger("Background_Out");
    animator->gameObject().SetActive(false);
    // Checked before a frame runs: the reset happens within SetActive. A kept Background_Out would
    // later move the animator from Idle to Out.
    EXPECT_TRUE(animator->IsInState("Idle"));
    animator->gameObject().SetActive(true);
    engine.RunFor(0.1);
    EXPECT_TRUE(animator->IsInState("Idle"));
}

}  // namespace
}  // namespace bv
