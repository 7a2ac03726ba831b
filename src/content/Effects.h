#pragma once
#include "platform/Math.h"

namespace bv {

class ParticleSystem;
class Scene;

// The look of the course's particle effects, as designer data. Each function
// sets up a system that is already in the scene (and may add child systems
// under its object, which Play and Stop reach with it). Every effect lives in
// world space: what it leaves behind stays where it was left while the
// vehicle and the camera move on.
namespace effects {

// The vehicle's trail: soft dots laid behind it as it travels, in the
// vehicle's colour (the vehicle tints it when it starts it), none while it
// stands still.
void DesignTrail(ParticleSystem& trail);
// The vehicle's own effect while it runs: sparks blown out of its tail, in
// the theme's vehicle colour.
void DesignExhaust(ParticleSystem& exhaust);
// The crash: a flash of light, the vehicle in tumbling pieces (its colour,
// tinted at the crash), hot sparks and a puff of smoke.
void DesignBlast(Scene& scene, ParticleSystem& blast);
// The boosts, started one by one as the score rises: each opens with a ring
// burst and then streams its own wake, brighter and wider than the last.
void DesignBoost(Scene& scene, ParticleSystem& boost, int index);
// The finish line's celebration: confetti in four colours thrown up from
// across the lane, tumbling and falling back.
void DesignConfetti(Scene& scene, ParticleSystem& confetti);
// The camera's effect during a run: faint streaks of air, still in the
// world, that the climbing view rushes past: the faster the climb, the
// faster they stream down the screen.
void DesignSpeedLines(ParticleSystem& lines);

// Where the speed lines start, relative to the camera: a line across the
// view just above its top edge.
inline constexpr Vec3 kSpeedLinesOffset{0.0f, 8.6f, 10.0f};
// The crash flash over the whole view for 0.08 s: a warm, see-through
// flare, never a blank white frame.
inline constexpr Color kFlashColor{1.0f, 0.56f, 0.3f, 0.42f};

}  // namespace effects
}  // namespace bv
