#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Math.h"
#include "platform/render/Rect.h"
#include "platform/render/gl/GlApi.h"
#include "platform/render/gl/GlProgram.h"

namespace bv {

// Every textured quad of a frame (sprites, particles, UI images, glyphs) goes
// through one batch on one texture: quads are appended to a preallocated
// vertex array and drawn with a single call when the batch ends (or, past
// kMaxQuads, when the array is full). Index data is static. Nothing is
// allocated after Init.
class GlSpriteBatch {
  public:
    static constexpr int kMaxQuads = 8192;  // 32768 vertices: 16-bit indices

    struct Vertex {
        float x, y;  // screen pixels
        float u, v;
        std::uint8_t r, g, b, a;  // straight alpha
    };

    explicit GlSpriteBatch(const GlApi& gl) : _gl(gl) {}
    ~GlSpriteBatch();
    GlSpriteBatch(const GlSpriteBatch&) = delete;
    GlSpriteBatch& operator=(const GlSpriteBatch&) = delete;

    bool Init(std::string& error);

    // Starts a batch drawing into the bound framebuffer, whose viewport shows
    // `screenSize` pixels. Sets blending for premultiplied colour.
    void Begin(GLuint texture, Vec2 screenSize);
    // Corners top-left, top-right, bottom-right, bottom-left (screen pixels);
    // `uv` is the part of the texture drawn, (xMin, yMin) at the top-left.
    void Quad(const Vec2 (&corners)[4], const Rect& uv, Color color);
    // For an image whose alpha channel is the glow mask: the colour blends as
    // ever; the mask gains the coverage of quads that glow (the usual alpha
    // blend) and, while matte is set, loses it under quads that do not.
    // Switching flushes the batch; Begin starts without matte.
    void SetMatte(bool matte);
    // How the next quads are drawn: `flat` ones read no texture (their colour
    // is the whole of it), `opaque` ones replace what is below them without
    // blending. An opaque quad under matte leaves the mask as it is, so it is
    // for quads drawn where the mask is still empty (the scenery before
    // anything that glows). Switching flushes the batch; Begin starts
    // textured and blended.
    void SetStyle(bool flat, bool opaque);
    void End();

    // Since the last ResetCounters.
    int drawCalls() const { return _drawCalls; }
    int quadCount() const { return _quadsDrawn; }
    void ResetCounters() { _drawCalls = _quadsDrawn = 0; }

    // The vertex layout on the current program's attributes 0..2; used again
    // by whoever binds another buffer in between.
    void BindLayout() const;

  private:
    void Flush();
    void ApplyStyle();

    const GlApi& _gl;
    GlProgram _program;
    GlProgram _flatProgram;
    GLint _screenToClip = -1, _flatScreenToClip = -1;
    GLuint _vertexBuffer = 0, _indexBuffer = 0, _vertexArray = 0;
    std::unique_ptr<Vertex[]> _vertices;
    int _quads = 0;
    bool _active = false;
    bool _matte = false;
    bool _flat = false, _opaque = false;
    int _drawCalls = 0, _quadsDrawn = 0;
};

}  // namespace bv
