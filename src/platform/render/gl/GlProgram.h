#pragma once
#include <array>
#include <span>
#include <string>
#include <string_view>

#include "platform/render/gl/GlApi.h"

namespace bv {

// One linked shader program. Sources are written once in a small common
// dialect and given a prelude that fits the context (GlDialect):
//   ATTRIBUTE, VARYING_OUT (vertex), VARYING_IN, TEXTURE(sampler, uv) and
//   FRAG_COLOR (fragment); precision qualifiers work everywhere.
// Attributes get the locations of their order in `attributes`, so one vertex
// layout serves every program.
class GlProgram {
  public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    bool Build(const GlApi& gl, std::string_view name, std::string_view vertexSource,
               std::string_view fragmentSource, std::span<const char* const> attributes,
               std::string& error);
    void Use() const;
    // The uniform's location (-1 when the program has none of that name);
    // remembered after the first ask, so asking every frame is cheap.
    GLint Uniform(const char* name);
    GLuint id() const { return _program; }

  private:
    struct CachedUniform {
        std::array<char, 32> name{};
        GLint location = -1;
    };
    GLuint Compile(GLenum stage, std::string_view source, std::string& error);

    const GlApi* _gl = nullptr;
    GLuint _program = 0;
    std::string _name;
    std::array<CachedUniform, 12> _uniforms{};
    int _uniformCount = 0;
};

}  // namespace bv
