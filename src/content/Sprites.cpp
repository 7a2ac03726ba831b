// The game's sprites, described as shapes. Design units: a cell is 100 wide,
// y grows downwards; vehicles point up (the course rises). Everything is
// painted in grey levels and takes its colour from the tint it is drawn with.
#include "content/Sprites.h"

#include <array>
#include <cmath>

#include "content/VehicleCatalogue.h"

namespace bv {
namespace {
using namespace shapes;

using Shapes = std::vector<SpriteShape>;

// Shapes are listed from back to front: a later one paints over those before it, and a Cut removes
// only what is already there. Reordering a list can therefore change the picture. The shapes use
// design units while w and h are pixels, so a size can change without touching the recipe.
SpriteDefinition Def(const char* name, int w, int h, int border,
                     std::initializer_list<SpriteShape> list) {
    return SpriteDefinition{name, w, h, border, Shapes(list)};
}

// --- vehicles (128 px) ---------------------------------------------------

constexpr int kVehiclePixels = 128;

Shapes VehicleDefault() {
    return {Polygon({{50, 6}, {84, 90}, {50, 72}, {16, 90}}), Circle(50, 46, 7).Tone(0.6f)};
}

// The wheels come first so that the body hides their inner part: a left wheel spans x 20 to 30 and
// the body starts at 27, which leaves 7 units showing. Windows and lamps follow the body so that
// they stay visible on it.
Shapes VehicleCar() {
    return {Box(25, 27, 10, 18, 3).Tone(0.3f), Box(75, 27, 10, 18, 3).Tone(0.3f),
            Box(25, 73, 10, 18, 3).Tone(0.3f), Box(75, 73, 10, 18, 3).Tone(0.3f),
            Box(50, 50, 46, 88, 14),           Box(50, 35, 34, 14, 4).Tone(0.5f),
            Box(50, 74, 32, 10, 4).Tone(0.5f), Circle(37, 10, 4).Tone(0.85f),
            Circle(63, 10, 4).Tone(0.85f)};
}

Shapes VehiclePlane() {
    return {Box(50, 40, 94, 16, 7), Box(50, 84, 38, 10, 4), Box(50, 50, 16, 86, 8),
            Circle(50, 30, 5).Tone(0.55f), Line(36, 6, 64, 6, 4).Tone(0.55f)};
}

// Wings and tail go under the fuselage, which covers the seams where the halves meet. The darker
// details come last.
Shapes VehicleJet() {
    return {Polygon({{50, 34}, {95, 62}, {95, 69}, {50, 56}, {5, 69}, {5, 62}}),
            Polygon({{50, 78}, {71, 95}, {29, 95}}),
            Box(50, 50, 14, 92, 7),
            Box(30, 58, 7, 13, 3).Tone(0.7f),
            Box(70, 58, 7, 13, 3).Tone(0.7f),
            Box(50, 16, 6, 10, 3).Tone(0.55f)};
}

// One outline, mirrored about x = 50: a point at 56 on the right has its partner at 44 on the
// left. Move both together to keep the craft symmetrical.
Shapes VehicleZukoy() {
    return {Polygon({{50, 2},
                     {56, 28},
                     {60, 48},
                     {93, 68},
                     {93, 76},
                     {62, 76},
                     {64, 96},
                     {36, 96},
                     {38, 76},
                     {7, 76},
                     {7, 68},
                     {40, 48},
                     {44, 28}}),
            Box(50, 30, 6, 14, 3).Tone(0.55f), Box(42, 88, 4, 14, 2).Tone(0.75f),
            Box(58, 88, 4, 14, 2).Tone(0.75f)};
}

Shapes VehicleRaptor() {
    return {Polygon({{50, 4},
                     {58, 34},
                     {91, 62},
                     {87, 72},
                     {62, 72},
                     {73, 95},
                     {27, 95},
                     {38, 72},
                     {13, 72},
                     {9, 62},
                     {42, 34}}),
            Box(50, 30, 7, 16, 3).Tone(0.55f), Line(40, 76, 36, 90, 3).Tone(0.75f),
            Line(60, 76, 64, 90, 3).Tone(0.75f)};
}

// The two small triangles mirror each other, 22 against 78 at their tips, and are separate from
// the hull so that its outline stays a simple one.
Shapes VehicleRaffale() {
    return {Polygon({{50, 4}, {58, 30}, {91, 86}, {9, 86}, {42, 30}}),
            Polygon({{41, 30}, {22, 42}, {41, 39}}), Polygon({{59, 30}, {78, 42}, {59, 39}}),
            Box(50, 78, 5, 20, 2).Tone(0.75f), Box(50, 24, 6, 12, 3).Tone(0.55f)};
}

// The two nozzles reach y = 97.5 and the fuselage, drawn after them, ends at 91, so just their
// lower ends stick out.
Shapes VehicleShuttle() {
    return {Polygon({{40, 46}, {60, 46}, {89, 90}, {11, 90}}),
            Box(42, 93, 7, 9, 2).Tone(0.45f),
            Box(58, 93, 7, 9, 2).Tone(0.45f),
            Box(50, 48, 24, 86, 12),
            Circle(45, 22, 3).Tone(0.5f),
            Circle(55, 22, 3).Tone(0.5f),
            Box(50, 74, 4, 22, 2).Tone(0.8f)};
}

// The deck is built up in layers, 0.8 and then 0.6 on top of it; in the opposite order the larger
// box would hide the smaller.
Shapes VehicleVessel() {
    return {Polygon({{50, 2}, {70, 22}, {75, 60}, {70, 96}, {30, 96}, {25, 60}, {30, 22}}),
            Box(50, 62, 32, 44, 6).Tone(0.8f), Box(50, 58, 20, 18, 4).Tone(0.6f),
            Circle(50, 26, 5).Tone(0.7f)};
}

// One recipe per catalogue row, in the rows' order: the sprite takes its name
// from the row, so a vehicle is one row there and one recipe here.
constexpr auto kVehicleRecipes = std::to_array<Shapes (*)()>({
    VehicleDefault,
    VehicleCar,
    VehiclePlane,
    VehicleJet,
    VehicleZukoy,
    VehicleRaptor,
    VehicleRaffale,
    VehicleShuttle,
    VehicleVessel,
});
// This compares the counts only. Two recipes swapped in the list still compile, and each vehicle
// then appears under the other's name.
static_assert(kVehicleRecipes.size() == kVehicleRows.size(),
              "every catalogue row needs its sprite recipe, and every recipe its row");

// --- course --------------------------------------------------------------

SpriteDefinition FinishLine() {
    // 128 x 32: a two-row checker band, in design units 100 x 25.
    SpriteDefinition d{"FinishLine", 128, 32, 0, {}};
    // A dark band under the whole sprite, so only the light squares have to be added.
    d.shapes.push_back(Box(50, 12.5f, 100, 25).Tone(0.35f));
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 8; ++col) {
            if ((row + col) % 2 == 0) {
                // The eight columns of 12.5 fill the width of 100 and the two rows fill the height
                // of 25. Row 1, column 3 is painted, as 1 + 3 is even, with its centre at (43.75,
                // 18.75).
                d.shapes.push_back(Box(6.25f + 12.5f * col, 6.25f + 12.5f * row, 12.5f, 12.5f));
            }
        }
    }
    return d;
}

SpriteDefinition Background() {
    SpriteDefinition d{"Background", 64, 64, 0, {Box(50, 50, 100, 100)}};
    // Diagonals 50 apart, starting outside the cell so that its corners are crossed too. The one
    // from x = -50 meets the left edge at y = 50 and the one from x = 50 meets the right edge at y
    // = 50, so stripes line up from one tile to the next.
    for (int i = -1; i < 3; ++i) {
        const float o = 50.0f * i;
        d.shapes.push_back(Line(o, 100, o + 100, 0, 6).Tone(0.93f));
    }
    return d;
}

// --- icons (64 px) -------------------------------------------------------

SpriteDefinition IconSettings() {
    SpriteDefinition d{"IconSettings", 64, 64, 0, {Circle(50, 50, 30)}};
    for (int i = 0; i < 8; ++i) {
        const float deg = 45.0f * i;
        const float rad = deg * 3.14159265f / 180.0f;
        // A tooth is centred 36 from the middle and 18 long, so it spans 27 to 45 and overlaps the
        // disc of radius 30 without a gap. Box takes its angle in degrees, while cos and sin need
        // radians.
        d.shapes.push_back(Box(50 + 36 * std::cos(rad), 50 + 36 * std::sin(rad), 18, 16, 3, deg));
    }
    // Comes after the disc, since a cut acts on what has been drawn before it.
    d.shapes.push_back(Circle(50, 50, 12).Cut());
    return d;
}

SpriteDefinition IconStar() {
    SpriteShape star = Polygon({});
    for (int i = 0; i < 10; ++i) {
        // Even points are the tips and odd ones the notches between them, 36 degrees apart.
        const float r = i % 2 == 0 ? 46.0f : 19.0f;
        const float rad = (-90.0f + 36.0f * i) * 3.14159265f / 180.0f;
        // The start at -90 degrees puts the first tip at the top, (50, 7), as y grows downwards.
        // The centre is at 53 rather than 50 because the lower tips reach only about 37 below it:
        // the star then runs from 7 to about 90, close to the middle of the cell.
        star.points[static_cast<std::size_t>(star.pointCount++)] = {50 + r * std::cos(rad),
                                                                    53 + r * std::sin(rad)};
    }
    return Def("IconStar", 64, 64, 0, {star});
}

}  // namespace

std::vector<SpriteDefinition> GameSpriteDefinitions() {
    std::vector<SpriteDefinition> d;
    // Row i supplies the name and recipe i the shapes, which is why both lists must keep the same
    // order.
    for (std::size_t i = 0; i < kVehicleRows.size(); ++i) {
        d.push_back(SpriteDefinition{kVehicleRows[i].sprite, kVehiclePixels, kVehiclePixels, 0,
                                     kVehicleRecipes[i]()});
    }

    // IconCoin further down repeats this design with slightly different sizes. The two are
    // separate recipes, so a change to one has to be made in the other as well.
    d.push_back(Def(
        "Coin", 64, 64, 0,
        {Circle(50, 50, 46), Ring(50, 50, 35, 5).Tone(0.72f), Box(50, 50, 11, 34, 5).Tone(0.8f)}));
    d.push_back(Def("Obstacle", 64, 64, 16,
                    {Box(50, 50, 100, 100, 14), Box(50, 50, 74, 74, 8).Tone(0.86f)}));
    d.push_back(Def("Path", 32, 32, 0, {Box(50, 50, 100, 100)}));
    d.push_back(Background());
    d.push_back(FinishLine());
    // The inner cut has an alpha of its own, 0.5, and the two glints follow it so that it does not
    // thin them.
    d.push_back(Def("Glass", 64, 64, 8,
                    {Box(50, 50, 100, 100, 6).Alpha(0.4f), Box(50, 50, 88, 88, 3).Cut().Alpha(0.5f),
                     Line(22, 74, 46, 24, 5).Alpha(0.8f), Line(40, 82, 58, 46, 3).Alpha(0.6f)}));

    d.push_back(Def("Particle", 32, 32, 0, {Circle(50, 50, 48).Soft(40)}));
    d.push_back(Def("Spark", 32, 32, 0, {Polygon({{50, 0}, {63, 50}, {50, 100}, {37, 50}})}));
    d.push_back(Def("Confetti", 16, 16, 0, {Box(50, 50, 100, 60)}));
    d.push_back(Def("Shard", 32, 32, 0, {Polygon({{10, 90}, {50, 5}, {90, 70}})}));
    // The softness equals the full radius of 48, so the puff has no solid core, while Particle
    // above softens 40 of its 48.
    d.push_back(Def("Smoke", 64, 64, 0, {Circle(50, 50, 48).Soft(48).Alpha(0.6f)}));
    // A thin line of air with round ends, on a square (particles are square).
    d.push_back(Def("Streak", 64, 64, 0, {Box(50, 50, 8, 96, 4)}));

    d.push_back(Def("Square", 8, 8, 0, {Box(50, 50, 100, 100)}));
    d.push_back(Def("Circle", 64, 64, 0, {Circle(50, 50, 48)}));

    // A corner radius of 25 units is 16 pixels at this size, which fits inside the border of 20. A
    // larger radius needs a larger border.
    d.push_back(Def("UIPanel", 64, 64, 20, {Box(50, 50, 100, 100, 25)}));
    // The darker box ends at y = 100 and the lighter one over it at 96, which leaves a lip 4 units
    // high along the bottom edge.
    d.push_back(Def("UIButton", 64, 64, 24,
                    {Box(50, 52, 100, 96, 30).Tone(0.78f), Box(50, 48, 100, 96, 30)}));
    // The sprite is half as high as it is wide, so its design height is 50, and a radius of 25
    // rounds the ends fully.
    d.push_back(Def("UIBar", 64, 32, 14, {Box(50, 25, 100, 50, 25)}));
    d.push_back(
        Def("UIFrame", 64, 64, 20, {Box(50, 50, 100, 100, 25), Box(50, 50, 84, 84, 17).Cut()}));

    d.push_back(Def(
        "IconCoin", 64, 64, 0,
        {Circle(50, 50, 44), Ring(50, 50, 32, 6).Tone(0.7f), Box(50, 50, 10, 30, 4).Tone(0.8f)}));
    d.push_back(
        Def("IconHeart", 64, 64, 0,
            {Circle(33, 38, 21), Circle(67, 38, 21), Polygon({{14, 46}, {86, 46}, {50, 88}})}));
    d.push_back(IconSettings());
    // The cut wipes everything left of x = 56, which turns the two rings into sound waves on the
    // right. The speaker has to come after it or it would be wiped too.
    d.push_back(Def("IconSound", 64, 64, 0,
                    {Ring(50, 50, 22, 6), Ring(50, 50, 36, 6), Box(28, 50, 56, 100).Cut(),
                     Box(24, 50, 16, 26, 2), Polygon({{28, 38}, {52, 16}, {52, 84}, {28, 62}})}));
    // The same speaker as in IconSound moved 4 units to the left, to make room for the cross.
    d.push_back(Def("IconSoundOff", 64, 64, 0,
                    {Box(20, 50, 16, 26, 2), Polygon({{24, 38}, {48, 16}, {48, 84}, {24, 62}}),
                     Line(62, 36, 88, 64, 7), Line(88, 36, 62, 64, 7)}));
    d.push_back(Def("IconMusic", 64, 64, 0,
                    {Circle(34, 76, 13), Circle(72, 68, 12), Line(45, 76, 45, 22, 7),
                     Line(82, 68, 82, 28, 7), Line(45, 20, 82, 28, 10)}));
    d.push_back(Def("IconShare", 64, 64, 0,
                    {Line(28, 50, 72, 26, 6), Line(28, 50, 72, 74, 6), Circle(28, 50, 13),
                     Circle(72, 26, 13), Circle(72, 74, 13)}));
    d.push_back(Def("IconPlay", 64, 64, 0, {Polygon({{30, 16}, {84, 50}, {30, 84}})}));
    d.push_back(Def("IconPause", 64, 64, 0, {Box(33, 50, 18, 64, 4), Box(67, 50, 18, 64, 4)}));
    // The door's cut reaches y = 87, one unit below the wall's end at 86, so no sliver of wall is
    // left under it.
    d.push_back(Def(
        "IconHome", 64, 64, 0,
        {Polygon({{50, 10}, {92, 48}, {8, 48}}), Box(50, 66, 58, 40), Box(50, 76, 16, 22).Cut()}));
    // The cut opens a gap at the ring's upper right, and the arrowhead, drawn afterwards, points
    // into it with its tip at y = 24, level with the ring's top (54 - 30).
    d.push_back(Def(
        "IconRestart", 64, 64, 0,
        {Ring(50, 54, 30, 10), Box(68, 28, 28, 22).Cut(), Polygon({{50, 8}, {74, 24}, {50, 40}})}));
    d.push_back(Def("IconClose", 64, 64, 0, {Line(22, 22, 78, 78, 12), Line(78, 22, 22, 78, 12)}));
    // The body hides the lower part of the ring, which leaves a shackle. The round cut ends at y =
    // 66 and the slot starts at 64, so together they make one keyhole.
    d.push_back(Def("IconLock", 64, 64, 0,
                    {Ring(50, 38, 18, 8), Box(50, 64, 60, 44, 6), Circle(50, 60, 6).Cut(),
                     Box(50, 70, 5, 12).Cut()}));
    d.push_back(Def("IconCheck", 64, 64, 0, {Line(18, 52, 40, 74, 12), Line(40, 74, 84, 28, 12)}));
    d.push_back(IconStar());
    // The tail starts at y = 66, inside the bubble that ends at 73, so the two join. The dots are
    // holes and show whatever is behind the icon.
    d.push_back(Def("IconFeedback", 64, 64, 0,
                    {Box(50, 42, 86, 62, 14), Polygon({{26, 66}, {46, 66}, {24, 90}}),
                     Circle(30, 42, 6).Cut(), Circle(50, 42, 6).Cut(), Circle(70, 42, 6).Cut()}));
    // The play triangle is a hole, so it has to follow the box it is cut from.
    d.push_back(Def("IconAd", 64, 64, 0,
                    {Line(38, 10, 50, 24, 4), Line(62, 10, 50, 24, 4), Box(50, 56, 86, 60, 10),
                     Polygon({{40, 40}, {64, 56}, {40, 72}}).Cut()}));
    return d;
}

namespace {
// Holds the one library, built by the first call. It is returned as non-const so that
// ReleaseGameSpritePixels can change the same object that GameSprites hands out as const.
SpriteLibrary& Library() {
    static SpriteLibrary library(GameSpriteDefinitions());
    return library;
}
}  // namespace

const SpriteLibrary& GameSprites() {
    return Library();
}

// Frees the pixels but keeps the library object, so references from GameSprites() remain valid.
// Called before any use of the sprites, it would first build the library and then release its
// pixels.
void ReleaseGameSpritePixels() {
    Library().ReleasePixels();
}

}  // namespace bv
