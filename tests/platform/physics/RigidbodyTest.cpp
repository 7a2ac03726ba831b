#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/PhysicsTestScene.h"

namespace bv::test {
namespace {

// Applies its force every physics step, as the vehicle's controller does.
class Pusher : public Component {
  public:
    explicit Pusher(Vec2 force) : force(force) {}
    Vec2 force;

  protected:
    void FixedUpdate() override { gameObject().GetComponent<Rigidbody2D>()->AddForce(force); }
};

TEST(Rigidbody2D, ForceChangesVelocityByForceOverMassEachStep) {
    PhysicsScene s;
    Rigidbody2D* rb = s.Mover("Body", {0, 0}, {0.5f, 0.5f});
    rb->SetMass(2);
    rb->gameObject().AddComponent<Pusher>(Vec2{10, 0});

    s.Step(10);

    // v_k = k × 10 / 2 × 0.02; x = Σ v_k × 0.02 (velocity first, then position)
    EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-5f);
    EXPECT_NEAR(rb->transform().position().x, 0.02f * 0.1f * 55.0f, 1e-5f);
    EXPECT_FLOAT_EQ(rb->velocity().y, 0.0f);
}

TEST(Rigidbody2D, ForceLastsOneStep) {
    PhysicsScene s;
    Rigidbody2D* rb = s.Mover("Body", {0, 0}, {0.5f, 0.5f});
    rb->AddForce({0, 50});
    rb->AddForce({0, 50});  // forces of one step add up

    s.Step(5);

    EXPECT_NEAR(rb->velocity().y, 100.0f * 0.02f, 1e-5f);
}

TEST(Rigidbody2D, DampingSlowsByOneOverOnePlusDampingTimesStep) {
    PhysicsScene s;
    Rigidbody2D* rb = s.Mover("Body", {0, 0}, {0.5f, 0.5f});
    rb->SetLinearDamping(2);
    rb->SetVelocity({10, 0});

    s.Step(10);

    EXPECT_NEAR(rb->velocity().x, 10.0f / std::pow(1.04f, 10.0f), 1e-4f);
}

TEST(Rigidbody2D, VelocityMovesTheTransform) {
    PhysicsScene s;
    Rigidbody2D* rb = s.Mover("Body", {1, -2}, {0.5f, 0.5f});
    rb->SetVelocity({0, 17});

    s.Step(50);

    EXPECT_NEAR(rb->transform().position().y, -2.0f + 17.0f, 1e-3f);
    EXPECT_FLOAT_EQ(rb->transform().position().x, 1.0f);
}

// A reset puts the vehicle back by its transform: it jumps there, keeping its
// velocity, and does not sweep through what lies between.
TEST(Rigidbody2D, TransformMovedByCodeTeleportsTheBody) {
    PhysicsScene s;
    TriggerRecorder* between = s.Recorder(s.Box("Between", {0, 5}, {3, 0.1f}, true));
    Rigidbody2D* rb = s.Mover("Body", {0, 0}, {0.5f, 0.5f});
    rb->SetVelocity({0, 1});
    s.Step();

    rb->transform().SetPosition({0, 10, 0});
    s.Step();

    EXPECT_NEAR(rb->transform().position().y, 10.02f, 1e-4f);
    EXPECT_FLOAT_EQ(rb->velocity().y, 1.0f);
    EXPECT_EQ(between->count(), 0);
}

struct WallCase {
    const char* name;
    float speed;
    float wallThickness;
    bool bullet;
};

class SolidWall : public ::testing::TestWithParam<WallCase> {};

TEST_P(SolidWall, StopsABody) {
    PhysicsScene s;
    s.Box("Wall", {3, 0}, {GetParam().wallThickness, 4}, false);
    Rigidbody2D* rb = s.Mover("Body", {0, 0}, {0.5f, 0.5f});
    rb->SetBullet(GetParam().bullet);
    rb->SetVelocity({GetParam().speed, 0});

    s.Step(100);  // 2 s: long past the wall at any of these speeds

    const float wallFace = 3.0f - GetParam().wallThickness / 2;
    EXPECT_LT(rb->transform().position().x, wallFace);
    EXPECT_GT(rb->transform().position().x, wallFace - 0.25f - 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Cases, SolidWall,
                         ::testing::Values(WallCase{"Slow", 2, 0.5f, false},
                                           WallCase{"TopSpeedThinWall", 17, 0.05f, true},
                                           WallCase{"FastThinWallNoBullet", 60, 0.05f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The lane's edges: a body pushed into one slides along it at full speed,
// settled against it, not bouncing off.
TEST(Rigidbody2D, SlidesAlongASolidEdgeItIsPushedInto) {
    PhysicsScene s;
    s.Box("Edge", {1.25f, 10}, {0.5f, 40}, false);  // face at x = 1
    Rigidbody2D* rb = s.Mover("Body", {0, 0}, {0.5f, 0.5f});
    rb->gameObject().AddComponent<Pusher>(Vec2{20, 0});
    rb->SetVelocity({0, 10});

    s.Step(50);

    EXPECT_NEAR(rb->transform().position().x, 0.75f, 0.02f);
    EXPECT_NEAR(rb->transform().position().y, 10.0f, 0.01f);
    EXPECT_NEAR(rb->velocity().x, 0.0f, 0.1f);
}

TEST(Rigidbody2D, KinematicBodyMovesByVelocityAndIgnoresForces) {
    PhysicsScene s;
    Rigidbody2D* rb = s.Mover("Body", {0, 0}, {0.5f, 0.5f});
    rb->SetBodyType(RigidbodyType2D::Kinematic);
    rb->SetVelocity({0, 2});
    rb->gameObject().AddComponent<Pusher>(Vec2{100, 0});

    s.Step(50);

    EXPECT_NEAR(rb->transform().position().y, 2.0f, 1e-4f);
    EXPECT_FLOAT_EQ(rb->transform().position().x, 0.0f);
}

// A collider on a child rides on the nearest parent's body; a body added
// after its object's collider takes the collider over.
TEST(Rigidbody2D, CarriesCollidersOfItsChildrenAndOfItsObject) {
    PhysicsScene s;
    TriggerRecorder* right = s.Recorder(s.Box("Right", {1, 3}, {0.2f, 0.2f}, true));
    TriggerRecorder* centre = s.Recorder(s.Box("Centre", {0, 3}, {0.2f, 0.2f}, true));
    Collider2D* own = s.Box("Vehicle", {0, 0}, {0.2f, 0.2f}, false);
    Collider2D* wing = s.Box("Wing", {1, 0}, {0.2f, 0.2f}, false, &own->transform());
    Rigidbody2D* rb = own->gameObject().AddComponent<Rigidbody2D>();
    ASSERT_EQ(own->attachedRigidbody(), rb);
    ASSERT_EQ(wing->attachedRigidbody(), rb);

    rb->SetVelocity({0, 5});
    s.Step(60);

    EXPECT_NEAR(wing->transform().position().y, 6.0f, 1e-3f);
    EXPECT_EQ(right->count(), 1);
    EXPECT_EQ(centre->count(), 1);
    EXPECT_EQ(s.world().bodyCount(), 3);
}

TEST(Rigidbody2D, DeactivatedBodyStaysAndResumesFromWhereItWasPut) {
    PhysicsScene s;
    Rigidbody2D* rb = s.Mover("Body", {0, 0}, {0.5f, 0.5f});
    rb->SetVelocity({0, 5});
    s.Step(10);
    rb->gameObject().SetActive(false);
    s.Step(10);
    EXPECT_NEAR(rb->transform().position().y, 1.0f, 1e-4f);

    rb->transform().SetPosition({2, 0, 0});
    rb->gameObject().SetActive(true);
    s.Step(10);

    EXPECT_NEAR(rb->transform().position().x, 2.0f, 1e-4f);
    EXPECT_NEAR(rb->transform().position().y, 1.0f, 1e-4f);
}

}  // namespace
}  // namespace bv::test
