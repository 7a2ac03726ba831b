#include "platform/render/gl/GlRenderBackend.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/device/Log.h"
#include "platform/render/BuiltinShaders.h"
#include "platform/render/DrawList.h"
#include "platform/render/ImageEffect.h"
#include "platform/render/Material.h"
#include "platform/render/NineSlice.h"
#include "platform/render/Picture.h"
#include "platform/render/SpriteAtlas.h"
#include "platform/render/TextQuads.h"
#include "platform/render/gl/GlShaderSources.h"
#include "platform/text/FontAtlas.h"

namespace bv {
namespace {

constexpr const char* kQuadAttributes[] = {"aPosition"};
constexpr int kGap = 4;        // rows between the stacked images, against filter bleed
constexpr int kWhiteSize = 8;  // the plain-colour block

int PowerOfTwoAtLeast(int v) {
    int p = 1;
    while (p < v) {
        p *= 2;
    }
    return p;
}

// A tint applied to a region's one colour, as the shader would.
Color Tinted(Color tint, Color colour) {
    return {tint.r * colour.r, tint.g * colour.g, tint.b * colour.b, tint.a * colour.a};
}

// Glyphs into the batch, sampled from the glyph rows of the texture.
class GlyphsIntoBatch final : public GlyphQuadSink {
  public:
    GlyphsIntoBatch(GlSpriteBatch& batch, int glyphTop, int textureWidth, int textureHeight)
        : _batch(batch),
          _glyphTop(glyphTop),
          _invW(1.0f / static_cast<float>(textureWidth)),
          _invH(1.0f / static_cast<float>(textureHeight)) {}
    void Glyph(const GlyphQuad& q) override {
        const FontAtlas::Glyph& g = *q.glyph;
        const Rect uv{static_cast<float>(g.x) * _invW, static_cast<float>(_glyphTop + g.y) * _invH,
                      static_cast<float>(g.x + g.width) * _invW,
                      static_cast<float>(_glyphTop + g.y + g.height) * _invH};
        _batch.Quad(q.corners, uv, q.color);
    }

  private:
    GlSpriteBatch& _batch;
    int _glyphTop;
    float _invW, _invH;
};

// The UI's scale for pixel-sized details (a sliced sprite's border): the
// canvas "expand" factor for the reference 1080 x 1920.
float UiScale(Vec2 screen) {
    return std::min(screen.x / 1080.0f, screen.y / 1920.0f);
}

}  // namespace

GlRenderBackend::GlRenderBackend(const FontAtlas& font) : _font(font) {}

std::unique_ptr<GlRenderBackend> GlRenderBackend::Create(GlApi::Loader loader,
                                                         const FontAtlas& font,
                                                         std::string& error) {
    auto backend = std::unique_ptr<GlRenderBackend>(new GlRenderBackend(font));
    if (!backend->Init(loader, error)) {
        return nullptr;
    }
    return backend;
}

bool GlRenderBackend::Init(GlApi::Loader loader, std::string& error) {
    if (!loader) {
        error = "no GL loader";
        return false;
    }
    if (!_gl.Load(loader, error)) {
        return false;
    }
    _batch = std::make_unique<GlSpriteBatch>(_gl);
    if (!_batch->Init(error) || !BuildPrograms(error)) {
        return false;
    }
    _pool = std::make_unique<GlRenderTargetPool>(_gl);

    // The image passes' quad: two triangles over clip space.
    const float quad[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
    if (_gl.hasVertexArrays) {
        _gl.GenVertexArrays(1, &_quadArray);
        _gl.BindVertexArray(_quadArray);
    }
    _gl.GenBuffers(1, &_quadBuffer);
    _gl.BindBuffer(GL_ARRAY_BUFFER, _quadBuffer);
    _gl.BufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    _gl.EnableVertexAttribArray(0);
    _gl.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    // The tiles an added glow covers: filled each frame.
    if (_gl.hasVertexArrays) {
        _gl.GenVertexArrays(1, &_tileArray);
        _gl.BindVertexArray(_tileArray);
    }
    _gl.GenBuffers(1, &_tileBuffer);
    _gl.BindBuffer(GL_ARRAY_BUFFER, _tileBuffer);
    _gl.EnableVertexAttribArray(0);
    _gl.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    _glowBounds.reserve(1024);

    _gl.Disable(GL_DEPTH_TEST);
    _gl.Disable(GL_CULL_FACE);
    _gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    _gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    _atlasDirty = true;  // uploaded with the first frame, once the atlas is known
    if (_gl.GetError() != GL_NO_ERROR) {
        error = "GL reported an error while setting up the renderer";
        return false;
    }
    return true;
}

bool GlRenderBackend::BuildPrograms(std::string& error) {
    return _copy.Build(_gl, "copy", glsl::FullScreenVertex, glsl::CopyFragment, kQuadAttributes,
                       error);
}

// The glow's programs are built when a frame first asks for each: the
// loading screen, drawn first, has none, a frame uses only four of the six,
// and on a software GL each program costs milliseconds of the first frame.
bool GlRenderBackend::BuildBloomProgram(int pass) {
    const auto i = static_cast<std::size_t>(pass);
    if (_bloomState[i] != BloomState::NotBuilt) {
        return _bloomState[i] == BloomState::Built;
    }
    const std::string_view bloom[kBloomPasses] = {
        glsl::BloomThresholdFragment, glsl::BloomDownFragment,          glsl::BloomUpFragment,
        glsl::BloomCombineFragment,   glsl::BloomDownThresholdFragment, glsl::BloomAddFragment};
    std::string error;
    if (!_bloom[i].Build(_gl, "bloom", glsl::FullScreenVertex, bloom[i], kQuadAttributes, error)) {
        _bloomState[i] = BloomState::Failed;
        Log::Error("The glow's shaders did not build (" + error +
                   "); the frame is drawn without it");
        return false;
    }
    _bloomState[i] = BloomState::Built;
    return true;
}

GlRenderBackend::~GlRenderBackend() {
    _pool.reset();
    if (_texture) {
        _gl.DeleteTextures(1, &_texture);
    }
    if (_pictureTexture) {
        _gl.DeleteTextures(1, &_pictureTexture);
    }
    if (_quadBuffer) {
        _gl.DeleteBuffers(1, &_quadBuffer);
    }
    if (_quadArray) {
        _gl.DeleteVertexArrays(1, &_quadArray);
    }
    if (_tileBuffer) {
        _gl.DeleteBuffers(1, &_tileBuffer);
    }
    if (_tileArray) {
        _gl.DeleteVertexArrays(1, &_tileArray);
    }
}

void GlRenderBackend::SetOutput(int drawableWidth, int drawableHeight, PixelRect viewport) {
    _drawableWidth = std::max(0, drawableWidth);
    _drawableHeight = std::max(0, drawableHeight);
    _viewport = viewport;
    const bool mipmaps = NeedsMipmaps(viewport);
    if (mipmaps != _mipmaps) {
        _mipmaps = mipmaps;
        // An uploaded atlas changes only its sampling; its pixels may be gone.
        _filterDirty = _texture != 0;
        _atlasDirty = _atlasDirty || _texture == 0;
    }
}

// The atlas and the glyphs are made for the reference 1080 x 1920 screen,
// where nothing is drawn below about 0.7 of its size: plain bilinear sampling
// shows them as well as a mip chain does, at a fraction of the texture reads
// on a software GL and without the chain's start-up cost and memory. A
// smaller viewport shrinks everything with it and needs the chain against
// shimmering edges.
bool GlRenderBackend::NeedsMipmaps(PixelRect viewport) {
    constexpr float kSmallest = 0.7f;
    return std::min(static_cast<float>(viewport.width) / 1080.0f,
                    static_cast<float>(viewport.height) / 1920.0f) < kSmallest;
}

void GlRenderBackend::SetAtlas(const SpriteAtlas& atlas) {
    _atlas = &atlas;
    _atlasDirty = true;
}

// One texture, top to bottom: the sprite atlas, the glyphs, the white block,
// each cut to the rows it uses so that the whole fits a 1024 x 1024 image.
// Colours are premultiplied here, once, so that filtering never darkens the
// edges of a sprite with the black of its transparent neighbours. The mipmaps
// are made here too: a box filter of premultiplied colour is exact, and the
// driver's own mipmap generation (a draw per level on a software GL) costs a
// hundred times more at start-up.
void GlRenderBackend::UploadTexture() {
    const int atlasW = _atlas ? _atlas->width : 0;
    int atlasRows = 0;
    if (_atlas) {
        for (const SpriteRegion& r : _atlas->regions) {
            atlasRows = std::max(atlasRows, r.y + r.height);
        }
        atlasRows = std::min(atlasRows, _atlas->height);
    }
    const int width = PowerOfTwoAtLeast(std::max({atlasW, _font.width(), kWhiteSize}));
    _glyphTop = atlasRows > 0 ? atlasRows + kGap : 0;
    const int glyphRows = _font.usedHeight();
    const int whiteTop = _glyphTop + glyphRows + kGap;
    // Power-of-two sides: ES 2.0 makes mipmaps only for those.
    const int height = PowerOfTwoAtLeast(whiteTop + kWhiteSize);

    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4, 0);
    if (_atlas && _atlas->pixels.size() < static_cast<std::size_t>(atlasW) * atlasRows * 4) {
        // An atlas whose image was freed draws its sprites empty, not out of
        // bounds.
        Log::Error("The sprite atlas has no pixels to upload");
        atlasRows = 0;
    }
    for (int y = 0; y < atlasRows; ++y) {
        for (int x = 0; x < atlasW; ++x) {
            const std::uint8_t* s = &_atlas->pixels[(static_cast<std::size_t>(y) * atlasW + x) * 4];
            std::uint8_t* d = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
            const unsigned a = s[3];
            d[0] = static_cast<std::uint8_t>((s[0] * a + 127) / 255);
            d[1] = static_cast<std::uint8_t>((s[1] * a + 127) / 255);
            d[2] = static_cast<std::uint8_t>((s[2] * a + 127) / 255);
            d[3] = s[3];
        }
    }
    for (int y = 0; y < glyphRows; ++y) {
        for (int x = 0; x < _font.width(); ++x) {
            const std::uint8_t c =
                _font.coverage()[static_cast<std::size_t>(y) * _font.width() + x];
            std::memset(&pixels[(static_cast<std::size_t>(_glyphTop + y) * width + x) * 4], c, 4);
        }
    }
    for (int y = 0; y < kWhiteSize; ++y) {
        std::memset(&pixels[static_cast<std::size_t>(whiteTop + y) * width * 4], 255,
                    kWhiteSize * 4);
    }

    if (!_texture) {
        _gl.GenTextures(1, &_texture);
    }
    _gl.ActiveTexture(GL_TEXTURE0);
    _gl.BindTexture(GL_TEXTURE_2D, _texture);
    _gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                      _mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    _gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    _gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    _gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Every level down to 1 x 1: a texture missing one samples as black.
    std::vector<std::uint8_t> next;
    int w = width, h = height;
    for (int level = 0;; ++level) {
        _gl.TexImage2D(GL_TEXTURE_2D, level, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                       pixels.data());
        if (!_mipmaps || (w == 1 && h == 1)) {
            break;
        }
        const int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
        next.assign(static_cast<std::size_t>(nw) * nh * 4, 0);
        for (int y = 0; y < nh; ++y) {
            const int y0 = std::min(2 * y, h - 1), y1 = std::min(2 * y + 1, h - 1);
            for (int x = 0; x < nw; ++x) {
                const int x0 = std::min(2 * x, w - 1), x1 = std::min(2 * x + 1, w - 1);
                for (int c = 0; c < 4; ++c) {
                    auto at = [&](int px, int py) {
                        return static_cast<unsigned>(
                            pixels[(static_cast<std::size_t>(py) * w + px) * 4 + c]);
                    };
                    next[(static_cast<std::size_t>(y) * nw + x) * 4 + c] =
                        static_cast<std::uint8_t>(
                            (at(x0, y0) + at(x1, y0) + at(x0, y1) + at(x1, y1) + 2) / 4);
                }
            }
        }
        pixels.swap(next);
        w = nw;
        h = nh;
    }

    _hasMipLevels = _mipmaps;
    _filterDirty = false;
    _textureWidth = width;
    _textureHeight = height;
    _atlasScaleX = atlasW > 0 ? static_cast<float>(atlasW) / width : 1.0f;
    _atlasScaleY =
        _atlas && _atlas->height > 0 ? static_cast<float>(_atlas->height) / height : 1.0f;
    // The middle of the block, away from its filtered edges.
    const float fw = static_cast<float>(width), fh = static_cast<float>(height);
    _whiteUv = {2.0f / fw, (whiteTop + 2.0f) / fh, (kWhiteSize - 2.0f) / fw,
                (whiteTop + kWhiteSize - 2.0f) / fh};
    ClassifyRegions();
    _atlasDirty = false;
}

// The output moved across the size where the chain is needed. The texture is
// kept: the chain is made by the driver the first time it is wanted (a draw per
// level on a software GL, once, on a resize), and dropping it is only a filter.
void GlRenderBackend::ApplyMipmaps() {
    _filterDirty = false;
    _gl.ActiveTexture(GL_TEXTURE0);
    _gl.BindTexture(GL_TEXTURE_2D, _texture);
    if (_mipmaps && !_hasMipLevels) {
        _gl.GenerateMipmap(GL_TEXTURE_2D);
        _hasMipLevels = true;
    }
    _gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                      _mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
}

void GlRenderBackend::ClassifyRegions() {
    _looks.clear();
    if (!_atlas) {
        return;
    }
    _looks.resize(_atlas->regions.size());
    for (std::size_t i = 0; i < _atlas->regions.size(); ++i) {
        const SpriteRegion& r = _atlas->regions[i];
        if (r.width < 1 || r.height < 1) {
            continue;
        }
        auto at = [&](int x, int y) {
            return &_atlas->pixels[(static_cast<std::size_t>(y) * _atlas->width + x) * 4];
        };
        const std::uint8_t* first = at(r.x, r.y);
        bool flat = true, opaque = true;
        for (int y = r.y; y < r.y + r.height && (flat || opaque); ++y) {
            for (int x = r.x; x < r.x + r.width; ++x) {
                const std::uint8_t* p = at(x, y);
                flat = flat && std::memcmp(p, first, 4) == 0;
                opaque = opaque && p[3] == 255;
            }
        }
        RegionLook& look = _looks[i];
        look.flat = flat;
        look.opaque = opaque;
        // Half a texel in from the region's edge, so that bilinear sampling
        // never reaches the transparent gap around it: an opaque region then
        // samples opaque up to its edges and can go unblended.
        const float hx = 0.5f / static_cast<float>(_atlas->width);
        const float hy = 0.5f / static_cast<float>(_atlas->height);
        look.opaqueUv =
            SpriteUv(Rect{r.uv.xMin + hx, r.uv.yMin + hy, r.uv.xMax - hx, r.uv.yMax - hy});
        look.colour = {first[0] / 255.0f, first[1] / 255.0f, first[2] / 255.0f, first[3] / 255.0f};
    }
}

GlRenderBackend::RegionLook GlRenderBackend::Look(int region) const {
    if (region < 0) {
        return {true, true, {1, 1, 1, 1}, _whiteUv};
    }
    if (static_cast<std::size_t>(region) >= _looks.size()) {
        return {};  // drawn as the white block, blended as ever
    }
    return _looks[static_cast<std::size_t>(region)];
}

Rect GlRenderBackend::SpriteUv(const Rect& uv) const {
    return {uv.xMin * _atlasScaleX, uv.yMin * _atlasScaleY, uv.xMax * _atlasScaleX,
            uv.yMax * _atlasScaleY};
}

Rect GlRenderBackend::SpriteUv(int region) const {
    if (!_atlas || region < 0 || static_cast<std::size_t>(region) >= _atlas->regions.size()) {
        return _whiteUv;
    }
    return SpriteUv(_atlas->regions[static_cast<std::size_t>(region)].uv);
}

void GlRenderBackend::BindScreenViewport() {
    _gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    // GL counts rows from the bottom.
    _gl.Viewport(_viewport.x, _drawableHeight - _viewport.y - _viewport.height, _viewport.width,
                 _viewport.height);
}

void GlRenderBackend::Render(const DrawList& frame) {
    _stats = {};
    if (_atlasDirty) {
        UploadTexture();
    } else if (_filterDirty) {
        ApplyMipmaps();
    }
    _batch->ResetCounters();
    if (_viewport.width < 1 || _viewport.height < 1 || _drawableWidth < 1 || _drawableHeight < 1) {
        _stats.skipped = true;
        return;
    }
    _screen = frame.screenSize;
    _glowBounds.clear();

    _gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    _gl.Disable(GL_SCISSOR_TEST);
    // The bars around a letterboxed game are black; a viewport that covers
    // the whole drawable is filled by the frame itself, and a full-screen
    // clear on a software GL costs a memory fill of the window.
    const bool bars = _viewport.x > 0 || _viewport.y > 0 ||
                      _viewport.x + _viewport.width < _drawableWidth ||
                      _viewport.y + _viewport.height < _drawableHeight;
    if (bars) {
        _gl.Viewport(0, 0, _drawableWidth, _drawableHeight);
        _gl.ClearColor(0, 0, 0, 1);
        _gl.Clear(GL_COLOR_BUFFER_BIT);
    }

    const bool effects = frame.camera.present && !frame.effects.empty();
    const bool addOnto = effects && CanRedrawWorld() && ImageEffect::AddsOntoWorld(frame.effects);
    RenderTexture world;
    if (effects && !addOnto) {
        world = _pool->Acquire(_viewport.width, _viewport.height, RenderTextureFormat::ARGB32);
    }
    const GlRenderTargetPool::Target* worldTarget = _pool->Find(world);
    if (worldTarget) {
        _gl.BindFramebuffer(GL_FRAMEBUFFER, worldTarget->framebuffer);
        _gl.Viewport(0, 0, world.width, world.height);
    } else {
        BindScreenViewport();
        _gl.Enable(GL_SCISSOR_TEST);
        _gl.Scissor(_viewport.x, _drawableHeight - _viewport.y - _viewport.height, _viewport.width,
                    _viewport.height);
    }
    // The world's image carries the glow mask in its alpha: the camera's
    // background does not glow.
    const Color bg = frame.clearColor;
    _gl.ClearColor(bg.r, bg.g, bg.b, worldTarget ? 0.0f : 1.0f);
    _gl.Clear(GL_COLOR_BUFFER_BIT);
    _gl.Disable(GL_SCISSOR_TEST);

    DrawWorld(frame, worldTarget ? WorldPass::Masked : WorldPass::Plain);

    const RenderTexture output{RenderTexture::kOutput, 0, _viewport.width, _viewport.height,
                               RenderTextureFormat::ARGB32};
    if (worldTarget) {
        ImageEffect::RunChain(frame.effects, world, output, *this);
        _pool->Release(world);
    } else if (addOnto) {
        _frame = &frame;
        frame.effects[0]->OnAddToImage(output, *this);
        _frame = nullptr;
    }

    BindScreenViewport();
    DrawUi(frame);

    _stats.drawCalls = _batch->drawCalls();
    _stats.quads = _batch->quadCount();
    _stats.leakedImages = _pool->EndFrame();
    if (_stats.leakedImages > 0) {
        Log::Error("An image effect did not give back " + std::to_string(_stats.leakedImages) +
                   " temporary image(s)");
    }
}

void GlRenderBackend::DrawWorld(const DrawList& frame, WorldPass way) {
    if (!frame.camera.present || frame.sprites.empty()) {
        return;
    }
    const bool glowMask = way != WorldPass::Plain;
    const bool redraw = way == WorldPass::GlowRedraw;
    const CameraView& cam = frame.camera;
    const float ppu = cam.pixelsPerUnit;
    auto quad = [&](Vec2 center, Vec2 size, float degrees, Vec2(&out)[4]) {
        WorldQuadCorners(cam, _screen, center, size, degrees, out);
    };

    _batch->Begin(_texture, _screen);
    Vec2 corners[4];
    // Until something that glows is drawn the mask is empty, so opaque
    // scenery can replace what is below it without blending.
    bool glowDrawn = false;
    for (const SpriteDraw& d : frame.sprites) {
        _batch->SetMatte(glowMask && !d.glows);
        const RegionLook look = Look(d.sprite);
        const Rect uv = look.opaque && d.sprite >= 0 ? look.opaqueUv : SpriteUv(d.sprite);
        if (!d.isParticles) {
            // A mip chain's smaller levels bleed the gap into the edges
            // whatever the inset: textured quads blend there.
            const bool opaque = look.opaque && (look.flat || !_mipmaps) && d.color.a >= 1.0f &&
                                (!glowMask || d.glows || !glowDrawn);
            _batch->SetStyle(look.flat, opaque);
            const Color color = look.flat ? Tinted(d.color, look.colour) : d.color;
            quad(d.center, d.size, d.rotation, corners);
            if (d.sliceBorder > 0 && HasBorder(d.sprite)) {
                const float border = d.sliceBorder * ppu;
                AddSlicedQuad(corners, d.sprite, {border, border}, color);
            } else {
                _batch->Quad(corners, uv, color);
            }
            glowDrawn = glowDrawn || (d.glows && d.color.a > 0);
            if (redraw && d.glows && d.color.a > 0) {
                NoteGlow(corners);
            }
            continue;
        }
        _batch->SetStyle(look.flat, false);
        const int end = std::min<int>(d.firstParticle + d.particleCount,
                                      static_cast<int>(frame.particles.size()));
        for (int i = std::max(0, d.firstParticle); i < end; ++i) {
            const ParticleQuad& p = frame.particles[static_cast<std::size_t>(i)];
            quad(p.center, {p.size, p.size}, p.rotation, corners);
            _batch->Quad(corners, uv, look.flat ? Tinted(p.color, look.colour) : p.color);
            if (redraw && d.glows && p.color.a > 0) {
                NoteGlow(corners);
            }
        }
        glowDrawn = glowDrawn || (d.glows && end > d.firstParticle);
    }
    _batch->End();
}

void GlRenderBackend::NoteGlow(const Vec2 (&corners)[4]) {
    Rect b{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (const Vec2& c : corners) {
        b.xMin = std::min(b.xMin, c.x);
        b.yMin = std::min(b.yMin, c.y);
        b.xMax = std::max(b.xMax, c.x);
        b.yMax = std::max(b.yMax, c.y);
    }
    _glowBounds.push_back(b);
}

void GlRenderBackend::DrawUi(const DrawList& frame) {
    if (frame.ui.empty()) {
        return;
    }
    _batch->Begin(_texture, _screen);
    for (const UiDraw& d : frame.ui) {
        if (d.kind == UiDraw::Kind::Text) {
            _batch->SetStyle(false, false);
            AddText(d);
            continue;
        }
        if (d.picture) {
            DrawPicture(d);
            continue;
        }
        const RegionLook look = Look(d.sprite);
        // Only flat ones go unblended: a textured quad's edges sample the
        // gap around its region.
        _batch->SetStyle(look.flat, look.flat && look.opaque && d.color.a >= 1.0f);
        const Color color = look.flat ? Tinted(d.color, look.colour) : d.color;
        if (d.imageType == ImageType::Sliced && HasBorder(d.sprite)) {
            AddSlicedQuad(d.corners, d.sprite, {SliceBorder(d), SliceBorder(d)}, color);
        } else {
            _batch->Quad(d.corners, d.sprite >= 0 ? SpriteUv(d.uv) : _whiteUv, color);
        }
    }
    _batch->End();
}

void GlRenderBackend::DrawPicture(const UiDraw& d) {
    const Picture& picture = *d.picture;
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.rgba.size() != static_cast<std::size_t>(picture.width) *
                                   static_cast<std::size_t>(picture.height) * 4) {
        return;
    }
    _batch->End();
    if (!_pictureTexture) {
        _gl.GenTextures(1, &_pictureTexture);
    }
    _gl.ActiveTexture(GL_TEXTURE0);
    _gl.BindTexture(GL_TEXTURE_2D, _pictureTexture);
    if (_pictureSerial != picture.serial) {
        // Any size: no mipmaps and clamped edges, which every GL ES 2 device
        // accepts for a texture whose sides are not powers of two.
        _gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        _gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        _gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        _gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        _gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, picture.width, picture.height, 0, GL_RGBA,
                       GL_UNSIGNED_BYTE, picture.rgba.data());
        _pictureSerial = picture.serial;
    }
    _batch->Begin(_pictureTexture, _screen);
    _batch->Quad(d.corners, d.uv, d.color);
    _batch->End();
    _batch->Begin(_texture, _screen);
}

// Nine quads: the corners keep the sprite's border at its pixel size (scaled
// with the UI), the edges stretch one way, the middle both.
float GlRenderBackend::SliceBorder(const UiDraw& d) const {
    return static_cast<float>(_atlas->regions[static_cast<std::size_t>(d.sprite)].border) *
           UiScale(_screen) * d.borderScale;
}

void GlRenderBackend::AddSlicedQuad(const Vec2 (&corners)[4], int sprite, Vec2 border,
                                    Color color) {
    const SpriteRegion& r = _atlas->regions[static_cast<std::size_t>(sprite)];
    const Vec2 uvBorder{static_cast<float>(r.border) * _atlasScaleX / _atlas->width,
                        static_cast<float>(r.border) * _atlasScaleY / _atlas->height};
    SlicedQuad pieces[9];
    const int n = NineSlice(corners, border, SpriteUv(r.uv), uvBorder, pieces);
    for (int i = 0; i < n; ++i) {
        _batch->Quad(pieces[i].corners, pieces[i].uv, color);
    }
}

bool GlRenderBackend::HasBorder(int sprite) const {
    return _atlas && sprite >= 0 && static_cast<std::size_t>(sprite) < _atlas->regions.size() &&
           _atlas->regions[static_cast<std::size_t>(sprite)].border > 0;
}

void GlRenderBackend::AddText(const UiDraw& d) {
    GlyphsIntoBatch sink(*_batch, _glyphTop, _textureWidth, _textureHeight);
    LayOutText(_font, d, sink);
}

// --- image effects ---------------------------------------------------------

RenderTexture GlRenderBackend::GetTemporary(int width, int height, RenderTextureFormat format) {
    return _pool->Acquire(width, height, format);
}

void GlRenderBackend::ReleaseTemporary(RenderTexture texture) {
    _pool->Release(texture);
}

void GlRenderBackend::DiscardContents(RenderTexture texture) {
    if (GlRenderTargetPool::Target* t = _pool->Find(texture)) {
        t->contentsDiscarded = true;
    }
}

GlProgram* GlRenderBackend::PassProgram(const Material* material, int pass) {
    if (!material) {
        return &_copy;
    }
    if (material->shaderName() == shaders::FastBloom && pass >= 0 && pass < kBloomPasses) {
        if (BuildBloomProgram(pass)) {
            return &_bloom[static_cast<std::size_t>(pass)];
        }
        return &_copy;
    }
    if (!_reportedShader) {
        _reportedShader = true;
        Log::Error("No shader pass " + std::to_string(pass) + " in \"" + material->shaderName() +
                   "\"; the image is copied instead");
    }
    return &_copy;
}

bool GlRenderBackend::BindPassTarget(RenderTexture destination,
                                     const GlRenderTargetPool::Target& source, bool discardable) {
    if (destination.IsOutput()) {
        BindScreenViewport();
        return true;
    }
    GlRenderTargetPool::Target* dst = _pool->Find(destination);
    if (!dst || dst == &source) {
        return false;
    }
    _gl.BindFramebuffer(GL_FRAMEBUFFER, dst->framebuffer);
    _gl.Viewport(0, 0, dst->width, dst->height);
    if (discardable && dst->contentsDiscarded && _gl.hasInvalidate) {
        const GLenum attachment = GL_COLOR_ATTACHMENT0;
        _gl.InvalidateFramebuffer(GL_FRAMEBUFFER, 1, &attachment);
    }
    dst->contentsDiscarded = false;
    return true;
}

int GlRenderBackend::UsePass(const Material* material, int pass, GlRenderTargetPool::Target& source,
                             int destinationWidth, int destinationHeight) {
    GlProgram& program = *PassProgram(material, pass);
    program.Use();
    _gl.ActiveTexture(GL_TEXTURE0);
    _gl.BindTexture(GL_TEXTURE_2D, source.texture);
    // A pass from an image to one of the same size reads texel centres, where
    // nearest sampling gives the same colour as bilinear for far less work on
    // a software GL; passes that change the size filter.
    _pool->SetFilter(source, destinationWidth == source.width && destinationHeight == source.height
                                 ? GL_NEAREST
                                 : GL_LINEAR);
    _gl.Uniform1i(program.Uniform("_MainTex"), 0);
    _gl.Uniform4f(program.Uniform("_MainTex_TexelSize"), 1.0f / source.width, 1.0f / source.height,
                  static_cast<float>(source.width), static_cast<float>(source.height));
    int unit = 1;
    if (material && &program != &_copy) {
        for (int i = 0; i < material->propertyCount(); ++i) {
            const Material::Property& p = material->property(i);
            const GLint location = program.Uniform(p.name.data());
            if (location < 0) {
                continue;
            }
            if (p.kind == Material::Kind::Float) {
                _gl.Uniform1f(location, p.vector.x);
            } else if (p.kind == Material::Kind::Vector) {
                _gl.Uniform4f(location, p.vector.x, p.vector.y, p.vector.z, p.vector.w);
            } else if (unit < 8) {
                // A stale image samples as black rather than as someone else's pixels.
                GlRenderTargetPool::Target* t = _pool->Find(p.texture);
                _gl.ActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
                _gl.BindTexture(GL_TEXTURE_2D, t ? t->texture : 0);
                if (t) {
                    _pool->SetFilter(*t, GL_LINEAR);  // read at another size
                }
                _gl.Uniform1i(location, unit);
                ++unit;
            }
        }
    }
    return unit - 1;
}

void GlRenderBackend::EndPass(int extraUnits) {
    for (int u = extraUnits; u >= 1; --u) {
        _gl.ActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + u));
        _gl.BindTexture(GL_TEXTURE_2D, 0);
    }
    _gl.ActiveTexture(GL_TEXTURE0);
    ++_stats.passes;
}

void GlRenderBackend::Blit(RenderTexture source, RenderTexture destination,
                           const Material* material, int pass) {
    GlRenderTargetPool::Target* src = _pool->Find(source);
    if (!src || !BindPassTarget(destination, *src, true)) {
        return;
    }
    const int dstW = destination.IsOutput() ? _viewport.width : destination.width;
    const int dstH = destination.IsOutput() ? _viewport.height : destination.height;
    const int units = UsePass(material, pass, *src, dstW, dstH);
    _gl.Disable(GL_BLEND);
    if (_quadArray) {
        _gl.BindVertexArray(_quadArray);
    } else {
        _gl.BindBuffer(GL_ARRAY_BUFFER, _quadBuffer);
        _gl.DisableVertexAttribArray(1);
        _gl.DisableVertexAttribArray(2);
        _gl.EnableVertexAttribArray(0);
        _gl.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    }
    _gl.DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    EndPass(units);
}

void GlRenderBackend::RedrawWorld(RenderTexture destination) {
    _glowBounds.clear();
    GlRenderTargetPool::Target* dst = _pool->Find(destination);
    if (!_frame || !dst) {
        return;
    }
    _gl.BindFramebuffer(GL_FRAMEBUFFER, dst->framebuffer);
    _gl.Viewport(0, 0, dst->width, dst->height);
    dst->contentsDiscarded = false;  // the clear overwrites it all
    // As the world's image: the camera's background carries no mask.
    const Color bg = _frame->clearColor;
    _gl.ClearColor(bg.r, bg.g, bg.b, 0.0f);
    _gl.Clear(GL_COLOR_BUFFER_BIT);
    DrawWorld(*_frame, WorldPass::GlowRedraw);
}

int GlRenderBackend::MarkTiles(int width, int height, float reach) {
    constexpr int kTile = 64;
    _tileVertices.clear();
    if (_screen.x <= 0 || _screen.y <= 0) {
        return 0;
    }
    const int cols = (width + kTile - 1) / kTile, rows = (height + kTile - 1) / kTile;
    _tileHit.assign(static_cast<std::size_t>(cols) * static_cast<std::size_t>(rows), 0);
    const float sx = static_cast<float>(width) / _screen.x;
    const float sy = static_cast<float>(height) / _screen.y;
    auto cell = [](float v, int count) {
        return std::clamp(static_cast<int>(std::floor(v / kTile)), 0, count - 1);
    };
    for (const Rect& b : _glowBounds) {
        if (b.xMax * sx + reach < 0 || b.yMax * sy + reach < 0 ||
            b.xMin * sx - reach > static_cast<float>(width) ||
            b.yMin * sy - reach > static_cast<float>(height)) {
            continue;  // off the screen, with all its light
        }
        const int x0 = cell(b.xMin * sx - reach, cols), x1 = cell(b.xMax * sx + reach, cols);
        const int y0 = cell(b.yMin * sy - reach, rows), y1 = cell(b.yMax * sy + reach, rows);
        for (int y = y0; y <= y1; ++y) {
            std::fill_n(&_tileHit[static_cast<std::size_t>(y) * cols + x0], x1 - x0 + 1, 1);
        }
    }
    // A run of tiles along a row is one quad: two triangles in clip space
    // (y up, so a row from the top is at 1 - 2 y / height).
    auto clipX = [&](int px) { return 2.0f * std::min(px, width) / width - 1.0f; };
    auto clipY = [&](int py) { return 1.0f - 2.0f * std::min(py, height) / height; };
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < cols;) {
            if (!_tileHit[static_cast<std::size_t>(y) * cols + x]) {
                ++x;
                continue;
            }
            const int first = x;
            while (x < cols && _tileHit[static_cast<std::size_t>(y) * cols + x]) {
                ++x;
            }
            const float l = clipX(first * kTile), r = clipX(x * kTile);
            const float t = clipY(y * kTile), b = clipY((y + 1) * kTile);
            const float quad[12] = {l, b, r, b, l, t, l, t, r, b, r, t};
            _tileVertices.insert(_tileVertices.end(), quad, quad + 12);
        }
    }
    return static_cast<int>(_tileVertices.size() / 2);
}

void GlRenderBackend::BlitAdd(RenderTexture source, RenderTexture destination,
                              const Material* material, int pass, float reach) {
    GlRenderTargetPool::Target* src = _pool->Find(source);
    if (!src) {
        return;
    }
    const int dstW = destination.IsOutput() ? _viewport.width : destination.width;
    const int dstH = destination.IsOutput() ? _viewport.height : destination.height;
    const int vertices = MarkTiles(dstW, dstH, reach);
    if (vertices == 0 || !BindPassTarget(destination, *src, false)) {
        return;  // nothing glows: nothing to add
    }
    const int units = UsePass(material, pass, *src, dstW, dstH);
    _gl.BindBuffer(GL_ARRAY_BUFFER, _tileBuffer);
    const std::size_t bytes = _tileVertices.size() * sizeof(float);
    if (bytes > _tileBufferBytes) {
        _tileBufferBytes = std::max(bytes, _tileBufferBytes * 2);
        _gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_tileBufferBytes), nullptr,
                       GL_STREAM_DRAW);
    }
    _gl.BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), _tileVertices.data());
    if (_tileArray) {
        _gl.BindVertexArray(_tileArray);
    } else {
        _gl.DisableVertexAttribArray(1);
        _gl.DisableVertexAttribArray(2);
        _gl.EnableVertexAttribArray(0);
        _gl.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    }
    // Added onto the colour; the destination's alpha (the window's, which a
    // browser composites the page with) stays as it is.
    _gl.Enable(GL_BLEND);
    _gl.BlendFunc(GL_ONE, GL_ONE);
    _gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    _gl.DrawArrays(GL_TRIANGLES, 0, vertices);
    _gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    _gl.Disable(GL_BLEND);
    EndPass(units);
}

// --- read back ---------------------------------------------------------------

bool GlRenderBackend::ReadPixels(int x, int y, int width, int height, std::span<std::uint8_t> rgb) {
    const bool unscaled = static_cast<int>(_screen.x) == _viewport.width &&
                          static_cast<int>(_screen.y) == _viewport.height;
    if (!unscaled || width < 1 || height < 1 || x < 0 || y < 0 || x + width > _viewport.width ||
        y + height > _viewport.height ||
        rgb.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3) {
        return false;
    }
    std::vector<std::uint8_t>& rows = _readbackRgb;
    int w = 0, h = 0;
    if (!ReadDrawable({_viewport.x + x, _viewport.y + y, width, height}, rows, w, h) ||
        w != width || h != height) {
        return false;
    }
    std::copy(rows.begin(), rows.end(), rgb.begin());
    return true;
}

bool GlRenderBackend::ReadDrawable(PixelRect area, std::vector<std::uint8_t>& rgb, int& width,
                                   int& height) {
    const int x0 = std::clamp(area.x, 0, _drawableWidth);
    const int y0 = std::clamp(area.y, 0, _drawableHeight);
    const int x1 = std::clamp(area.x + area.width, 0, _drawableWidth);
    const int y1 = std::clamp(area.y + area.height, 0, _drawableHeight);
    width = x1 - x0;
    height = y1 - y0;
    if (width < 1 || height < 1) {
        return false;
    }
    _readback.resize(static_cast<std::size_t>(width) * height * 4);
    _gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    _gl.ReadPixels(x0, _drawableHeight - y1, width, height, GL_RGBA, GL_UNSIGNED_BYTE,
                   _readback.data());
    rgb.resize(static_cast<std::size_t>(width) * height * 3);
    // GL's rows run bottom-up.
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* s = &_readback[static_cast<std::size_t>(height - 1 - y) * width * 4];
        std::uint8_t* d = &rgb[static_cast<std::size_t>(y) * width * 3];
        for (int x = 0; x < width; ++x) {
            d[x * 3 + 0] = s[x * 4 + 0];
            d[x * 3 + 1] = s[x * 4 + 1];
            d[x * 3 + 2] = s[x * 4 + 2];
        }
    }
    return true;
}

void GlRenderBackend::Finish() {
    _gl.Finish();
}

}  // namespace bv
