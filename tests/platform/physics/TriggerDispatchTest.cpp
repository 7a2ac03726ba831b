/*
 * Checks when trigger enters are heard, by whom and in what order. Each test builds a
 * PhysicsScene, puts boxes and recorders into it, gives a vehicle a constant velocity or leaves it
 * at rest, steps the world and reads what the recorders heard. The TriggerDispatch tests also hook
 * onEnter to switch off, deactivate or destroy objects while other enters of the same step still
 * wait for delivery. The geometry relies on the 0.02 s step: at speed 5 a body moves 0.1 per step,
 * so step counts translate directly into positions.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/physics/PhysicsTestScene.h"

namespace bv::test {
namespace {

using ::testing::ElementsAre;

TEST(TriggerEnter, ReachesEveryComponentOfBothObjectsOncePerOverlap) {
    PhysicsScene s;
    Collider2D* coin = s.Box("Coin", {0, 2}, {1, 1}, true);
    TriggerRecorder* coinFirst = s.Recorder(coin);
    TriggerRecorder* coinSecond = s.Recorder(coin);
    Rigidbody2D* vehicle = s.Mover("Vehicle", {0, 0}, {0.5f, 0.5f});
    TriggerRecorder* vehicleLog = s.Recorder(vehicle);
    Collider2D* heard = nullptr;
    coinFirst->onEnter = [&](Collider2D& other) { heard = &other; };

    // The coin spans y 1.5 to 2.5 and the vehicle reaches 0.25 each way, so they overlap while the
    // vehicle's centre is between 1.25 and 2.75. 60 steps take it to y = 6.
    vehicle->SetVelocity({0, 5});
    s.Step(60);  // through the coin and well past it, overlapping for ~15 steps

    EXPECT_THAT(coinFirst->others, ElementsAre("Vehicle"));
    EXPECT_THAT(coinSecond->others, ElementsAre("Vehicle"));
    EXPECT_THAT(vehicleLog->others, ElementsAre("Coin"));
    EXPECT_EQ(heard, vehicle->gameObject().GetComponent<Collider2D>());
    EXPECT_EQ(s.world().overlapCount(), 0u);
}

TEST(TriggerEnter, EnteringAgainAfterLeavingFiresAgain) {
    PhysicsScene s;
    TriggerRecorder* zone = s.Recorder(s.Box("Zone", {0, 2}, {1, 1}, true));
    Rigidbody2D* vehicle = s.Mover("Vehicle", {0, 0}, {0.5f, 0.5f});

    vehicle->SetVelocity({0, 5});
    s.Step(60);
    ASSERT_EQ(zone->count(), 1);
    vehicle->SetVelocity({0, -5});
    s.Step(60);
    EXPECT_EQ(zone->count(), 2);
}

// Two triggers entered in one step are delivered by the colliders' creation
// order, whatever order Box2D finds the contacts in (it lists new contacts
// first; a collider switched off and on is inserted anew).
TEST(TriggerEnter, IsDeliveredInCreationOrderOfTheColliders) {
    for (const bool reinsertFirst : {false, true}) {
        SCOPED_TRACE(reinsertFirst ? "first collider re-inserted" : "as created");
        PhysicsScene s;
        EnterLog log;
        // Both triggers start at y = 0.8 and lie within the vehicle's width (x from -0.6 to 0.6),
        // so its front edge meets them in the same step and only the dispatch order can tell them
        // apart.
        Collider2D* first = s.Box("First", {0.3f, 1}, {0.4f, 0.4f}, true);
        Collider2D* second = s.Box("Second", {-0.3f, 1}, {0.4f, 0.4f}, true);
        s.Recorder(first, &log);
        s.Recorder(second, &log);
        Rigidbody2D* vehicle = s.Mover("Vehicle", {0, 0}, {1.2f, 0.5f});
        s.Recorder(vehicle, &log);
        if (reinsertFirst) {
            // Nothing is stepped between the two calls, and the collider keeps its place in the
            // creation order: the expected log is the same in both rounds.
            first->SetEnabled(false);
            first->SetEnabled(true);
        }

        vehicle->SetVelocity({0, 5});
        s.Step(30);

        EXPECT_THAT(log, ElementsAre("First<-Vehicle", "Vehicle<-First", "Second<-Vehicle",
                                     "Vehicle<-Second"));
    }
}

// One change made to a trigger while the vehicle rests inside it. extraEnters is how many enters
// it adds to the one heard at the start.
struct StillOverlappingCase {
    const char* name;
    std::function<void(PhysicsScene&, Collider2D&)> change;
    int extraEnters;
};

class TriggerWhileOverlapping : public ::testing::TestWithParam<StillOverlappingCase> {};

TEST_P(TriggerWhileOverlapping, RepeatsItsEnterOnlyAfterReallyLeaving) {
    PhysicsScene s;
    Collider2D* zone = s.Box("Zone", {0, 0}, {4, 4}, true);
    TriggerRecorder* zoneLog = s.Recorder(zone);
    s.Mover("Vehicle", {0, 0}, {0.5f, 0.5f});  // at rest inside
    s.Step(3);
    ASSERT_EQ(zoneLog->count(), 1);

    GetParam().change(s, *zone);
    s.Step(3);

    EXPECT_EQ(zoneLog->count(), 1 + GetParam().extraEnters);
}

INSTANTIATE_TEST_SUITE_P(Cases, TriggerWhileOverlapping,
                         ::testing::Values(StillOverlappingCase{"SwitchedOffAndOnBetweenSteps",
                                                                [](PhysicsScene&, Collider2D& z) {
                                                                    z.SetEnabled(false);
                                                                    z.SetEnabled(true);
                                                                },
                                                                0},
                                           StillOverlappingCase{
                                               "ObjectDeactivatedAndActivatedBetweenSteps",
                                               [](PhysicsScene&, Collider2D& z) {
                                                   z.gameObject().SetActive(false);
                                                   z.gameObject().SetActive(true);
                                               },
                                               0},
                                           StillOverlappingCase{"Resized",
                                                                [](PhysicsScene&, Collider2D& z) {
                                                                    z.SetSize({5, 5});
                                                                },
                                                                0},
                                           StillOverlappingCase{"SwitchedOffForAWholeStep",
                                                                [](PhysicsScene& s, Collider2D& z) {
                                                                    z.SetEnabled(false);
                                                                    // This step runs with the trigger off and so ends
                                                                    // the overlap; without it the case would equal the
                                                                    // first one and add no enter.
                                                                    s.Step();
                                                                    z.SetEnabled(true);
                                                                },
                                                                1}),
                         [](const auto& info) { return std::string(info.param.name); });

// The vehicle meets three tall triggers side by side in one step.
struct ThreeTriggers {
    EnterLog log;  // outlives the objects
    // The initialisers below use s and log, so both must stay declared above them. The order of
    // the three boxes is also their creation order, and with it the order in which their enters
    // are delivered.
    PhysicsScene s;
    Collider2D* first = s.Box("First", {-0.5f, 1.5f}, {0.3f, 2}, true);
    Collider2D* second = s.Box("Second", {0, 1.5f}, {0.3f, 2}, true);
    Collider2D* third = s.Box("Third", {0.5f, 1.5f}, {0.3f, 2}, true);
    TriggerRecorder* firstLog = s.Recorder(first, &log);
    TriggerRecorder* secondLog = s.Recorder(second, &log);
    TriggerRecorder* thirdLog = s.Recorder(third, &log);
    // Spans x from -0.8 to 0.8 and so covers all three triggers, whose lower edges are at y = 0.5.
    // Its front starts at 0.2, leaving a gap of 0.3 to cross.
    Rigidbody2D* vehicle = s.Mover("Vehicle", {0, 0}, {1.6f, 0.4f});
    TriggerRecorder* vehicleLog = s.Recorder(vehicle, &log);

    // Steps until the first enters have been dispatched.
    void Arrive() {
        // At speed 2 a step covers 0.04, so the gap closes after about eight steps. Fifty steps
        // bound the loop if no enter comes. Ending it at the first enter leaves the vehicle still
        // overlapping for the tests that go on stepping.
        vehicle->SetVelocity({0, 2});
        for (int i = 0; i < 50 && firstLog->count() == 0; ++i) {
            s.Step();
        }
        ASSERT_EQ(firstLog->count(), 1);
    }
};

TEST(TriggerDispatch, CollidersSwitchedOffByACallbackHearNoMoreAndComeBackLater) {
    ThreeTriggers t;
    // A pair is checked again when its turn comes: the one with Second is dropped for both sides
    // once Second is off, while the pair being delivered is completed.
    t.firstLog->onEnter = [&](Collider2D&) {
        t.second->SetEnabled(false);
        t.first->SetEnabled(false);  // its own: this enter still reaches the vehicle
    };
    t.Arrive();

    EXPECT_THAT(t.vehicleLog->others, ElementsAre("First", "Third"));
    EXPECT_EQ(t.secondLog->count(), 0);
    EXPECT_FALSE(t.second->IsSimulated());

    t.s.Step(2);
    t.second->SetEnabled(true);  // off for whole steps: a new overlap
    t.s.Step(2);
    EXPECT_THAT(t.secondLog->others, ElementsAre("Vehicle"));
}

TEST(TriggerDispatch, ObjectsDestroyedByACallbackHearNothingAndLeaveTheWorld) {
    ThreeTriggers t;
    const int bodiesBefore = t.s.world().bodyCount();
    // Both ways of destroying silence the enters still waiting, even Destroy, which leaves the
    // object in place until the frame ends.
    t.firstLog->onEnter = [&](Collider2D&) {
        t.s.scene().Destroy(&t.second->gameObject());          // at the end of the frame
        t.s.scene().DestroyImmediate(&t.third->gameObject());  // at once
    };
    t.Arrive();

    EXPECT_THAT(t.vehicleLog->others, ElementsAre("First"));
    // By the time Arrive returns the frame has ended, so both objects' bodies are gone; the one
    // overlap left is First with the vehicle.
    EXPECT_EQ(t.s.world().bodyCount(), bodiesBefore - 2);
    EXPECT_EQ(t.s.world().overlapCount(), 1u);
    t.s.Step(5);
    EXPECT_THAT(t.vehicleLog->others, ElementsAre("First"));
}

TEST(TriggerDispatch, VehicleDestroyedByACallbackGetsNoFurtherEnters) {
    ThreeTriggers t;
    t.vehicleLog->onEnter = [&](Collider2D&) { t.s.scene().Destroy(&t.vehicle->gameObject()); };
    t.Arrive();

    // The vehicle and its recorder are gone here and must not be used; the shared log still holds
    // what was heard. First's side had been delivered before the callback ran, and the pairs with
    // Second and Third are dropped whole.
    EXPECT_THAT(t.log, ElementsAre("First<-Vehicle", "Vehicle<-First"));
    EXPECT_EQ(t.s.scene().Find("Vehicle"), nullptr);
    EXPECT_EQ(t.s.world().overlapCount(), 0u);
}

TEST(TriggerDispatch, DeactivatedObjectsComponentsStopHearingTheOtherSideStillHears) {
    ThreeTriggers t;
    // Added after firstLog on the same object, so its turn comes after the callback has
    // deactivated that object.
    TriggerRecorder* firstLater = t.s.Recorder(t.first);
    t.firstLog->onEnter = [&](Collider2D&) { t.first->gameObject().SetActive(false); };
    t.Arrive();

    EXPECT_EQ(firstLater->count(), 0);
    EXPECT_THAT(t.vehicleLog->others, ElementsAre("First", "Second", "Third"));
    EXPECT_FALSE(t.first->IsSimulated());

    // Otherwise the next enter would deactivate the object again. The two steps while it is
    // inactive end the old overlap, which makes the reactivation count as a new enter.
    t.firstLog->onEnter = nullptr;
    t.s.Step(2);
    t.first->gameObject().SetActive(true);
    t.s.Step(2);
    EXPECT_EQ(t.firstLog->count(), 2);
}

TEST(TriggerEnter, InactiveObjectsAreNotThere) {
    PhysicsScene s;
    Collider2D* coin = s.Box("Coin", {0, 2}, {1, 1}, true);
    TriggerRecorder* coinLog = s.Recorder(coin);
    coin->gameObject().SetActive(false);
    Collider2D* wall = s.Box("Wall", {0, 4}, {3, 0.2f}, false);
    wall->gameObject().SetActive(false);
    Rigidbody2D* vehicle = s.Mover("Vehicle", {0, 0}, {0.5f, 0.5f});

    vehicle->SetVelocity({0, 5});
    s.Step(60);

    EXPECT_EQ(coinLog->count(), 0);
    EXPECT_NEAR(vehicle->transform().position().y, 6.0f, 1e-3f);  // through the wall
    EXPECT_EQ(s.world().simulatedColliderCount(), 1);
}

// A pooled trigger placed somewhere else while inactive is found at its new
// place, and not at its old one.
TEST(TriggerEnter, ReactivatedObjectIsWhereItWasPutWhileInactive) {
    PhysicsScene s;
    Collider2D* coin = s.Box("Coin", {0, 2}, {1, 1}, true);
    TriggerRecorder* coinLog = s.Recorder(coin);
    s.Step();
    coin->gameObject().SetActive(false);
    coin->transform().SetPosition({0, 6, 0});
    coin->gameObject().SetActive(true);
    Rigidbody2D* vehicle = s.Mover("Vehicle", {0, 0}, {0.5f, 0.5f});

    vehicle->SetVelocity({0, 5});
    s.Step(20);  // to y = 2: through the old place
    EXPECT_EQ(coinLog->count(), 0);
    s.Step(40);
    EXPECT_EQ(coinLog->count(), 1);
}

struct PairingCase {
    const char* name;
    bool vehicleIsTrigger;
    bool otherIsTrigger;
    int enters;
};

class TriggerPairing : public ::testing::TestWithParam<PairingCase> {};

TEST_P(TriggerPairing, NeedsExactlyOneTrigger) {
    PhysicsScene s;
    // A solid vehicle is stopped by a solid band: a collision, no enter.
    TriggerRecorder* bandLog =
        s.Recorder(s.Box("Band", {0, 2}, {3, 0.5f}, GetParam().otherIsTrigger));
    Rigidbody2D* vehicle = s.Mover("Vehicle", {0, 0}, {0.5f, 0.5f}, GetParam().vehicleIsTrigger);
    TriggerRecorder* vehicleLog = s.Recorder(vehicle);

    vehicle->SetVelocity({0, 5});
    // Enough to reach y = 4, past the band's far edge at 2.25, unless the band stops the vehicle.
    // Two triggers pass through each other unheard.
    s.Step(40);

    EXPECT_EQ(bandLog->count(), GetParam().enters);
    EXPECT_EQ(vehicleLog->count(), GetParam().enters);
}

INSTANTIATE_TEST_SUITE_P(Cases, TriggerPairing,
                         ::testing::Values(PairingCase{"SolidThroughTrigger", false, true, 1},
                                           PairingCase{"TriggerThroughSolid", true, false, 1},
                                           PairingCase{"TriggerThroughTrigger", true, true, 0},
                                           PairingCase{"SolidAgainstSolid", false, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

struct MoveCase {
    const char* name;
    bool moveParent;
};

class StaticColliderMoved : public ::testing::TestWithParam<MoveCase> {};

// Pooled obstacles are put in place by moving their transform (or their
// parent's): the collider must follow before the next step.
TEST_P(StaticColliderMoved, IsFoundAtItsNewPlace) {
    PhysicsScene s;
    GameObject* section = s.scene().CreateObject("Section");
    // Starts out of the vehicle's path along x = 0; both moves end at (0, 3), the parent's by
    // carrying the zone 5 to the left.
    Collider2D* zone = s.Box("Zone", {5, 3}, {1, 1}, true, &section->transform());
    TriggerRecorder* zoneLog = s.Recorder(zone);
    Rigidbody2D* vehicle = s.Mover("Vehicle", {0, 0}, {0.5f, 0.5f});
    vehicle->SetVelocity({0, 5});
    s.Step(5);
    ASSERT_EQ(zoneLog->count(), 0);

    if (GetParam().moveParent) {
        section->transform().SetPosition({-5, 0, 0});
    } else {
        zone->transform().SetPosition({0, 3, 0});
    }
    // The vehicle goes from y = 0.5 to 3.5 and meets the zone's lower edge at 2.5 when its centre
    // is at 2.25.
    s.Step(30);

    EXPECT_EQ(zoneLog->count(), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, StaticColliderMoved,
                         ::testing::Values(MoveCase{"Itself", false}, MoveCase{"ItsParent", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace bv::test
