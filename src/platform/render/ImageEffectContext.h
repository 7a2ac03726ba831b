#pragma once
#include "platform/render/RenderTexture.h"

namespace bv {

class Material;

// What an image effect may do with the frame's images while it runs. The GPU
// backend implements it with real render targets and shader passes; the null
// backend records the calls so tests can check sizes and passes.
//
// Images come from a pool: GetTemporary hands out one of the given size for
// the rest of the frame, ReleaseTemporary gives it back (the pool keeps it for
// the next frame, so steady frames create nothing). Every image borrowed
// during a frame must be given back in it.
class ImageEffectContext {
  public:
    virtual ~ImageEffectContext() = default;

    // Sizes below 1 are raised to 1: a zero-sized image cannot be drawn into.
    virtual RenderTexture GetTemporary(int width, int height, RenderTextureFormat format) = 0;
    virtual void ReleaseTemporary(RenderTexture texture) = 0;
    // The image's old pixels are not needed: the next draw overwrites it all,
    // so the GPU may skip loading them.
    virtual void DiscardContents(RenderTexture texture) = 0;
    // Draws `source` over the whole of `destination` through one pass of the
    // material's shader (its "_MainTex" is the source). A null material copies.
    virtual void Blit(RenderTexture source, RenderTexture destination, const Material* material,
                      int pass) = 0;

    // --- working from redraws of the world (ImageEffect::OnAddToImage) ---
    // Whether the two calls below work here. A context that cannot (the
    // recorder of the null backend) runs every effect on the world's image.
    virtual bool CanRedrawWorld() const { return false; }
    // Draws the frame's world again over the whole of `destination`, scaled
    // to its size, with the glow mask in alpha exactly as the world's image
    // carries it: what glows covers the mask, what does not glow cuts it out
    // where it is drawn over what glows. All of the world, scenery too: a
    // translucent spark glows with the colour it has over the backdrop. Also
    // notes where what glows lies, for BlitAdd.
    virtual void RedrawWorld(RenderTexture destination) = 0;
    // Like Blit, but the pass's colour is added onto what `destination`
    // holds (its alpha is left as it is), and only where light from what
    // glows in the last RedrawWorld can land: within `reach` destination
    // pixels of it. The caller works the reach out from its blur; anything
    // the pass would add beyond it is lost.
    virtual void BlitAdd(RenderTexture source, RenderTexture destination, const Material* material,
                         int pass, float reach) = 0;
};

}  // namespace bv
