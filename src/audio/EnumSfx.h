#pragma once
#include <cstdint>
#include <string>

namespace bv {

// The game's sound effects. Stored as a 32-bit integer; the values are fixed.
enum class EnumSfx : std::int32_t {
    Blast = 0,
    Button = 1,
    Toggle = 2,
    Alert = 3,
    Prompt = 4,
    MegaCoin = 5,
    Boost = 6,
    LevelComplete = 7,
};

inline constexpr int kEnumSfxCount = 8;

// The value's name ("Blast"), as messages print it; a value outside the list
// prints its number.
std::string ToString(EnumSfx sfx);

}  // namespace bv
