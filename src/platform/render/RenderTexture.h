#pragma once
#include <cstdint>

namespace bv {

// Pixel layouts an off-screen image can have. The game only ever asks for the
// frame's own layout; the enum leaves room for a float layout (HDR glow).
enum class RenderTextureFormat : unsigned char {
    ARGB32,  // 8 bits per channel
};

// A handle to an off-screen image borrowed from the backend's pool for the
// frame, or to the frame's final output. It is a plain value: the image it
// names belongs to the pool, and a handle kept after it was given back names
// nothing (the generation no longer matches), so a stale use is ignored
// rather than drawing into an image another pass now owns.
struct RenderTexture {
    static constexpr int kNone = -1;
    static constexpr int kOutput = 0;  // the frame's destination (the screen)

    int id = kNone;  // > 0: a pooled image
    std::uint32_t generation = 0;
    int width = 0;
    int height = 0;
    RenderTextureFormat format = RenderTextureFormat::ARGB32;

    bool IsOutput() const { return id == kOutput; }
    constexpr bool operator==(const RenderTexture&) const = default;
};

}  // namespace bv
