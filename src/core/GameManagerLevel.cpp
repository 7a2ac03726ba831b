// GameManager: building a level from its number, and the endless path.
#include <algorithm>
#include <cstdint>

#include "core/GameManager.h"
#include "core/LevelRandom.h"
#include "platform/device/Log.h"
#include "platform/device/Random.h"
#include "platform/scene/GameObject.h"

namespace bv {
namespace {

// The generator's rules. A level is defined by its number alone, so changing
// any of these changes every level already played.
constexpr float kSlowestStart = 6.0f;
constexpr float kFastestStart = 9.4f;  // reached at level 10
constexpr int kSeedOffset = 13;
constexpr int kObstaclesAboveLevel = 5;
constexpr int kLongLevelFrom = 40;  // from here on every level has the most obstacles
constexpr float kObstacleSideX = 0.75f;
constexpr int kMinGap = 7;  // free space between two obstacles: 7 or 8
constexpr int kMaxGap = 9;
constexpr int kCoinChanceDraws = 5;  // a column when the draw is 0 or 1: two in five
constexpr int kMinCoins = 3;         // 3 to 6 coins per column
constexpr float kCoinSpacing = 2.0f;
constexpr float kMinCoinDrop = 3.0f;  // a column starts this far below the obstacle's centre
constexpr float kMaxCoinDrop = 6.0f;
constexpr int kShortestCoinObstacle = 7;  // obstacles this tall never carry coins
constexpr float kFinishAboveLast = 12.0f;

// level + 13 with two's-complement wrap: the seed of the most positive levels
// wraps to the most negative ones, as the stored sequence has always done.
std::int32_t LevelSeed(int level) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(level) +
                                     static_cast<std::uint32_t>(kSeedOffset));
}

// A linear blend from 6 at level 0 to 9.4 at level 10, then 9.4.
float StartSpeed(int level) {
    if (level > 10) {
        return kFastestStart;
    }
    return kSlowestStart + (kFastestStart - kSlowestStart) *
                               std::clamp(static_cast<float>(level) / 10.0f, 0.0f, 1.0f);
}

// Written so that level + 5 is only computed where it cannot overflow.
int ObstacleCount(int level, int most) {
    return level >= kLongLevelFrom ? most : level + kObstaclesAboveLevel;
}

// Where an obstacle stands. The geometry is kept by the generator rather
// than read back from the objects, so a pool slot that cannot be handed out
// (the pool logs it) costs only that object and never shifts the rest of the
// course.
struct Placement {
    float x = 0.0f;
    float y = 0.0f;  // centre
    float height = 0.0f;
};

// The next obstacle: the first beside the start point on a side drawn at
// random, each later one on the other side, a gap of 7 or 8 above the last.
Placement NextObstacle(LevelRandom& rng, bool first, const Placement& previous, int height) {
    Placement next;
    next.height = static_cast<float>(height);
    if (first) {
        next.x = rng.NextInt(2) == 1 ? kObstacleSideX : -kObstacleSideX;
        next.y = previous.y;
    } else {
        const int gap = rng.NextInRange(kMinGap, kMaxGap);
        next.x = -previous.x;
        // Summed in this order in single precision: the stored levels were
        // built that way.
        next.y =
            ((previous.y + next.height * 0.5f) + previous.height * 0.5f) + static_cast<float>(gap);
    }
    return next;
}

void PlaceObstacle(GameObject& obstacle, const Placement& at) {
    Transform& tr = obstacle.transform();
    tr.SetLocalScale({tr.localScale().x, at.height, 1.0f});
    tr.SetPosition({at.x, at.y, 0.0f});
    obstacle.SetActive(true);  // takes the obstacle colour on activation
}

}  // namespace

void GameManager::GenerateLevel(int level, std::optional<std::uint64_t> seed) {
    if (!_obstaclePool || !_coinPool) {
        Log::Error("GenerateLevel called before the pools exist");
        return;
    }
    _layout.level = level;
    // The level's shape comes from its number; where its coins stand comes
    // from a seed of its own, which a run's record keeps.
    if (seed) {
        _levelSeed = *seed;
    } else {
        _levelSeed = Random::Bits();
        _playerSeed = _levelSeed;
    }
    _courseRandom.Seed(_levelSeed);
    _layout.obstacles.clear();
    _layout.coins.clear();
    _startVelocity = StartSpeed(level);

    // The seed, then the theme: one draw even with a single theme.
    LevelRandom rng(LevelSeed(level));
    const int themeIndex = rng.NextInt(static_cast<int>(scriptableTheme.themes.size()));
    _layout.themeIndex = themeIndex;
    SetTheme(themeIndex);

    PlaceFinish(PlaceObstacles(rng, ObstacleCount(level, MaxObstacles)));
}

float GameManager::PlaceObstacles(LevelRandom& rng, int count) {
    // Until an obstacle is placed, the "previous obstacle" is the start point.
    Placement previous;
    if (GameObject* start = obstacleSpawnStartPoint.Get()) {
        previous.y = start->transform().position().y;
        previous.height = start->transform().localScale().y;
    }
    for (int i = 0; i < count; ++i) {
        GameObject* obstacle = _obstaclePool->GetObject();
        const int height = rng.NextInRange(minObstacleSize, maxObstacleSize);
        const Placement at = NextObstacle(rng, i == 0, previous, height);
        if (obstacle) {
            PlaceObstacle(*obstacle, at);
        }
        // One entry per obstacle index, so coin columns keep their index.
        _layout.obstacles.push_back(obstacle ? obstacle->id() : ObjectId{});
        previous = at;

        const int coinChance = rng.NextInt(kCoinChanceDraws);
        if (coinChance <= 1 && height > kShortestCoinObstacle) {
            PlaceCoinColumn(rng, i, at.x, at.y);
        }
    }
    return previous.y + previous.height * 0.5f;
}

void GameManager::PlaceCoinColumn(LevelRandom& rng, int obstacleIndex, float obstacleX,
                                  float obstacleY) {
    // The drop comes from the level's seed, not from its number: it is the
    // one part of a level that varies from one generation to the next, and
    // it shifts no later draw of the number's sequence.
    const float drop = _courseRandom.Range(kMinCoinDrop, kMaxCoinDrop);
    const int n = rng.NextInRange(kMinCoins, MaxCoinsPerColumn + 1);
    for (int k = 0; k < n; ++k) {
        GameObject* coin = _coinPool->GetObject();
        if (!coin) {
            continue;
        }
        // Placed before it is activated, so its trigger enters the physics
        // world where it stands instead of being moved there.
        coin->transform().SetPosition(
            {-obstacleX, (obstacleY - drop) + kCoinSpacing * static_cast<float>(k), 0.0f});
        coin->SetActive(true);
        _layout.coins.push_back({coin->id(), obstacleIndex});
    }
}

void GameManager::PlaceFinish(float lastObstacleTop) {
    if (GameObject* finish = levelEndTrigger.Get()) {
        finish->transform().SetPosition({0.0f, lastObstacleTop + kFinishAboveLast, 0.0f});
        finish->SetActive(true);
        _layout.finish = finish->id();
    }
}

void GameManager::SpawnPath(Vec3 currentPathPosition) {
    if (!_pathPool) {
        Log::Error("SpawnPath called before the pools exist");
        return;
    }
    GameObject* section = _pathPool->GetObject();
    if (!section) {
        return;
    }
    section->SetActive(true);  // takes the path colour on activation
    section->transform().SetPosition(
        {0.0f, currentPathPosition.y + section->transform().localScale().y, 0.0f});
}

}  // namespace bv
