#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/SpriteLibrary.h"

namespace bv {
namespace {

int AlphaAt(const SpriteAtlas& atlas, const SpriteRegion& r, int x, int y) {
    return atlas.pixels[(static_cast<std::size_t>(r.y + y) * atlas.width + r.x + x) * 4 + 3];
}

TEST(SpriteLibrary, TheBuiltInSetHasEveryPictureTheGameNamesEachPaintedAndApart) {
    const SpriteLibrary& lib = SpriteLibrary::Builtin();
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
            differing += (AlphaAt(atlas, jet, x, y) > 128) != (AlphaAt(atlas, car, x, y) > 128);
        }
    }
    EXPECT_GT(differing, jet.width * jet.height / 10);
}

TEST(SpriteLibrary, ShapesPaintInsideCutWhereAskedAndSoftenTheirEdge) {
    using namespace shapes;
    const std::vector<SpriteDefinition> defs = {
        {"Ring", 40, 40, 0, {Circle(50, 50, 40), Circle(50, 50, 20).Cut()}},
        {"Soft", 40, 40, 0, {Circle(50, 50, 50).Soft(50)}},
        {"Tall", 20, 40, 0, {Box(50, 150, 100, 100)}},  // lower half of a 100 x 200 cell
    };
    const SpriteLibrary lib(defs);
    const SpriteAtlas& a = lib.atlas();
    const SpriteRegion& ring = lib.region(0);
    EXPECT_EQ(AlphaAt(a, ring, 20, 20), 0);   // centre: cut out
    EXPECT_EQ(AlphaAt(a, ring, 20, 7), 255);  // in the ring
    EXPECT_EQ(AlphaAt(a, ring, 1, 1), 0);     // corner: outside
    const SpriteRegion& soft = lib.region(1);
    EXPECT_GT(AlphaAt(a, soft, 20, 20), 240);
    const int mid = AlphaAt(a, soft, 20, 30);
    EXPECT_GT(mid, 20);
    EXPECT_LT(mid, 240);
    const SpriteRegion& tall = lib.region(2);
    EXPECT_EQ(AlphaAt(a, tall, 10, 10), 0);
    EXPECT_EQ(AlphaAt(a, tall, 10, 30), 255);
    EXPECT_GE(lib.bakeMilliseconds(), 0.0);
}

}  // namespace
}  // namespace bv
