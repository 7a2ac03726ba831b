#pragma once
#include <array>
#include <string>
#include <string_view>

#include "platform/render/RenderTexture.h"

namespace bv {

struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;
    constexpr bool operator==(const Vec4&) const = default;
};

// A shader chosen by name plus the named values its passes read. The GPU
// backend owns the shader programs ("FastBloom" has the glow's passes); the
// game sets values by the names the shader declares, as it would on any
// engine's material. Values live in a small fixed table, so setting them every
// frame never allocates; a name that does not fit the table is dropped and
// reported by Set* returning false.
class Material {
  public:
    static constexpr int kMaxProperties = 8;
    static constexpr std::size_t kMaxNameLength = 31;

    enum class Kind : unsigned char { Float, Vector, Texture };
    struct Property {
        std::array<char, kMaxNameLength + 1> name{};
        Kind kind = Kind::Float;
        Vec4 vector;  // a float is vector.x
        RenderTexture texture;

        std::string_view Name() const { return name.data(); }
    };

    explicit Material(std::string shaderName) : _shader(std::move(shaderName)) {}

    const std::string& shaderName() const { return _shader; }

    bool SetFloat(std::string_view name, float value);
    bool SetVector(std::string_view name, Vec4 value);
    bool SetTexture(std::string_view name, RenderTexture texture);

    // Null when the material has no value of that name.
    const Property* Find(std::string_view name) const;

    int propertyCount() const { return _count; }
    const Property& property(int index) const {
        return _properties[static_cast<std::size_t>(index)];
    }

  private:
    Property* Slot(std::string_view name, Kind kind);

    std::string _shader;
    std::array<Property, kMaxProperties> _properties{};
    int _count = 0;
};

}  // namespace bv
