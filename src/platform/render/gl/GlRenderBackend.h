#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/render/ImageEffectContext.h"
#include "platform/render/PixelRect.h"
#include "platform/render/Rect.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/gl/GlApi.h"
#include "platform/render/gl/GlProgram.h"
#include "platform/render/gl/GlRenderTargetPool.h"
#include "platform/render/gl/GlSpriteBatch.h"

namespace bv {

class FontAtlas;
struct UiDraw;

// The GPU backend: OpenGL ES 2.0-level GL on whatever context the window made
// (GL ES 2/3, desktop GL 2.1 or a 3.2+ core profile).
//
// A frame, in order:
//   1. the whole drawable is cleared black (the bars around a letterboxed
//      game), then the game's viewport to the camera's background;
//   2. the world (sprites and particles, back to front) as one sprite batch,
//      into the viewport, or into a pooled off-screen image when the camera
//      has image effects, which then run (ImageEffect::RunChain) and leave
//      their result in the viewport. An effect that only adds light (the
//      glow), alone on the camera, needs no such image: the world goes
//      straight into the viewport and the effect adds onto it from a small
//      redraw of the world (ImageEffect::OnAddToImage), drawing over only the
//      64-pixel tiles its light can reach;
//   3. the UI (images and text) as a second batch on top.
// Every sprite, glyph and plain quad samples one texture: the sprite atlas,
// the font's glyphs and a white block, stacked into one image. All buffers are
// made once; a steady frame allocates nothing and creates no GL object.
class GlRenderBackend final : public RenderBackend, public ImageEffectContext {
  public:
    struct FrameStats {
        int drawCalls = 0;  // batch draws; image passes not counted
        int quads = 0;
        int passes = 0;        // image-effect draws
        int leakedImages = 0;  // temporaries an effect did not give back
        bool skipped = false;  // nothing to draw into (a minimised window)
    };

    // Needs the window's context current (and current whenever the backend is
    // used or destroyed). The font must outlive the backend. Null with
    // `error` set when GL is unusable.
    static std::unique_ptr<GlRenderBackend> Create(GlApi::Loader loader, const FontAtlas& font,
                                                   std::string& error);
    ~GlRenderBackend() override;
    GlRenderBackend(const GlRenderBackend&) = delete;
    GlRenderBackend& operator=(const GlRenderBackend&) = delete;

    // The drawable's size and where in it the game's screen goes. The frame's
    // screen pixels (DrawList::screenSize) are stretched over `viewport`.
    void SetOutput(int drawableWidth, int drawableHeight, PixelRect viewport);
    // Whether the atlas is sampled through a mip chain at this viewport.
    static bool NeedsMipmaps(PixelRect viewport);
    bool mipmapped() const { return _mipmaps; }
    PixelRect viewport() const { return _viewport; }

    void SetAtlas(const SpriteAtlas& atlas) override;
    // False once the atlas is in the texture: a change of output that turns
    // the mip chain on builds it from the texture, not from the pixels.
    bool ReadsAtlasPixels() const override { return _atlasDirty; }
    void Render(const DrawList& frame) override;

    // The rendered pixels of `area` of the drawable (clipped to it) as RGB rows
    // from the top, 3 bytes a pixel; call after Render and before the buffers
    // are swapped. False when the area is empty.
    bool ReadDrawable(PixelRect area, std::vector<std::uint8_t>& rgb, int& width, int& height);
    // The game's viewport: what the player sees, without the bars.
    bool ReadFrame(std::vector<std::uint8_t>& rgb, int& width, int& height) {
        return ReadDrawable(_viewport, rgb, width, height);
    }
    // A rectangle of the game's screen (the last frame's screen pixels, which
    // are the viewport's pixels). False when it leaves the screen, `rgb` has
    // another size, or the screen was drawn scaled into the viewport.
    bool ReadPixels(int x, int y, int width, int height, std::span<std::uint8_t> rgb) override;
    // Waits until the GPU has drawn everything (measuring: a driver may
    // defer the work otherwise).
    void Finish();

    // Whether an effect that can add onto the world works from redraws (the
    // default) or, like every other chain, on a full-size image of the world.
    // Both draw the same picture; the second is kept reachable to show it.
    void SetEffectsFromRedraws(bool on) { _effectsFromRedraws = on; }

    const FrameStats& lastFrame() const { return _stats; }
    const GlApi& api() const { return _gl; }
    int imagesCreated() const { return _pool ? _pool->created() : 0; }

    // ImageEffectContext
    RenderTexture GetTemporary(int width, int height, RenderTextureFormat format) override;
    void ReleaseTemporary(RenderTexture texture) override;
    void DiscardContents(RenderTexture texture) override;
    void Blit(RenderTexture source, RenderTexture destination, const Material* material,
              int pass) override;
    bool CanRedrawWorld() const override { return _effectsFromRedraws; }
    void RedrawWorld(RenderTexture destination) override;
    void BlitAdd(RenderTexture source, RenderTexture destination, const Material* material,
                 int pass, float reach) override;

  private:
    explicit GlRenderBackend(const FontAtlas& font);
    bool Init(GlApi::Loader loader, std::string& error);
    bool BuildPrograms(std::string& error);
    bool BuildBloomProgram(int pass);
    void UploadTexture();
    void ApplyMipmaps();

    void BindScreenViewport();
    // How the world is drawn: as the frame's picture (Plain), into the
    // world's image with the glow mask in alpha (Masked), or so again into an
    // effect's smaller image, noting where what glows lies (GlowRedraw).
    enum class WorldPass : unsigned char { Plain, Masked, GlowRedraw };
    void DrawWorld(const DrawList& frame, WorldPass way);
    void NoteGlow(const Vec2 (&corners)[4]);
    // Binds an effect pass's destination (the output is the viewport); false
    // when it names no image, or the source itself.
    bool BindPassTarget(RenderTexture destination, const GlRenderTargetPool::Target& source,
                        bool discardable);
    // Uses the pass's program with its source and the material's values;
    // returns how many texture units it bound beyond the first.
    int UsePass(const Material* material, int pass, GlRenderTargetPool::Target& source,
                int destinationWidth, int destinationHeight);
    void EndPass(int extraUnits);
    // The merged runs of tiles of a `width` x `height` destination within
    // `reach` of what glows (noted in screen pixels), as clip-space triangles
    // in _tileVertices; returns the vertex count.
    int MarkTiles(int width, int height, float reach);
    void DrawUi(const DrawList& frame);
    void AddText(const UiDraw& d);
    float SliceBorder(const UiDraw& d) const;  // screen pixels
    // `corners` on screen; `border` in screen pixels.
    void AddSlicedQuad(const Vec2 (&corners)[4], int sprite, Vec2 border, Color color);
    bool HasBorder(int sprite) const;
    // A run-time picture: its own texture, uploaded when the picture changes.
    void DrawPicture(const UiDraw& d);
    // How a region is drawn: one colour all over (no texture read: the
    // colour is folded into the tint) and/or opaque all over. A plain quad
    // (-1) is flat white and opaque.
    struct RegionLook {
        bool flat = false, opaque = false;
        Color colour{1, 1, 1, 1};
        Rect opaqueUv;  // where an opaque region is sampled (texture uv)
    };
    RegionLook Look(int region) const;
    void ClassifyRegions();
    Rect SpriteUv(int region) const;
    Rect SpriteUv(const Rect& atlasUv) const;
    GlProgram* PassProgram(const Material* material, int pass);

    GlApi _gl;
    const FontAtlas& _font;
    const SpriteAtlas* _atlas = nullptr;
    bool _atlasDirty = false;
    bool _mipmaps = true;        // until an output says otherwise
    bool _hasMipLevels = false;  // the texture holds a whole chain
    bool _filterDirty = false;   // _mipmaps changed since the texture was set up
    std::unique_ptr<GlSpriteBatch> _batch;
    std::unique_ptr<GlRenderTargetPool> _pool;

    GLuint _texture = 0;
    GLuint _pictureTexture = 0;
    std::uint64_t _pictureSerial = 0;  // of the picture in _pictureTexture
    int _textureWidth = 1, _textureHeight = 1;
    float _atlasScaleX = 1, _atlasScaleY = 1;  // atlas uv -> texture uv
    int _glyphTop = 0;                         // texture row where the glyphs start
    Rect _whiteUv;
    std::vector<RegionLook> _looks;  // per atlas region, made with the upload

    GlProgram _copy;
    static constexpr int kBloomPasses = 6;
    std::array<GlProgram, kBloomPasses> _bloom;
    enum class BloomState : unsigned char { NotBuilt, Built, Failed };
    std::array<BloomState, kBloomPasses> _bloomState{};
    GLuint _quadBuffer = 0, _quadArray = 0;
    GLuint _tileBuffer = 0, _tileArray = 0;
    std::size_t _tileBufferBytes = 0;

    bool _effectsFromRedraws = true;
    const DrawList* _frame = nullptr;  // during an effect's OnAddToImage
    std::vector<Rect> _glowBounds;     // what glows in the last redraw, screen pixels
    std::vector<std::uint8_t> _tileHit;
    std::vector<float> _tileVertices;
    bool _reportedShader = false;

    int _drawableWidth = 0, _drawableHeight = 0;
    PixelRect _viewport;
    Vec2 _screen;  // the frame's screen size, during Render
    FrameStats _stats;
    std::vector<std::uint8_t> _readback;     // RGBA as GL gives it
    std::vector<std::uint8_t> _readbackRgb;  // for ReadPixels
};

}  // namespace bv
