#pragma once
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "core/Theme.h"
#include "platform/Math.h"

namespace bv {

class GameManager;

// A generated level as it stands in the scene: read back from the objects the
// generator placed (their own positions and scales), never recomputed.
struct PlacedLevel {
    struct Obstacle {
        float x = 0, y = 0, height = 0;
    };
    struct Coin {
        int obstacle = 0;  // index of the obstacle whose column it belongs to
        float x = 0, y = 0;
    };
    int level = 0;
    int themeCount = 0;
    int theme = 0;
    Theme colors;
    float startVelocity = 0;
    std::vector<Obstacle> obstacles;
    std::vector<Coin> coins;  // the coins standing, in the order placed
    int coinPlacements = 0;   // more than coins.size() when the coin pool wrapped
    Vec3 finish{};
};

PlacedLevel ReadPlacedLevel(const GameManager& gameManager);

// One line: {"level":N,"themeCount":T,"theme":I,"startVelocity":V,"obstacles":[...],
// "coins":[...],"finish":{"x":X,"y":Y}}
std::string PlacedLevelJson(const PlacedLevel& level);
// A table for a designer and a small picture of the lane drawn in text.
std::string PlacedLevelTable(const PlacedLevel& level);

// `brevanto level N [--json]`: builds the real game scene headless on a
// throwaway in-memory store (never the player's saved data), lets the game
// start up and generate level N, and prints what it placed on stdout.
int RunLevelViewer(const Options& options);

}  // namespace bv
