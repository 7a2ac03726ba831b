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
        // Its path-spawn zone (5 below its centre) is where the vehicle starts.
        .startingPathPosition = {0.0f, 5.0f, 0.0f},
        .coinSize = 0.6f,
        .finishLineThickness = 0.5f,

        .laneEdgeThickness = 1.0f,
        .laneBottom = -50.0f,
        // The finish line of the longest level stands below y = 1100.
        .laneLength = 2000.0f,

        // About the vehicle's own width: a pass along the far edge keeps 0.9
        // from the obstacle and earns nothing.
        .closeCallMargin = 0.45f,
        // Overlaps the vehicle along the edge by 0.15 at a coin's x of 0.75.
        .coinTriggerSize = 0.9f,
        .pathSpawnZoneThickness = 0.5f,
        // Sections are 20 tall: the zone 5 below the centre puts the next
        // section's bottom 15 above the vehicle, beyond the view's top (13).
        .pathSpawnZoneOffsetY = -5.0f,
        .cameraStopperBelowFinish = 2.0f,
        .cameraStopperThickness = 0.5f,
        .obstacleLayer = 8,

        .vehicleStart = {0.0f, 0.0f, 0.0f},
        .vehicleSize = 0.6f,
        .vehicleColliderSize = 0.6f,
        .maxSpeed = 17.0f,
        .speedChangeRate = 0.18f,
        // 2.4 units from edge to edge (a 3-unit lane less the vehicle) from
        // rest: 12 steps of 0.02 s at 80 units/s^2, 0.24 s at every speed.
        .sideForce = 80.0f,
        .startForceShare = -0.1f,  // a gentle drift towards +x until the first tap
        .vehicleMass = 1.0f,
        .vehicleLinearDamping = 0.0f,
        .automateJumpDistance = 6.0f,
        .boostEffectCount = 3,
        // Eight loops of two fades: the six seconds a continue is harmless.
        .flickerAlpha = 0.4f,
        .flickerLegSeconds = 0.375f,
        .finishFlyOnSeconds = 0.1f,

        // 16 units of height on screen: at top speed the player sees about
        // half a second of course ahead, at the start speed over a second.
        .cameraOrthographicSize = 8.0f,
        .cameraStart = {0.0f, 4.0f, -10.0f},  // the vehicle sits low on the screen
        .backgroundSize = {9.0f, 16.0f},      // a 9:16 screen at that view size
        .cameraFollowOffsetY = 5.0f,          // cameraStart.y + 1 - vehicleStart.y

        .coinFlyEase = Ease::InOutCubic,
        .coinIconSize = {64.0f, 64.0f},
        .praiseFontSize = 72.0f,
        .praiseTextSize = {520.0f, 120.0f},
        .praiseLeftHome = {300.0f, 760.0f},
        .praiseRightHome = {780.0f, 760.0f},
        .speedLabelFontSize = 48.0f,
        .effectsCanvasSortingOrder = 50,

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
