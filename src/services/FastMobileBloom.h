#pragma once
#include <array>
#include <memory>

#include "platform/render/ImageEffect.h"
#include "platform/render/Material.h"

namespace bv {

// The camera's glow: the bright parts of the world's image are picked out at a
// quarter of the frame's width and height, blurred down through halvings and
// up again through doublings, and added back onto the full frame. All the work
// happens in small temporary images, so it stays cheap on phones.
//
// The chain never asks for an empty image: each halving stops at 1 x 1, each
// doubling stops at the size of the level it mirrors (so a chain that hit 1 x 1
// climbs back no higher than it came down), and a frame too small to reduce
// (under 4 pixels on a side, e.g. a minimised window) goes through unchanged,
// as it does when no material is set.
//
// Alone on the camera it can also work from a redraw of the world
// (OnAddToImage): the world is drawn again at the quarter size with its glow
// mask, the threshold is applied in the first halving, and the blurred glow
// times `intensity` is added onto the frame only where it can reach. The same
// picture as the full-size way up to the edges of the small redraw, without
// reading or even drawing a full-size image of the world.
class FastMobileBloom final : public ImageEffect {
  public:
    // Far beyond any useful depth: 16 halvings take even a 65536-pixel-wide
    // frame's quarter image down to 1 x 1, so more only add passes.
    static constexpr int kMaxIterations = 16;

    struct Size {
        int width = 0, height = 0;
        constexpr bool operator==(const Size&) const = default;
    };
    // The images one frame goes through, in borrowing order: the quarter image,
    // each halving, then each doubling. count 0: too small, nothing to blur.
    struct Chain {
        int count = 0;
        std::array<Size, 2 * kMaxIterations - 1> sizes{};
    };
    static Chain PlanChain(int sourceWidth, int sourceHeight, int blurIterations);

    float threshold = 0.25f;
    float intensity = 1.0f;
    float blurSize = 1.0f;
    int blurIterations = 2;
    std::shared_ptr<Material> fastBloomMaterial;

    void OnRenderImage(RenderTexture source, RenderTexture destination,
                       ImageEffectContext& context) override;
    bool CanAddToImage() const override { return true; }
    void OnAddToImage(RenderTexture destination, ImageEffectContext& context) override;

    // How far, in pixels of a `frame`-sized image, the glow the chain makes
    // spreads beyond what glows: each pass's farthest tap plus the bilinear
    // texel it reads around it, at that pass's image's scale.
    static float Reach(const Chain& chain, Size frame, float blurSize);
};

}  // namespace bv
