#pragma once
#include "platform/scene/Scene.h"

namespace bv {

// Object templates of the course. Sizes come from the tuning table; every
// picture is a procedural sprite named here. A sprite spans one world unit
// per unit of scale, centred on its object, so an obstacle is one unit tall
// at scale 1 with its reference at its centre: the generator sets its
// vertical scale to its height and its position to its centre.
Template ObstacleTemplate();     // tag "Finish" (touching it is a crash), an Obstacle
Template CoinTemplate();         // a coin pickup
Template PathSectionTemplate();  // one section of the lane, with a Path
Template StartPointTemplate();   // marks where the first obstacle's centre stands
Template FinishLineTemplate();   // the finish line across the lane, built inactive

// Sprite names the renderer draws for the course.
namespace sprites {
inline constexpr const char* Obstacle = "Obstacle";
inline constexpr const char* Coin = "Coin";
inline constexpr const char* Path = "Path";
inline constexpr const char* FinishLine = "FinishLine";
inline constexpr const char* Background = "Background";
inline constexpr const char* Flash = "Square";  // a plain white square, tinted
}  // namespace sprites

}  // namespace bv
