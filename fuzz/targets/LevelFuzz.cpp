// Level generation over any 32-bit level number, in the real game scene:
// the level as placed keeps the generator's rules (count, heights, sides,
// gaps, coin columns, finish line, start speed, theme), logs no problem,
// comes out the same when built again, and the level viewer can print it.
#include <algorithm>
#include <memory>
#include <string>

#include "FuzzInput.h"
#include "app/headless/LevelViewer.h"
#include "platform/device/Random.h"
#include "support/CourseHarness.h"
#include "support/GameManagerAccess.h"
#include "targets/Targets.h"

namespace bv::fuzz {
namespace {

constexpr float kSide = 0.75f;
constexpr float kFinishAboveLast = 12.0f;
constexpr long long kMostObstacles = 45;  // every level from 40 on

std::string Describe(int level, std::size_t obstacle, const char* what) {
    return Concat("level ", std::to_string(level), ", obstacle ", std::to_string(obstacle), ": ",
                  what);
}

bool SamePlacement(const PlacedLevel& a, const PlacedLevel& b) {
    auto sameObstacle = [](const PlacedLevel::Obstacle& x, const PlacedLevel::Obstacle& y) {
        return x.x == y.x && x.y == y.y && x.height == y.height;
    };
    auto sameCoin = [](const PlacedLevel::Coin& x, const PlacedLevel::Coin& y) {
        return x.obstacle == y.obstacle && x.x == y.x && x.y == y.y;
    };
    return a.theme == b.theme && a.startVelocity == b.startVelocity && a.finish.x == b.finish.x &&
           a.finish.y == b.finish.y &&
           std::equal(a.obstacles.begin(), a.obstacles.end(), b.obstacles.begin(),
                      b.obstacles.end(), sameObstacle) &&
           std::equal(a.coins.begin(), a.coins.end(), b.coins.begin(), b.coins.end(), sameCoin);
}

class LevelFuzz final : public FuzzSession {
  public:
    LevelFuzz() {
        _harness.ReturningPlayerAt(1);
        _harness.Start();
    }

    void Run(std::span<const std::uint8_t> data) override {
        FuzzInput in(data);
        const int level = in.TakeInt32();
        GameManager& gm = _harness.gm();

        const PlacedLevel placed = Generate(gm, level);
        CheckRules(gm, placed, level);
        // The coin drops come from the shared source, seeded alike for both
        // builds, so the second build must match in every position.
        Expect(SamePlacement(Generate(gm, level), placed), "a level is the same when built again");

        const std::string json = PlacedLevelJson(placed);
        const std::string head = Concat("{\"level\":", std::to_string(level), ",");
        Expect(json.compare(0, head.size(), head) == 0, "the viewer's JSON names the level");
        Expect(json.find("nan") == std::string::npos && json.find("inf") == std::string::npos,
               "the viewer's JSON holds finite numbers only");
        Expect(!PlacedLevelTable(placed).empty(), "the viewer's table is printed");
    }

  private:
    // What the level-completion step does: clear the course, then build.
    PlacedLevel Generate(GameManager& gm, int level) {
        GameManagerTestAccess::ClearCourse(gm);
        Random::Seed(static_cast<std::uint32_t>(level));
        _harness.logs.clear();
        GameManagerTestAccess::GenerateLevel(gm, level);
        // A level is built between two frames, and the frame after it
        // settles what the placing left pending, as in the game: Box2D keeps
        // every moved collider in a buffer until the next step, and without
        // steps that buffer grows with each build and every later move
        // scans it (the runs slowed to a crawl).
        _harness.engine.Frame(FrameNanos(60));
        for (const auto& line : _harness.logs) {
            if (line.kind != LogKind::Log) {
                Fail(Concat("level ", std::to_string(level), " logged: ", line.text));
            }
        }
        return ReadPlacedLevel(gm);
    }

    void CheckRules(const GameManager& gm, const PlacedLevel& p, int level) {
        Expect(p.level == level, "the layout is the level asked for");
        const long long wanted = level >= 40 ? kMostObstacles : level + 5LL;
        if (static_cast<long long>(p.obstacles.size()) != std::max(0LL, wanted)) {
            Fail(Concat("level ", std::to_string(level), " placed ",
                        std::to_string(p.obstacles.size()), " obstacles"));
            return;
        }
        Expect(p.theme >= 0 && p.theme < p.themeCount, "the theme is one of the list");
        if (level <= 0) {
            Expect(p.startVelocity == 6.0f, "levels up to 0 start at 6");
        } else if (level >= 10) {
            Expect(p.startVelocity == 9.4f, "levels from 10 on start at 9.4");
        } else {
            Expect(p.startVelocity > 6.0f && p.startVelocity < 9.4f,
                   "levels 1 to 9 start between 6 and 9.4");
        }

        const Transform& start = gm.obstacleSpawnStartPoint.Get()->transform();
        float previousY = start.position().y;
        float previousHeight = start.localScale().y;
        for (std::size_t i = 0; i < p.obstacles.size(); ++i) {
            const PlacedLevel::Obstacle& o = p.obstacles[i];
            const int h = static_cast<int>(o.height);
            if (static_cast<float>(h) != o.height || h < gm.minObstacleSize ||
                h >= gm.maxObstacleSize) {
                Fail(Describe(level, i, "height outside the authored sizes"));
            }
            if (o.x != kSide && o.x != -kSide) {
                Fail(Describe(level, i, "not on a side of the lane"));
            }
            if (i == 0) {
                Expect(o.y == previousY, "the first obstacle stands at the start point");
            } else {
                if (o.x != -p.obstacles[i - 1].x) {
                    Fail(Describe(level, i, "sides do not alternate"));
                }
                const float touching = (previousY + o.height * 0.5f) + previousHeight * 0.5f;
                if (o.y != touching + 7.0f && o.y != touching + 8.0f) {
                    Fail(Describe(level, i, "the gap below is neither 7 nor 8"));
                }
            }
            previousY = o.y;
            previousHeight = o.height;
        }
        Expect(p.finish.x == 0.0f &&
                   p.finish.y == previousY + previousHeight * 0.5f + kFinishAboveLast,
               "the finish line stands 12 above the last obstacle");

        Expect(p.coins.size() <= static_cast<std::size_t>(GameManager::CoinPoolSize) &&
                   p.coins.size() <= static_cast<std::size_t>(p.coinPlacements),
               "no more coins stand than the pool holds");
        for (const PlacedLevel::Coin& c : p.coins) {
            if (c.obstacle < 0 || static_cast<std::size_t>(c.obstacle) >= p.obstacles.size()) {
                Fail(Concat("level ", std::to_string(level), ": a coin of no obstacle"));
                continue;
            }
            const PlacedLevel::Obstacle& o = p.obstacles[static_cast<std::size_t>(c.obstacle)];
            if (o.height <= 7.0f || c.x != -o.x) {
                Fail(Describe(level, static_cast<std::size_t>(c.obstacle),
                              "a coin column on a short obstacle or on its own side"));
            }
            // From 6 to 3 below the centre, then up to five more 2 apart.
            if (c.y < o.y - 6.001f || c.y > o.y - 3.0f + 10.001f) {
                Fail(Describe(level, static_cast<std::size_t>(c.obstacle),
                              "a coin outside its column"));
            }
        }
    }

    test::CourseHarness _harness;
};

}  // namespace

std::unique_ptr<FuzzSession> MakeLevelFuzz() {
    return std::make_unique<LevelFuzz>();
}

}  // namespace bv::fuzz
