/*
 * Checks which collider a 2D ray reports, depending on layer mask, trigger handling and length,
 * and when changes to a collider become visible to rays. All tests but one build a Column,
 * sometimes alter its objects, and cast up the y axis. The Physics2D calls are static and are not
 * handed the scene, so the scene has to exist before the first cast. Expected distances run to a
 * box's lower face, 0.25 below its centre.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/physics/Physics2D.h"
#include "platform/physics/PhysicsTestScene.h"

namespace bv::test {
namespace {

constexpr int kCourse = 8;
constexpr int kObstacles = 9;

// Layers are numbers but masks are bit sets: layer 8 gives 256, layer 9 gives 512.
int Mask(int layer) {
    return 1 << layer;
}

// Up the y axis from the origin: a trigger zone on the course layer at 2, a
// solid obstacle at 4, a solid on the course layer at 6 (all 0.5 thick).
struct Column {
    PhysicsScene s;
    Column() {
        Place("Zone", 2, true, kCourse);
        Place("Obstacle", 4, false, kObstacles);
        Place("Far", 6, false, kCourse);
    }
    // The layer is assigned after the collider exists, so the mask cases also rely on queries
    // honouring a layer set late.
    Collider2D* Place(const std::string& name, float y, bool trigger, int layer) {
        Collider2D* c = s.Box(name, {0, y}, {2, 0.5f}, trigger);
        c->gameObject().layer = layer;
        return c;
    }
};

struct RayCase {
    const char* name;
    float distance;
    int mask;
    QueryTriggers triggers;
    const char* expected;  // nullptr: no hit
    float expectedDistance;
};

class Raycast : public ::testing::TestWithParam<RayCase> {};

TEST_P(Raycast, FindsTheNearestColliderTheMaskAndTriggerFlagAllow) {
    Column column;
    const RayCase& c = GetParam();

    // The direction has length 3 on purpose: distances must still come out in world units, 1.75 to
    // the zone and not a third of that.
    const RaycastHit2D hit = Physics2D::Raycast({0, 0}, {0, 3}, c.distance, c.mask, c.triggers);

    if (!c.expected) {
        EXPECT_FALSE(hit);
        return;
    }
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->gameObject().name, c.expected);
    EXPECT_NEAR(hit.distance, c.expectedDistance, 1e-4f);
    // The ray starts at y = 0, so the hit point's height equals the distance; the normal points
    // down, back at the origin.
    EXPECT_NEAR(hit.point.y, c.expectedDistance, 1e-4f);
    EXPECT_NEAR(hit.normal.y, -1.0f, 1e-4f);
}

// Lower faces lie at 1.75, 3.75 and 5.75. A ray of 1.7 therefore ends just short of the zone, and
// one of 1.8 just reaches it.
INSTANTIATE_TEST_SUITE_P(
    Cases, Raycast,
    ::testing::Values(
        RayCase{"Everything", Physics2D::kInfinity, Physics2D::kAllLayers, QueryTriggers::Collide,
                "Zone", 1.75f},
        RayCase{"TriggersIgnored", 100, Physics2D::kAllLayers, QueryTriggers::Ignore, "Obstacle",
                3.75f},
        RayCase{"ObstacleLayerOnly", 100, Mask(kObstacles), QueryTriggers::Collide, "Obstacle",
                3.75f},
        RayCase{"CourseLayerSolidsOnly", 100, Mask(kCourse), QueryTriggers::Ignore, "Far", 5.75f},
        RayCase{"LayerWithNothing", 100, Mask(3), QueryTriggers::Collide, nullptr, 0},
        RayCase{"NoMask", 100, 0, QueryTriggers::Collide, nullptr, 0},
        RayCase{"TooShort", 1.7f, Physics2D::kAllLayers, QueryTriggers::Collide, nullptr, 0},
        RayCase{"JustLongEnough", 1.8f, Physics2D::kAllLayers, QueryTriggers::Collide, "Zone",
                1.75f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Raycast, UsesTheGlobalTriggerSettingByDefault) {
    Column column;
    EXPECT_EQ(Physics2D::Raycast({0, 0}, {0, 1}).collider->gameObject().name, "Zone");

    Physics2D::SetQueriesHitTriggers(false);

    EXPECT_EQ(Physics2D::Raycast({0, 0}, {0, 1}).collider->gameObject().name, "Obstacle");
}

TEST(Raycast, SkipsCollidersThatAreOffInactiveOrBeingDestroyed) {
    Column column;
    GameObject* zone = column.s.scene().Find("Zone");
    GameObject* obstacle = column.s.scene().Find("Obstacle");
    zone->GetComponent<Collider2D>()->SetEnabled(false);
    obstacle->SetActive(false);
    Collider2D* near = column.Place("Near", 1, false, kCourse);
    // Near would be the first hit, at 0.75. No frame runs between Destroy and the cast, so an
    // object marked for destruction must be passed over at once.
    column.s.scene().Destroy(&near->gameObject());

    EXPECT_EQ(Physics2D::Raycast({0, 0}, {0, 1}).collider->gameObject().name, "Far");
}

// A pooled course object is resized, rescaled and made a trigger or not while
// inactive; when it is activated the world sees its new shape, not the old.
TEST(Raycast, ShapeChangedWhileInactiveIsTheShapeWhenActivated) {
    PhysicsScene s;
    Collider2D* c = s.Box("Pooled", {0, 5}, {2, 0.5f}, true);
    GameObject& o = c->gameObject();
    ASSERT_NEAR(Physics2D::Raycast({0, 0}, {0, 1}).distance, 4.75f, 1e-4f);

    o.SetActive(false);
    c->SetSize({2, 4});  // now 4 tall: from 3 to 7
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {0, 1}));
    // No step or SyncTransforms follows, so activation itself has to bring the new shape into the
    // world.
    o.SetActive(true);
    EXPECT_NEAR(Physics2D::Raycast({0, 0}, {0, 1}).distance, 3.0f, 1e-4f);

    o.SetActive(false);
    o.transform().SetLocalScale({1.0f, 0.5f, 1.0f});  // halved: from 4 to 6
    c->SetTrigger(false);
    o.SetActive(true);

    // Ignoring triggers makes this cast prove the switch to solid as well as the new size: a
    // collider still flagged as a trigger would be missed.
    const RaycastHit2D hit =
        Physics2D::Raycast({0, 0}, {0, 1}, 100, Physics2D::kAllLayers, QueryTriggers::Ignore);
    ASSERT_TRUE(hit) << "the collider is solid now";
    EXPECT_NEAR(hit.distance, 4.0f, 1e-4f);
    EXPECT_FALSE(Physics2D::Raycast({0.0f, 6.5f}, {0, 1}, 100))
        << "nothing left of the old shape above";
}

struct BadRayCase {
    const char* name;
    Vec2 origin;
    Vec2 direction;
    float distance;
};

class RaycastWithoutARay : public ::testing::TestWithParam<BadRayCase> {};

TEST_P(RaycastWithoutARay, HitsNothing) {
    Column column;
    const BadRayCase& c = GetParam();
    EXPECT_FALSE(Physics2D::Raycast(c.origin, c.direction, c.distance));
}

// The last case starts at the centre of Far, which spans 5.75 to 6.25; the other two boxes lie
// below, so a hit could only be the collider the ray starts in.
INSTANTIATE_TEST_SUITE_P(
    Cases, RaycastWithoutARay,
    ::testing::Values(BadRayCase{"ZeroDirection", {0, 0}, {0, 0}, 10},
                      BadRayCase{"ZeroDistance", {0, 0}, {0, 1}, 0},
                      BadRayCase{"NegativeDistance", {0, 0}, {0, 1}, -5},
                      BadRayCase{"NotANumberOrigin", {std::nanf(""), 0}, {0, 1}, 10},
                      BadRayCase{"StartsInsideItsOnlyCollider", {0, 6}, {0, 1}, 10}),
    [](const auto& info) { return std::string(info.param.name); });

// The dormant automated driving casts from a point at the vehicle's nose: a
// moved obstacle is seen where the last step put it.
TEST(Raycast, SeesStaticCollidersWhereTheLastStepLeftThem) {
    Column column;
    GameObject* obstacle = column.s.scene().Find("Obstacle");
    // Setting the position changes only the transform; the first cast still finds the lower face
    // at 3.75, and after SyncTransforms it is at 1 - 0.25 = 0.75. The mask keeps the zone at 1.75
    // from being hit first.
    obstacle->transform().SetPosition({0, 1, 0});

    EXPECT_NEAR(Physics2D::Raycast({0, 0}, {0, 1}, 100, Mask(kObstacles)).distance, 3.75f, 1e-4f);
    Physics2D::SyncTransforms();
    EXPECT_NEAR(Physics2D::Raycast({0, 0}, {0, 1}, 100, Mask(kObstacles)).distance, 0.75f, 1e-4f);
}

}  // namespace
}  // namespace bv::test
