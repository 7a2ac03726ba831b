/*
 * Compiles and links a vertex and a fragment shader from sources shared by all three GL dialects,
 * then serves the program's uniform locations from a small cache. Build comes first: it stores the
 * GlApi pointer that every later call goes through, so that GlApi must outlive the program,
 * destructor included. Compile puts the prelude for the context's dialect ahead of each source,
 * and failures come back as text in `error`.
 */
#include "platform/render/gl/GlProgram.h"

#include <cstring>

namespace bv {
namespace {

// The #version line has to lead the shader, so the shared sources must not carry one of their own.
// GLSL 1.10 lacks precision qualifiers, hence the empty defines for Legacy.
const char* VertexPrelude(GlDialect d) {
    switch (d) {
        case GlDialect::Es:
            return "#version 100\nprecision highp float;\n"
                   "#define ATTRIBUTE attribute\n#define VARYING_OUT varying\n";
        case GlDialect::Legacy:
            return "#version 110\n#define lowp\n#define mediump\n#define highp\n"
                   "#define ATTRIBUTE attribute\n#define VARYING_OUT varying\n";
        case GlDialect::Core:
            return "#version 150\n#define ATTRIBUTE in\n#define VARYING_OUT out\n";
    }
    return "";
}

const char* FragmentPrelude(GlDialect d) {
    switch (d) {
        case GlDialect::Es:
            // High precision is optional in ES 2.0 fragment shaders, so mediump is the fallback
            // where the macro is undefined.
            return "#version 100\n#ifdef GL_FRAGMENT_PRECISION_HIGH\nprecision highp float;\n"
                   "#else\nprecision mediump float;\n#endif\n"
                   "#define VARYING_IN varying\n#define TEXTURE texture2D\n"
                   "#define FRAG_COLOR gl_FragColor\n";
        case GlDialect::Legacy:
            return "#version 110\n#define lowp\n#define mediump\n#define highp\n"
                   "#define VARYING_IN varying\n#define TEXTURE texture2D\n"
                   "#define FRAG_COLOR gl_FragColor\n";
        case GlDialect::Core:
            return "#version 150\n#define VARYING_IN in\n#define TEXTURE texture\n"
                   "out vec4 fragColor;\n#define FRAG_COLOR fragColor\n";
    }
    return "";
}

}  // namespace

GlProgram::~GlProgram() {
    if (_gl && _program) {
        _gl->DeleteProgram(_program);
    }
}

GLuint GlProgram::Compile(GLenum stage, std::string_view source, std::string& error) {
    const GlApi& gl = *_gl;
    const char* prelude =
        stage == GL_VERTEX_SHADER ? VertexPrelude(gl.dialect) : FragmentPrelude(gl.dialect);
    // GL joins the two strings in order. Explicit lengths are passed because a string_view need
    // not end in a zero.
    const char* parts[2] = {prelude, source.data()};
    const GLint lengths[2] = {static_cast<GLint>(std::strlen(prelude)),
                              static_cast<GLint>(source.size())};
    const GLuint shader = gl.CreateShader(stage);
    gl.ShaderSource(shader, 2, parts, lengths);
    gl.CompileShader(shader);
    GLint ok = 0;
    gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        gl.GetShaderInfoLog(shader, sizeof log - 1, nullptr, log);
        error = _name + (stage == GL_VERTEX_SHADER ? " vertex" : " fragment") +
                " shader did not compile: " + log;
        gl.DeleteShader(shader);
        return 0;
    }
    return shader;
}

bool GlProgram::Build(const GlApi& gl, std::string_view name, std::string_view vertexSource,
                      std::string_view fragmentSource, std::span<const char* const> attributes,
                      std::string& error) {
    _gl = &gl;
    _name = name;
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, error);
    if (!vs) {
        return false;
    }
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (!fs) {
        // The vertex shader is not attached to a program yet, so nothing else would free it.
        gl.DeleteShader(vs);
        return false;
    }
    _program = gl.CreateProgram();
    gl.AttachShader(_program, vs);
    gl.AttachShader(_program, fs);
    // Bindings take effect only at link time, so this must precede LinkProgram. With
    // {"aPosition"}, aPosition gets location 0.
    for (std::size_t i = 0; i < attributes.size(); ++i) {
        gl.BindAttribLocation(_program, static_cast<GLuint>(i), attributes[i]);
    }
    gl.LinkProgram(_program);
    // Flagged for deletion; they go with the program.
    gl.DeleteShader(vs);
    gl.DeleteShader(fs);
    GLint ok = 0;
    gl.GetProgramiv(_program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        gl.GetProgramInfoLog(_program, sizeof log - 1, nullptr, log);
        error = _name + " shader did not link: " + log;
        gl.DeleteProgram(_program);
        // Zero keeps the destructor from deleting the same program again.
        _program = 0;
        return false;
    }
    return true;
}

void GlProgram::Use() const {
    _gl->UseProgram(_program);
}

// Searches the cached names in order and asks GL only on a miss. A location of -1 is cached too,
// so an absent uniform is not asked for again.
GLint GlProgram::Uniform(const char* name) {
    for (int i = 0; i < _uniformCount; ++i) {
        if (std::strcmp(_uniforms[static_cast<std::size_t>(i)].name.data(), name) == 0) {
            return _uniforms[static_cast<std::size_t>(i)].location;
        }
    }
    const GLint location = _gl->GetUniformLocation(_program, name);
    const std::size_t length = std::strlen(name);
    // A name of 31 characters plus its zero just fills the 32-byte slot. Longer names, or new ones
    // once all 12 slots are taken, still work but ask GL on each call.
    if (_uniformCount < static_cast<int>(_uniforms.size()) && length < 32) {
        CachedUniform& c = _uniforms[static_cast<std::size_t>(_uniformCount++)];
        std::memcpy(c.name.data(), name, length + 1);
        c.location = location;
    }
    return location;
}

}  // namespace bv
