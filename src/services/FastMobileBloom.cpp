#include "services/FastMobileBloom.h"

#include <algorithm>
#include <cmath>

#include "platform/render/ImageEffectContext.h"

namespace bv {
namespace {
constexpr int kThresholdPass = 0;
constexpr int kDownPass = 1;
constexpr int kUpPass = 2;
constexpr int kCombinePass = 3;
constexpr int kDownThresholdPass = 4;
constexpr int kAddPass = 5;

// The redraw way's passes after the redraw: the first halving applies the
// threshold; with no halving at all (one level) that pass still runs, at the
// quarter size, so the threshold is never skipped.
int RedrawPassCount(const FastMobileBloom::Chain& chain) {
    return std::max(1, chain.count - 1);
}
FastMobileBloom::Size RedrawPassTarget(const FastMobileBloom::Chain& chain, int pass) {
    return chain.count == 1 ? chain.sizes[0] : chain.sizes[static_cast<std::size_t>(pass + 1)];
}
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

float FastMobileBloom::Reach(const Chain& chain, Size frame, float blurSize) {
    if (chain.count == 0) {
        return 0;
    }
    auto texel = [&](Size s) {
        return std::max(static_cast<float>(frame.width) / static_cast<float>(s.width),
                        static_cast<float>(frame.height) / static_cast<float>(s.height));
    };
    const float spread = std::fabs(blurSize);
    const int steps = (chain.count - 1) / 2;
    // The redraw holds light only at texel centres inside what glows. Each
    // pass then lights a texel whose taps reach a lit texel: halvings tap
    // the diagonals one spread out, doublings go two along the axes, and
    // each bilinear tap reads texel centres up to one texel further.
    float reach = 0;
    Size from = chain.sizes[0];
    for (int i = 0; i < RedrawPassCount(chain); ++i) {
        const float taps = i < std::max(1, steps) ? 1.0f : 2.0f;
        reach += (taps * spread + 1.0f) * texel(from);
        from = RedrawPassTarget(chain, i);
    }
    // The frame's pixels read the last image bilinear too; one pixel more for
    // where a quad's edge falls when it is drawn smaller.
    return reach + texel(from) + 1.0f;
}

void FastMobileBloom::OnAddToImage(RenderTexture destination, ImageEffectContext& context) {
    const Chain chain = PlanChain(destination.width, destination.height, blurIterations);
    Material* material = fastBloomMaterial.get();
    if (chain.count == 0 || !material) {
        return;  // nothing to add: the world as drawn is the frame
    }
    auto borrow = [&](Size size) {
        const RenderTexture t = context.GetTemporary(size.width, size.height, destination.format);
        context.DiscardContents(t);
        return t;
    };

    RenderTexture current = borrow(chain.sizes[0]);
    context.RedrawWorld(current);
    material->SetVector("_ThresholdParams", {1.0f, -threshold, 0.0f, 0.0f});
    const int steps = (chain.count - 1) / 2;
    for (int i = 0; i < RedrawPassCount(chain); ++i) {
        const RenderTexture next = borrow(RedrawPassTarget(chain, i));
        material->SetFloat("_Spread", blurSize);
        const int pass = i == 0 ? kDownThresholdPass : (i < steps ? kDownPass : kUpPass);
        context.Blit(current, next, material, pass);
        context.ReleaseTemporary(current);
        current = next;
    }

    material->SetFloat("_BloomIntensity", intensity);
    context.BlitAdd(current, destination, material, kAddPass,
                    Reach(chain, {destination.width, destination.height}, blurSize));
    context.ReleaseTemporary(current);
}

}  // namespace bv
