#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/GameHost.h"
#include "app/headless/Autoplay.h"
#include "app/headless/AutoplayPilot.h"
#include "core/GameManager.h"
#include "platform/net/Reachability.h"
#include "platform/storage/MemoryStore.h"
#include "platform/storage/OpenStore.h"
#include "support/CaptureOutput.h"
#include "support/RunBrevanto.h"
#include "support/RunHarness.h"

namespace bv {
namespace {

// Boxes in world units: the vehicle 0.6 wide at the left or right edge of the
// lane, obstacles 1.5 wide standing on one half.
Rect Vehicle(float x, float y) {
    return Rect::FromCenter({x, y}, {0.6f, 0.6f});
}
Rect Obstacle(bool right, float bottom, float height) {
    return {right ? 0.0f : -1.5f, bottom, right ? 1.5f : 0.0f, bottom + height};
}

TEST(AutoplayPilot, SwitchesOnceClearForTheNextObstacleAhead) {
    struct Case {
        const char* what;
        int tapsBefore;
        Rect vehicle;
        std::vector<Rect> obstacles;
        bool tap;
    };
    const Case cases[] = {
        {"nothing in view", 0, Vehicle(0, 0), {}, false},
        {"first obstacle on the drift's side", 0, Vehicle(0, 1), {Obstacle(true, 8, 10)}, true},
        {"first obstacle on the other side", 0, Vehicle(0, 1), {Obstacle(false, 8, 10)}, false},
        {"pushed away from it already", 1, Vehicle(-1.2f, 1), {Obstacle(true, 8, 10)}, false},
        {"beside one, the next on the other side",
         1,
         Vehicle(-1.2f, 15),
         {Obstacle(true, 8, 10), Obstacle(false, 25, 10)},
         false},
        {"clear of it by a hair",
         1,
         Vehicle(-1.2f, 18.31f),
         {Obstacle(true, 8, 10), Obstacle(false, 25, 10)},
         true},
        {"clear, the next on the side it is pushed from",
         2,
         Vehicle(1.2f, 19),
         {Obstacle(false, 8, 10), Obstacle(true, 25, 10)},
         true},
    };
    for (const Case& c : cases) {
        AutoplayPilot pilot;
        for (int i = 0; i < c.tapsBefore; ++i) {
            // Taps land when an obstacle on the side it is pushed to is ahead.
            const bool right = !pilot.pushesLeft();
            ASSERT_TRUE(pilot.Decide(Vehicle(0, 0), std::vector<Rect>{Obstacle(right, 5, 1)}));
        }
        EXPECT_EQ(pilot.Decide(c.vehicle, c.obstacles), c.tap) << c.what;
        EXPECT_EQ(pilot.taps(), c.tapsBefore + (c.tap ? 1 : 0)) << c.what;
        // Having tapped, it does not tap again for the same obstacle.
        EXPECT_FALSE(pilot.Decide(c.vehicle, c.obstacles)) << c.what;
    }
}

std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end - at));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

TEST(Autoplay, PrintsALinePerLevelAndTheTotalAndStoresTheProgress) {
    test::TempDir data;
    const auto r = test::RunBrevanto(
        {"autoplay", "--levels", "3-5", "--data-dir", data.path(), "--seed", "1"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto lines = r.Lines();
    ASSERT_EQ(lines.size(), 4u) << r.out;
    int scores = 0;
    for (int i = 0; i < 3; ++i) {
        const std::string& line = lines[static_cast<std::size_t>(i)];
        EXPECT_EQ(
            line.rfind("{\"level\":" + std::to_string(3 + i) + ",\"cleared\":true,\"score\":", 0),
            0u)
            << line;
        EXPECT_NE(line.find(",\"time\":"), std::string::npos) << line;
        scores += std::stoi(line.substr(line.find("\"score\":") + 8));
    }
    EXPECT_EQ(lines[3], "cleared 3 of 3");
    // What the store holds afterwards: the levels played banked their scores.
    auto store = OpenStore(data.path());
    EXPECT_EQ(store->GetInt(GameManager::LevelKey), 6);
    EXPECT_EQ(store->GetInt(GameManager::CoinsKey), scores);
    EXPECT_EQ(store->GetString(GameManager::UnlockedDataKey), ",0");  // one first-run set-up
}

TEST(Autoplay, AFailedLevelIsRecordedUnbankedAndThePlayerMovesOn) {
    Reachability::SetOverride(NetworkReachability::ViaLocalAreaNetwork);
    MemoryStore store;
    Options o;
    o.firstLevel = 7;
    o.lastLevel = 8;
    o.seed = 1;
    int boots = 0;
    int status = -1;
    // The first game ignores every tap: its level fails.
    const std::string printed = test::CaptureOutput([&](FILE* out) {
        status = PlayLevels(store, o, out, [&](GameHost&) {
            if (boots++ == 0) {
                GameManager::Instance->SetAutomated(true);
            }
        });
    });
    Reachability::ClearOverride();

    ASSERT_EQ(status, 0);
    const auto lines = LinesOf(printed);
    ASSERT_EQ(lines.size(), 3u) << printed;
    EXPECT_EQ(lines[0].rfind("{\"level\":7,\"cleared\":false,", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("{\"level\":8,\"cleared\":true,", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2], "cleared 1 of 2");
    EXPECT_EQ(boots, 2);
    const int level8Score = std::stoi(lines[1].substr(lines[1].find("\"score\":") + 8));
    EXPECT_EQ(store.GetInt(GameManager::CoinsKey), level8Score);  // level 7 banked nothing
    EXPECT_EQ(store.GetInt(GameManager::LevelKey), 9);
}

TEST(Autoplay, DeclinesTheContinueOfferAndRestartsOnTheSameLevel) {
    test::RunHarness h;
    h.gm().SetAutomated(true);  // taps ignored: the run crashes
    const AutoplayResult r = Autoplayer(h.host).PlayLevel();
    EXPECT_FALSE(r.cleared);
    EXPECT_EQ(r.level, 1);
    EXPECT_EQ(h.CountLogged("Showing rewarded ad"), 0);
    EXPECT_EQ(h.gm().GetCurrentLevel(), 1);
    EXPECT_EQ(h.gm().GetCoins(), 0);
    EXPECT_TRUE(h.TopIs(EnumUI::MainMenu));
    EXPECT_EQ(h.panels().size(), 4u);  // menu, HUD, continue offer, game over
}

TEST(Autoplay, WithoutADataFolderNeverTouchesThePlayersOwn) {
    // The per-user data folder is under XDG_DATA_HOME: point it somewhere
    // empty for the child.
    test::TempDir home;
    const char* before = std::getenv("XDG_DATA_HOME");
    const std::string saved = before ? before : "";
    setenv("XDG_DATA_HOME", home.path().c_str(), 1);
    const auto r = test::RunBrevanto({"autoplay", "--levels", "1-1", "--seed", "1"});
    if (before) {
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    } else {
        unsetenv("XDG_DATA_HOME");
    }
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.Lines().back(), "cleared 1 of 1");
    EXPECT_TRUE(std::filesystem::is_empty(home.path()));
}

// Saved data it may read but not write: the automatic player goes on from
// the saved progress, says on stderr what the game said, and its exit status
// tells that the results were not saved.
TEST(Autoplay, OnSavedDataItCannotWriteItPlaysOnAndFailsAtTheEnd) {
    test::TempDir data;
    ASSERT_EQ(test::RunBrevanto({"autoplay", "--levels", "1-1", "--data-dir", data.path()}).status,
              0);
    namespace fs = std::filesystem;
    const std::string file = data.path() + "/brevanto.db";
    const auto readable = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    const auto exec = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    fs::permissions(file, readable);
    fs::permissions(data.path(), readable | exec);
    // As root the permissions bind nobody: the program then runs as nobody.
    const std::vector<std::string> asNobody = {"setpriv", "--reuid", "65534",
                                               "--regid", "65534",   "--clear-groups"};
    const auto r = test::RunBrevanto({"autoplay", "--levels", "2-3", "--data-dir", data.path()},
                                     geteuid() == 0 ? asNobody : std::vector<std::string>{});
    fs::permissions(data.path(), fs::perms::owner_all);
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);

    EXPECT_EQ(r.status, 1) << r.err;
    const auto lines = r.Lines();
    ASSERT_EQ(lines.size(), 3u) << r.out;
    EXPECT_EQ(lines[0].rfind("{\"level\":2,", 0), 0u) << lines[0];
    EXPECT_EQ(lines.back(), "cleared 2 of 2");
    EXPECT_NE(r.err.find(" error Saved data \"" + file + "\" can be read but not written"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("the results may not all be saved"), std::string::npos) << r.err;
    // The file holds what it held: the first level's progress.
    auto store = OpenStore(data.path());
    EXPECT_EQ(store->GetInt(GameManager::LevelKey), 2);
}

// A disk that takes no more (here a file size limit, which would end the
// process with SIGXFSZ unless the game ignores it): the automatic player
// plays on, says what the game said, fails at the end, and the saved data
// still holds what was saved before.
TEST(Autoplay, OnAFullDiskItPlaysOnAndTheSavedDataStaysGood) {
    test::TempDir data;
    ASSERT_EQ(test::RunBrevanto({"autoplay", "--levels", "1-1", "--data-dir", data.path()}).status,
              0);
    // Smaller than one page with its WAL frame header: no write reaches the journal.
    const auto r = test::RunBrevanto({"autoplay", "--levels", "2-3", "--data-dir", data.path()},
                                     {"prlimit", "--fsize=4096", "--"});
    EXPECT_EQ(r.status, 1) << r.err;  // -1 when a signal ended it
    const auto lines = r.Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "cleared 2 of 2") << r.out;
    EXPECT_NE(r.err.find("the file system refused a write"), std::string::npos) << r.err;
    auto store = OpenStore(data.path());
    EXPECT_EQ(store->GetInt(GameManager::LevelKey), 2);
    EXPECT_EQ(store->GetInt(GameManager::InitKey), 1);
}

}  // namespace
}  // namespace bv
