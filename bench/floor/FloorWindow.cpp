// The fair floor the window's frame is measured against: the picture of a
// frame of the game (every sprite, particle, UI quad and text, and the
// camera's glow) drawn the cheapest way we know, in the same window and GL
// context as the game. The picture is taken from the game itself, run without
// a window at a fixed moment (the automatic player on level 1, or the main
// menu), and the game is gone before the window opens.
//
// How it is drawn:
//   - the frame is cleared to the camera's background; no other clear;
//   - flat quads (a plain colour, or an atlas sprite that is one colour) go
//     through an untextured program; opaque ones with blending off;
//   - the atlas is sampled bilinear, with no mipmaps;
//   - the world is drawn straight into the window; the glow image is a second
//     draw of what glows at a quarter of the size, its threshold applied in
//     the halving pass, then doubled back and added to the window with an
//     additive blend over only the tiles where glow can land.
//
//   brevanto_floor [--scene play|menu] [--way floor|game|game-plain-backdrop] [--size WxH]
//                  [--frames N] [--screenshot FILE.png]
//
// `--way game` draws the same captured picture through the game's renderer
// instead (the calibration: what the picture costs drawn the game's way).
// `--way game-plain-backdrop` does too, with the backdrop sprite left out and
// its tone as the frame's clear colour (no stripes): the experiment that
// shows what sampling the stretched backdrop picture costs the game.
// Prints the wall and CPU time a frame and the peak resident memory.
#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "ProcessCpu.h"
#include "app/GameHost.h"
#include "app/desktop/FirstFrameMark.h"
#include "app/desktop/GameWindow.h"
#include "app/desktop/WindowGame.h"
#include "platform/loop/Engine.h"
#include "platform/render/BuiltinShaders.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/Material.h"
#include "platform/render/NineSlice.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/SpriteAtlas.h"
#include "platform/render/TextQuads.h"
#include "platform/render/gl/GlApi.h"
#include "platform/render/gl/GlProgram.h"
#include "platform/render/gl/GlRenderBackend.h"
#include "platform/render/gl/GlShaderSources.h"
#include "platform/scene/GameObject.h"
#include "platform/text/FontAtlas.h"
#include "platform/text/TextMetrics.h"
#include "services/FastMobileBloom.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace {
using namespace bv;

// --- the picture, captured from the game ------------------------------------

struct Glow {
    // Stays false unless the captured frame carried a FastMobileBloom; the other fields are
    // overwritten from that effect, and while this is false the renderer builds no glow programs
    // or images.
    bool on = false;
    float threshold = 0.25f, intensity = 1, spread = 1;
    int iterations = 2;
};

struct FramePicture {
    DrawList list;
    // A deque, because adding at its end leaves the strings already stored where they are. A
    // vector would move them as it grows, and the views handed out earlier would dangle.
    std::deque<std::string> texts;  // what the UI's text views point at
    // Borrowed through SetAtlas and not copied. It is read long after Capture has returned, so the
    // atlas has to outlive the game host that supplied it.
    const SpriteAtlas* atlas = nullptr;
    Glow glow;
};

// Keeps a deep copy of the frame it is told to keep.
class CaptureBackend final : public RenderBackend {
  public:
    explicit CaptureBackend(FramePicture& picture) : _picture(picture) {}
    void SetAtlas(const SpriteAtlas& atlas) override { _picture.atlas = &atlas; }
    // Frames pass by unrecorded until keepNext is set. The next one is then copied by value, and
    // whatever still pointed into the frame is redirected, dropped or reduced to numbers, since
    // the host is destroyed before the copy is used.
    void Render(const DrawList& frame) override {
        if (!keepNext) {
            return;
        }
        keepNext = false;
        DrawList& list = _picture.list;
        list.screenSize = frame.screenSize;
        list.clearColor = frame.clearColor;
        list.camera = frame.camera;
        list.sprites = frame.sprites;
        list.particles = frame.particles;
        list.ui = frame.ui;
        // Clearing is fine at this point because list.ui was just replaced, so no draw in the copy
        // still views the old strings.
        _picture.texts.clear();
        for (UiDraw& d : list.ui) {
            if (d.kind == UiDraw::Kind::Text) {
                // The string made from the game's text is stored first, and the view is then
                // pointed at the stored one.
                d.text = _picture.texts.emplace_back(d.text);
            }
            d.picture = nullptr;
        }
        // The effects belong to the game, so the pointers are not copied and list.effects stays
        // empty here. Just the bloom's settings are kept; for the game's way, main builds a new
        // bloom from them.
        for (ImageEffect* e : frame.effects) {
            if (auto* bloom = dynamic_cast<FastMobileBloom*>(e)) {
                _picture.glow = {true, bloom->threshold, bloom->intensity, bloom->blurSize,
                                 bloom->blurIterations};
            }
        }
        kept = true;
    }
    // Set by the caller before a frame and cleared by Render, so one request keeps one frame. The
    // flag below stays true from then on and is what Capture returns.
    bool keepNext = false;
    bool kept = false;

  private:
    FramePicture& _picture;
};

// Runs the whole game against a backend that draws nothing, until one frame has been copied into
// picture. Returns false when the requested frame was never rendered. Any scene name other than
// "menu" means play.
bool Capture(const std::string& scene, int width, int height, FramePicture& picture) {
    CaptureBackend backend(picture);
    // Set before the host exists, so that the game starts with the size the picture will be drawn
    // at.
    Camera::SetScreenSize({static_cast<float>(width), static_cast<float>(height)});
    GameHost::Config config;
    config.backend = &backend;
    auto host = std::make_unique<GameHost>(config);
    host->Boot();
    if (scene == "menu") {
        // 3 * 60 frames at 60 a second let the menu run for three seconds; the frame after them is
        // the one kept.
        for (int i = 0; i < 3 * 60; ++i) {
            host->Frame(FrameNanos(60));
        }
        backend.keepNext = true;
        host->Frame(FrameNanos(60));
    } else {
        // Five seconds into level 1 with the automatic player: the course,
        // coins, the vehicle and its trail, the HUD.
        int n = 0;
        AutoplayInFrames(*host, [&] {
            // At 60 frames a second the 300th frame is the five-second mark. The flag is assigned
            // on each frame, so it is true for that one frame alone, and the callback returns
            // false as soon as the copy is made.
            backend.keepNext = ++n == 300;
            host->Frame(FrameNanos(60));
            return !backend.kept;
        });
    }
    // The host was given a pointer to the local backend, so it has to go first. It also has to be
    // gone before the trim, which can return only memory that is already free.
    host.reset();
    malloc_trim(0);  // the game's memory is not the floor's
    return backend.kept;
}

// --- the quads, in screen pixels --------------------------------------------

struct Vertex {
    // Uploaded to the GPU as raw bytes: 20 a vertex, with the position at 0, u and v at 8 and the
    // colour at 16. Layout and DrawQuads describe the same arrangement, so a change here must be
    // made there too.
    float x, y, u, v;
    std::uint8_t r, g, b, a;
};

// The first word picks the program and the second whether blending is on. DrawRuns tests for these
// four values by name.
enum State : std::uint8_t { FlatOpaque, TexturedOpaque, FlatBlended, TexturedBlended };

// A stretch of neighbouring quads drawn with one call. Both numbers count quads, so the first
// vertex is first * 4.
struct Run {
    State state;
    int first, count;  // quads
};

// Clamps before rounding, so colours outside 0 to 1 do not wrap around in a byte: 0.93 gives 237,
// and 1.4 gives 255.
std::uint8_t ToByte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// The texture: the premultiplied atlas, the glyphs and a white block, one
// level, no mipmaps.
struct Texture {
    // The glyphs start at row glyphTop, below the atlas rows. The scales turn an atlas coordinate,
    // a fraction of the atlas, into a fraction of this larger texture.
    int width = 0, height = 0, glyphTop = 0;
    float scaleX = 1, scaleY = 1;
    // Texture coordinates inside the white block, sampled by quads that have no sprite.
    Rect white;
    std::vector<std::uint8_t> pixels;
    // Indexed like atlas.regions, as is the list below it.
    std::vector<bool> flat;    // per region: one colour throughout
    std::vector<bool> opaque;  // per region: alpha 255 throughout
};

// Returns 1 for anything up to 1, 1024 for 1000, and 1024 for 1024 itself. v must not exceed 2^30,
// the largest power of two an int holds.
int PowerOfTwoAtLeast(int v) {
    int p = 1;
    while (p < v) {
        p *= 2;
    }
    return p;
}

// Stacks the atlas, the glyphs and an 8 x 8 white block from the top down, with four transparent
// rows between them so that bilinear sampling does not mix neighbours. With 1000 atlas rows and
// 500 glyph rows, the glyphs start at 1004, the white block at 1508, and the height of 1516 is
// rounded up to 2048.
Texture BuildTexture(const SpriteAtlas& atlas, const FontAtlas& font) {
    Texture t;
    int rows = 0;
    for (const SpriteRegion& r : atlas.regions) {
        // Rows below the lowest region hold no sprite, so they are not copied.
        rows = std::max(rows, r.y + r.height);
    }
    t.width = PowerOfTwoAtLeast(std::max(atlas.width, font.width()));
    t.glyphTop = rows + 4;
    const int whiteTop = t.glyphTop + font.usedHeight() + 4;
    t.height = PowerOfTwoAtLeast(whiteTop + 8);
    t.pixels.assign(static_cast<std::size_t>(t.width) * t.height * 4, 0);
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < atlas.width; ++x) {
            // Source and destination rows differ in length: one steps by the atlas width, the
            // other by the texture's rounded-up width.
            const std::uint8_t* s =
                &atlas.pixels[(static_cast<std::size_t>(y) * atlas.width + x) * 4];
            std::uint8_t* d = &t.pixels[(static_cast<std::size_t>(y) * t.width + x) * 4];
            for (int c = 0; c < 3; ++c) {
                // Premultiplies the colour by its alpha, as the GL_ONE, GL_ONE_MINUS_SRC_ALPHA
                // blend expects. The 127 rounds to nearest: 200 at alpha 128 becomes 100, and at
                // alpha 255 a value is unchanged.
                d[c] = static_cast<std::uint8_t>((s[c] * s[3] + 127) / 255);
            }
            d[3] = s[3];
        }
    }
    for (int y = 0; y < font.usedHeight(); ++y) {
        for (int x = 0; x < font.width(); ++x) {
            // The coverage goes into all four channels, which makes each glyph pixel a
            // premultiplied white of that opacity.
            std::memset(&t.pixels[(static_cast<std::size_t>(t.glyphTop + y) * t.width + x) * 4],
                        font.coverage()[static_cast<std::size_t>(y) * font.width() + x], 4);
        }
    }
    for (int y = 0; y < 8; ++y) {
        std::memset(&t.pixels[static_cast<std::size_t>(whiteTop + y) * t.width * 4], 255, 8 * 4);
    }
    // An atlas 1000 pixels wide in a 1024 texture gives 1000 / 1024, so u = 0.5 (pixel 500)
    // becomes 0.488, still pixel 500. The height uses the full atlas height and not the copied
    // rows, because that is what the regions' coordinates are fractions of.
    t.scaleX = static_cast<float>(atlas.width) / t.width;
    t.scaleY = static_cast<float>(atlas.height) / t.height;
    // Two texels in from each side of the 8 x 8 block, so bilinear sampling meets nothing but
    // white.
    t.white = {2.0f / t.width, (whiteTop + 2.0f) / t.height, 6.0f / t.width,
               (whiteTop + 6.0f) / t.height};
    // Examines each region's original pixels. Flat compares all four bytes with the region's first
    // pixel, so a change in alpha alone also makes a region textured.
    for (const SpriteRegion& r : atlas.regions) {
        bool flat = true, opaque = true;
        const std::uint8_t* first =
            &atlas.pixels[(static_cast<std::size_t>(r.y) * atlas.width + r.x) * 4];
        for (int y = r.y; y < r.y + r.height; ++y) {
            for (int x = r.x; x < r.x + r.width; ++x) {
                const std::uint8_t* p =
                    &atlas.pixels[(static_cast<std::size_t>(y) * atlas.width + x) * 4];
                flat = flat && std::memcmp(p, first, 4) == 0;
                opaque = opaque && p[3] == 255;
            }
        }
        t.flat.push_back(flat);
        t.opaque.push_back(opaque);
    }
    return t;
}

// Turns the captured draws into vertices in screen pixels, in painting order, and groups them into
// runs. It keeps references to the picture, texture and font, which must outlive it.
class QuadList {
  public:
    QuadList(const FramePicture& p, const Texture& t, const FontAtlas& font)
        : _p(p), _t(t), _font(font) {}

    std::vector<Vertex> vertices;
    std::vector<Run> runs;
    // Kept in full-size screen pixels like the main list; the smaller viewport in Glow does the
    // shrinking. Each four vertices here have one entry in glowBounds.
    std::vector<Vertex> glowVertices;  // what glows, again, for the quarter image
    std::vector<Rect> glowBounds;      // screen pixels

    // Appends and clears nothing, so it is to be called once for a list. The world goes in before
    // the UI, which lets the renderer put the glow between them; without a camera there is no
    // world to add.
    void Build() {
        const DrawList& f = _p.list;
        if (f.camera.present) {
            for (const SpriteDraw& d : f.sprites) {
                World(d);
            }
        }
        for (const UiDraw& d : f.ui) {
            if (d.kind == UiDraw::Kind::Text) {
                Text(d);
            } else {
                UiQuad(d);
            }
        }
    }

  private:
    // An index that names no region falls back to the white block, so a plain-colour quad can also
    // go through the textured program, as it does in the glow image.
    Rect Uv(int region) const {
        if (region < 0 || static_cast<std::size_t>(region) >= _p.atlas->regions.size()) {
            return _t.white;
        }
        return Scaled(_p.atlas->regions[static_cast<std::size_t>(region)].uv);
    }
    Rect Scaled(const Rect& uv) const {
        return {uv.xMin * _t.scaleX, uv.yMin * _t.scaleY, uv.xMax * _t.scaleX, uv.yMax * _t.scaleY};
    }
    bool Flat(int region) const { return region < 0 || _t.flat[static_cast<std::size_t>(region)]; }
    // Blending can be skipped only if both the tint and the sprite's own pixels are fully opaque.
    // A quad without a sprite depends on its tint alone.
    bool Opaque(int region, Color c) const {
        return c.a >= 1.0f && (region < 0 || _t.opaque[static_cast<std::size_t>(region)]);
    }

    // Every quad except the backdrop's bands enters the lists here. Corners run around the quad
    // from (xMin, yMin) to (xMin, yMax), the order the index pattern 0 1 2, 0 2 3 relies on. Fully
    // transparent quads are dropped and start no run.
    void Add(const Vec2 (&c)[4], Rect uv, Color color, State state, bool glows) {
        if (color.a <= 0) {
            return;
        }
        // Only a neighbour in the same state shares a run; sorting by state would change what
        // covers what. Two FlatOpaque quads and then a TexturedBlended one give the runs {0, 2}
        // and {2, 1}. The start is taken before the vertices are added.
        if (runs.empty() || runs.back().state != state) {
            runs.push_back({state, static_cast<int>(vertices.size() / 4), 0});
        }
        ++runs.back().count;
        const std::uint8_t r = ToByte(color.r), g = ToByte(color.g), b = ToByte(color.b),
                           a = ToByte(color.a);
        const Vertex v[4] = {{c[0].x, c[0].y, uv.xMin, uv.yMin, r, g, b, a},
                             {c[1].x, c[1].y, uv.xMax, uv.yMin, r, g, b, a},
                             {c[2].x, c[2].y, uv.xMax, uv.yMax, r, g, b, a},
                             {c[3].x, c[3].y, uv.xMin, uv.yMax, r, g, b, a}};
        vertices.insert(vertices.end(), v, v + 4);
        if (glows) {
            glowVertices.insert(glowVertices.end(), v, v + 4);
            glowBounds.push_back(BoundsOf(c));
        }
    }

    // Decided for each quad from its own tint, so one sprite can be opaque in one draw and blended
    // in the next as it fades.
    State StateFor(int region, Color color) const {
        const bool flat = Flat(region);
        if (Opaque(region, color)) {
            return flat ? FlatOpaque : TexturedOpaque;
        }
        return flat ? FlatBlended : TexturedBlended;
    }

    // Adds one sprite as a backdrop, as nine-slice pieces, as a single quad, or as one square for
    // each of its particles. It glows only if the frame had a bloom and the draw itself is marked.
    void World(const SpriteDraw& d) {
        auto quad = [&](Vec2 center, Vec2 size, float degrees, Vec2(&out)[4]) {
            WorldQuadCorners(_p.list.camera, _p.list.screenSize, center, size, degrees, out);
        };
        const bool glows = _p.glow.on && d.glows;
        const Rect uv = Uv(d.sprite);
        Vec2 corners[4];
        if (!d.isParticles) {
            quad(d.center, d.size, d.rotation, corners);
            // The backdrop becomes the clear colour, which lies under everything, so it must be
            // the first thing with any vertices. Invisible quads before it do not count, since Add
            // drops them.
            if (vertices.empty() && IsBackdrop(d, corners)) {
                Backdrop(d, corners);
                return;
            }
            const State state = StateFor(d.sprite, d.color);
            // Needs a border both on the draw and on the sprite's region. The draw's border is in
            // world units, so pixelsPerUnit turns it into pixels.
            if (d.sliceBorder > 0 && d.sprite >= 0 &&
                _p.atlas->regions[static_cast<std::size_t>(d.sprite)].border > 0) {
                Sliced(corners, d.sprite, d.sliceBorder * _p.list.camera.pixelsPerUnit, d.color,
                       state, glows);
            } else {
                Add(corners, uv, d.color, state, glows);
            }
            return;
        }
        // Clamps the range to the particles that exist. With first 10, count 5 and 12 particles in
        // the list, just 10 and 11 are drawn; a negative first starts at 0.
        const int end = std::min<int>(d.firstParticle + d.particleCount,
                                      static_cast<int>(_p.list.particles.size()));
        for (int i = std::max(0, d.firstParticle); i < end; ++i) {
            const ParticleQuad& q = _p.list.particles[static_cast<std::size_t>(i)];
            quad(q.center, {q.size, q.size}, q.rotation, corners);
            // The state comes from the particle's own colour, so a trail whose particles fade can
            // change state from one quad to the next.
            Add(corners, uv, q.color, StateFor(d.sprite, q.color), glows);
        }
    }

    // The backdrop sprite over the whole screen, first: a plain tone with four
    // faint diagonal stripes (lines 6 units thick from (o, 100) to (o + 100,
    // 0), o = -50, 0, 50, 100, painted at 0.93 of the tone).
    bool IsBackdrop(const SpriteDraw& d, const Vec2 (&c)[4]) const {
        // A see-through tint rules the shortcut out, because a clear replaces the pixels and
        // cannot blend.
        if (d.sprite < 0 || d.color.a < 1 ||
            _p.atlas->regions[static_cast<std::size_t>(d.sprite)].name != "Background") {
            return false;
        }
        const Vec2 screen = _p.list.screenSize;
        // The first corner must reach the window's top left and the third its bottom right, each
        // within half a pixel. A level top edge excludes a rotated sprite, whose corners could
        // pass the first tests while leaving parts uncovered.
        return c[0].x <= 0.5f && c[0].y <= 0.5f && c[2].x >= screen.x - 0.5f &&
               c[2].y >= screen.y - 0.5f && std::fabs(c[1].y - c[0].y) < 0.01f;
    }

    // The tone becomes the frame's clear colour; each stripe is two
    // vertex-coloured ramps across a texel of the stretched image and a
    // solid middle, opaque, drawn over the clear.
    void Backdrop(const SpriteDraw& d, const Vec2 (&c)[4]) {
        // The tint stands for the sprite's plain tone. Frame uses it in place of the captured
        // clear colour once hasClear is set.
        clear = {d.color.r, d.color.g, d.color.b, 1};
        hasClear = true;
        const Color dark{d.color.r * 0.93f, d.color.g * 0.93f, d.color.b * 0.93f, 1};
        const SpriteRegion& region = _p.atlas->regions[static_cast<std::size_t>(d.sprite)];
        // The sprite is treated as 100 units wide, so a region 50 pixels wide has texels of 2
        // units. The max keeps an empty region from dividing by zero.
        const float texel = 100.0f / static_cast<float>(std::max(1, region.width));
        // The stripes are measured along x + y, which grows by the square root of 2 for each unit
        // across a 45-degree line. Half the thickness of 6 is 3, which becomes about 4.24.
        const float half = 3.0f * std::sqrt(2.0f);  // of x + y, in sprite units
        // ex and ey are one sprite unit along the top and left edges in screen pixels, so at()
        // follows the sprite's place and size.
        const Vec2 origin = c[0], ex = (c[1] - c[0]) * 0.01f, ey = (c[3] - c[0]) * 0.01f;
        auto at = [&](float x, float y) { return origin + ex * x + ey * y; };
        // A band between two lines x + y = a and x + y = b, long enough to
        // cross the whole sprite (the screen clips the rest).
        auto band = [&](float a, float b, Color ca, Color cb) {
            // The coordinates of the first two points add up to a and those of the last two to b,
            // so the long sides lie on the two lines. x runs from -100 to 200, well past the
            // sprite's 0 to 100.
            const Vec2 q[4] = {at(-100, a + 100), at(200, a - 200), at(200, b - 200),
                               at(-100, b + 100)};
            // The same run bookkeeping as in Add, which cannot be used here because it gives all
            // four corners one colour.
            if (runs.empty() || runs.back().state != FlatOpaque) {
                runs.push_back({FlatOpaque, static_cast<int>(vertices.size() / 4), 0});
            }
            ++runs.back().count;
            const Color cs[4] = {ca, ca, cb, cb};
            for (int i = 0; i < 4; ++i) {
                vertices.push_back(
                    {q[i].x, q[i].y, 0, 0, ToByte(cs[i].r), ToByte(cs[i].g), ToByte(cs[i].b), 255});
            }
        };
        // A line from (o, 100) to (o + 100, 0) has x + y = o + 100, so the four values of i give
        // centres of 50, 100, 150 and 200.
        for (int i = -1; i < 3; ++i) {
            const float centre = 50.0f * static_cast<float>(i) + 100.0f;
            // The ramps imitate the soft edge that bilinear stretching gives. With 2-unit texels
            // the stripe at 100 darkens from 94.76 to 96.76, is solid up to 103.24 and lightens
            // again until 105.24.
            const float inner = half - texel / 2, outer = half + texel / 2;
            band(centre - outer, centre - inner, clear, dark);
            band(centre - inner, centre + inner, dark, dark);
            band(centre + inner, centre + outer, dark, clear);
        }
    }

  public:
    // Meaningful only when hasClear is true; otherwise the frame is cleared to the picture's own
    // clearColor.
    Color clear;
    bool hasClear = false;

  private:
    // Cuts the quad so that its border keeps the given width in screen pixels while the middle
    // stretches. All pieces take the whole sprite's state, and each goes through Add, so a glowing
    // sprite's pieces glow too.
    void Sliced(const Vec2 (&corners)[4], int sprite, float border, Color color, State state,
                bool glows) {
        const SpriteRegion& r = _p.atlas->regions[static_cast<std::size_t>(sprite)];
        // The region's border in atlas pixels as a fraction of the texture. 16 pixels of a
        // 1000-wide atlas in a 1024 texture come to 16 / 1000 * 1000 / 1024 = 16 / 1024.
        const Vec2 uvBorder{static_cast<float>(r.border) * _t.scaleX / _p.atlas->width,
                            static_cast<float>(r.border) * _t.scaleY / _p.atlas->height};
        SlicedQuad pieces[9];
        const int n = NineSlice(corners, {border, border}, Scaled(r.uv), uvBorder, pieces);
        for (int i = 0; i < n; ++i) {
            Add(pieces[i].corners, pieces[i].uv, color, state, glows);
        }
    }

    // The UI is passed on as not glowing in both branches, so it stays out of the quarter-size
    // image and the glow's bounds.
    void UiQuad(const UiDraw& d) {
        const State state = StateFor(d.sprite, d.color);
        if (d.imageType == ImageType::Sliced && d.sprite >= 0 &&
            _p.atlas->regions[static_cast<std::size_t>(d.sprite)].border > 0) {
            // The smaller of the two ratios to a 1080 x 1920 layout. A 540 x 1200 screen gives
            // min(0.5, 0.625) = 0.5, so a 20-pixel border at borderScale 1 is drawn 10 pixels
            // wide.
            const float scale =
                std::min(_p.list.screenSize.x / 1080.0f, _p.list.screenSize.y / 1920.0f);
            const float border =
                static_cast<float>(_p.atlas->regions[static_cast<std::size_t>(d.sprite)].border) *
                scale * d.borderScale;
            Sliced(d.corners, d.sprite, border, d.color, state, false);
            return;
        }
        // Uses the draw's own coordinates and not the region's, because a UI draw carries the part
        // of the picture it shows.
        Add(d.corners, d.sprite >= 0 ? Scaled(d.uv) : _t.white, d.color, state, false);
    }

    // The game's own layout; only where the glyphs are sampled is the floor's.
    class GlyphsIntoList final : public GlyphQuadSink {
      public:
        explicit GlyphsIntoList(QuadList& list) : _list(list) {}
        void Glyph(const GlyphQuad& q) override {
            const FontAtlas::Glyph& g = *q.glyph;
            // Glyph positions are pixels in the font's own image, so they move down by glyphTop
            // before being divided by the texture's size.
            const float iw = 1.0f / _list._t.width, ih = 1.0f / _list._t.height;
            const Rect uv{g.x * iw, (_list._t.glyphTop + g.y) * ih, (g.x + g.width) * iw,
                          (_list._t.glyphTop + g.y + g.height) * ih};
            // Blended whatever the text's colour, since the pixels around a letter and along its
            // edges are not fully covered.
            _list.Add(q.corners, uv, q.color, TexturedBlended, false);
        }

      private:
        QuadList& _list;
    };

    void Text(const UiDraw& d) {
        GlyphsIntoList sink(*this);
        LayOutText(_font, d, sink);
    }

    const FramePicture& _p;
    const Texture& _t;
    const FontAtlas& _font;
};

// --- drawing ------------------------------------------------------------------

// The game's own shaders serve the floor, so its quads and its glow kernels
// (the halving that applies the threshold too) are the game's by construction.

struct Image {
    GLuint texture = 0, framebuffer = 0;
    int width = 0, height = 0;
};

// Draws a finished QuadList. The quads must be complete before Init, which sizes the buffer and
// marks the glow's tiles from them, and worldRuns must be set before the first Frame. The GL
// functions, picture, texture and quads are held by reference.
class FloorRenderer {
  public:
    FloorRenderer(GlApi& gl, const FramePicture& picture, const Texture& texture, QuadList& quads)
        : _gl(gl), _p(picture), _t(texture), _q(quads) {}

    // Returns false with error filled in when a program does not build or GL reports an error. The
    // window's size is stored first because MarkTiles needs it.
    bool Init(int width, int height, std::string& error) {
        _width = width;
        _height = height;
        // Layout feeds the position, texture coordinate and colour to locations 0, 1 and 2, so the
        // names must keep this order.
        const char* attributes[] = {"aPosition", "aTexCoord", "aColor"};
        const char* passAttributes[] = {"aPosition"};
        if (!_textured.Build(_gl, "textured", glsl::SpriteVertex, glsl::SpriteFragment, attributes,
                             error) ||
            !_flat.Build(_gl, "flat", glsl::FlatVertex, glsl::FlatFragment, attributes, error)) {
            return false;
        }
        if (_p.glow.on &&
            (!_downThreshold.Build(_gl, "down", glsl::FullScreenVertex,
                                   glsl::BloomDownThresholdFragment, passAttributes, error) ||
             !_down.Build(_gl, "down", glsl::FullScreenVertex, glsl::BloomDownFragment,
                          passAttributes, error) ||
             !_up.Build(_gl, "up", glsl::FullScreenVertex, glsl::BloomUpFragment, passAttributes,
                        error))) {
            return false;
        }
        // Bound before the index buffer, whose binding is recorded in the vertex array, and left
        // bound for all later draws.
        if (_gl.hasVertexArrays) {
            _gl.GenVertexArrays(1, &_array);
            _gl.BindVertexArray(_array);
        }
        _gl.GenTextures(1, &_atlas);
        _gl.BindTexture(GL_TEXTURE_2D, _atlas);
        SetFilter(GL_LINEAR);
        _gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        _gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, _t.width, _t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                       _t.pixels.data());

        // Room for every quad of the frame, the glow's again and its tiles.
        const std::size_t quads = _q.vertices.size() / 4 + _q.glowVertices.size() / 4 + 4096;
        std::vector<std::uint16_t> indices;
        // 16384 quads have 65536 vertices, exactly what 16-bit indices can name: the last quad
        // starts at 65532 and ends at 65535. The same indices serve any part of the buffer, since
        // DrawQuads moves the base, but a single draw cannot exceed this count.
        for (std::size_t i = 0; i < std::min<std::size_t>(quads, 16384); ++i) {
            const auto b = static_cast<std::uint16_t>(i * 4);
            const std::uint16_t q[6] = {
                b, static_cast<std::uint16_t>(b + 1), static_cast<std::uint16_t>(b + 2),
                b, static_cast<std::uint16_t>(b + 2), static_cast<std::uint16_t>(b + 3)};
            indices.insert(indices.end(), q, q + 6);
        }
        _gl.GenBuffers(1, &_indices);
        _gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indices);
        _gl.BufferData(GL_ELEMENT_ARRAY_BUFFER,
                       static_cast<GLsizeiptr>(indices.size() * sizeof indices[0]), indices.data(),
                       GL_STATIC_DRAW);
        _gl.GenBuffers(1, &_buffer);
        _gl.BindBuffer(GL_ARRAY_BUFFER, _buffer);
        // Only reserves the space; Frame fills it. The 4096 spare quads are for the tiles: a 1080
        // x 1920 window has at most 17 * 30 = 510 of them.
        _gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads * 4 * sizeof(Vertex)),
                       nullptr, GL_STREAM_DRAW);
        // Already in clip coordinates, as a triangle strip that covers whatever viewport a pass
        // sets.
        const float pass[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
        _gl.GenBuffers(1, &_passBuffer);
        _gl.BindBuffer(GL_ARRAY_BUFFER, _passBuffer);
        _gl.BufferData(GL_ARRAY_BUFFER, sizeof pass, pass, GL_STATIC_DRAW);

        if (_p.glow.on) {
            // At 1080 x 1920 these are 270 x 480 and 135 x 240. The result gets its own image, so
            // the doubling does not write over the picture it started from.
            _quarter = MakeImage(width / 4, height / 4);
            _eighth = MakeImage(std::max(1, width / 8), std::max(1, height / 8));
            _glowUp = MakeImage(width / 4, height / 4);
            MarkTiles();
        }
        _gl.Disable(GL_DEPTH_TEST);
        _gl.Disable(GL_CULL_FACE);
        // The comma expression runs only when the check fails: it sets the message and yields
        // false. One check suffices here because GL holds an error until it is read.
        return _gl.GetError() == GL_NO_ERROR || (error = "GL error while setting up", false);
    }

    // Uploads the vertices, clears the window, then draws the world, the glow over it and the UI
    // on top, so the glow is not added over the UI's quads.
    void Frame() {
        // Every frame's vertices go to the GPU again, as a game's would.
        _gl.BindBuffer(GL_ARRAY_BUFFER, _buffer);
        // The buffer holds the main quads, the glow's and the tiles, in that order. With 400 main
        // vertices and 40 glow vertices, the glow starts at quad 100 and the tiles at quad 110.
        const std::size_t main = _q.vertices.size(), glow = _q.glowVertices.size();
        _gl.BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(main * sizeof(Vertex)),
                          _q.vertices.data());
        _gl.BufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(main * sizeof(Vertex)),
                          static_cast<GLsizeiptr>(glow * sizeof(Vertex)), _q.glowVertices.data());
        _gl.BufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>((main + glow) * sizeof(Vertex)),
                          static_cast<GLsizeiptr>(_tiles.size() * sizeof(Vertex)), _tiles.data());

        const Color bg = _q.hasClear ? _q.clear : _p.list.clearColor;
        _gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
        _gl.Viewport(0, 0, _width, _height);
        _gl.ClearColor(bg.r, bg.g, bg.b, 1);
        _gl.Clear(GL_COLOR_BUFFER_BIT);
        // The world and the UI: the glow goes between them.
        const int uiFirst = FirstUiRun();
        DrawRuns(0, uiFirst);
        // With nothing that glows, the result would be black, so all the passes are skipped.
        if (_p.glow.on && glow > 0) {
            Glow(static_cast<int>(main / 4), static_cast<int>(glow / 4),
                 static_cast<int>((main + glow) / 4));
        }
        DrawRuns(uiFirst, static_cast<int>(_q.runs.size()));
    }

    // The index of the first run drawn after the glow. Left at 0, the glow would be added before
    // any run and then be painted over.
    int worldRuns = 0;  // set by the caller: how many runs are the world's

  private:
    int FirstUiRun() const { return worldRuns; }

    // Acts on the texture bound at the moment. The filter must be set because GL's default for
    // shrinking expects mipmaps, and these textures have one level.
    void SetFilter(GLint filter) {
        _gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        _gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        _gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        _gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }

    // Passing no pixels reserves the storage without filling it. The window's framebuffer is bound
    // again afterwards, while the new texture stays bound.
    Image MakeImage(int w, int h) {
        Image i{0, 0, w, h};
        _gl.GenTextures(1, &i.texture);
        _gl.BindTexture(GL_TEXTURE_2D, i.texture);
        SetFilter(GL_LINEAR);
        _gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        _gl.GenFramebuffers(1, &i.framebuffer);
        _gl.BindFramebuffer(GL_FRAMEBUFFER, i.framebuffer);
        _gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, i.texture, 0);
        _gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
        return i;
    }

    // The 64-pixel tiles of the window the blurred glow can reach: within the
    // blur's reach of something that glows.
    void MarkTiles() {
        constexpr int kTile = 64;
        // Rounds up, so a partly filled last column or row still gets tiles: 1080 pixels need 17.
        const int cols = (_width + kTile - 1) / kTile, rows = (_height + kTile - 1) / kTile;
        std::vector<bool> hit(static_cast<std::size_t>(cols) * rows, false);
        // Two eighth-size texels of the doubling's reach plus the halving's
        // one quarter-size texel, in window pixels.
        const float reach = 8.0f * 2.0f * _p.glow.spread + 4.0f * _p.glow.spread + 8.0f;
        // The glow's bounds are in the captured screen's pixels and the tiles in the window's; at
        // equal sizes this is 1.
        const Vec2 scale{_width / _p.list.screenSize.x, _height / _p.list.screenSize.y};
        for (const Rect& b : _q.glowBounds) {
            // With a spread of 1 the reach is 28 pixels, so a quad from x = 100 to 130 marks
            // columns 1 (72 / 64) to 2 (158 / 64). The clamps keep indices inside the grid, and
            // for a quad far outside the window the range is empty, so the loops do nothing.
            const int x0 = std::max(0, static_cast<int>((b.xMin * scale.x - reach) / kTile));
            const int x1 = std::min(cols - 1, static_cast<int>((b.xMax * scale.x + reach) / kTile));
            const int y0 = std::max(0, static_cast<int>((b.yMin * scale.y - reach) / kTile));
            const int y1 = std::min(rows - 1, static_cast<int>((b.yMax * scale.y + reach) / kTile));
            for (int y = y0; y <= y1; ++y) {
                for (int x = x0; x <= x1; ++x) {
                    hit[static_cast<std::size_t>(y) * cols + x] = true;
                }
            }
        }
        // The intensity travels as the tiles' vertex colour. A byte cannot hold more than 1, so
        // higher intensities are drawn as 1.
        const std::uint8_t i = ToByte(std::min(1.0f, _p.glow.intensity));
        for (int y = 0; y < rows; ++y) {
            for (int x = 0; x < cols; ++x) {
                if (!hit[static_cast<std::size_t>(y) * cols + x]) {
                    continue;
                }
                const float px0 = static_cast<float>(x * kTile),
                            py0 = static_cast<float>(y * kTile);
                // The last column and row are cut at the window's edge: at a width of 1080 the
                // tile from 1024 ends at 1080 and not at 1088.
                const float px1 = std::min<float>(px0 + kTile, _width);
                const float py1 = std::min<float>(py0 + kTile, _height);
                // Window pixels, y down; the image's v runs up.
                auto v = [&](float px, float py) {
                    return Vertex{px, py, px / _width, 1.0f - py / _height, i, i, i, 255};
                };
                const Vertex q[4] = {v(px0, py0), v(px1, py0), v(px1, py1), v(px0, py1)};
                _tiles.insert(_tiles.end(), q, q + 4);
            }
        }
    }

    // Prepares a program to draw from the shared buffer with positions in pixels of the given
    // size. It enables all three attributes each time because Pass turns two of them off.
    void Layout(GlProgram& program, float screenW, float screenH) {
        program.Use();
        _gl.BindBuffer(GL_ARRAY_BUFFER, _buffer);
        const GLsizei stride = sizeof(Vertex);
        _gl.EnableVertexAttribArray(0);
        _gl.EnableVertexAttribArray(1);
        _gl.EnableVertexAttribArray(2);
        _gl.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
        _gl.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                                reinterpret_cast<const void*>(offsetof(Vertex, u)));
        _gl.VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                                reinterpret_cast<const void*>(offsetof(Vertex, r)));
        // A scale and an offset: x = 540 of 1080 maps to 0, y = 0 to 1 and y = 1920 to -1. The
        // negative factor makes y run down the screen.
        _gl.Uniform4f(program.Uniform("uScreenToClip"), 2.0f / screenW, -2.0f / screenH, -1.0f,
                      1.0f);
    }

    // Needs Layout first: the attribute pointers take whatever buffer is bound, and that must be
    // the shared one. first = 10 starts 10 * 4 * 20 = 800 bytes in, and index 0 then means that
    // quad's first corner.
    void DrawQuads(int first, int count) {
        // 16-bit indices reach 16384 quads: the base moves with the attributes.
        _gl.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                                reinterpret_cast<const void*>(first * 4 * sizeof(Vertex)));
        _gl.VertexAttribPointer(
            1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
            reinterpret_cast<const void*>(first * 4 * sizeof(Vertex) + offsetof(Vertex, u)));
        _gl.VertexAttribPointer(
            2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
            reinterpret_cast<const void*>(first * 4 * sizeof(Vertex) + offsetof(Vertex, r)));
        _gl.DrawElements(GL_TRIANGLES, count * 6, GL_UNSIGNED_SHORT, nullptr);
    }

    void DrawRuns(int from, int to) {
        const Vec2 screen = _p.list.screenSize;
        // Matches neither program, so the first run does a full Layout. That matters for the UI's
        // runs, which come after Glow has changed the program, texture and attributes.
        int current = -1;
        for (int r = from; r < to; ++r) {
            const Run& run = _q.runs[static_cast<std::size_t>(r)];
            const bool flat = run.state == FlatOpaque || run.state == FlatBlended;
            const bool blend = run.state == FlatBlended || run.state == TexturedBlended;
            // The program, and for textured runs the atlas, is set up again only when the kind
            // changes; blending is set for every run.
            if (current != (flat ? 1 : 0)) {
                current = flat ? 1 : 0;
                Layout(flat ? _flat : _textured, screen.x, screen.y);
                if (!flat) {
                    _gl.ActiveTexture(GL_TEXTURE0);
                    _gl.BindTexture(GL_TEXTURE_2D, _atlas);
                    _gl.Uniform1i(_textured.Uniform("uTexture"), 0);
                }
            }
            if (blend) {
                _gl.Enable(GL_BLEND);
                _gl.BlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            } else {
                _gl.Disable(GL_BLEND);
            }
            DrawQuads(run.first, run.count);
        }
    }

    // Filters one image into another. The viewport takes the target's size and the texel size
    // comes from the source. It leaves blending alone, so the caller must have turned it off.
    void Pass(GlProgram& program, const Image& from, const Image& to) {
        _gl.BindFramebuffer(GL_FRAMEBUFFER, to.framebuffer);
        _gl.Viewport(0, 0, to.width, to.height);
        program.Use();
        _gl.BindTexture(GL_TEXTURE_2D, from.texture);
        _gl.Uniform1i(program.Uniform("_MainTex"), 0);
        _gl.Uniform4f(program.Uniform("_MainTex_TexelSize"), 1.0f / from.width, 1.0f / from.height,
                      static_cast<float>(from.width), static_cast<float>(from.height));
        _gl.Uniform1f(program.Uniform("_Spread"), _p.glow.spread);
        _gl.Uniform4f(program.Uniform("_ThresholdParams"), 1.0f, -_p.glow.threshold, 0.0f, 0.0f);
        _gl.BindBuffer(GL_ARRAY_BUFFER, _passBuffer);
        // The pass's buffer holds nothing but four positions.
        _gl.DisableVertexAttribArray(1);
        _gl.DisableVertexAttribArray(2);
        _gl.EnableVertexAttribArray(0);
        _gl.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        _gl.DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }

    // Takes quad indices into the shared buffer. It leaves the window bound with additive blending
    // on; DrawRuns then sets its own state.
    void Glow(int glowFirst, int glowCount, int tilesFirst) {
        const Vec2 screen = _p.list.screenSize;
        // What glows, drawn again at a quarter of the size.
        _gl.BindFramebuffer(GL_FRAMEBUFFER, _quarter.framebuffer);
        _gl.Viewport(0, 0, _quarter.width, _quarter.height);
        // Fully transparent black, so that places where nothing glows add nothing to the window.
        _gl.ClearColor(0, 0, 0, 0);
        _gl.Clear(GL_COLOR_BUFFER_BIT);
        // The size is still the full screen's: the pixels map to the same clip coordinates, and
        // the smaller viewport shrinks the picture. The textured program draws all of it in one
        // call, as even plain quads have coordinates in the white block.
        Layout(_textured, screen.x, screen.y);
        _gl.ActiveTexture(GL_TEXTURE0);
        _gl.BindTexture(GL_TEXTURE_2D, _atlas);
        _gl.Uniform1i(_textured.Uniform("uTexture"), 0);
        _gl.Enable(GL_BLEND);
        _gl.BlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        DrawQuads(glowFirst, glowCount);
        // The passes replace every pixel of their targets, which is why those images are not
        // cleared first.
        _gl.Disable(GL_BLEND);
        // Halve with the threshold, then double back (two iterations, as the
        // game's glow).
        Pass(_downThreshold, _quarter, _eighth);
        Pass(_up, _eighth, _glowUp);
        // Added over the tiles it can reach.
        _gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
        _gl.Viewport(0, 0, _width, _height);
        // The tiles were made in window pixels, so the window's size is used here in place of the
        // captured screen's.
        Layout(_textured, static_cast<float>(_width), static_cast<float>(_height));
        // Takes the atlas's place on texture unit 0. The sampler was set to that unit above, and a
        // program keeps its uniforms.
        _gl.BindTexture(GL_TEXTURE_2D, _glowUp.texture);
        _gl.Enable(GL_BLEND);
        _gl.BlendFunc(GL_ONE, GL_ONE);
        DrawQuads(tilesFirst, static_cast<int>(_tiles.size() / 4));
    }

    GlApi& _gl;
    const FramePicture& _p;
    const Texture& _t;
    QuadList& _q;
    int _width = 0, _height = 0;
    GlProgram _textured, _flat, _downThreshold, _down, _up;
    GLuint _array = 0, _atlas = 0, _buffer = 0, _indices = 0, _passBuffer = 0;
    Image _quarter, _eighth, _glowUp;
    // Filled once by MarkTiles, as neither the picture nor the window's size changes between
    // frames; empty when the glow is off.
    std::vector<Vertex> _tiles;
};

}  // namespace

// Captures the picture, opens the window, sets up one of the two renderers, draws one untimed
// frame and then times the rest. Each failure prints its reason and returns 1.
int main(int argc, char** argv) {
    bv::GameWindow::Config config;
    config.width = 1080;
    config.height = 1920;
    long frames = 300;
    std::string scene = "play", way = "floor", screenshot;
    // Options are read in pairs, so a last option without a value is ignored, and so is a pair
    // with an unknown name.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--size") == 0) {
            std::sscanf(argv[i + 1], "%dx%d", &config.width, &config.height);
        } else if (std::strcmp(argv[i], "--frames") == 0) {
            frames = std::strtol(argv[i + 1], nullptr, 10);
        } else if (std::strcmp(argv[i], "--scene") == 0) {
            scene = argv[i + 1];
        } else if (std::strcmp(argv[i], "--way") == 0) {
            way = argv[i + 1];
        } else if (std::strcmp(argv[i], "--screenshot") == 0) {
            screenshot = argv[i + 1];
        }
    }
    // The final 0 keeps a driver the user has already chosen. It has to be set before the captured
    // game starts.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    FramePicture picture;
    std::string error;
    auto font = FontAtlas::BakeEmbedded(error);
    if (!font) {
        std::fprintf(stderr, "brevanto_floor: %s\n", error.c_str());
        return 1;
    }
    // Set before the capture, since the game runs inside it and its text is measured with this
    // font.
    TextMetrics::SetCurrent(font.get());
    if (!Capture(scene, config.width, config.height, picture) || !picture.atlas) {
        std::fprintf(stderr, "brevanto_floor: no frame of the game to draw\n");
        return 1;
    }
    auto window = GameWindow::Open(config, error);
    if (!window) {
        std::fprintf(stderr, "brevanto_floor: %s\n", error.c_str());
        return 1;
    }

    // Either renderer: a frame function and what it keeps alive.
    std::unique_ptr<GlRenderBackend> backend;
    // Declared out here because the draw list keeps a pointer to it for every later frame.
    FastMobileBloom bloom;
    GlApi gl;
    // Each of these three refers to the one before it, so this order also destroys them safely
    // from last to first.
    std::unique_ptr<Texture> texture;
    std::unique_ptr<QuadList> quads;
    std::unique_ptr<FloorRenderer> floor;
    if (way == "game-plain-backdrop") {
        auto& sprites = picture.list.sprites;
        // Removes the first backdrop found and clears to its tint. The loop must stop there, as
        // erasing invalidates the iterator.
        for (auto it = sprites.begin(); it != sprites.end(); ++it) {
            if (it->sprite >= 0 &&
                picture.atlas->regions[static_cast<std::size_t>(it->sprite)].name == "Background") {
                picture.list.clearColor = {it->color.r, it->color.g, it->color.b, 1};
                sprites.erase(it);
                break;
            }
        }
        way = "game";
    }
    // Any other value of --way draws the floor.
    if (way == "game") {
        backend = GlRenderBackend::Create(&GameWindow::GetProcAddress, *font, error);
        if (!backend) {
            std::fprintf(stderr, "brevanto_floor: %s\n", error.c_str());
            return 1;
        }
        backend->SetAtlas(*picture.atlas);
        backend->SetOutput(config.width, config.height, {0, 0, config.width, config.height});
        // The capture kept the bloom's numbers but no effects, so an equal effect is built here
        // and given to the list.
        if (picture.glow.on) {
            bloom.threshold = picture.glow.threshold;
            bloom.intensity = picture.glow.intensity;
            bloom.blurSize = picture.glow.spread;
            bloom.blurIterations = picture.glow.iterations;
            bloom.fastBloomMaterial = std::make_shared<Material>(std::string(shaders::FastBloom));
            picture.list.effects.push_back(&bloom);
        }
    } else {
        if (!gl.Load(&GameWindow::GetProcAddress, error)) {
            std::fprintf(stderr, "brevanto_floor: %s\n", error.c_str());
            return 1;
        }
        texture = std::make_unique<Texture>(BuildTexture(*picture.atlas, *font));
        quads = std::make_unique<QuadList>(picture, *texture, *font);
        // The world's runs first: build the world alone to count them.
        {
            // The copy's text views still point into picture's strings, but its UI is cleared at
            // once and none is read.
            FramePicture world = picture;
            world.list.ui.clear();
            QuadList w(world, *texture, *font);
            w.Build();
            quads->Build();
            floor = std::make_unique<FloorRenderer>(gl, picture, *texture, *quads);
            floor->worldRuns = static_cast<int>(w.runs.size());
        }
        if (!floor->Init(config.width, config.height, error)) {
            std::fprintf(stderr, "brevanto_floor: %s\n", error.c_str());
            return 1;
        }
    }
    // Waiting for the GPU after each swap brings its work into the measured time.
    auto frame = [&] {
        if (backend) {
            backend->Render(picture.list);
            window->Swap();
            backend->Finish();
        } else {
            floor->Frame();
            window->Swap();
            gl.Finish();
        }
    };
    frame();  // the shaders compiled, the buffers filled
    // The first frame has been swapped and finished by now, so the mark does not come early.
    if (FirstFrameMarkWanted()) {
        WriteFirstFrameMark();
    }
    const double cpuStart = ProcessCpuMs();
    const auto start = std::chrono::steady_clock::now();
    for (long f = 0; f < frames; ++f) {
        frame();
    }
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const double cpu = ProcessCpuMs() - cpuStart;
    // Linux reports ru_maxrss in kilobytes, so 204800 is printed as 200.0 MB.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // With --frames 0, or a value that is not a number, no frame is timed; dividing by 1 avoids a
    // division by zero.
    const double n = frames > 0 ? static_cast<double>(frames) : 1.0;
    std::printf("wall %.3f ms cpu %.3f ms a frame over %ld frames; peak %.1f MB\n", ms / n, cpu / n,
                frames, static_cast<double>(usage.ru_maxrss) / 1024.0);
    if (!screenshot.empty()) {
        // One more frame, read before it is presented.
        if (backend) {
            backend->Render(picture.list);
        } else {
            floor->Frame();
        }
        GlApi& api = backend ? const_cast<GlApi&>(backend->api()) : gl;
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(config.width) * config.height * 4);
        api.PixelStorei(GL_PACK_ALIGNMENT, 1);
        api.BindFramebuffer(GL_FRAMEBUFFER, 0);
        api.ReadPixels(0, 0, config.width, config.height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        // ReadPixels returns the bottom row first, while a PNG starts at the top.
        stbi_flip_vertically_on_write(1);
        if (!stbi_write_png(screenshot.c_str(), config.width, config.height, 4, rgba.data(),
                            config.width * 4)) {
            std::fprintf(stderr, "brevanto_floor: could not write %s\n", screenshot.c_str());
            return 1;
        }
    }
    // Both renderers go while the window, and with it the GL context, still exists.
    backend.reset();
    floor.reset();
    // The font is freed when main returns, so the global pointer to it is cleared first.
    TextMetrics::SetCurrent(nullptr);
    return 0;
}
