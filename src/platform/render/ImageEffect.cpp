/*
 * Runs a list of image effects by handing each one's destination to the next as its source, and
 * tells whether a list is a single additive effect.
 */
#include "platform/render/ImageEffect.h"

#include "platform/render/ImageEffectContext.h"

namespace bv {

void ImageEffect::RunChain(std::span<ImageEffect* const> effects, RenderTexture source,
                           RenderTexture output, ImageEffectContext& context) {
    if (effects.empty()) {
        context.Blit(source, output, nullptr, 0);
        return;
    }
    RenderTexture current = source;
    for (std::size_t i = 0; i < effects.size(); ++i) {
        const bool last = i + 1 == effects.size();
        const RenderTexture next =
            last ? output : context.GetTemporary(source.width, source.height, source.format);
        effects[i]->OnRenderImage(current, next, context);
        // The first source belongs to the caller, so only images borrowed here go back. Releasing
        // each right after it was read keeps at most two held by the chain.
        if (current != source) {
            context.ReleaseTemporary(current);
        }
        current = next;
    }
}

}  // namespace bv

namespace bv {

bool ImageEffect::AddsOntoWorld(std::span<ImageEffect* const> effects) {
    return effects.size() == 1 && effects[0]->CanAddToImage();
}

}  // namespace bv
