#pragma once
#include <vector>

#include "platform/scene/ObjectId.h"

namespace bv {

// What the last level generation placed, in placement order: which pooled
// objects, so that tools can read the course from the scene itself (their
// positions are the objects' own). The storage is reserved when the pools
// are made, so recording a level never allocates.
struct LevelLayout {
    struct CoinPlacement {
        ObjectId coin;
        int obstacle = 0;  // index of the obstacle whose column this coin belongs to
    };

    int level = 0;
    int themeIndex = 0;
    std::vector<ObjectId> obstacles;
    // Every coin placement, in order. A level that places more coins than the
    // pool holds reuses the earliest coins, so an object can appear more than
    // once; only its last placement is where it stands.
    std::vector<CoinPlacement> coins;
    ObjectId finish;
};

}  // namespace bv
