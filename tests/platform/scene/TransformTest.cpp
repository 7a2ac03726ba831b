/*
 * Checks how transforms combine along the hierarchy and which changes of parent or sibling order
 * are accepted. Make builds objects without a parent, so the values it sets are both local and
 * world values until SetParent is called. SetParent keeps the world placement by default and the
 * local values when given false.
 */
#include <gtest/gtest.h>

#include "platform/loop/Engine.h"
#include "platform/scene/Scene.h"

namespace bv {
namespace {

// The tolerance allows for float error in the rotations. A failure is reported at these lines, not
// at the caller's.
void ExpectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}

class Transforms : public ::testing::Test {
  protected:
    Engine engine;
    Scene& scene = engine.scene();
    GameObject* Make(Vec3 position, float rotation, Vec3 scale) {
        GameObject* o = scene.CreateObject("O");
        o->transform().SetLocalPosition(position);
        o->transform().SetLocalEulerAngles({0, 0, rotation});
        o->transform().SetLocalScale(scale);
        return o;
    }
};

TEST_F(Transforms, ChildIsPlacedByItsParentsPositionRotationAndScale) {
    GameObject* parent = Make({10, 0, 0}, 90, {2, 2, 1});
    GameObject* child = Make({1, 0, 0}, 0, {1, 1, 1});
    child->transform().SetParent(&parent->transform(), false);
    // Scale, then turn, then move: (1,0,0) * 2 = (2,0,0), turned by 90 degrees (0,2,0), plus
    // (10,0,0) gives (10,2,0). InverseTransformPoint below undoes the same steps backwards.
    ExpectNear(child->transform().position(), {10, 2, 0});
    ExpectNear(child->transform().lossyScale(), {2, 2, 1});
    EXPECT_FLOAT_EQ(child->transform().WorldRotationZ(), 90);
    ExpectNear(parent->transform().InverseTransformPoint({10, 2, 0}), {1, 0, 0});
}

TEST_F(Transforms, ReparentingKeepsThePlaceTurnAndSizeInTheWorld) {
    GameObject* parent = Make({10, 5, 0}, 30, {2, 4, 1});
    GameObject* other = Make({-3, 1, 0}, -45, {0.5f, 0.5f, 1});
    GameObject* child = Make({1, 2, 0}, 10, {3, 3, 1});
    child->transform().SetParent(&parent->transform());
    ExpectNear(child->transform().position(), {1, 2, 0});
    // The local angle makes up the difference: 10 - 30 = -20 under this parent, and 10 + 45 = 55
    // under the next.
    EXPECT_NEAR(child->transform().WorldRotationZ(), 10, 1e-4f);
    child->transform().SetParent(&other->transform());
    ExpectNear(child->transform().position(), {1, 2, 0});
    EXPECT_NEAR(child->transform().WorldRotationZ(), 10, 1e-4f);
    child->transform().SetParent(nullptr);
    // Without a parent local and world are the same, so the values given to Make must come back
    // after both conversions.
    ExpectNear(child->transform().localPosition(), {1, 2, 0});
    EXPECT_NEAR(child->transform().localEulerAngles().z, 10, 1e-4f);
    ExpectNear(child->transform().localScale(), {3, 3, 1});
}

TEST_F(Transforms, ReparentingIntoItsOwnSubtreeIsRefused) {
    GameObject* root = Make({}, 0, {1, 1, 1});
    GameObject* child = Make({}, 0, {1, 1, 1});
    child->transform().SetParent(&root->transform());
    // Both calls would close a loop in the parent chain, so they leave the hierarchy as it was.
    root->transform().SetParent(&child->transform());
    root->transform().SetParent(&root->transform());
    EXPECT_EQ(root->transform().parent(), nullptr);
    EXPECT_EQ(child->transform().parent(), &root->transform());
}

TEST_F(Transforms, SiblingOrderCanBeChanged) {
    GameObject* parent = Make({}, 0, {1, 1, 1});
    GameObject* a = scene.CreateObject("A", &parent->transform());
    GameObject* b = scene.CreateObject("B", &parent->transform());
    GameObject* c = scene.CreateObject("C", &parent->transform());
    // A, B, C becomes B, C, A; moving C to index 0 then gives C, B, A.
    a->transform().SetAsLastSibling();
    EXPECT_EQ(parent->transform().GetChild(2), &a->transform());
    c->transform().SetSiblingIndex(0);
    EXPECT_EQ(c->transform().GetSiblingIndex(), 0);
    EXPECT_EQ(b->transform().GetSiblingIndex(), 1);
    EXPECT_EQ(parent->transform().Find("B"), &b->transform());
    EXPECT_EQ(parent->transform().Find("Z"), nullptr);
}

}  // namespace
}  // namespace bv
