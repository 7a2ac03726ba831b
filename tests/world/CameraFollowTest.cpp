#include "world/CameraFollow.h"

#include <gtest/gtest.h>

#include "platform/loop/Engine.h"
#include "platform/loop/Time.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace bv {
namespace {

class CameraFollowTest : public ::testing::Test {
  protected:
    CameraFollowTest() {
        cameraObject = engine.scene().CreateObject("Camera");
        cameraObject->transform().SetPosition({0.0f, 4.0f, -10.0f});
        follow = cameraObject->AddComponent<CameraFollow>();
        target = engine.scene().CreateObject("Vehicle");
        follow->target = target->ref();
        follow->offSetY = 5.0f;
        Frames(1);  // the start position is taken on the first frame
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine.Frame(FrameNanos(60));
        }
    }
    Vec3 CameraAt() const { return cameraObject->transform().position(); }
    // Starts the glide; `arrived` is set when its promise resolves.
    void StartFollow() {
        Promise<void> p;
        p.Then([this] { arrivedAt = Time::time(); });
        startedAt = Time::time();
        follow->StartFollow(p);
    }

    Engine engine;
    GameObject* cameraObject;
    CameraFollow* follow;
    GameObject* target;
    double startedAt = -1;
    double arrivedAt = -1;
};

TEST_F(CameraFollowTest, GlidesUpOneUnitThenResolvesAndFollowsRigidlyOnTheCentreLine) {
    StartFollow();
    // The vehicle moves during the glide: the camera does not follow it.
    target->transform().SetPosition({0.7f, 3.0f, 0.0f});
    Frames(30);
    EXPECT_GT(CameraAt().y, 4.0f);
    EXPECT_LT(CameraAt().y, 5.0f);
    EXPECT_FALSE(follow->IsFollowing());
    Frames(30);
    ASSERT_GE(arrivedAt, 0);
    EXPECT_NEAR(arrivedAt - startedAt, 0.85, 1.5 / 60);
    // Following from the frame after: x 0 and z -10 whatever the target's x.
    for (float y : {3.0f, 10.0f, 25.5f}) {
        target->transform().SetPosition({-1.2f, y, 0.0f});
        Frames(1);
        EXPECT_EQ(CameraAt(), (Vec3{0.0f, y + 5.0f, -10.0f}));
    }
}

TEST_F(CameraFollowTest, StoppedFollowStaysPutUntilTheNextGlideEnds) {
    StartFollow();
    Frames(60);
    follow->DisableFollow();  // what the follow stopper does
    const Vec3 stopped = CameraAt();
    target->transform().SetPosition({0.0f, 40.0f, 0.0f});
    Frames(10);
    EXPECT_EQ(CameraAt(), stopped);
    // A reset does not clear the stop; the next glide does.
    follow->ResetCamera();
    EXPECT_EQ(CameraAt(), (Vec3{0.0f, 4.0f, -10.0f}));
    StartFollow();
    Frames(30);
    EXPECT_FALSE(follow->IsFollowing());
    Frames(30);
    EXPECT_TRUE(follow->IsFollowing());
    EXPECT_EQ(CameraAt().y, 45.0f);

    follow->StopFollow();
    target->transform().SetPosition({0.0f, 50.0f, 0.0f});
    Frames(3);
    EXPECT_EQ(CameraAt().y, 45.0f);
}

TEST_F(CameraFollowTest, ResetDuringTheGlideCancelsItAndNothingStartsLater) {
    StartFollow();
    Frames(20);
    follow->ResetCamera();
    EXPECT_EQ(CameraAt(), (Vec3{0.0f, 4.0f, -10.0f}));
    Frames(120);
    EXPECT_LT(arrivedAt, 0);  // the vehicle never starts behind the menu
    EXPECT_EQ(CameraAt(), (Vec3{0.0f, 4.0f, -10.0f}));
    EXPECT_FALSE(follow->IsFollowing());
    // The next run glides from the start position as usual.
    StartFollow();
    Frames(60);
    EXPECT_GE(arrivedAt, 0);
    EXPECT_TRUE(follow->IsFollowing());
}

}  // namespace
}  // namespace bv
