#pragma once
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/render/Sprite.h"
#include "platform/render/SpriteAtlas.h"
#include "platform/render/SpriteShape.h"

namespace bv {

// Pictures drawn from shapes: the caller hands over a list of named
// definitions (SpriteShape lists), which are baked at once into one atlas;
// there are no image files. Sprites are looked up by name.
class SpriteLibrary {
  public:
    // Bakes the given definitions; regions keep the definitions' order.
    explicit SpriteLibrary(std::span<const SpriteDefinition> definitions);

    // Region index of a sprite, -1 for an unknown name (or the empty sprite).
    int Find(std::string_view name) const;
    int Find(const Sprite& sprite) const { return Find(sprite.name); }
    const SpriteRegion& region(int index) const {
        return _atlas.regions[static_cast<std::size_t>(index)];
    }
    int count() const { return static_cast<int>(_atlas.regions.size()); }
    const SpriteAtlas& atlas() const { return _atlas; }
    // Frees the baked image (several MB) once the only backend drawing it
    // keeps its own copy (RenderBackend::ReadsAtlasPixels() is false); the
    // regions stay. An atlas without pixels draws its sprites empty.
    void ReleasePixels() { std::vector<std::uint8_t>().swap(_atlas.pixels); }
    // Wall-clock time the bake took.
    double bakeMilliseconds() const { return _bakeMs; }

  private:
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };
    SpriteAtlas _atlas;
    std::unordered_map<std::string, int, NameHash, std::equal_to<>> _byName;
    double _bakeMs = 0;
};

// Remembers which region a component's sprite resolved to, so the per-frame
// walk compares a short name instead of hashing it. Re-resolves when the name
// or the library changes; an unknown name is logged once (it draws as a plain
// white quad, which is easy to miss).
class SpriteLookup {
  public:
    int Resolve(const Sprite& sprite, const SpriteLibrary& library) {
        if (&library != _library || sprite.name != _name) {
            Lookup(sprite, library);
        }
        return _index;
    }

  private:
    void Lookup(const Sprite& sprite, const SpriteLibrary& library);
    const SpriteLibrary* _library = nullptr;
    std::string _name;
    int _index = -1;
};

}  // namespace bv
