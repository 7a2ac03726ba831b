#pragma once
#include <span>

#include "platform/render/RenderTexture.h"
#include "platform/scene/Component.h"

namespace bv {

class ImageEffectContext;

// A component on the main camera that reworks the camera's image after the
// world is drawn and before the UI goes on top (the UI is never part of the
// effect). Effects on the camera's object run in the order they were added;
// each reads `source` and must fill all of `destination`, which for the last
// one is the frame's output.
class ImageEffect : public Component {
  public:
    virtual void OnRenderImage(RenderTexture source, RenderTexture destination,
                               ImageEffectContext& context) = 0;

    // Runs the effects one after the other, from the world's image `source` to
    // `output`, with a temporary image of the source's size between any two.
    // The caller owns `source`; every temporary made here is given back here.
    static void RunChain(std::span<ImageEffect* const> effects, RenderTexture source,
                         RenderTexture output, ImageEffectContext& context);
};

}  // namespace bv
