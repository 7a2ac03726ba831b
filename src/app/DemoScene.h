#pragma once

namespace bv {

struct WindowContext;

// What the window shows until the game's own scenes are wired in: a lane of
// obstacles and coins, a vehicle swinging across it with a particle trail,
// the camera's glow, and a canvas with a title, a counter and a Play button.
// It exercises every part of the renderer (sprite batch, particles, sliced
// and plain UI images, text, image effects) with the real models.
// A tap outside the button sends the vehicle to the other side.
void BuildDemoScene(WindowContext& context);

}  // namespace bv
