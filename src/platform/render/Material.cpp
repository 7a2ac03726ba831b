/*
 * Keeps a material's named values in a fixed table that is searched from the start. The setters
 * share Slot, which finds or claims an entry, while Find only looks and never claims one.
 */
#include "platform/render/Material.h"

#include <algorithm>

namespace bv {

// A known name keeps its entry even when the table is full, but takes the kind of the latest
// setter.
Material::Property* Material::Slot(std::string_view name, Kind kind) {
    for (int i = 0; i < _count; ++i) {
        Property& p = _properties[static_cast<std::size_t>(i)];
        if (p.Name() == name) {
            p.kind = kind;
            return &p;
        }
    }
    // A new name needs a free entry and 1 to 31 characters: the 32nd byte stays zero, which Name()
    // needs to find the end.
    if (_count == kMaxProperties || name.empty() || name.size() > kMaxNameLength) {
        return nullptr;
    }
    Property& p = _properties[static_cast<std::size_t>(_count++)];
    std::fill(p.name.begin(), p.name.end(), '\0');
    std::copy(name.begin(), name.end(), p.name.begin());
    p.kind = kind;
    return &p;
}

bool Material::SetFloat(std::string_view name, float value) {
    Property* p = Slot(name, Kind::Float);
    if (p) {
        p->vector = {value, 0, 0, 0};
    }
    return p != nullptr;
}

bool Material::SetVector(std::string_view name, Vec4 value) {
    Property* p = Slot(name, Kind::Vector);
    if (p) {
        p->vector = value;
    }
    return p != nullptr;
}

bool Material::SetTexture(std::string_view name, RenderTexture texture) {
    Property* p = Slot(name, Kind::Texture);
    if (p) {
        p->texture = texture;
    }
    return p != nullptr;
}

const Material::Property* Material::Find(std::string_view name) const {
    for (int i = 0; i < _count; ++i) {
        if (_properties[static_cast<std::size_t>(i)].Name() == name) {
            return &_properties[static_cast<std::size_t>(i)];
        }
    }
    return nullptr;
}

}  // namespace bv
