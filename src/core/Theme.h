#pragma once
#include "platform/Math.h"

namespace bv {

// One colour theme of the course, applied exactly as authored.
struct Theme {
    Color backgroundColor;  // both background pictures
    Color pathColor;        // every path section and the camera's clear colour
    Color obstacleColor;    // every obstacle
    Color playerColor;      // the vehicle, its own particle effect and the finish line
    Color coinColor;        // every coin
    bool operator==(const Theme&) const = default;
};

}  // namespace bv
