#pragma once
#include <cstdint>
#include <string>

namespace bv {

// The game's panels. Stored as a 32-bit integer; the values are fixed.
enum class EnumUI : std::int32_t {
    MainMenu = 0,
    GamePanel = 1,
    GameOverPanel = 2,
    Settings = 3,
    Inventory = 4,
    PausePanel = 5,
    ContinuePanel = 6,
    AlertPanel = 7,
    LevelCompletePanel = 8,
    Feedback = 9,
};

inline constexpr int kEnumUICount = 10;

// The value's name ("AlertPanel"), as messages print it; a value outside the
// list prints its number.
std::string ToString(EnumUI ui);

}  // namespace bv
