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

}  // namespace

void GameManager::GenerateLevel(int level) {
    if (!_obstaclePool || !_coinPool) {
        Log::Error("GenerateLevel called before the pools exist");
        return;
    }
    _layout.level = level;
    _layout.obstacles.clear();
    _layout.coins.clear();

    // 1. Start speed: a linear blend from 6 at level 0 to 9.4 at level 10.
    if (level > 10) {
        _startVelocity = kFastestStart;
    } else {
        _startVelocity =
            kSlowestStart + (kFastestStart - kSlowestStart) *
                                std::clamp(static_cast<float>(level) / 10.0f, 0.0f, 1.0f);
    }

    // 2-3. Seed, then the theme: one draw even with a single theme.
    LevelRandom rng(LevelSeed(level));
    const int themeIndex = rng.NextInt(static_cast<int>(scriptableTheme.themes.size()));
    _layout.themeIndex = themeIndex;
    SetTheme(themeIndex);

    // 4. Obstacle count, written so that level + 5 is only computed where it
    // cannot overflow.
    const int count = level >= kLongLevelFrom ? MaxObstacles : level + kObstaclesAboveLevel;

    // Until an obstacle is placed, the "previous obstacle" is the start point.
    GameObject* previous = obstacleSpawnStartPoint.Get();
    float previousY = previous ? previous->transform().position().y : 0.0f;
    float previousHeight = previous ? previous->transform().localScale().y : 0.0f;
    float previousX = 0.0f;

    // 5. Obstacles, each with a chance of a coin column on the other side.
    // The geometry is kept here rather than read back from the objects, so a
    // pool slot that cannot be handed out (the pool logs it) costs only that
    // object and never shifts the rest of the course.
    for (int i = 0; i < count; ++i) {
        GameObject* obstacle = _obstaclePool->GetObject();
        const int h = rng.NextInRange(minObstacleSize, maxObstacleSize);
        const float height = static_cast<float>(h);

        float x;
        float y;
        if (i == 0) {
            x = rng.NextInt(2) == 1 ? kObstacleSideX : -kObstacleSideX;
            y = previousY;
        } else {
            const int gap = rng.NextInRange(kMinGap, kMaxGap);
            x = -previousX;
            // Summed in this order in single precision: the stored levels
            // were built that way.
            y = ((previousY + height * 0.5f) + previousHeight * 0.5f) + static_cast<float>(gap);
        }
        if (obstacle) {
            Transform& tr = obstacle->transform();
            tr.SetLocalScale({tr.localScale().x, height, 1.0f});
            tr.SetPosition({x, y, 0.0f});
            obstacle->SetActive(true);  // takes the obstacle colour on activation
        }
        // One entry per obstacle index, so coin columns keep their index.
        _layout.obstacles.push_back(obstacle ? obstacle->id() : ObjectId{});
        previousX = x;
        previousY = y;
        previousHeight = height;

        const int coinChance = rng.NextInt(kCoinChanceDraws);
        if (coinChance <= 1 && h > kShortestCoinObstacle) {
            // The drop comes from the shared source, not the level's: it is
            // the one part of a level that varies from one generation to the
            // next, and it shifts no later draw.
            const float drop = Random::Range(kMinCoinDrop, kMaxCoinDrop);
            const int n = rng.NextInRange(kMinCoins, MaxCoinsPerColumn + 1);
            for (int k = 0; k < n; ++k) {
                GameObject* coin = _coinPool->GetObject();
                if (!coin) {
                    continue;
                }
                // Placed before it is activated, so its trigger enters the
                // physics world where it stands instead of being moved there.
                coin->transform().SetPosition(
                    {-x, (y - drop) + kCoinSpacing * static_cast<float>(k), 0.0f});
                coin->SetActive(true);
                _layout.coins.push_back({coin->id(), i});
            }
        }
    }

    // 6. The finish line, 12 above the top of the last obstacle.
    if (GameObject* finish = levelEndTrigger.Get()) {
        finish->transform().SetPosition(
            {0.0f, previousY + previousHeight * 0.5f + kFinishAboveLast, 0.0f});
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
