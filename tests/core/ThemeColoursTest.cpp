/*
 * Checks which objects take the colours of the active theme, and when. The fixed pieces
 * (backgrounds, starting path, vehicle with its particles, camera) change as soon as a theme is
 * applied, while pooled obstacles and path sections take their colour on activation. Each test
 * swaps in its own theme list in the callback passed to Build or Start, then compares the colours
 * found in the scene with those of the expected theme.
 */
#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"
#include "support/CourseHarness.h"
#include "support/GameManagerAccess.h"

using bv::Color;
using bv::GameManagerTestAccess;
using bv::GameObject;
using bv::SpriteRenderer;
using bv::Theme;
using bv::test::CourseHarness;

namespace {

// Each of the five colours uses a different channel or pair of channels, so a piece painted with
// the wrong field of the right theme fails the comparison. The base tells themes apart and must
// not be 0, which would make all five black.
Theme Distinct(float base) {
    return Theme{
        {base, 0, 0, 1}, {0, base, 0, 1}, {0, 0, base, 1}, {base, base, 0, 1}, {0, base, base, 1}};
}

void ExpectFixedPieces(const CourseHarness& h, const Theme& t) {
    EXPECT_EQ(h.objects.background->color, t.backgroundColor);
    EXPECT_EQ(h.objects.background1->color, t.backgroundColor);
    EXPECT_EQ(h.objects.startingPath->color, t.pathColor);
    EXPECT_EQ(h.objects.vehicleSprite->color, t.playerColor);
    EXPECT_EQ(h.objects.playerParticles->startColor, t.playerColor);
    EXPECT_EQ(h.objects.camera->backgroundColor, t.pathColor);
}

// The id must belong to a live object with a SpriteRenderer; neither lookup is checked.
Color ColorOf(bv::ObjectId id) {
    return bv::ObjectRegistry::Resolve(id)->GetComponent<SpriteRenderer>()->color;
}

}  // namespace

// Creation applies theme 0 whatever the player's level. The level is generated in the first frame,
// and its theme, index 1 for level 2, then replaces the first.
TEST(ThemeColours, CreationAppliesTheFirstThemeAndGenerationTheLevels) {
    CourseHarness h;
    const Theme a = Distinct(0.2f), b = Distinct(0.4f), c = Distinct(0.6f);
    h.ReturningPlayerAt(2);  // theme 1 of 3 (the first fraction is 0.56)
    h.Build([&](bv::GameSceneObjects& s) { s.gameManager->scriptableTheme.themes = {a, b, c}; });
    ExpectFixedPieces(h, a);  // on creation, before any level exists
    EXPECT_EQ(h.gm().activeTheme, a);
    h.FirstFrame();
    EXPECT_EQ(h.gm().GetLevelLayout().themeIndex, 1);
    ExpectFixedPieces(h, b);
    for (bv::ObjectId id : h.gm().GetLevelLayout().obstacles) {
        EXPECT_EQ(ColorOf(id), b.obstacleColor);
    }
}

TEST(ThemeColours, PooledObjectsTakeTheThemeOnlyWhenActivated) {
    CourseHarness h;
    const Theme a = Distinct(0.2f), b = Distinct(0.8f);
    h.ReturningPlayerAt(1);  // theme 0
    h.Start([&](bv::GameSceneObjects& s) { s.gameManager->scriptableTheme.themes = {a, b}; });
    ExpectFixedPieces(h, a);
    // Takes a path section from the pool under theme a; the count at the end expects it to have
    // kept that colour.
    h.gm().SpawnPath(h.objects.startingPath->transform().position());

    GameObject* obstacle = bv::ObjectRegistry::Resolve(h.gm().GetLevelLayout().obstacles[0]);
    GameManagerTestAccess::SetTheme(h.gm(), 1);
    ExpectFixedPieces(h, b);
    // Already active: keeps the old colour until it is activated again.
    EXPECT_EQ(obstacle->GetComponent<SpriteRenderer>()->color, a.obstacleColor);
    // Switching off and on again stands for a trip through the pool.
    obstacle->SetActive(false);
    obstacle->SetActive(true);
    EXPECT_EQ(obstacle->GetComponent<SpriteRenderer>()->color, b.obstacleColor);

    // A path section handed out now takes the new path colour.
    h.gm().SpawnPath(h.objects.startingPath->transform().position());
    // Two sections are active by now, one handed out before the theme change and one after, so
    // each colour must be found once.
    int newPaths = 0, oldPaths = 0;
    for (const auto& o : h.engine.scene().objects()) {
        if (o->name == "Path" && o->activeSelf()) {
            const Color col = o->GetComponent<SpriteRenderer>()->color;
            newPaths += col == b.pathColor;
            oldPaths += col == a.pathColor;
        }
    }
    EXPECT_EQ(newPaths, 1);
    EXPECT_EQ(oldPaths, 1);
}

TEST(ThemeColours, ASingleThemeServesEveryLevel) {
    CourseHarness h;
    const Theme only = Distinct(0.5f);
    h.Start([&](bv::GameSceneObjects& s) { s.gameManager->scriptableTheme.themes = {only}; });
    // With one theme in the list, the index has to stay 0 however high the level.
    for (int level : {0, 1, 2, 17, 45}) {
        // Removes the course of the level before, so each one is generated on an empty course.
        GameManagerTestAccess::ClearCourse(h.gm());
        GameManagerTestAccess::GenerateLevel(h.gm(), level);
        EXPECT_EQ(h.gm().GetLevelLayout().themeIndex, 0);
        EXPECT_EQ(h.gm().activeTheme, only);
    }
}
