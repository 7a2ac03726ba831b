#pragma once
#include "platform/scene/Scene.h"

namespace bv {

// Object templates of the course. Sizes come from the tuning table; every
// picture is a procedural sprite named here. A sprite spans one world unit
// per unit of scale, centred on its object, so an obstacle is one unit tall
// at scale 1 with its reference at its centre: the generator sets its
// vertical scale to its height and its position to its centre.
//
// Every trigger is a box collider; the vehicle's body is the only moving one.
// Obstacle: tag "Finish" (touching it is a crash), an Obstacle, its collider
// switched by a ColliderController, and a close-call zone around it.
Template ObstacleTemplate();
Template CoinTemplate();         // a coin pickup with its burst
Template PathSectionTemplate();  // one section of the lane, with a Path and a path-spawn zone
Template StartPointTemplate();   // marks where the first obstacle's centre stands
// The finish line across the lane, built inactive (the level builder places
// and activates it).
Template FinishLineTemplate();
Template CoinIconTemplate();  // the UI icon of the close call's coin burst

// A child of `parent` whose own scale undoes the parent's, so that its
// collider sizes are world units (for the parent's scale at the call).
GameObject* AddUnscaledChild(Scene& scene, const char* name, GameObject* parent);
// A path section's zone that stacks the next section on it, `offsetY` from
// the section's centre.
GameObject* AddPathSpawnZone(Scene& scene, GameObject* section, float offsetY);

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
