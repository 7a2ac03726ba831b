#include "world/CoinAnimator.h"

#include <gtest/gtest.h>

#include <vector>

#include "content/CourseTemplates.h"
#include "platform/loop/Engine.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Canvas.h"

namespace bv {
namespace {

class CoinAnimatorTest : public ::testing::Test {
  protected:
    CoinAnimatorTest() {
        Camera::SetScreenSize({1080, 1920});
        GameObject* cameraObject = engine.scene().CreateObject("Camera");
        cameraObject->transform().SetPosition({0.0f, 0.0f, -10.0f});
        camera = cameraObject->AddComponent<Camera>();
        camera->orthographicSize = 8;
        Camera::SetMain(camera);
        GameObject* root = engine.scene().CreateObject("EffectsCanvas");
        root->AddComponent<Canvas>();
        animator = root->AddComponent<CoinAnimator>();
        animator->coinPrefab = CoinIconTemplate();
        animator->animationCurve = Ease::InOutCubic;
        Frame();  // the pool is made on the first frame
        for (Transform* child : root->transform().children()) {
            icons.push_back(&child->gameObject());
        }
    }
    void Frame() {
        engine.Frame(FrameNanos(60));
        ++frame;
        for (std::size_t i = 0; i < icons.size(); ++i) {
            if (icons[i]->activeSelf() && !wasActive[i]) {
                released.push_back({static_cast<int>(i), frame});
            }
            wasActive[i] = icons[i]->activeSelf();
        }
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            Frame();
        }
    }
    // As the close-call reward does: from a delayed call, inside a frame.
    void AnimateSoon(Vec3 from, int amount) {
        Tween::DelayedCall(0.0f, [this, from, amount] { animator->AnimateCoins(from, amount); });
    }
    int ActiveCount() const {
        int n = 0;
        for (const GameObject* icon : icons) {
            n += icon->activeSelf() ? 1 : 0;
        }
        return n;
    }

    struct Release {
        int icon;
        int frame;
    };
    Engine engine;
    Camera* camera;
    CoinAnimator* animator;
    std::vector<GameObject*> icons;
    std::vector<bool> wasActive = std::vector<bool>(CoinAnimator::PoolSize, false);
    std::vector<Release> released;
    int frame = 0;
};

TEST_F(CoinAnimatorTest, PoolsTwentyFiveInactiveIconsUnderItself) {
    ASSERT_EQ(icons.size(), 25u);
    EXPECT_EQ(ActiveCount(), 0);
    EXPECT_EQ(animator->TargetPosition(), (Vec3{35.0f, 86.0f, 0.0f}));
    EXPECT_EQ(CoinAnimator::Instance.Get(), animator);
}

TEST_F(CoinAnimatorTest, BurstReleasesIconsFourFramesApartEachHiddenTwoSecondsLater) {
    AnimateSoon({0.0f, 0.0f, 0.0f}, 4);
    Frame();
    // The first icon is placed at once, where the position is on screen.
    ASSERT_TRUE(icons[0]->activeSelf());
    EXPECT_EQ(icons[0]->transform().position().xy(), (Vec2{540.0f, 960.0f}));
    Frames(200);
    ASSERT_EQ(released.size(), 4u);
    for (std::size_t i = 1; i < released.size(); ++i) {
        EXPECT_EQ(released[i].icon, static_cast<int>(i));
        EXPECT_EQ(released[i].frame - released[i - 1].frame, 4) << "icon " << i;
    }
    // Each ends exactly on the target, inactive again.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(icons[static_cast<std::size_t>(i)]->transform().position(),
                  animator->TargetPosition());
    }
    EXPECT_EQ(ActiveCount(), 0);
}

TEST_F(CoinAnimatorTest, IconIsInactiveExactlyTwoSecondsAfterItsRelease) {
    animator->AnimateCoins({1.0f, 3.0f, 0.0f}, 1);
    Frames(119);
    EXPECT_TRUE(icons[0]->activeSelf());
    Frame();
    EXPECT_FALSE(icons[0]->activeSelf());
}

TEST_F(CoinAnimatorTest, NoIconForAnAmountOfZeroOrLess) {
    animator->AnimateCoins({0.0f, 0.0f, 0.0f}, 0);
    animator->AnimateCoins({0.0f, 0.0f, 0.0f}, -3);
    Frames(30);
    EXPECT_EQ(ActiveCount(), 0);
}

TEST_F(CoinAnimatorTest, DeactivateAllStopsTheBurstAndEveryPendingMoveAndHide) {
    animator->AnimateCoins({0.0f, 0.0f, 0.0f}, 4);
    Frames(5);  // two icons out
    ASSERT_EQ(ActiveCount(), 2);
    animator->DeactivateAll();
    EXPECT_EQ(ActiveCount(), 0);
    const Vec3 frozen = icons[0]->transform().position();
    Frames(200);
    EXPECT_EQ(released.size(), 2u);  // the burst released no more
    EXPECT_EQ(icons[0]->transform().position(), frozen);
    // The ring goes on where it was: the next burst starts with the third.
    animator->AnimateCoins({0.0f, 0.0f, 0.0f}, 1);
    EXPECT_TRUE(icons[2]->activeSelf());
    Frames(60);
    EXPECT_TRUE(icons[2]->activeSelf());
}

TEST_F(CoinAnimatorTest, IconHandedOutAgainWhileFlyingKeepsOnlyItsNewFlight) {
    AnimateSoon({0.0f, 0.0f, 0.0f}, 26);
    Frame();
    ASSERT_EQ(released.size(), 1u);
    const int first = released[0].frame;
    // The 26th release, 100 frames on, takes the first icon again (ring
    // order) while its flight has 20 frames to go: it starts over.
    Frames(99);
    EXPECT_LT(icons[0]->transform().position().y, 200.0f);  // near its end, at the top
    Frame();
    EXPECT_EQ(icons[0]->transform().position().xy(), (Vec2{540.0f, 960.0f}));
    // Its first hide (due 120 frames after `first`) went with the old flight.
    Frames(first + 150 - frame);
    EXPECT_TRUE(icons[0]->activeSelf());
    Frames(first + 220 - frame);
    EXPECT_FALSE(icons[0]->activeSelf());
    EXPECT_EQ(icons[0]->transform().position(), animator->TargetPosition());
}

}  // namespace
}  // namespace bv
