#pragma once
#include "platform/Math.h"
#include "platform/tween/Easing.h"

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

    // The lane's solid side edges: one tall box on each side, outside the
    // lane, from laneBottom up over laneLength (more than the longest level).
    float laneEdgeThickness;
    float laneBottom;
    float laneLength;

    // Triggers, in world units. An obstacle's close-call zone is its own box
    // grown by closeCallMargin on every side: passing within that distance
    // of an obstacle without touching it is a close call.
    float closeCallMargin;
    float coinTriggerSize;         // square
    float pathSpawnZoneThickness;  // across the lane
    // Where a section's path-spawn zone sits relative to the section's
    // centre: low enough that the next section is in place before it scrolls
    // into view.
    float pathSpawnZoneOffsetY;
    // The camera stops following this far below the finish line, so the
    // player sees the vehicle cross it.
    float cameraStopperBelowFinish;
    float cameraStopperThickness;
    int obstacleLayer;  // the ray cast of the automated mode looks for this layer

    // The vehicle.
    Vec3 vehicleStart;
    float vehicleSize;
    float vehicleColliderSize;  // square
    float maxSpeed;             // upward speed at which the acceleration stops
    float speedChangeRate;      // speed units gained per second of running
    // The side switch: the force pushes the body across the lane; the far
    // edge stops it (no bounce). Damping slows both axes in the physics, so
    // it would also slow the imposed upward speed: the vehicle has none.
    float sideForce;
    // The share of sideForce, and its direction, until the first tap.
    float startForceShare;
    float vehicleMass;
    float vehicleLinearDamping;
    // The automated mode: how far ahead (from the nose) it looks for an
    // obstacle in the vehicle's half before switching sides.
    float automateJumpDistance;
    int boostEffectCount;  // effects started one by one as the score rises
    // After a continue the vehicle flickers, harmless: fades to flickerAlpha
    // and back, each fade flickerLegSeconds long.
    float flickerAlpha;
    float flickerLegSeconds;
    // Past the finish line the vehicle flies on this long, then vanishes.
    float finishFlyOnSeconds;

    // The camera: an orthographic view whose width fits the lane with the
    // background pictures showing either side.
    float cameraOrthographicSize;
    Vec3 cameraStart;
    Vec2 backgroundSize;
    // How far above the vehicle the camera is held while following: where the
    // start glide (one unit up) leaves it, so following begins without a jump.
    float cameraFollowOffsetY;

    // The close-call celebration: coin icons and the praise text.
    Ease coinFlyEase;
    Vec2 coinIconSize;  // UI units
    float praiseFontSize;
    Vec2 praiseTextSize;  // UI units
    Vec2 praiseLeftHome;  // container centres, UI units from the top-left
    Vec2 praiseRightHome;
    float speedLabelFontSize;       // the HUD's speed
    int effectsCanvasSortingOrder;  // above the panels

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
