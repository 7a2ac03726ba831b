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
//
// An effect that only adds light onto the world (a glow) may also offer
// OnAddToImage: alone on the camera, and on a context that can redraw the
// world (ImageEffectContext::CanRedrawWorld), the world then goes straight
// into the output and the effect adds its light onto it from a small redraw,
// so no full-size image of the world is drawn, kept or read. Anywhere else
// the effect runs through OnRenderImage as ever, so both must give the same
// picture.
class ImageEffect : public Component {
  public:
    virtual void OnRenderImage(RenderTexture source, RenderTexture destination,
                               ImageEffectContext& context) = 0;

    // Whether OnAddToImage is offered.
    virtual bool CanAddToImage() const { return false; }
    // `destination` already holds the world as OnRenderImage's source would
    // have (without the glow mask: see RedrawWorld for that); adds the
    // effect's light onto it through ImageEffectContext::BlitAdd.
    virtual void OnAddToImage(RenderTexture /*destination*/, ImageEffectContext& /*context*/) {}

    // Runs the effects one after the other, from the world's image `source` to
    // `output`, with a temporary image of the source's size between any two.
    // The caller owns `source`; every temporary made here is given back here.
    static void RunChain(std::span<ImageEffect* const> effects, RenderTexture source,
                         RenderTexture output, ImageEffectContext& context);
    // Whether the chain can run as OnAddToImage onto an output the world was
    // drawn straight into: one effect, which offers it. Two effects in a row
    // need the first one's whole image, so a longer chain never can.
    static bool AddsOntoWorld(std::span<ImageEffect* const> effects);
};

}  // namespace bv
