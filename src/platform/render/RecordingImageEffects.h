#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "platform/render/ImageEffectContext.h"
#include "platform/render/Material.h"

namespace bv {

// The image-effect side of the null GPU: images are only sizes, and every
// borrow, give-back and pass is recorded so that a test can check what an
// effect asked for. It also catches the misuses a GPU would punish quietly:
// images never given back, stale handles, zero sizes.
class RecordingImageEffects final : public ImageEffectContext {
  public:
    struct BlitRecord {
        enum class Kind : unsigned char { Blit, Redraw, Add };
        Kind kind = Kind::Blit;  // a Redraw has no source
        RenderTexture source, destination;
        int pass = 0;
        bool copy = false;  // no material
        float reach = 0;    // an Add's
        // The material's values at the time of the pass.
        std::array<Material::Property, Material::kMaxProperties> properties{};
        int propertyCount = 0;

        const Material::Property* Find(std::string_view name) const;
    };

    RecordingImageEffects();

    // Starts a frame: forgets the last frame's records and hands out the
    // world's image (width x height), which EndFrame gives back.
    RenderTexture BeginFrame(int width, int height);
    // Gives back the world's image; returns how many other images were still
    // borrowed (each is given back and counted in leakedImages()).
    int EndFrame();
    RenderTexture output() const { return _output; }
    // Forgets the last frame's records (a frame with no effects).
    void ClearRecords();

    RenderTexture GetTemporary(int width, int height, RenderTextureFormat format) override;
    void ReleaseTemporary(RenderTexture texture) override;
    void DiscardContents(RenderTexture texture) override;
    void Blit(RenderTexture source, RenderTexture destination, const Material* material,
              int pass) override;
    // The null backend draws every effect on the world's image, as a frame
    // without redraws does; a test of an effect's redraw way turns them on.
    bool CanRedrawWorld() const override { return redraws; }
    void RedrawWorld(RenderTexture destination) override;
    void BlitAdd(RenderTexture source, RenderTexture destination, const Material* material,
                 int pass, float reach) override;
    bool redraws = false;

    // This frame's calls, in order.
    const std::vector<BlitRecord>& blits() const { return _blits; }
    const std::vector<RenderTexture>& borrowed() const { return _borrowed; }
    const std::vector<RenderTexture>& discarded() const { return _discarded; }
    // Over the recorder's life.
    int leakedImages() const { return _leaked; }
    int staleUses() const { return _stale; }
    int zeroSizeRequests() const { return _zeroSize; }

  private:
    struct Slot {
        std::uint32_t generation = 0;
        bool inUse = false;
    };
    bool Live(RenderTexture t) const;
    void Record(BlitRecord r, const Material* material);

    std::vector<Slot> _slots;  // slot i is id i + 1
    RenderTexture _world;
    RenderTexture _output;
    std::vector<BlitRecord> _blits;
    std::vector<RenderTexture> _borrowed;
    std::vector<RenderTexture> _discarded;
    int _leaked = 0;
    int _stale = 0;
    int _zeroSize = 0;
};

}  // namespace bv
