// Replaying run records: the golden records play back to their outcome and
// state hash on every build; `brevanto replay` and `autoplay --record` from
// outside; and a replay in the running game, watched from a run's end.
#include "app/headless/Replay.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "BuildSettings.h"
#include "app/headless/Autoplay.h"
#include "core/GameManager.h"
#include "events/EventManager.h"
#include "events/Events.h"
#include "platform/loop/Time.h"
#include "platform/net/Reachability.h"
#include "platform/ui/Text.h"
#include "support/RunBrevanto.h"
#include "support/RunHarness.h"
#include "support/TempDir.h"
#include "ui/panels/MainMenuController.h"
#include "world/GhostVehicle.h"
#include "world/PlayerController.h"

namespace bv {
namespace {

// One line of the golden file: a run record as text, with the result its replay must give. The
// members stand in the order in which the fields appear on the line.
struct Golden {
    std::string name, text, outcome;
    int score = 0, coins = 0;
    std::int64_t frames = 0;
    std::string hash;
};

// Returns the entries in file order, which matters to the tests that pick one by index. A file
// that cannot be opened gives an empty list and no error, so the first test checks the count
// before it loops.
std::vector<Golden> ReadGolden() {
    std::vector<Golden> out;
    std::ifstream in(BREVANTO_REPLAY_GOLDEN);
    for (std::string line; std::getline(in, line);) {
        // Blank lines and lines starting with # carry no record.
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream fields(line);
        Golden g;
        // Fields are separated by whitespace, so none of them can contain a space. If a number
        // does not parse, the fields after it stay at their defaults and the entry is still added.
        fields >> g.name >> g.text >> g.outcome >> g.score >> g.coins >> g.frames >> g.hash;
        out.push_back(g);
    }
    return out;
}

// Clears the reachability override after each test, so that one left behind by a replay cannot
// reach the next test.
class Replay : public ::testing::Test {
  protected:
    void TearDown() override { Reachability::ClearOverride(); }
};

TEST_F(Replay, GoldenRecordsPlayBackToTheirOutcomeAndStateHash) {
    const std::vector<Golden> golden = ReadGolden();
    ASSERT_GE(golden.size(), 10u) << BREVANTO_REPLAY_GOLDEN;
    // These record, over the whole set, whether each special kind of run turned up at least once.
    bool sawContinue = false, sawCloseCall = false, sawBoost = false;
    for (const Golden& g : golden) {
        SCOPED_TRACE(g.name);
        // A record that does not decode ends the test at once, since there would be nothing to
        // replay.
        const RunRecordResult read = DecodeRunRecordText(g.text);
        ASSERT_TRUE(read.record) << read.error;
        const std::optional<ReplayOutcome> o = ReplayRun(*read.record);
        ASSERT_TRUE(o);
        // The outcome and the hash are looked up in the printed line, while score, coins and
        // frames are compared as numbers from the summary.
        const std::string line = ReplayLine(*o);
        EXPECT_NE(line.find("\"outcome\":\"" + g.outcome + "\""), std::string::npos) << line;
        EXPECT_EQ(o->summary.score, g.score);
        EXPECT_EQ(o->summary.coins, g.coins);
        EXPECT_EQ(o->summary.frames, g.frames);
        EXPECT_NE(line.find("\"hash\":\"" + g.hash + "\""), std::string::npos) << line;
        EXPECT_TRUE(o->matches) << "the replayed run records itself as the record it played";
        sawContinue |= read.record->Continues() > 0;
        // A score above the number of coins means that points came from something besides coins,
        // which is taken here as a close call.
        sawCloseCall |= g.score > g.coins;
        sawBoost |= g.score >= GameManager::PointsPerBoost;
    }
    // A golden file cut down to plain runs would pass the loop above, but it fails here.
    EXPECT_TRUE(sawContinue && sawCloseCall && sawBoost) << "the set covers what a run can hold";
}

TEST_F(Replay, TheCommandPrintsOneLineAndRefusesWhatIsNotARecord) {
    const std::vector<Golden> golden = ReadGolden();
    ASSERT_FALSE(golden.empty());
    test::TempDir dir;
    const std::string good = dir.path() + "/good.txt";
    const std::string bad = dir.path() + "/bad.run";
    // The temporary stream is destroyed at the end of the statement, which writes out and closes
    // the file before the program is started on it.
    std::ofstream(good) << golden[0].text << "\n";
    // The file can be opened but does not decode, so this exercises a different error from the
    // missing file further down. The hex escape ends before the g, which is not a hex digit.
    std::ofstream(bad, std::ios::binary) << "BR\x01garbage";

    const test::ProcessResult ok = test::RunBrevanto({"replay", good});
    EXPECT_EQ(ok.status, 0) << ok.err;
    ASSERT_EQ(ok.Lines().size(), 1u) << ok.out;
    EXPECT_NE(ok.out.find("\"hash\":\"" + golden[0].hash + "\""), std::string::npos) << ok.out;

    const test::ProcessResult damaged = test::RunBrevanto({"replay", bad});
    EXPECT_EQ(damaged.status, 1);
    // A refused record must leave standard output empty, so that whoever reads the result line
    // gets no half answer.
    EXPECT_EQ(damaged.out, "");
    EXPECT_NE(damaged.err.find("not a valid run record"), std::string::npos) << damaged.err;

    const test::ProcessResult missing = test::RunBrevanto({"replay", dir.path() + "/none"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("cannot read"), std::string::npos) << missing.err;

    // A missing argument is a usage error with status 2, while a file that cannot be used gives
    // status 1.
    EXPECT_EQ(test::RunBrevanto({"replay"}).status, 2);
}

TEST_F(Replay, ASharedAddressIsReadForTheRecordInItsFragment) {
    // Taken by value, because the list it comes from is a temporary that is gone after this
    // statement.
    const Golden g = ReadGolden().at(0);
    // The address goes in where a file path would. The record read from it must equal the one
    // decoded straight from the text.
    const RunRecordResult read =
        ReadRunRecordFile(std::string(build::kShareUrl) + "#run=" + g.text);
    ASSERT_TRUE(read.record) << read.error;
    EXPECT_EQ(*read.record, *DecodeRunRecordText(g.text).record);
    // The host differs from the share address and the fragment is still read, as the error text
    // shows; the extra character at the end is what spoils the record.
    const RunRecordResult damaged = ReadRunRecordFile("https://x.example/#run=" + g.text + "x");
    EXPECT_FALSE(damaged.record);
    EXPECT_NE(damaged.error.find("the address's run: not a valid run record"), std::string::npos)
        << damaged.error;
}

TEST_F(Replay, AutoplayKeepsARecordOfEachLevelThatReplaysToItsScore) {
    test::TempDir dir;
    // Three levels give four lines of output: one for each level, in order, and one more after
    // them.
    const test::ProcessResult played =
        test::RunBrevanto({"autoplay", "--levels", "5-7", "--seed", "3", "--record", dir.path()});
    ASSERT_EQ(played.status, 0) << played.err;
    const std::vector<std::string> lines = played.Lines();
    ASSERT_EQ(lines.size(), 4u);
    for (int level = 5; level <= 7; ++level) {
        SCOPED_TRACE(level);
        // The record's file is named after its level, for example level-5.run.
        const RunRecordResult read =
            ReadRunRecordFile(dir.path() + "/level-" + std::to_string(level) + ".run");
        ASSERT_TRUE(read.record) << read.error;
        EXPECT_EQ(read.record->level, level);
        const std::optional<ReplayOutcome> o = ReplayRun(*read.record);
        ASSERT_TRUE(o);
        const std::string& line = lines[static_cast<std::size_t>(level - 5)];
        // The comma belongs to the search text, so that a score of 12 does not match a line that
        // says 120.
        EXPECT_NE(line.find("\"score\":" + std::to_string(o->summary.score) + ","),
                  std::string::npos)
            << line;
        EXPECT_TRUE(o->matches);
    }
}

TEST(ReplayInGame, AWatchedRunIgnoresThePlayersTapsAndEndsAsItWasPlayed) {
    test::RunHarness h;
    h.StartRun();
    // A few taps of the player's own, then the crash, declined.
    for (int i = 0; i < 3; ++i) {
        h.Run(0.4);
        h.Click("Jump");
    }
    h.CrashToPanel();
    // The crash may or may not bring up the offer to continue, so it is declined just when it is
    // there.
    if (h.TopIs(EnumUI::ContinuePanel)) {
        ASSERT_TRUE(h.ClickWhenReady("NoThanks", 5));
    }
    ASSERT_TRUE(h.RunUntil([&] { return h.TopIs(EnumUI::GameOverPanel); }, 3));
    // Summary and record are copied before the replay, because watching runs through the same game
    // manager and leaves its own summary and recording there.
    const RunSummary played = h.gm().GetRunSummary();
    const RunRecord record = h.gm().GetRunRecorder().record();
    // Without a recorded tap, the replay would not show that taps are played back.
    EXPECT_GE(record.Taps(), 1);

    ASSERT_TRUE(h.ClickWhenReady("Watch"));
    ASSERT_TRUE(h.RunUntil([&] { return h.vehicle().IsGamePlaying(); }, 3));
    EXPECT_TRUE(h.gm().IsReplaying());
    // The player taps all the while: the record's taps are the run's.
    ASSERT_TRUE(h.RunUntil(
        [&] {
            // The condition has a side effect on purpose: it clicks Jump whenever RunUntil
            // evaluates it. The result of the click is ignored, since it need not find the button.
            h.Click("Jump");
            return !h.vehicle().IsGamePlaying();
        },
        60));
    ASSERT_TRUE(h.RunUntil([&] { return h.TopIs(EnumUI::GameOverPanel); }, 3))
        << "the player's own run ends on its game-over panel again, no second offer";
    const RunSummary watched = h.gm().GetRunSummary();
    // A watched run gets a run number of its own, although its result is the same.
    EXPECT_EQ(watched.number, played.number + 1);
    EXPECT_EQ(watched.frames, played.frames);
    // Positions are compared exactly, without a tolerance: the replay has to repeat the same
    // arithmetic step by step.
    EXPECT_EQ(watched.x, played.x);
    EXPECT_EQ(watched.y, played.y);
    EXPECT_EQ(watched.score, played.score);
    // The recorder was running during the replay as well. Had one of the player's taps got
    // through, this recording would differ from the first.
    EXPECT_EQ(h.gm().GetRunRecorder().record(), record);

    // Restart: the replay is over, the player's taps count again.
    ASSERT_TRUE(h.ClickWhenReady("Restart"));
    ASSERT_TRUE(h.BackOnMenu());
    EXPECT_FALSE(h.gm().IsReplaying());
}

TEST(ReplayInGame, AClearedRunWatchedFromItsPanelIsBankedOnceAfterwards) {
    test::RunHarness h;
    // Level and coins from before the run are the base for the banking checks at the end.
    const int level = h.gm().GetCurrentLevel();
    const int coins = h.gm().GetCoins();
    ASSERT_TRUE(h.FinishLevel());
    ASSERT_TRUE(h.RunUntil([&] { return h.TopIs(EnumUI::LevelCompletePanel); }, 4));
    const RunSummary played = h.gm().GetRunSummary();
    // With a score of zero, the coin check at the end could not tell banking once from banking
    // twice or not at all.
    ASSERT_GT(played.score, 0);

    ASSERT_TRUE(h.ClickWhenReady("Watch"));
    ASSERT_TRUE(h.RunUntil([&] { return h.vehicle().IsGamePlaying(); }, 3));
    // Clearing the level has not moved the stored level on either; that waits for Next.
    EXPECT_EQ(h.store.GetInt(GameManager::LevelKey), level) << "nothing banked by watching";
    ASSERT_TRUE(h.RunUntil([&] { return h.TopIs(EnumUI::LevelCompletePanel); }, 120));
    const RunSummary watched = h.gm().GetRunSummary();
    EXPECT_EQ(watched.end, RunEnd::Cleared);
    EXPECT_EQ(watched.frames, played.frames);
    EXPECT_EQ(watched.score, played.score);

    // The player cleared it: Next banks that score, once.
    ASSERT_TRUE(h.ClickWhenReady("Next"));
    ASSERT_TRUE(h.BackOnMenu());
    // The score is added once, although the run was cleared once by playing and once by watching.
    EXPECT_EQ(h.gm().GetCoins(), coins + played.score);
    EXPECT_EQ(h.store.GetInt(GameManager::LevelKey), level + 1);
    EXPECT_FALSE(h.gm().IsReplaying());
}

TEST(ReplayInGame, SharedFromTheGameOverPanelTheAddressCarriesTheRun) {
    test::RunHarness h;
    EXPECT_EQ(h.gm().ShareAddress(), build::kShareUrl) << "from the menu: the address alone";
    h.StartRun();
    h.Run(0.5);
    EXPECT_EQ(h.gm().ShareAddress(), build::kShareUrl) << "no run mid-way";
    h.CrashToPanel();
    if (h.TopIs(EnumUI::ContinuePanel)) {
        ASSERT_TRUE(h.ClickWhenReady("NoThanks", 5));
    }
    ASSERT_TRUE(h.RunUntil([&] { return h.TopIs(EnumUI::GameOverPanel); }, 3));
    const std::string address = h.gm().ShareAddress();
    const std::string marker = std::string(build::kShareUrl) + "#run=";
    // rfind from position 0 tests for a prefix: the share address and the marker must open the
    // text, and what follows is the record.
    ASSERT_EQ(address.rfind(marker, 0), 0u) << address;
    const RunRecordResult read = DecodeRunRecordText(address.substr(marker.size()));
    ASSERT_TRUE(read.record) << read.error << ": " << address;
    // The address must carry the run that has just ended, equal to what the recorder holds.
    EXPECT_EQ(*read.record, h.gm().GetRunRecorder().record());
    EXPECT_EQ(read.record->end, RunEnd::Crashed);
}

// Notes the vehicle's frame whenever the obstacles turn solid again.
struct SolidAgainProbe {
    using Bus = KasmoModules::EventCore::Managers::EventManager;
    // Identifies this listener on the bus. Adding and removing build their delegates from the same
    // id, object and method, so that the removal names what was added.
    static constexpr std::uint64_t kId = 0x5011DA6A1u;
    explicit SolidAgainProbe(const PlayerController& v) : vehicle(v) {
        Bus::AddListener(Bus::EventDelegate<Events::ObstacleColliderOnOffEvent>(
            kId, this, &SolidAgainProbe::On));
    }
    // The bus was given a pointer to this object, so the listener has to go before the object
    // does.
    ~SolidAgainProbe() {
        Bus::RemoveListener(Bus::EventDelegate<Events::ObstacleColliderOnOffEvent>(
            kId, this, &SolidAgainProbe::On));
    }
    // A copy would live at another address that was never registered, and its destructor would try
    // to remove a listener that does not exist.
    SolidAgainProbe(const SolidAgainProbe&) = delete;
    SolidAgainProbe& operator=(const SolidAgainProbe&) = delete;
    void On(const Events::ObstacleColliderOnOffEvent& e) {
        // The event is sent for both directions; just the switch back to solid is noted.
        if (e.IsOn) {
            frames.push_back(vehicle.liveFrames());
        }
    }
    // A reference, so the vehicle must outlive the probe. In the test below the probe is declared
    // after the harness and is therefore destroyed first.
    const PlayerController& vehicle;
    std::vector<std::int64_t> frames;
};

// A window's frames are never even. A run played on frames of 5 to 41 ms,
// with a continue, ends where its record replayed at 60 Hz ends: the flicker
// ends, the close calls pay and the vehicle stops at the same steps.
TEST(ReplayInGame, ARunPlayedOnUnevenFramesReplaysToTheSameEnd) {
    // Declared outside the block, because they are compared after the harness that produced them
    // is gone.
    RunSummary played;
    RunRecord record;
    {
        test::RunHarness h;
        // The seven lengths add up to 140 ms, which is 20 ms a frame on average. They are used in
        // turn, starting over after the last.
        const std::int64_t frameMs[] = {5, 33, 16, 41, 9, 24, 12};
        std::size_t next = 0;
        const auto unevenFrame = [&] {
            // Frame takes nanoseconds: 5 ms becomes 5,000,000.
            h.host.Frame(frameMs[next++ % std::size(frameMs)] * 1'000'000);
        };
        const auto playUntil = [&](const std::function<bool()>& done, double seconds) {
            // Time is counted at the average frame length and not measured, so a limit of 3
            // seconds means about 150 frames.
            for (double t = 0; t < seconds; t += 0.02) {
                if (done()) {
                    return true;
                }
                unevenFrame();
            }
            // Looks once more after the last frame, which may have been the one that fulfilled the
            // condition.
            return done();
        };
        ASSERT_TRUE(h.Click("Play"));
        ASSERT_TRUE(playUntil([&] { return h.vehicle().IsGamePlaying(); }, 3));
        // Nobody taps here, so the vehicle runs into an obstacle by itself.
        ASSERT_TRUE(playUntil([&] { return !h.vehicle().IsGamePlaying(); }, 30)) << "no crash";
        // The frame count at the crash is the starting point for the flicker check below.
        const std::int64_t crashedAt = h.vehicle().liveFrames();
        ASSERT_TRUE(playUntil([&] { return h.host.ui().FindControl("Continue") != nullptr; }, 3));
        ASSERT_TRUE(h.Click("Continue"));
        ASSERT_TRUE(h.host.ads().WatchToEnd());
        // Listening starts after the advert, so the first entry is the end of the flicker that
        // follows this continue.
        SolidAgainProbe probe(h.vehicle());
        // The player taps now and then until the run is over, once more crashed
        // or cleared.
        int frame = 0;
        ASSERT_TRUE(playUntil(
            [&] {
                // The condition is evaluated about once a frame, which makes this a tap roughly
                // every 37 frames, or 0.74 seconds at the average length.
                if (++frame % 37 == 0) {
                    h.gm().Jump();
                }
                // Waits until the run is closed, its record is available with the one continue in
                // it, and the vehicle has stopped. The hasRecord check comes before record() is
                // read.
                return !h.gm().IsRunLive() && h.gm().GetRunRecorder().hasRecord() &&
                       h.gm().GetRunRecorder().record().Continues() == 1 &&
                       !h.vehicle().IsGamePlaying();
            },
            90));
        ASSERT_FALSE(probe.frames.empty());
        // A flicker loop counts as two legs, hence the factor 2. The duration is turned into fixed
        // steps, so the result does not depend on how long the frames were.
        EXPECT_EQ(probe.frames.front(),
                  crashedAt + Time::FixedStepsIn(2.0f * GameManager::ContinueFlickerLoops *
                                                 h.vehicle().flickerLegSeconds))
            << "solid again a fixed number of steps after the continue";
        ASSERT_TRUE(playUntil(
            [&] { return h.TopIs(EnumUI::GameOverPanel) || h.TopIs(EnumUI::LevelCompletePanel); },
            4));
        played = h.gm().GetRunSummary();
        record = h.gm().GetRunRecorder().record();
    }  // one game at a time: the replay runs on its own

    const std::optional<ReplayOutcome> watched = ReplayRun(record);
    ASSERT_TRUE(watched);
    // The replay's own recording must equal the record it was given, besides reaching the same
    // end.
    EXPECT_TRUE(watched->matches);
    EXPECT_EQ(watched->summary.end, played.end);
    EXPECT_EQ(watched->summary.frames, played.frames);
    EXPECT_EQ(watched->summary.x, played.x);
    EXPECT_EQ(watched->summary.y, played.y);
    EXPECT_EQ(watched->summary.score, played.score);
    EXPECT_EQ(watched->summary.coins, played.coins);
}

TEST(ReplayInGame, AnotherLevelsRecordIsWatchedAndThePlayersLevelComesBack) {
    test::RunHarness h;
    const int level = h.gm().GetCurrentLevel();
    // A copy of the player's layout, since the replay puts another one in its place.
    const LevelLayout before = h.gm().GetLevelLayout();
    const std::uint64_t seed = h.gm().GetLevelSeed();
    const RunRecordResult read = DecodeRunRecordText(ReadGolden().at(1).text);  // level 7
    ASSERT_TRUE(read.record);
    // If both were on the same level, the checks for the player's level coming back would prove
    // nothing.
    ASSERT_NE(read.record->level, level);
    ASSERT_TRUE(h.gm().WatchReplay(*read.record));
    // The record's level is laid out as soon as WatchReplay returns, before a frame has run.
    EXPECT_EQ(h.gm().GetLevelLayout().level, read.record->level);
    EXPECT_FALSE(h.gm().WatchReplay(*read.record)) << "one replay at a time";
    // Cleared, and back to the menu: nothing banked, the player's level as it was.
    ASSERT_TRUE(h.RunUntil([&] { return !h.gm().IsReplaying(); }, 60));
    EXPECT_EQ(h.gm().GetRunSummary().end, RunEnd::Cleared);
    ASSERT_TRUE(h.BackOnMenu());
    EXPECT_EQ(h.gm().GetCurrentLevel(), level);
    EXPECT_EQ(h.store.GetInt(GameManager::LevelKey), level);
    EXPECT_EQ(h.gm().GetLevelLayout().level, level);
    // Level number, seed and coin count together show that the player's own layout was restored
    // and not merely some layout of that level.
    EXPECT_EQ(h.gm().GetLevelSeed(), seed);
    EXPECT_EQ(h.gm().GetLevelLayout().coins.size(), before.coins.size());
}

}  // namespace
}  // namespace bv

namespace bv {
namespace {

// Returns a reference into the list passed in, so that list has to outlive the result.
const Golden& GoldenNamed(const std::vector<Golden>& all, const std::string& name) {
    for (const Golden& g : all) {
        if (g.name == name) {
            return g;
        }
    }
    // This marks the test as failed without stopping it, so an entry still has to be returned.
    ADD_FAILURE() << "no golden record " << name;
    return all.front();
}

TEST(RaceInGame, TheGhostFollowsItsRecordAndNeverChangesTheLiveRun) {
    const std::vector<Golden> golden = ReadGolden();
    const RunRecord live = *DecodeRunRecordText(GoldenNamed(golden, "level-7").text).record;
    const RunRecord raced =
        *DecodeRunRecordText(GoldenNamed(golden, "level-7-close-calls-crash").text).record;
    // With different seeds the ghost would drive through a layout other than its own.
    ASSERT_EQ(live.seed, raced.seed) << "both on the same layout of level 7";
    // The same taps without a ghost, and the ghost's path, each on a game of
    // its own before the one that races.
    const std::optional<ReplayOutcome> alone = ReplayRun(live);
    ASSERT_TRUE(alone);
    // The path holds one pose for each vehicle frame and is looked up by frame number below.
    const std::vector<GhostPose> path = GhostPathOf(raced);
    // Leaves plenty of path beyond the two seconds after which the ghost's position is checked.
    ASSERT_GT(path.size(), 600u);
    EXPECT_FALSE(path.back().shown) << "the raced run crashed";

    test::RunHarness h;
    h.gm().SetRace(raced, path);
    EXPECT_TRUE(h.gm().IsRacing());
    EXPECT_EQ(h.gm().GetLevelLayout().level, 7) << "the race's level is laid out";
    GhostVehicle* ghost = h.gm().ghost.Get();
    ASSERT_TRUE(ghost);
    // The live run is itself played from a record, so its taps are exactly those of the run
    // without a ghost and the two results can be compared.
    ASSERT_TRUE(h.gm().WatchReplay(live));
    ASSERT_TRUE(h.RunUntil([&] { return h.vehicle().IsGamePlaying(); }, 3));
    h.Run(2);
    ASSERT_TRUE(ghost->gameObject().activeSelf());
    // The live vehicle's frame picks the pose, so the ghost keeps to the run's steps and not to a
    // clock of its own.
    const auto at = static_cast<std::size_t>(h.gm().GetVehicleFrame());
    EXPECT_EQ(ghost->transform().position().y, path.at(at).y);
    EXPECT_EQ(ghost->transform().position().x, path.at(at).x);
    ASSERT_TRUE(h.RunUntil([&] { return !h.gm().IsReplaying(); }, 60));
    const RunSummary& raced_live = h.gm().GetRunSummary();
    // From here on the raced run is compared with the same record replayed without a ghost; a
    // difference would mean that the ghost had influenced it.
    EXPECT_EQ(raced_live.end, alone->summary.end);
    EXPECT_EQ(raced_live.frames, alone->summary.frames);
    EXPECT_EQ(raced_live.x, alone->summary.x);
    EXPECT_EQ(raced_live.y, alone->summary.y);
    EXPECT_EQ(raced_live.score, alone->summary.score);
    EXPECT_EQ(raced_live.coins, alone->summary.coins);
    ASSERT_TRUE(h.BackOnMenu());
    EXPECT_FALSE(ghost->gameObject().activeSelf()) << "hidden between runs";
    EXPECT_TRUE(h.gm().IsRacing()) << "a watched replay does not end the race";
    // The race is still on, so the menu keeps the race's level laid out and does not return to the
    // player's own.
    EXPECT_EQ(h.gm().GetLevelLayout().level, 7);
}

TEST(RaceInGame, WonOnThePlayersOwnLevelItIsBankedOnAnotherTheMenuComesBack) {
    const std::vector<Golden> golden = ReadGolden();
    const RunRecord one = *DecodeRunRecordText(GoldenNamed(golden, "level-1").text).record;
    const RunRecord seven = *DecodeRunRecordText(GoldenNamed(golden, "level-7").text).record;
    const std::vector<GhostPose> onePath = GhostPathOf(one);
    const std::vector<GhostPose> sevenPath = GhostPathOf(seven);

    test::RunHarness h;  // a player on level 1
    const std::uint64_t ownSeed = h.gm().GetLevelSeed();
    const int coins = h.gm().GetCoins();

    // Reads the level label from the menu panel. If the panel or its text is missing, it returns a
    // marker text, so the comparison fails with a readable message and no null pointer is
    // followed.
    const auto menuLevel = [&] {
        const auto* menu = h.Panel<MainMenuController>(EnumUI::MainMenu);
        return menu && menu->levelText ? menu->levelText->text : std::string("(no menu)");
    };
    EXPECT_EQ(menuLevel(), "Level 1");
    // Level 7 raced and cleared: nothing banked, level 1 laid out again.
    h.gm().SetRace(seven, sevenPath);
    EXPECT_EQ(menuLevel(), "Race: Level 7") << "the menu names the level Play plays";
    {
        // The automatic player plays it; no end panel comes, the menu does.
        Autoplayer player(h.host);
        ASSERT_TRUE(player.TapPlay());
        // GamePanel as the result means that the run ended without a game-over or level-complete
        // panel.
        EXPECT_EQ(player.PlayToOutcome(90), EnumUI::GamePanel);
    }
    EXPECT_EQ(h.gm().GetRunSummary().end, RunEnd::Cleared);
    EXPECT_FALSE(h.gm().IsRacing());
    ASSERT_TRUE(h.BackOnMenu());
    EXPECT_EQ(h.gm().GetCoins(), coins);
    // Clearing someone else's level 7 must not move a player who is on level 1.
    EXPECT_EQ(h.store.GetInt(GameManager::LevelKey), 1);
    EXPECT_EQ(h.gm().GetLevelLayout().level, 1);
    EXPECT_EQ(h.gm().GetLevelSeed(), ownSeed);
    EXPECT_EQ(menuLevel(), "Level 1");

    // Level 1 raced (the friend's coins) and cleared: the player's to bank.
    h.gm().SetRace(one, onePath);
    // The race uses the record's seed even on the player's own level, so that both drive through
    // the same layout.
    EXPECT_EQ(h.gm().GetLevelSeed(), one.seed);
    ASSERT_TRUE(h.FinishLevel());
    ASSERT_TRUE(h.RunUntil([&] { return h.TopIs(EnumUI::LevelCompletePanel); }, 4));
    // Read while the panel is still up, before Next banks the score and leads back to the menu.
    const int score = h.gm().GetScore();
    ASSERT_TRUE(h.ClickWhenReady("Next"));
    ASSERT_TRUE(h.BackOnMenu());
    EXPECT_FALSE(h.gm().IsRacing());
    EXPECT_EQ(h.gm().GetCoins(), coins + score);
    // The race was on the player's own level 1, so clearing it counts as progress and level 2 is
    // both stored and laid out.
    EXPECT_EQ(h.store.GetInt(GameManager::LevelKey), 2);
    EXPECT_EQ(h.gm().GetLevelLayout().level, 2);
}

}  // namespace
}  // namespace bv
