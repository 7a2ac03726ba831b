/*
 * Collects quads in a CPU array and draws them with indexed triangles, using one program that
 * samples a texture and one that uses colour alone. Init runs once with a current context; then
 * each batch is Begin, any number of Quad calls and End. Style and matte are GL state shared by
 * all queued quads, so a change flushes first and ApplyStyle then sets blending and the colour
 * mask. Flush relies on the buffers bound by Begin still being bound.
 */
#include "platform/render/gl/GlSpriteBatch.h"

#include <cmath>
#include <cstddef>
#include <vector>

#include "platform/render/gl/GlShaderSources.h"

namespace bv {
namespace {

std::uint8_t ToByte(float v) {
    // Rounds to the nearest step instead of truncating: 0.5 gives 127.5, stored as 128.
    return static_cast<std::uint8_t>(std::lround(Clamp01(v) * 255.0f));
}

// The order matches attribute indices 0, 1 and 2 in BindLayout, and both programs share it so that
// one layout serves either.
constexpr const char* kAttributes[] = {"aPosition", "aTexCoord", "aColor"};

}  // namespace

GlSpriteBatch::~GlSpriteBatch() {
    // Each name is tested because Init can return early, and the vertex array exists only where
    // the context supports them.
    if (_vertexArray) {
        _gl.DeleteVertexArrays(1, &_vertexArray);
    }
    if (_vertexBuffer) {
        _gl.DeleteBuffers(1, &_vertexBuffer);
    }
    if (_indexBuffer) {
        _gl.DeleteBuffers(1, &_indexBuffer);
    }
}

bool GlSpriteBatch::Init(std::string& error) {
    if (!_program.Build(_gl, "sprite", glsl::SpriteVertex, glsl::SpriteFragment, kAttributes,
                        error)) {
        return false;
    }
    _program.Use();
    // A uniform is set on the program in use, hence Use first. Unit 0 is the one Begin binds the
    // texture to.
    _gl.Uniform1i(_program.Uniform("uTexture"), 0);
    _screenToClip = _program.Uniform("uScreenToClip");
    if (!_flatProgram.Build(_gl, "flat", glsl::FlatVertex, glsl::FlatFragment, kAttributes,
                            error)) {
        return false;
    }
    _flatScreenToClip = _flatProgram.Uniform("uScreenToClip");

    _vertices = std::make_unique<Vertex[]>(static_cast<std::size_t>(kMaxQuads) * 4);
    if (_gl.hasVertexArrays) {
        _gl.GenVertexArrays(1, &_vertexArray);
        _gl.BindVertexArray(_vertexArray);
    }
    _gl.GenBuffers(1, &_vertexBuffer);
    _gl.BindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
    _gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(Vertex) * kMaxQuads * 4),
                   nullptr, GL_DYNAMIC_DRAW);
    std::vector<std::uint16_t> indices(static_cast<std::size_t>(kMaxQuads) * 6);
    for (int q = 0; q < kMaxQuads; ++q) {
        // Two triangles share the corner diagonal: quad 1 has base 4 and gives 4, 5, 6 and 4, 6,
        // 7. The last quad, 8191, ends at vertex 32767, which fits 16 bits.
        const auto base = static_cast<std::uint16_t>(q * 4);
        std::uint16_t* i = &indices[static_cast<std::size_t>(q) * 6];
        i[0] = base;
        i[1] = static_cast<std::uint16_t>(base + 1);
        i[2] = static_cast<std::uint16_t>(base + 2);
        i[3] = base;
        i[4] = static_cast<std::uint16_t>(base + 2);
        i[5] = static_cast<std::uint16_t>(base + 3);
    }
    _gl.GenBuffers(1, &_indexBuffer);
    _gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
    _gl.BufferData(GL_ELEMENT_ARRAY_BUFFER,
                   static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint16_t)), indices.data(),
                   GL_STATIC_DRAW);
    BindLayout();
    return true;
}

void GlSpriteBatch::BindLayout() const {
    _gl.BindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
    // The index buffer binding belongs to the vertex array object when one is bound, so that
    // object must be bound before this call.
    _gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
    constexpr auto stride = static_cast<GLsizei>(sizeof(Vertex));
    _gl.EnableVertexAttribArray(0);
    _gl.EnableVertexAttribArray(1);
    _gl.EnableVertexAttribArray(2);
    _gl.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<const void*>(offsetof(Vertex, x)));
    _gl.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<const void*>(offsetof(Vertex, u)));
    // GL_TRUE normalises the bytes, so 255 reaches the shader as 1.0.
    _gl.VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                            reinterpret_cast<const void*>(offsetof(Vertex, r)));
}

void GlSpriteBatch::Begin(GLuint texture, Vec2 screenSize) {
    _active = true;
    // End has to come before the next Begin, since quads still queued are dropped here.
    _quads = 0;
    if (_vertexArray) {
        _gl.BindVertexArray(_vertexArray);
    }
    BindLayout();
    // A zero or negative size becomes 1 to keep the divisions below finite.
    const float w = screenSize.x > 0 ? screenSize.x : 1.0f;
    const float h = screenSize.y > 0 ? screenSize.y : 1.0f;
    // x: 0..w -> -1..1; y: 0..h (down) -> 1..-1.
    _flatProgram.Use();
    // Each program keeps its own uniforms, so both get the mapping. With w = 800, x = 800 gives
    // 800 * 2 / 800 - 1 = 1. The textured program is used last because a batch starts with _flat
    // false.
    _gl.Uniform4f(_flatScreenToClip, 2.0f / w, -2.0f / h, -1.0f, 1.0f);
    _program.Use();
    _gl.Uniform4f(_screenToClip, 2.0f / w, -2.0f / h, -1.0f, 1.0f);
    _gl.ActiveTexture(GL_TEXTURE0);
    _gl.BindTexture(GL_TEXTURE_2D, texture);
    _gl.Enable(GL_BLEND);
    _gl.BlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    _matte = false;
    _flat = _opaque = false;
}

void GlSpriteBatch::SetStyle(bool flat, bool opaque) {
    if (flat == _flat && opaque == _opaque) {
        return;
    }
    // Queued quads must be drawn under the old program and blend before either changes.
    Flush();
    if (flat != _flat) {
        (flat ? _flatProgram : _program).Use();
    }
    _flat = flat;
    _opaque = opaque;
    ApplyStyle();
}

// The blend (and the mask's write) for the current style and matte.
void GlSpriteBatch::ApplyStyle() {
    if (_opaque) {
        _gl.Disable(GL_BLEND);
        // With blending off, the quad's alpha would overwrite the glow mask, so under matte the
        // alpha write is masked out.
        _gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, _matte ? GL_FALSE : GL_TRUE);
        return;
    }
    _gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    _gl.Enable(GL_BLEND);
    if (_matte) {
        // The mask keeps only what shows through the quad.
        _gl.BlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        _gl.BlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
}

void GlSpriteBatch::SetMatte(bool matte) {
    if (matte == _matte) {
        return;
    }
    Flush();
    _matte = matte;
    ApplyStyle();
}

void GlSpriteBatch::Quad(const Vec2 (&c)[4], const Rect& uv, Color color) {
    if (_quads == kMaxQuads) {
        Flush();
    }
    Vertex* v = &_vertices[static_cast<std::size_t>(_quads) * 4];
    const std::uint8_t r = ToByte(color.r), g = ToByte(color.g), b = ToByte(color.b),
                       a = ToByte(color.a);
    // Corners go round the quad in order, as the static indices expect; another order would make
    // the two triangles overlap or leave a gap.
    v[0] = {c[0].x, c[0].y, uv.xMin, uv.yMin, r, g, b, a};
    v[1] = {c[1].x, c[1].y, uv.xMax, uv.yMin, r, g, b, a};
    v[2] = {c[2].x, c[2].y, uv.xMax, uv.yMax, r, g, b, a};
    v[3] = {c[3].x, c[3].y, uv.xMin, uv.yMax, r, g, b, a};
    ++_quads;
}

void GlSpriteBatch::Flush() {
    if (_quads == 0) {
        return;
    }
    // Writes from the start of the buffer each time, so the index buffer can also be read from its
    // start: 3 quads draw indices 0 to 17.
    _gl.BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(sizeof(Vertex) * _quads * 4),
                      _vertices.get());
    _gl.DrawElements(GL_TRIANGLES, _quads * 6, GL_UNSIGNED_SHORT, nullptr);
    ++_drawCalls;
    _quadsDrawn += _quads;
    _quads = 0;
}

void GlSpriteBatch::End() {
    if (_active) {
        Flush();
        _active = false;
        // An opaque style under matte leaves alpha writes off. They are turned back on because the
        // colour mask also limits later clears and draws outside the batch.
        if (_opaque) {
            _gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        }
        // Leaves the textured program in use, in step with _flat going back to false.
        if (_flat) {
            _program.Use();
        }
        _flat = _opaque = false;
    }
}

}  // namespace bv
