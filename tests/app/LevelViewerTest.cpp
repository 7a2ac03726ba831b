/*
 * Checks the level viewer from the inside and from the outside. The first test starts a real game
 * and compares the PlacedLevel read from it with the objects found in the scene; the second feeds
 * a hand-made PlacedLevel to the JSON writer. The remaining tests start the program itself through
 * the local RunBrevanto helper and look at its exit status and standard output. Exact numbers for
 * levels 1 and 2 are written into the expectations, so a change to level generation or to the
 * output format shows up here.
 */
#include "app/headless/LevelViewer.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "core/GameManager.h"
#include "platform/scene/GameObject.h"
#include "support/CourseHarness.h"
#include "support/RunBrevanto.h"

using bv::PlacedLevel;
using bv::test::CourseHarness;

namespace {

// The level viewer's command line, split at spaces, through the real binary.
bv::test::ProcessResult RunBrevanto(const std::string& args) {
    std::vector<std::string> argv;
    std::istringstream in(args);
    // Extraction skips runs of whitespace, so an argument that is empty or contains a space cannot
    // be passed through this helper.
    for (std::string word; in >> word;) {
        argv.push_back(word);
    }
    return bv::test::RunBrevanto(argv);
}

}  // namespace

TEST(LevelViewer, ReportsWhatTheGamePlacedInTheScene) {
    CourseHarness h;
    h.ReturningPlayerAt(44);
    h.Start();
    const PlacedLevel placed = bv::ReadPlacedLevel(h.gm());

    // Independently of the generator's record: every active obstacle and coin
    // in the scene, and the finish line.
    std::vector<std::tuple<float, float, float>> obstacles;
    std::multiset<std::pair<float, float>> coins;
    for (const auto& o : h.engine.scene().objects()) {
        // Inactive objects are skipped, because the report covers just what is in play.
        if (!o->activeInHierarchy()) {
            continue;
        }
        const bv::Vec3 p = o->transform().position();
        if (o->name == "Obstacle") {
            // y goes first in the tuple so that the sort below orders by position along the track.
            // The report is compared index by index and must therefore list its obstacles by
            // rising y.
            obstacles.emplace_back(p.y, p.x, o->transform().localScale().y);
        } else if (o->name == "Coin") {
            coins.emplace(p.x, p.y);
        }
    }
    std::sort(obstacles.begin(), obstacles.end());
    ASSERT_EQ(placed.obstacles.size(), obstacles.size());
    // The fixed count keeps the comparison from passing on two lists that are equally short or
    // empty.
    ASSERT_EQ(placed.obstacles.size(), 45u);
    for (std::size_t i = 0; i < obstacles.size(); ++i) {
        EXPECT_EQ(placed.obstacles[i].y, std::get<0>(obstacles[i]));
        EXPECT_EQ(placed.obstacles[i].x, std::get<1>(obstacles[i]));
        EXPECT_EQ(placed.obstacles[i].height, std::get<2>(obstacles[i]));
    }
    // A multiset ignores the order of the coins but still notices a coin reported twice or left
    // out.
    std::multiset<std::pair<float, float>> reported;
    for (const auto& c : placed.coins) {
        reported.emplace(c.x, c.y);
        // A coin's obstacle field is an index into placed.obstacles, and the coin lies in the
        // mirrored column: an obstacle at x 0.75 has its coins at x -0.75.
        EXPECT_EQ(c.x, -placed.obstacles[static_cast<std::size_t>(c.obstacle)].x);
    }
    EXPECT_EQ(reported, coins);
    EXPECT_FALSE(coins.empty());
    EXPECT_EQ(placed.finish, h.objects.levelEndTrigger->transform().position());
    EXPECT_EQ(placed.level, 44);
    EXPECT_EQ(placed.themeCount, static_cast<int>(h.gm().scriptableTheme.themes.size()));
    EXPECT_EQ(placed.theme, h.gm().GetLevelLayout().themeIndex);
    EXPECT_EQ(placed.startVelocity, h.gm().GetStartVelocity());
}

TEST(LevelViewer, JsonIsOneLineOfLevelThemeSpeedObstaclesCoinsAndFinish) {
    PlacedLevel p;
    p.level = -3;
    p.themeCount = 10;
    p.theme = 4;
    p.startVelocity = 6.34f;
    // The values are x, y and height for an obstacle, and obstacle index, x and y for a coin.
    // Whole and fractional floats are mixed on purpose of the format check: 16 must print without
    // a decimal point, 38.5 with one.
    p.obstacles = {{0.75f, 16, 16}, {-0.75f, 38.5f, 12}};
    p.coins = {{1, 0.75f, 33.25f}, {1, 0.75f, 35.25f}};
    p.finish = {0, 56.5f, 0};
    EXPECT_EQ(bv::PlacedLevelJson(p),
              R"({"level":-3,"themeCount":10,"theme":4,"startVelocity":6.34,)"
              R"("obstacles":[{"x":0.75,"y":16,"height":16},{"x":-0.75,"y":38.5,"height":12}],)"
              R"("coins":[{"obstacle":1,"x":0.75,"y":33.25},{"obstacle":1,"x":0.75,"y":35.25}],)"
              R"("finish":{"x":0,"y":56.5}})");
    // With nothing to list, both keys must stay in the output as empty arrays.
    p.obstacles.clear();
    p.coins.clear();
    EXPECT_NE(bv::PlacedLevelJson(p).find(R"("obstacles":[],"coins":[])"), std::string::npos);
}

TEST(LevelViewer, ProgramPrintsLevelOneAsTheGameBuildsIt) {
    const bv::test::ProcessResult r = RunBrevanto("level 1 --json --seed 7");
    ASSERT_EQ(r.status, 0);
    // Needed before the next check: for empty output find gives npos and size() - 1 wraps round to
    // the same value, so the two would compare equal.
    ASSERT_FALSE(r.out.empty());
    EXPECT_EQ(r.out.find('\n'), r.out.size() - 1);  // exactly one line
    EXPECT_EQ(r.out.rfind(R"({"level":1,"themeCount":10,"theme":0,"startVelocity":6.34,)", 0), 0u)
        << r.out;
    EXPECT_NE(
        r.out.find(R"("obstacles":[{"x":0.75,"y":16,"height":16},{"x":-0.75,"y":38,"height":12},)"
                   R"({"x":0.75,"y":58,"height":14},{"x":-0.75,"y":77,"height":10},)"
                   R"({"x":0.75,"y":97,"height":14},{"x":-0.75,"y":117.5,"height":13}],)"),
        std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find(R"("finish":{"x":0,"y":136}})"), std::string::npos) << r.out;
    // Four coins, all in the second obstacle's column.
    std::size_t count = 0;
    // Obstacle indices start at 0, so 1 is the second obstacle, which stands at x -0.75 and has
    // its coins at 0.75. Moving on by one character after a hit keeps the loop from finding the
    // same coin again.
    for (std::size_t at = 0;
         (at = r.out.find(R"({"obstacle":1,"x":0.75,"y":)", at)) != std::string::npos; ++at) {
        ++count;
    }
    EXPECT_EQ(count, 4u);

    // The seed of the shared source fixes the coin heights too.
    EXPECT_EQ(RunBrevanto("level 1 --json --seed 7").out, r.out);
}

TEST(LevelViewer, TableAndLanePictureForADesigner) {
    const bv::test::ProcessResult r = RunBrevanto("level 2");
    ASSERT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("Level 2\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Start speed 6.68 units/s"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("7 obstacles, 12 coins in 3 columns, finish line at y 149.50"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("|===========| finish"), std::string::npos) << r.out;
    // The lane is eleven characters wide: five for the left half, a colon in the middle and five
    // for the right half.
    EXPECT_NE(r.out.find("|#####:     |"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("|     :#####|"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find('o'), std::string::npos);
}

TEST(LevelViewer, ExtremeLevelsPrintAndBadOnesAreUsageErrors) {
    // The first two are the limits of a 32-bit int. The level must come back in the JSON exactly
    // as it was typed.
    for (const char* level : {"-2147483648", "2147483647", "-5", "0", "39", "40", "1000"}) {
        const bv::test::ProcessResult r = RunBrevanto(std::string("level ") + level + " --json");
        EXPECT_EQ(r.status, 0) << level;
        EXPECT_EQ(r.out.rfind(std::string(R"({"level":)") + level + ",", 0), 0u) << r.out;
    }
    // Trailing letters, one past either int limit, no number at all and a fraction must each end
    // with status 2.
    for (const char* bad :
         {"level 12x", "level 2147483648", "level -2147483649", "level", "level 1.5"}) {
        EXPECT_EQ(RunBrevanto(bad).status, 2) << bad;
    }
}
