/*
 * Starts the real course scene and checks what other code takes for granted about it: that the
 * sprite library knows the sprite names in use, and that the course pieces have the expected tags,
 * scale and pool size. Both tests start the harness as a returning player before they look at the
 * scene's objects.
 */
#include "content/GameScene.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "content/Sprites.h"
#include "content/VehicleCatalogue.h"
#include "platform/render/SpriteLibrary.h"
#include "support/CourseHarness.h"

using bv::test::CourseHarness;

TEST(GameScene, EverySpriteItNamesIsOneTheRendererDraws) {
    CourseHarness h;
    h.ReturningPlayerAt(3);
    h.Start();  // the pools' copies exist from the first frame on
    std::set<std::string> names;
    for (const auto& o : h.engine.scene().objects()) {
        if (const auto* sr = o->GetComponent<bv::SpriteRenderer>()) {
            names.insert(sr->sprite.name);
        }
    }
    // The catalogue is read as well because a vehicle the player is not using need not appear on
    // an object in the scene.
    for (const auto& [vehicle, data] : bv::VehicleCatalogue().playerDictionary) {
        names.insert(data.sprite.name);
    }
    // Without this floor, a scene that yielded no names would pass the loop below without a single
    // lookup.
    EXPECT_GE(names.size(), 15u);  // course pieces and nine vehicles
    const bv::SpriteLibrary& library = bv::GameSprites();
    for (const std::string& name : names) {
        EXPECT_GE(library.Find(name), 0) << "'" << name << "'";
    }
}

TEST(GameScene, CoursePiecesHaveTheShapesTheGeneratorRelies) {
    CourseHarness h;
    h.ReturningPlayerAt(1);
    h.Start();
    const auto& layout = h.gm().GetLevelLayout();
    const bv::GameObject* obstacle = bv::ObjectRegistry::Resolve(layout.obstacles[0]);
    EXPECT_EQ(obstacle->tag, "Finish");                     // touching it is a crash
    EXPECT_EQ(obstacle->transform().localScale().x, 1.5f);  // half the lane
    EXPECT_EQ(h.objects.vehicle->tag, "Player");
    EXPECT_EQ(h.objects.camera, bv::Camera::main());
    EXPECT_EQ(h.gm().playerParticlesArray.size(), h.objects.boostParticles.size());
    EXPECT_FALSE(h.objects.flash->activeSelf());
    // Pooled copies live at the scene root and wait inactive.
    int obstacles = 0, activeObstacles = 0;
    for (const auto& o : h.engine.scene().objects()) {
        if (o->name == "Obstacle") {
            ++obstacles;
            activeObstacles += o->activeSelf();
            EXPECT_EQ(o->transform().parent(), nullptr);
        }
    }
    EXPECT_EQ(obstacles, bv::GameManager::ObstaclePoolSize);
    // The remaining copies of the pool must be inactive.
    EXPECT_EQ(activeObstacles, 6);
}
