#include "services/FastMobileBloom.h"

#include <algorithm>

#include "platform/render/ImageEffectContext.h"

namespace bv {
namespace {
constexpr int kThresholdPass = 0;
constexpr int kDownPass = 1;
constexpr int kUpPass = 2;
constexpr int kCombinePass = 3;
}  // namespace

FastMobileBloom::Chain FastMobileBloom::PlanChain(int sourceWidth, int sourceHeight,
                                                  int blurIterations) {
    Chain chain;
    const Size quarter{sourceWidth / 4, sourceHeight / 4};
    if (quarter.width < 1 || quarter.height < 1) {
        return chain;
    }
    const int steps = std::clamp(blurIterations, 1, kMaxIterations) - 1;
    chain.sizes[0] = quarter;
    chain.count = 1;
    for (int i = 0; i < steps; ++i) {
        const Size& from = chain.sizes[static_cast<std::size_t>(chain.count - 1)];
        chain.sizes[static_cast<std::size_t>(chain.count++)] = {std::max(1, from.width / 2),
                                                                std::max(1, from.height / 2)};
    }
    // Doubling i mirrors the level `steps - 1 - i` of the way down.
    for (int i = 0; i < steps; ++i) {
        const Size& from = chain.sizes[static_cast<std::size_t>(chain.count - 1)];
        const Size& mirror = chain.sizes[static_cast<std::size_t>(steps - 1 - i)];
        chain.sizes[static_cast<std::size_t>(chain.count++)] = {
            std::min(from.width * 2, mirror.width), std::min(from.height * 2, mirror.height)};
    }
    return chain;
}

void FastMobileBloom::OnRenderImage(RenderTexture source, RenderTexture destination,
                                    ImageEffectContext& context) {
    const Chain chain = PlanChain(source.width, source.height, blurIterations);
    Material* material = fastBloomMaterial.get();
    if (chain.count == 0 || !material) {
        context.Blit(source, destination, nullptr, 0);
        return;
    }
    auto borrow = [&](Size size) {
        const RenderTexture t = context.GetTemporary(size.width, size.height, source.format);
        context.DiscardContents(t);
        return t;
    };

    RenderTexture current = borrow(chain.sizes[0]);
    material->SetFloat("_Spread", blurSize);
    material->SetVector("_ThresholdParams", {1.0f, -threshold, 0.0f, 0.0f});
    context.Blit(source, current, material, kThresholdPass);

    const int steps = (chain.count - 1) / 2;
    for (int i = 1; i < chain.count; ++i) {
        const RenderTexture next = borrow(chain.sizes[static_cast<std::size_t>(i)]);
        material->SetFloat("_Spread", blurSize);
        context.Blit(current, next, material, i <= steps ? kDownPass : kUpPass);
        context.ReleaseTemporary(current);
        current = next;
    }

    material->SetFloat("_BloomIntensity", intensity);
    material->SetTexture("_BloomTex", current);
    context.Blit(source, destination, material, kCombinePass);
    context.ReleaseTemporary(current);
}

}  // namespace bv
