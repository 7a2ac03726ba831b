/*
 * Checks the sprite atlas and its lookup by name against the pixels themselves. One test looks up
 * the names, then goes through the regions for bounds, painted area and overlap, and compares two
 * vehicle outlines. The other ties the order of the sprite definitions to the rows of the vehicle
 * catalogue, which share their numbering.
 */
#include "content/Sprites.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "content/VehicleCatalogue.h"

namespace bv {
namespace {

int AlphaAt(const SpriteAtlas& atlas, const SpriteRegion& r, int x, int y) {
    // Pixels are stored row by row in four bytes with alpha last. In an atlas 100 wide, pixel (1,
    // 0) of a region at (10, 2) is pixel 211, its alpha byte 847.
    return atlas.pixels[(static_cast<std::size_t>(r.y + y) * atlas.width + r.x + x) * 4 + 3];
}

TEST(GameSprites, HaveEveryPictureTheGameNamesEachPaintedAndApart) {
    const SpriteLibrary& lib = GameSprites();
    const SpriteAtlas& atlas = lib.atlas();
    const char* names[] = {"VehicleDefault", "VehicleCar",    "VehiclePlane",   "VehicleJet",
                           "VehicleZukoy",   "VehicleRaptor", "VehicleRaffale", "VehicleShuttle",
                           "VehicleVessel",  "Coin",          "Obstacle",       "Path",
                           "Particle",       "UIPanel",       "UIButton",       "IconCoin",
                           "IconSettings",   "IconHeart"};
    for (const char* n : names) {
        EXPECT_GE(lib.Find(n), 0) << n;
    }
    EXPECT_EQ(lib.Find("NoSuchSprite"), -1);
    EXPECT_EQ(lib.Find(""), -1);
    ASSERT_EQ(atlas.pixels.size(), static_cast<std::size_t>(atlas.width) * atlas.height * 4);

    for (int i = 0; i < lib.count(); ++i) {
        const SpriteRegion& r = lib.region(i);
        SCOPED_TRACE(r.name);
        EXPECT_EQ(lib.Find(r.name), i);
        // Fatal, because the loops below read pixels through this rectangle and would run off the
        // atlas.
        ASSERT_LE(r.x + r.width, atlas.width);
        ASSERT_LE(r.y + r.height, atlas.height);
        EXPECT_NEAR(r.uv.xMin, static_cast<float>(r.x) / atlas.width, 1e-6f);
        int painted = 0;
        for (int y = 0; y < r.height; ++y) {
            for (int x = 0; x < r.width; ++x) {
                painted += AlphaAt(atlas, r, x, y) > 32 ? 1 : 0;  // glass and smoke are faint
            }
        }
        EXPECT_GT(painted, r.width * r.height / 20);  // each shows something
        for (int j = i + 1; j < lib.count(); ++j) {
            const SpriteRegion& o = lib.region(j);
            // Two rectangles are apart when one ends at or before the other's start on either
            // axis; touching edges are allowed.
            const bool apart = r.x + r.width <= o.x || o.x + o.width <= r.x ||
                               r.y + r.height <= o.y || o.y + o.height <= r.y;
            EXPECT_TRUE(apart) << "overlaps " << o.name;
        }
    }
    // Different vehicles really look different.
    const SpriteRegion& jet = lib.region(lib.Find("VehicleJet"));
    const SpriteRegion& car = lib.region(lib.Find("VehicleCar"));
    int differing = 0;
    for (int y = 0; y < jet.height; ++y) {
        for (int x = 0; x < jet.width; ++x) {
            // Counts pixels solid in one outline and not in the other; colour plays no part, so a
            // repainted copy of the same shape would fail.
            differing += (AlphaAt(atlas, jet, x, y) > 128) != (AlphaAt(atlas, car, x, y) > 128);
        }
    }
    EXPECT_GT(differing, jet.width * jet.height / 10);
}

// A vehicle is a catalogue row and the recipe of the same number: the
// vehicles' sprites come first, in the rows' order, under the rows' names.
TEST(GameSprites, HaveOneVehiclePictureForEachCatalogueRowUnderItsName) {
    const std::vector<SpriteDefinition> defs = GameSpriteDefinitions();
    // The loop below indexes defs by row number, so a shorter list has to stop the test here.
    ASSERT_GE(defs.size(), kVehicleRows.size());
    std::set<std::string> names;
    for (const SpriteDefinition& d : defs) {
        EXPECT_TRUE(names.insert(d.name).second) << "two sprites named " << d.name;
    }
    for (std::size_t i = 0; i < kVehicleRows.size(); ++i) {
        SCOPED_TRACE(kVehicleRows[i].name);
        EXPECT_EQ(defs[i].name, kVehicleRows[i].sprite);
        EXPECT_FALSE(defs[i].shapes.empty());
        EXPECT_EQ(GameSprites().Find(kVehicleRows[i].sprite), static_cast<int>(i));
    }
}

}  // namespace
}  // namespace bv
