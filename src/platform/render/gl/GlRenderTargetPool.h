#pragma once
#include <cstdint>
#include <vector>

#include "platform/render/RenderTexture.h"
#include "platform/render/gl/GlApi.h"

namespace bv {

// Off-screen colour images (a texture with its framebuffer, no depth) lent
// out for a frame. An image given back stays in the pool and is lent again
// the next time that size is asked for, so steady frames create no GL object;
// images nobody asked for in a while (the sizes of a window since resized)
// are deleted at a frame's end.
class GlRenderTargetPool {
  public:
    struct Target {
        GLuint texture = 0;
        GLuint framebuffer = 0;
        int width = 0, height = 0;
        RenderTextureFormat format = RenderTextureFormat::ARGB32;
        std::uint32_t generation = 0;
        bool inUse = false;
        bool contentsDiscarded = false;
        GLint filter = GL_LINEAR;  // the texture's sampling filter now
        std::int64_t lastUsedFrame = 0;
    };

    // Unused for this many frames, an image is deleted.
    static constexpr std::int64_t kIdleFrames = 120;

    explicit GlRenderTargetPool(const GlApi& gl);
    ~GlRenderTargetPool();  // the context must still be current
    GlRenderTargetPool(const GlRenderTargetPool&) = delete;
    GlRenderTargetPool& operator=(const GlRenderTargetPool&) = delete;

    // Sizes are raised to at least 1 x 1. An invalid handle when the GPU
    // refuses the image (reported once through the log).
    RenderTexture Acquire(int width, int height, RenderTextureFormat format);
    // False for a handle that is not lent out (stale or foreign).
    bool Release(RenderTexture texture);
    // The lent-out image a handle names, or null.
    Target* Find(RenderTexture texture);
    // Sets how a bound image is sampled, skipping the GL call when it is set.
    void SetFilter(Target& target, GLint filter);

    // Takes back what is still lent out (returns how many: a leak in an
    // effect) and deletes idle images.
    int EndFrame();

    int created() const { return _created; }

  private:
    bool Create(Target& t, int width, int height);
    void Destroy(Target& t);

    const GlApi& _gl;
    std::vector<Target> _targets;  // handle id = index + 1
    std::int64_t _frame = 0;
    int _created = 0;
    bool _reportedFailure = false;
};

}  // namespace bv
