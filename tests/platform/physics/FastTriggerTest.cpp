#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/physics/PhysicsTestScene.h"

namespace bv::test {
namespace {

constexpr float kTopSpeed = 17.0f;  // 0.34 units per 0.02 s step
constexpr float kThin = 0.1f;
constexpr int kTriggers = 34;
// 1.01 units apart: 1.01 = 3 × 0.34 − 0.01, so trigger k lies 0.01 × k
// further back in the step grid than the first: 34 triggers sample every
// phase of a step's travel in steps of 0.01.
constexpr float kSpacing = 1.01f;

std::string TriggerName(int k) {
    std::string name = "T";
    name += std::to_string(k);
    return name;
}

struct Crossing {
    const char* name;
    Vec2 bodySize;
    Vec2 direction;  // unit, along an axis
};

// Drives a bullet body at top speed through a row of thin triggers, each
// meeting the body at a different point of a step, and counts what each
// trigger and the body heard.
struct Row {
    PhysicsScene s;
    std::vector<TriggerRecorder*> triggers;
    TriggerRecorder* body = nullptr;

    explicit Row(const Crossing& c, bool swept) {
        s.world().SetSweptTriggers(swept);
        const Vec2 across{c.direction.y, c.direction.x};
        for (int k = 0; k < kTriggers; ++k) {
            const Vec2 at = c.direction * (2.0f + kSpacing * static_cast<float>(k));
            const Vec2 size = c.direction * kThin + across * 3.0f;
            triggers.push_back(s.Recorder(s.Box(TriggerName(k), at, {size.x, size.y}, true)));
        }
        Rigidbody2D* rb = s.Mover("Vehicle", {0, 0}, c.bodySize);
        body = s.Recorder(rb);
        rb->SetVelocity(c.direction * kTopSpeed);
        const float length = 2.0f + kSpacing * kTriggers + 1.0f;
        s.Step(static_cast<int>(length / (kTopSpeed * PhysicsScene::kStep)) + 2);
    }

    int Missed() const {
        int missed = 0;
        for (const TriggerRecorder* t : triggers) {
            missed += t->count() == 0 ? 1 : 0;
        }
        return missed;
    }
};

class ThinTriggersAtTopSpeed : public ::testing::TestWithParam<Crossing> {};

TEST_P(ThinTriggersAtTopSpeed, AreEachEnteredExactlyOnceAtEveryPhase) {
    Row row(GetParam(), true);

    for (int k = 0; k < kTriggers; ++k) {
        EXPECT_EQ(row.triggers[static_cast<std::size_t>(k)]->count(), 1) << "trigger " << k;
    }
    ASSERT_EQ(row.body->count(), kTriggers);
    for (int k = 0; k < kTriggers; ++k) {
        EXPECT_EQ(row.body->others[static_cast<std::size_t>(k)], TriggerName(k));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, ThinTriggersAtTopSpeed,
    ::testing::Values(Crossing{"VehicleRising", {0.5f, 0.8f}, {0, 1}},
                      Crossing{"VehicleCrossingSideways", {0.5f, 0.8f}, {1, 0}},
                      Crossing{"SmallBodyRising", {0.1f, 0.1f}, {0, 1}},
                      Crossing{"SmallBodyCrossingSideways", {0.1f, 0.1f}, {1, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// The row above is in the regime where the fault lives: without the swept
// test, Box2D's overlap at step ends misses some of these triggers.
TEST(ThinTriggersAtTopSpeed, AreMissedByBox2DsStepEndOverlapAlone) {
    Row row(Crossing{"SmallBodyRising", {0.1f, 0.1f}, {0, 1}}, false);
    EXPECT_GT(row.Missed(), 0);
    EXPECT_LT(row.Missed(), kTriggers);
}

// A fast kinematic trigger (a moving zone) sweeps over a small resting body.
TEST(ThinTriggersAtTopSpeed, MovingTriggerSweepsOverARestingBody) {
    for (int phase = 0; phase < 34; ++phase) {
        SCOPED_TRACE(phase);
        PhysicsScene s;
        Rigidbody2D* target = s.Mover("Target", {0, 3.0f + 0.01f * phase}, {0.1f, 0.1f});
        TriggerRecorder* targetLog = s.Recorder(target);
        Collider2D* zone = s.Box("Zone", {0, 0}, {3, kThin}, true);
        Rigidbody2D* zoneBody = zone->gameObject().AddComponent<Rigidbody2D>();
        zoneBody->SetBodyType(RigidbodyType2D::Kinematic);
        zoneBody->SetVelocity({0, kTopSpeed});

        s.Step(20);

        EXPECT_EQ(targetLog->count(), 1);
    }
}

// When an enter arrives. The body (0.5 high, top at 0.25) rises 0.1 a step
// towards a trigger whose bottom is at 0.6: the step ends of steps 1..3 leave
// it short (Box2D's shapes count as touching within 0.02 of each other), step
// 4 ends inside. The swept test reports the enter after step 4, the step that
// made the move. Box2D alone finds the touch in step 5's collision phase:
// one step late, which gameplay sizes must allow for when it is switched off.
struct TimingCase {
    const char* name;
    bool swept;
    std::int64_t enterStep;
};

class TriggerEnterTiming : public ::testing::TestWithParam<TimingCase> {};

TEST_P(TriggerEnterTiming, ArrivesAfterTheStepThatMadeTheMove) {
    PhysicsScene s;
    s.world().SetSweptTriggers(GetParam().swept);
    TriggerRecorder* zone = s.Recorder(s.Box("Zone", {0, 1.1f}, {1, 1}, true));
    Rigidbody2D* rb = s.Mover("Vehicle", {0, 0}, {0.5f, 0.5f});
    rb->SetVelocity({0, 5});

    s.Step(8);

    ASSERT_EQ(zone->count(), 1);
    EXPECT_EQ(zone->steps[0], GetParam().enterStep);
}

INSTANTIATE_TEST_SUITE_P(Cases, TriggerEnterTiming,
                         ::testing::Values(TimingCase{"Swept", true, 4},
                                           TimingCase{"Box2DAlone", false, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

// A body that rests while a trigger is put onto it (a pooled zone placed, a
// collider switched on) hears the enter after the very next step.
TEST(TriggerEnterTiming, TriggerPlacedOnARestingBodyIsFoundInTheNextStep) {
    PhysicsScene s;
    s.Mover("Vehicle", {0, 0}, {0.5f, 0.5f});
    Collider2D* zone = s.Box("Zone", {5, 0}, {1, 1}, true);
    TriggerRecorder* zoneLog = s.Recorder(zone);
    s.Step(2);

    zone->transform().SetPosition({0, 0, 0});
    s.Step();

    EXPECT_EQ(zoneLog->count(), 1);
    EXPECT_EQ(zoneLog->steps.at(0), 3);
}

}  // namespace
}  // namespace bv::test
