#include "content/Tuning.h"

namespace bv {

const Tuning& GameTuning() {
    static const Tuning tuning{
        .laneWidth = 3.0f,
        .obstacleWidth = 1.5f,  // half the lane: centred at +-0.75 it reaches the centre line
        .minObstacleSize = 7,
        .maxObstacleSize = 17,
        // High enough that the tallest first obstacle (17, reaching 8.5 below
        // its centre) leaves the vehicle at least a second of climb at 6 u/s.
        .obstacleSpawnStart = {0.0f, 16.0f, 0.0f},
        .pathSectionHeight = 20.0f,
        .startingPathPosition = {0.0f, 0.0f, 0.0f},
        .coinSize = 0.6f,
        .finishLineThickness = 0.5f,

        .vehicleStart = {0.0f, 0.0f, 0.0f},
        .vehicleSize = 0.6f,
        .maxSpeed = 17.0f,
        .speedChangeRate = 0.18f,
        .boostEffectCount = 3,

        // 16 units of height on screen: at top speed the player sees about
        // half a second of course ahead, at the start speed over a second.
        .cameraOrthographicSize = 8.0f,
        .cameraStart = {0.0f, 4.0f, -10.0f},  // the vehicle sits low on the screen
        .backgroundSize = {9.0f, 16.0f},      // a 9:16 screen at that view size

        .backgroundSortingOrder = -10,
        .pathSortingOrder = -5,
        .obstacleSortingOrder = 0,
        .coinSortingOrder = 1,
        .finishLineSortingOrder = 1,
        .vehicleSortingOrder = 5,
        .flashSortingOrder = 100,
    };
    return tuning;
}

}  // namespace bv
