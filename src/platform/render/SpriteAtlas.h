#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/Rect.h"

namespace bv {

// Where one sprite lies in the atlas.
struct SpriteRegion {
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;  // pixels, origin top-left
    Rect uv;                                  // the same in 0..1 texture coordinates
    int border = 0;                           // pixels kept unstretched when sliced
};

// Every procedural sprite baked into one RGBA8 image (straight alpha, rows top
// to bottom), ready for a GPU backend to upload as a single texture so that
// the whole frame can be one sprite batch.
struct SpriteAtlas {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4
    std::vector<SpriteRegion> regions;
};

}  // namespace bv
