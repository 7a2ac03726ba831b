#pragma once

namespace bv {

struct DrawList;
struct SpriteAtlas;

// Draws frames. The desktop backend turns a DrawList into one sprite batch on
// the GPU; the null backend records it for tests. Called on the main thread,
// in the engine's render phase.
class RenderBackend {
  public:
    virtual ~RenderBackend() = default;
    // Before the first frame, and again whenever the sprite set changes. The
    // atlas outlives the backend's use of it.
    virtual void SetAtlas(const SpriteAtlas& atlas) = 0;
    // One finished frame; the list and everything it points into are valid
    // only during the call.
    virtual void Render(const DrawList& frame) = 0;
};

}  // namespace bv
