#pragma once
#include <cstdint>
#include <vector>

namespace bv {

// The game's home-screen icon: the default vehicle climbing its lane in the
// first theme's colours, drawn with the same shape rasteriser as every sprite
// of the game, so the icon always looks like the vehicle a new player meets.
//
// The picture is opaque and fills its square (a launcher may crop it to a
// circle or a rounded square: "maskable"); everything that matters lies inside
// the centred circle of 80 % of the side, the part every launcher keeps.
struct AppIcon {
    // Fraction of the side that the safe circle spans.
    static constexpr float kSafeDiameter = 0.8f;

    // RGB, 8 bits a channel, rows from the top: size * size * 3 bytes.
    static std::vector<std::uint8_t> Draw(int size);
};

}  // namespace bv
