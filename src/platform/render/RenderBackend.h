#pragma once
#include <cstdint>
#include <span>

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
    // Whether the backend will read the atlas's pixels again. A GPU backend
    // that has drawn a frame holds its own copy in a texture, and the baked
    // image can be freed (its regions are still read).
    virtual bool ReadsAtlasPixels() const { return true; }
    // One finished frame; the list and everything it points into are valid
    // only during the call.
    virtual void Render(const DrawList& frame) = 0;
    // Copies a rectangle of the last rendered frame into `rgb`: width * height
    // * 3 bytes, 8 bits a channel, no alpha, rows from the top. The rectangle
    // is in screen pixels with the origin at the top-left corner (the space of
    // taps and the UI) and must lie inside the screen. False, with `rgb` left
    // as it was, when it does not, when `rgb` has another size, or when the
    // backend cannot read back. Main thread, after Render (the screenshot
    // reads at the end of the frame).
    virtual bool ReadPixels(int /*x*/, int /*y*/, int /*width*/, int /*height*/,
                            std::span<std::uint8_t> /*rgb*/) {
        return false;
    }
};

}  // namespace bv
