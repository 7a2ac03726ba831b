/*
 * Bakes three small shape definitions into one atlas and samples single alpha values to check
 * filling, cutting and soft edges.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/SpriteLibrary.h"

namespace bv {
namespace {

// The x and y count from the region's own corner; the + 3 picks alpha out of four bytes per pixel.
int AlphaAt(const SpriteAtlas& atlas, const SpriteRegion& r, int x, int y) {
    return atlas.pixels[(static_cast<std::size_t>(r.y + y) * atlas.width + r.x + x) * 4 + 3];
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
    // The cell is 100 units over 40 pixels, so row 7 lies near 18.75, about 31 from the centre and
    // between the radii 20 and 40.
    EXPECT_EQ(AlphaAt(a, ring, 20, 7), 255);  // in the ring
    EXPECT_EQ(AlphaAt(a, ring, 1, 1), 0);     // corner: outside
    const SpriteRegion& soft = lib.region(1);
    EXPECT_GT(AlphaAt(a, soft, 20, 20), 240);
    const int mid = AlphaAt(a, soft, 20, 30);
    EXPECT_GT(mid, 20);
    EXPECT_LT(mid, 240);
    const SpriteRegion& tall = lib.region(2);
    // Five units per pixel here: row 10 is near 52, above the box that spans 100 to 200, and row
    // 30 near 152 is inside it.
    EXPECT_EQ(AlphaAt(a, tall, 10, 10), 0);
    EXPECT_EQ(AlphaAt(a, tall, 10, 30), 255);
    EXPECT_GE(lib.bakeMilliseconds(), 0.0);
}

}  // namespace
}  // namespace bv
