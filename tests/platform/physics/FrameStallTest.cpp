// A frame that takes seconds (the game was stalled by the system, a debugger,
// a slow disk) must not turn into seconds of physics at once: the vehicle
// would jump through the course and the next frames would be late too.
#include <gtest/gtest.h>

#include "platform/loop/Time.h"
#include "platform/physics/PhysicsTestScene.h"

namespace bv::test {
namespace {

constexpr float kTopSpeed = 17.0f;
constexpr float kPush = 30.0f;  // sideways force, as the vehicle's push

// Pushes its body sideways every physics step and counts the steps.
class Pusher : public Component {
  public:
    void FixedUpdate() override {
        ++steps;
        gameObject().GetComponent<Rigidbody2D>()->AddForce({kPush, 0});
    }
    int steps = 0;
};

struct StallCase {
    const char* name;
    float timeScale;
    int expectedSteps;  // in the stalled frame
};

class FrameStall : public ::testing::TestWithParam<StallCase> {};

TEST_P(FrameStall, AdvancesTheWorldByAtMostATenthOfASecondAndDropsTheRest) {
    const StallCase& c = GetParam();
    PhysicsScene s;
    Rigidbody2D* rb = s.Mover("Vehicle", {0, 0}, {0.5f, 0.5f});
    Pusher* pusher = rb->gameObject().AddComponent<Pusher>();
    // 0.1 s at top speed is 1.7 units: the near trigger is within reach of
    // the steps a stall may run, the far one only of a real catch-up.
    TriggerRecorder* near = s.Recorder(s.Box("Near", {0, 1.2f}, {3, 0.1f}, true));
    TriggerRecorder* far = s.Recorder(s.Box("Far", {0, 4.0f}, {3, 0.1f}, true));
    s.Step();  // wakes everything: one ordinary step
    rb->SetVelocity({0, kTopSpeed});
    const std::int64_t stepsBefore = s.world().stepCount();
    const int pushesBefore = pusher->steps;
    const float yBefore = rb->transform().position().y;

    Time::SetTimeScale(c.timeScale);
    s.engine.Frame(SecondsToNanos(5.0));

    const int steps = static_cast<int>(s.world().stepCount() - stepsBefore);
    EXPECT_EQ(steps, c.expectedSteps);
    EXPECT_EQ(pusher->steps - pushesBefore, c.expectedSteps);
    const float stepped = static_cast<float>(c.expectedSteps) * PhysicsScene::kStep;
    EXPECT_NEAR(rb->transform().position().y - yBefore, kTopSpeed * stepped, 1e-3f);
    EXPECT_NEAR(rb->velocity().x, kPush / rb->mass() * stepped, 1e-3f);
    EXPECT_EQ(near->count(), c.expectedSteps > 0 ? 1 : 0);
    EXPECT_EQ(far->count(), 0) << "the stall ran the physics of more than a tenth of a second";

    // The time lost is not made up later: the next second at 60 frames a
    // second runs the steps of one second, and the far trigger is then met
    // once, in its turn.
    Time::SetTimeScale(1.0f);
    const std::int64_t stepsAfterStall = s.world().stepCount();
    s.engine.RunFor(1.0, 60);
    EXPECT_EQ(s.world().stepCount() - stepsAfterStall, 50);
    EXPECT_EQ(near->count(), 1);
    EXPECT_EQ(far->count(), 1);
}

INSTANTIATE_TEST_SUITE_P(Stalls, FrameStall,
                         ::testing::Values(StallCase{"Playing", 1.0f, 5},
                                           StallCase{"DoubleSpeed", 2.0f, 5},
                                           StallCase{"Paused", 0.0f, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bv::test
