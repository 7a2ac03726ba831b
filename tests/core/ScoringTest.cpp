// Scoring, the close-call reward and the boost effects of GameManager, on the
// real game scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/ParticleSystem.h"
#include "platform/scene/GameObject.h"
#include "support/WorldHarness.h"

namespace bv::test {
namespace {

using Bus = KasmoModules::EventCore::Managers::EventManager;

// The helpers read the game through h.gm(), so a test calls StartWith before the others. The
// course is cleared at the start, which leaves the score to what the test does: points scored by
// hand, events raised, obstacles placed.
class Scoring : public ::testing::Test {
  protected:
    // `effects` boost effects (the scene has 3).
    void StartWith(int effects = 3) {
        h.ReturningPlayerAt(1);
        h.StartWorld([&](GameSceneObjects& s) {
            // The scene's own effects are replaced, so a test picks how many there are and index i
            // in the array is the object "Boost" plus i.
            GameManager* gm = s.gameManager;
            gm->playerParticlesArray.clear();
            for (int i = 0; i < effects; ++i) {
                auto* ps = h.engine.scene()
                               .CreateObject("Boost" + std::to_string(i), &s.vehicle->transform())
                               ->AddComponent<ParticleSystem>();
                gm->playerParticlesArray.push_back(ps->RefTo(ps));
            }
        });
        GameManagerTestAccess::ClearCourse(h.gm());
    }
    // Which boost effects play, as a string of 0/1 by index.
    std::string Boosts() const {
        std::string out;
        for (const auto& ps : h.gm().playerParticlesArray) {
            out += ps->isPlaying() ? '1' : '0';
        }
        return out;
    }
    // Goes up through Score() one point at a time, so each threshold on the way is met as in play.
    // Does nothing if the score is already there.
    void ScoreTo(int score) {
        while (h.gm().GetScore() < score) {
            h.gm().Score();
        }
    }
    int ActiveIcons() const {
        int n = 0;
        for (Transform* icon : h.objects.coinAnimator->transform().children()) {
            n += icon->gameObject().name == "CoinIcon" && icon->gameObject().activeSelf() ? 1 : 0;
        }
        return n;
    }

    WorldHarness h;
};

// By 48 points four multiples of 12 have been passed, and the counter ends at 4. Only 12 and 24
// find an effect to start (indices 1 and 2 of 3); 36 and 48 point past the end and must change
// nothing.
TEST_F(Scoring, EveryTwelfthPointStartsTheNextBoostFromTheSecond) {
    StartWith(3);
    const struct {
        int score;
        const char* boosts;
    } steps[] = {{11, "000"}, {12, "010"}, {23, "010"}, {24, "011"}, {36, "011"}, {48, "011"}};
    for (const auto& s : steps) {
        ScoreTo(s.score);
        EXPECT_EQ(Boosts(), s.boosts) << "score " << s.score;
    }
    EXPECT_EQ(GameManagerTestAccess::NextParticleSystem(h.gm()), 4);  // grows past the end
}

// 30 points pass 12 and 24, which start effects 1 and 2. Stopping the effects leaves the counter
// alone, so 36 starts index 3 and does not bring back the earlier ones.
TEST_F(Scoring, AfterACrashAndAContinueOnlyTheNextBoostStarts) {
    StartWith(5);
    ScoreTo(30);
    EXPECT_EQ(Boosts(), "01100");
    h.gm().StopPlayerExtraParticles();  // the crash
    EXPECT_EQ(Boosts(), "00000");
    ScoreTo(36);
    EXPECT_EQ(Boosts(), "00010");
}

TEST_F(Scoring, CloseCallPaysFourPointsTextSoundAndCoinsAFifthOfASecondLater) {
    StartWith(3);
    h.StartVehicleAt(9.4f);
    ScoreTo(10);
    const std::int64_t mark = h.device.framesRendered();
    const std::int64_t metAt = h.vehicle().liveFrames();
    Bus::Raise(Events::CloseCallEvent(Events::E::Launch));
    // Paid at a fixed step (a 60 Hz frame holds one at most): the same step
    // of a run whatever its frame rate.
    for (int i = 0; i < 30 && h.gm().GetScore() == 10; ++i) {
        // Checked before each frame, so the text may not appear ahead of the points. The bound of
        // 30 frames makes a payment that never comes fail instead of hang.
        EXPECT_FALSE(h.objects.textAnimator->IsShowing());
        h.Frames(1);
    }
    EXPECT_EQ(h.vehicle().liveFrames() - metAt, 10) << "0.2 s of 0.02 s steps";
    EXPECT_EQ(h.gm().GetScore(), 14);
    EXPECT_EQ(Boosts(), "010");  // 12 was passed on the way
    EXPECT_TRUE(h.objects.textAnimator->IsShowing());
    EXPECT_EQ(ActiveIcons(), 1);
    // The icons come out one after another: one at the payment, all four 13 frames later.
    h.Frames(13);
    EXPECT_EQ(ActiveIcons(), 4);
    EXPECT_TRUE(h.Heard(EnumSfx::MegaCoin, mark));
}

TEST_F(Scoring, CloseCallGivesNothingToACrashedOrFlickeringVehicle) {
    const struct {
        const char* name;
        void (*between)(WorldHarness&);
    } cases[] = {
        {"crashed within the delay",
         [](WorldHarness& w) {
             // Just above the vehicle, so the crash comes within 5 frames, about 0.08 s, while the
             // 0.2 s delay is still running.
             w.PlaceObstacle(0.75f, w.VehiclePosition().y + 0.5f, 8.0f);
             w.Frames(5);
         }},
        {"flickering after a continue",
         [](WorldHarness& w) {
             w.PlaceObstacle(0.75f, w.VehiclePosition().y + 0.5f, 8.0f);
             w.Frames(5);
             w.ContinueRun();
         }},
    };
    StartWith(3);
    for (const auto& c : cases) {
        // The cases share one world, so each starts from a reset run.
        h.ResetRun();
        h.Step();
        h.StartVehicleAt(9.4f);
        h.Step(60);  // at the right edge
        const std::int64_t mark = h.device.framesRendered();
        Bus::Raise(Events::CloseCallEvent(Events::E::Launch));
        c.between(h);
        // Half a second, well past the 0.2 s delay: a payment that was merely late would show up
        // here.
        h.Frames(30);
        EXPECT_EQ(h.gm().GetScore(), 0) << c.name;
        EXPECT_FALSE(h.objects.textAnimator->IsShowing()) << c.name;
        EXPECT_EQ(ActiveIcons(), 0) << c.name;
        EXPECT_FALSE(h.Heard(EnumSfx::MegaCoin, mark)) << c.name;
        // Takes away the obstacle this case placed, so that the next run does not hit it.
        GameManagerTestAccess::ObstaclePool(h.gm()).DeactivateAll();
    }
}

// At 60 Hz the delay is 12 frames. The calls come at frames 0 and 6, so the first pays by frame 12
// and the second by frame 18: each keeps its own delay.
TEST_F(Scoring, TwoCloseCallsWithinTheDelayPayTwice) {
    StartWith(3);
    h.StartVehicleAt(9.4f);
    Bus::Raise(Events::CloseCallEvent(Events::E::Launch));
    h.Frames(6);
    Bus::Raise(Events::CloseCallEvent(Events::E::Launch));
    h.Frames(6);
    EXPECT_EQ(h.gm().GetScore(), 4);
    h.Frames(6);
    EXPECT_EQ(h.gm().GetScore(), 8);
    // The text shows once (a second request while showing is dropped), the
    // coins fly for both.
    h.Frames(20);
    EXPECT_EQ(ActiveIcons(), 8);
}

TEST_F(Scoring, ScoreEightStepsTwoFramesApart) {
    StartWith(3);
    // Nonzero means the sequence was started.
    ASSERT_NE(GameManagerTestAccess::StartScore8(h.gm()), 0);
    std::vector<int> scores;
    for (int i = 0; i < 20; ++i) {
        // Read before the frame runs, so the leading 1 shows that the first point is paid at once.
        // The eighth comes 14 frames later and the score then stays put.
        scores.push_back(h.gm().GetScore());
        h.Frames(1);
    }
    const std::vector<int> expected{1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 8, 8, 8, 8};
    EXPECT_EQ(scores, expected);
}

// The number of effects is the obstacle count divided by 8, rounded up, and capped at the effects
// there are: 9 gives 2, 17 gives 3, 40 would give 5 but stops at 3. Unlike the score boosts, these
// begin at index 0.
TEST_F(Scoring, ObstacleCountStartsOneEffectPerStartedBlockOfEight) {
    StartWith(3);
    const struct {
        int obstacles;
        const char* boosts;
    } cases[] = {{0, "000"}, {1, "100"}, {8, "100"}, {9, "110"}, {17, "111"}, {40, "111"}};
    for (const auto& c : cases) {
        // Effects left playing by the case before would hide one that failed to start.
        h.gm().StopPlayerExtraParticles();
        GameManagerTestAccess::SetObstacleCount(h.gm(), c.obstacles);
        h.gm().StartPlayerExtraParticlesOnCurrentObstacles();
        EXPECT_EQ(Boosts(), c.boosts) << c.obstacles << " obstacles";
    }
}

}  // namespace
}  // namespace bv::test
