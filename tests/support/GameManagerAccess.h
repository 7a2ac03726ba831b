#pragma once
// Reaches GameManager's private operations for tests and benchmarks (the
// class befriends this struct); game code never includes it.
#include "core/GameManager.h"

namespace bv {

struct GameManagerTestAccess {
    static void GenerateLevel(GameManager& gm, int level) { gm.GenerateLevel(level); }
    static void SetTheme(GameManager& gm, int i) { gm.SetTheme(i); }
    static void AddCoins(GameManager& gm, int c) { gm.AddCoins(c); }
    static Pool& ObstaclePool(GameManager& gm) { return *gm._obstaclePool; }
    static Pool& CoinPool(GameManager& gm) { return *gm._coinPool; }
    static Pool& PathPool(GameManager& gm) { return *gm._pathPool; }
    static void SetStartVelocity(GameManager& gm, float v) { gm._startVelocity = v; }
    static void SetObstacleCount(GameManager& gm, int n) { gm._obstacleCount = n; }
    static int NextParticleSystem(const GameManager& gm) { return gm._nextParticleSystem; }
    static int StartScore8(GameManager& gm) { return gm.StartRoutine(gm.C_Score8()); }
    static void ShowMainMenuOnTop(GameManager& gm, bool animate) { gm.ShowMainMenuOnTop(animate); }
    static bool HasRetried(const GameManager& gm) { return gm._hasRetried; }
    static Promise<void> FadeEffect(GameManager& gm) { return gm.FadeEffect(); }
    static bool IsCountdownRunning(const GameManager& gm) { return gm._isCountdownRunning; }
    // The run reset's counters back to 0.
    static void ClearRunCounters(GameManager& gm) {
        gm._score = 0;
        gm._nextParticleSystem = 0;
        gm._obstacleCount = 0;
    }
    // What the level-completion step does before the next level: every
    // obstacle, coin and the finish line inactive.
    static void ClearCourse(GameManager& gm) {
        gm._coinPool->DeactivateAll();
        gm._obstaclePool->DeactivateAll();
        if (GameObject* finish = gm.levelEndTrigger.Get()) {
            finish->SetActive(false);
        }
    }
};

}  // namespace bv
