#pragma once
#include "platform/Math.h"

namespace bv {

// Every size, speed and drawing order the game scene is authored with, in one
// table (values in Tuning.cpp). World units throughout: the course rises
// along +y and x = 0 is the lane's centre line.
//
// The level generator's own rules (obstacle sides at +-0.75, gaps of 7 or 8,
// coin spacing, the finish line 12 above the last obstacle) are not here: a
// level is defined by its number, so they belong to the generator and change
// every existing level if changed.
struct Tuning {
    // The lane: two halves, each filled from its edge to the centre line by an
    // obstacle standing on that side.
    float laneWidth;
    float obstacleWidth;
    // Obstacle heights drawn per obstacle: [minObstacleSize, maxObstacleSize).
    int minObstacleSize;
    int maxObstacleSize;
    // The first obstacle's centre stands level with this point.
    Vec3 obstacleSpawnStart;
    // Path sections are stacked centre to centre by their height.
    float pathSectionHeight;
    Vec3 startingPathPosition;
    float coinSize;
    float finishLineThickness;

    // The vehicle.
    Vec3 vehicleStart;
    float vehicleSize;
    float maxSpeed;         // upward speed at which the acceleration stops
    float speedChangeRate;  // speed units gained per second of running
    int boostEffectCount;   // effects started one by one as the score rises

    // The camera: an orthographic view whose width fits the lane with the
    // background pictures showing either side.
    float cameraOrthographicSize;
    Vec3 cameraStart;
    Vec2 backgroundSize;

    // Drawing order, back to front.
    int backgroundSortingOrder;
    int pathSortingOrder;
    int obstacleSortingOrder;
    int coinSortingOrder;
    int finishLineSortingOrder;
    int vehicleSortingOrder;
    int flashSortingOrder;
};

const Tuning& GameTuning();

}  // namespace bv
