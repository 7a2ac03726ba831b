/*
 * Checks the course a level number produces: theme, start speed, obstacles, coin columns and
 * finish. Each test starts a harness at a level, lets the game build the course, and reads the
 * result back from the scene objects through the layout's ids. The expected values come from three
 * sources: fixed examples, a replay of the random draws with the same seed, and limits at extreme
 * level numbers. Where one harness builds several courses, the old one is cleared before the next
 * is generated. The last test covers the path sections, which are spawned separately from the
 * obstacles.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "core/GameManager.h"
#include "core/LevelRandom.h"
#include "platform/device/Random.h"
#include "platform/scene/GameObject.h"
#include "support/CourseHarness.h"
#include "support/GameManagerAccess.h"

using bv::GameManager;
using bv::GameManagerTestAccess;
using bv::GameObject;
using bv::ObjectRegistry;
using bv::test::CourseHarness;

namespace {

struct PlacedObstacle {
    // The position is the obstacle's centre and the height is its y scale, so its edges lie at y
    // plus and minus half the height.
    float x, y, height;
};
struct PlacedColumn {
    // Index into the layout's obstacle list, not an object id.
    int obstacle;
    int coins;
    // Taken from the column's first coin.
    float x;
};

// The course as the objects in the scene show it.
struct Course {
    int theme = 0;
    std::vector<PlacedObstacle> obstacles;
    std::vector<PlacedColumn> columns;
    bv::Vec3 finish;
    bool finishActive = false;
};

// Flattens the generated layout into plain values that can be compared after the scene has
// changed. Coins are grouped by runs of the same obstacle index, so a column counts as one because
// its coins follow each other in the layout.
Course Read(const GameManager& gm) {
    Course c;
    const bv::LevelLayout& layout = gm.GetLevelLayout();
    c.theme = layout.themeIndex;
    for (bv::ObjectId id : layout.obstacles) {
        const GameObject* o = ObjectRegistry::Resolve(id);
        EXPECT_TRUE(o && o->activeSelf());
        c.obstacles.push_back({o->transform().position().x, o->transform().position().y,
                               o->transform().localScale().y});
    }
    for (const auto& placement : layout.coins) {
        const GameObject* coin = ObjectRegistry::Resolve(placement.coin);
        EXPECT_TRUE(coin && coin->activeSelf());
        // A new column opens at the first coin and whenever the obstacle index changes. Four coins
        // on obstacle 1 therefore give one column {1, 4, x}.
        if (c.columns.empty() || c.columns.back().obstacle != placement.obstacle) {
            c.columns.push_back({placement.obstacle, 0, coin->transform().position().x});
        }
        ++c.columns.back().coins;
    }
    const GameObject* finish = gm.levelEndTrigger.Get();
    c.finish = finish->transform().position();
    c.finishActive = finish->activeSelf();
    return c;
}

// A themeCount of 0 keeps the scene's own theme list. Otherwise the list is resized in the start
// callback, because its length is the bound of the theme draw and so decides which theme a level
// gets.
void StartAtLevel(CourseHarness& h, int level, int themeCount = 0) {
    h.ReturningPlayerAt(level);
    h.Start([&](bv::GameSceneObjects& s) {
        if (themeCount > 0) {
            s.gameManager->scriptableTheme.themes.resize(static_cast<std::size_t>(themeCount));
        }
    });
}

}  // namespace

TEST(LevelGeneration, KnownLevelsHaveTheirThemeSpeedObstaclesCoinsAndFinish) {
    struct Example {
        int level;
        int themes;
        int theme;
        float startVelocity;
        std::vector<float> heights;
        float firstX;
        std::vector<float> aboveStart;  // obstacle centres above the start point
        std::vector<PlacedColumn> columns;
        float finishAboveStart;
    };
    // Centres follow from heights and gaps. In level 1 the first two obstacles are 16 and 12 high
    // with a gap of 8, so the second centre is 8 + 8 + 6 = 22 above the first. The finish lies 12
    // above the last top edge: 101.5 + 6.5 + 12 = 120.
    const Example examples[] = {
        {1,
         10,
         0,
         6.34f,
         {16, 12, 14, 10, 14, 13},
         0.75f,
         {0, 22, 42, 61, 81, 101.5f},
         {{1, 4, 0.75f}},
         120},
        {2,
         5,
         2,
         6.68f,
         {9, 16, 16, 10, 9, 9, 12},
         -0.75f,
         {0, 20.5f, 44.5f, 64.5f, 81, 97, 115.5f},
         {{4, 3, 0.75f}, {5, 6, -0.75f}, {6, 3, 0.75f}},
         133.5f},
        // Level 0: the slowest start and the fewest obstacles of a normal level.
        {0,
         10,
         5,
         6.0f,
         {13, 16, 12, 13, 8},
         0.75f,
         {0, 22.5f, 43.5f, 64, 81.5f},
         {{0, 3, -0.75f}, {3, 3, 0.75f}, {4, 3, -0.75f}},
         97.5f},
    };
    for (const Example& e : examples) {
        SCOPED_TRACE("level " + std::to_string(e.level));
        CourseHarness h;
        StartAtLevel(h, e.level, e.themes);
        // The expected heights are relative to the spawn start point, so moving that point in the
        // scene does not change the examples.
        const float y0 = h.objects.obstacleSpawnStartPoint->transform().position().y;
        const Course c = Read(h.gm());
        EXPECT_EQ(c.theme, e.theme);
        EXPECT_EQ(h.gm().activeTheme,
                  h.gm().scriptableTheme.themes[static_cast<std::size_t>(e.theme)]);
        EXPECT_FLOAT_EQ(h.gm().GetStartVelocity(), e.startVelocity);
        ASSERT_EQ(c.obstacles.size(), e.heights.size());
        for (std::size_t i = 0; i < c.obstacles.size(); ++i) {
            EXPECT_EQ(c.obstacles[i].height, e.heights[i]) << i;
            // Sides alternate from the first obstacle on: even indices share its x and odd ones
            // mirror it.
            EXPECT_EQ(c.obstacles[i].x, i % 2 == 0 ? e.firstX : -e.firstX) << i;
            EXPECT_EQ(c.obstacles[i].y, y0 + e.aboveStart[i]) << i;
        }
        ASSERT_EQ(c.columns.size(), e.columns.size());
        for (std::size_t i = 0; i < c.columns.size(); ++i) {
            EXPECT_EQ(c.columns[i].obstacle, e.columns[i].obstacle);
            EXPECT_EQ(c.columns[i].coins, e.columns[i].coins);
            EXPECT_EQ(c.columns[i].x, e.columns[i].x);
        }
        EXPECT_EQ(c.finish, bv::Vec3(0, y0 + e.finishAboveStart, 0));
        EXPECT_TRUE(c.finishActive);
    }
}

TEST(LevelGeneration, CoinColumnsStandOppositeTheirObstacleTwoUnitsApart) {
    CourseHarness h;
    StartAtLevel(h, 2, 5);
    const auto& layout = h.gm().GetLevelLayout();
    for (std::size_t i = 0; i < layout.coins.size(); ++i) {
        const auto& p = layout.coins[i];
        const GameObject* obstacle =
            ObjectRegistry::Resolve(layout.obstacles[static_cast<std::size_t>(p.obstacle)]);
        const bv::Vec3 coin = ObjectRegistry::Resolve(p.coin)->transform().position();
        const bv::Vec3 centre = obstacle->transform().position();
        EXPECT_EQ(coin.x, -centre.x);
        // The first coin of a column is measured against the obstacle, and later ones against the
        // coin before them. This relies on the layout listing a column from bottom to top.
        const bool columnStart = i == 0 || layout.coins[i - 1].obstacle != p.obstacle;
        if (columnStart) {
            EXPECT_GE(centre.y - coin.y, 3.0f);  // starts 3 to 6 below the centre
            EXPECT_LE(centre.y - coin.y, 6.0f);
        } else {
            const bv::Vec3 below =
                ObjectRegistry::Resolve(layout.coins[i - 1].coin)->transform().position();
            EXPECT_NEAR(coin.y - below.y, 2.0f, 1e-4f);
        }
    }
}

namespace {

// The documented order of draws, replayed on the level's own generator: one
// theme draw; per obstacle a height draw, then a side draw (the first) or a
// gap draw (the others), a coin-chance draw, and a coin-count draw only when
// the chance is 0 or 1 and the obstacle is taller than 7.
struct DrawnObstacle {
    int height, sideOrGap, chance, coins;
};
// Returns the draws of a level in the order they are taken and hands the theme back through the
// reference. Skipping or adding a single draw would shift all the values after it.
std::vector<DrawnObstacle> ReplayDraws(int level, int themes, int& theme) {
    // The seed is the level plus 13, so level 1 uses 14. The sum is made unsigned so that INT_MAX
    // wraps to INT_MIN + 12 instead of overflowing a signed int.
    bv::LevelRandom rng(static_cast<std::int32_t>(static_cast<std::uint32_t>(level) + 13u));
    theme = rng.NextInt(themes);
    std::vector<DrawnObstacle> out;
    // Level 39 gives 44 obstacles and level 40 gives 45, where the count stays.
    const int count = level >= 40 ? 45 : level + 5;
    for (int i = 0; i < count; ++i) {
        DrawnObstacle d{};
        // Upper bounds are exclusive: heights run from 7 to 16, gaps are 7 or 8, and a column has
        // 3 to 6 coins.
        d.height = rng.NextInRange(7, 17);
        d.sideOrGap = i == 0 ? rng.NextInt(2) : rng.NextInRange(7, 9);
        d.chance = rng.NextInt(5);
        // The condition stands before the draw, so an obstacle without coins leaves the generator
        // one step earlier than one with a column.
        d.coins = d.chance <= 1 && d.height > 7 ? rng.NextInRange(3, 7) : 0;
        out.push_back(d);
    }
    return out;
}

}  // namespace

// Each row names a rule of the draw order and an obstacle where it applies. The whole course is
// then compared with the replay, so a wrong draw also shows in the obstacles that follow.
TEST(LevelGeneration, GeneratedCourseMatchesAReplayOfItsRandomDraws) {
    struct Rule {
        const char* rule;
        int level;
        int themes;
        int obstacle;  // the obstacle of the level that exercises the rule
        bool (*exercised)(const DrawnObstacle&);
    };
    const Rule rules[] = {
        {"the theme draw is taken even with a single theme", 1, 1, 0,
         [](const DrawnObstacle&) { return true; }},
        {"a coin chance of 2 or more takes no count draw", 1, 10, 0,
         [](const DrawnObstacle& d) { return d.chance >= 2; }},
        {"a column takes a count draw that shifts every later draw", 2, 5, 4,
         [](const DrawnObstacle& d) { return d.coins > 0; }},
        {"an obstacle of height 7 never carries coins, even on a chance of 0 or 1", 7, 10, 3,
         [](const DrawnObstacle& d) { return d.height == 7 && d.chance <= 1 && d.coins == 0; }},
        {"levels from 40 on stop at 45 obstacles", 41, 10, 44,
         [](const DrawnObstacle&) { return true; }},
    };
    for (const Rule& r : rules) {
        SCOPED_TRACE(r.rule);
        int theme = 0;
        const auto drawn = ReplayDraws(r.level, r.themes, theme);
        ASSERT_LT(static_cast<std::size_t>(r.obstacle), drawn.size());
        // Makes sure the chosen obstacle really meets the rule's condition. Without this a row
        // could pass while testing something else.
        ASSERT_TRUE(r.exercised(drawn[static_cast<std::size_t>(r.obstacle)]));

        CourseHarness h;
        StartAtLevel(h, r.level, r.themes);
        const Course c = Read(h.gm());
        EXPECT_EQ(c.theme, theme);
        ASSERT_EQ(c.obstacles.size(), drawn.size());
        std::size_t column = 0;
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            EXPECT_EQ(c.obstacles[i].height, static_cast<float>(drawn[i].height)) << i;
            if (i == 0) {
                // A side draw of 1 puts the first obstacle at +0.75 and a draw of 0 at -0.75.
                EXPECT_EQ(c.obstacles[i].x, drawn[i].sideOrGap == 1 ? 0.75f : -0.75f);
            } else {
                const auto& prev = c.obstacles[i - 1];
                // The gap is measured between facing edges, not centres. In level 2 the second
                // obstacle is 16 high at 20.5 and the first 9 high at 0, so 12.5 - 4.5 = 8.
                const float freeGap = (c.obstacles[i].y - c.obstacles[i].height * 0.5f) -
                                      (prev.y + prev.height * 0.5f);
                EXPECT_EQ(freeGap, static_cast<float>(drawn[i].sideOrGap)) << i;
                EXPECT_EQ(c.obstacles[i].x, -prev.x) << i;
            }
            // The column index advances only past obstacles that drew coins, which pairs the
            // replay with the shorter list of columns.
            if (drawn[i].coins > 0) {
                ASSERT_LT(column, c.columns.size());
                EXPECT_EQ(c.columns[column].obstacle, static_cast<int>(i));
                EXPECT_EQ(c.columns[column].coins, drawn[i].coins);
                ++column;
            }
        }
        // Catches columns left over after the last expected one.
        EXPECT_EQ(column, c.columns.size());
    }
}

TEST(LevelGeneration, AnyLevelNumberGeneratesWithTheRightCount) {
    struct Case {
        int level;
        std::size_t obstacles;
        float startVelocity;
    };
    // The speed is 6 plus 0.34 per level, held between levels 0 and 10: level 5 gives 7.7, and
    // level 10 and above give 9.4. The obstacle count reaches zero at level -5, and INT_MAX - 13
    // is the last level whose seed does not wrap.
    const Case cases[] = {
        {INT_MIN, 0, 6.0f},  {-5, 0, 6.0f},  {-4, 1, 6.0f},    {0, 5, 6.0f},
        {5, 10, 7.7f},       {10, 15, 9.4f}, {11, 16, 9.4f},   {39, 44, 9.4f},
        {40, 45, 9.4f},      {41, 45, 9.4f}, {1000, 45, 9.4f}, {INT_MAX - 13, 45, 9.4f},
        {INT_MAX, 45, 9.4f},
    };
    CourseHarness h;
    StartAtLevel(h, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        // The harness already holds a course from its start or from the previous case, so that one
        // is removed first.
        GameManagerTestAccess::ClearCourse(h.gm());
        GameManagerTestAccess::GenerateLevel(h.gm(), c.level);
        const Course course = Read(h.gm());
        EXPECT_EQ(course.obstacles.size(), c.obstacles);
        EXPECT_FLOAT_EQ(h.gm().GetStartVelocity(), c.startVelocity);
        EXPECT_GE(course.theme, 0);
        EXPECT_LT(course.theme, static_cast<int>(h.gm().scriptableTheme.themes.size()));
        for (const auto& o : course.obstacles) {
            EXPECT_TRUE(o.height >= 7 && o.height < 17);
        }
        if (c.obstacles == 0) {
            // With no obstacle the start point stands in for the last one.
            const bv::Transform& start = h.objects.obstacleSpawnStartPoint->transform();
            EXPECT_EQ(course.finish.y, start.position().y + start.localScale().y * 0.5f + 12.0f);
        }
    }
}

// The second generation runs in the same game, after other courses and draws have been made. Equal
// results show that these values depend on the level number and not on what ran before.
TEST(LevelGeneration, SameLevelTwiceDiffersOnlyInCoinHeights) {
    CourseHarness h;
    StartAtLevel(h, 2, 5);
    const Course first = Read(h.gm());
    std::vector<float> firstCoinYs;
    for (const auto& p : h.gm().GetLevelLayout().coins) {
        firstCoinYs.push_back(ObjectRegistry::Resolve(p.coin)->transform().position().y);
    }
    GameManagerTestAccess::ClearCourse(h.gm());
    GameManagerTestAccess::GenerateLevel(h.gm(), 2);
    const Course second = Read(h.gm());
    EXPECT_EQ(second.theme, first.theme);
    EXPECT_EQ(second.finish, first.finish);
    ASSERT_EQ(second.obstacles.size(), first.obstacles.size());
    for (std::size_t i = 0; i < first.obstacles.size(); ++i) {
        EXPECT_EQ(second.obstacles[i].x, first.obstacles[i].x);
        EXPECT_EQ(second.obstacles[i].y, first.obstacles[i].y);
        EXPECT_EQ(second.obstacles[i].height, first.obstacles[i].height);
    }
    ASSERT_EQ(second.columns.size(), first.columns.size());
    for (std::size_t i = 0; i < first.columns.size(); ++i) {
        EXPECT_EQ(second.columns[i].coins, first.columns[i].coins);
        EXPECT_EQ(second.columns[i].x, first.columns[i].x);
    }
}

// Each section is spawned from the position of the one before it, beginning at the starting path.
// Object pointers are kept rather than positions, because the question is whether the eleventh
// section is the first object again.
TEST(LevelGeneration, PathSectionsStackAndTheEleventhMovesTheFirst) {
    CourseHarness h;
    StartAtLevel(h, 1);
    bv::Vec3 current = h.objects.startingPath->transform().position();
    std::vector<GameObject*> sections;
    for (int i = 0; i < 11; ++i) {
        h.gm().SpawnPath(current);
        // The newest active section is the topmost one.
        GameObject* top = nullptr;
        for (const auto& o : h.engine.scene().objects()) {
            if (o->name == "Path" && o->activeSelf() &&
                (!top || o->transform().position().y > top->transform().position().y)) {
                top = o.get();
            }
        }
        ASSERT_NE(top, nullptr);
        // The new centre lies one section height above the previous one, so sections of equal
        // height touch without a gap.
        EXPECT_EQ(top->transform().position(),
                  bv::Vec3(0, current.y + top->transform().localScale().y, 0));
        current = top->transform().position();
        sections.push_back(top);
    }
    EXPECT_EQ(sections[10], sections[0]);
    // The tenth section must still be a different object, so the first one is not reused too
    // early.
    EXPECT_NE(sections[9], sections[0]);
}
