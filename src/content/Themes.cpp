#include "content/Themes.h"

namespace bv {
namespace {

// Every obstacle, vehicle and coin colour stands out from its path colour at a
// contrast ratio of at least 3:1 (the floor for shapes a player must read at
// speed); a test checks it. The background pictures sit beside the lane and
// stay close to the path colour so the lane reads as one surface.
ScriptableTheme MakeThemes() {
    auto theme = [](std::uint32_t background, std::uint32_t path, std::uint32_t obstacle,
                    std::uint32_t player, std::uint32_t coin) {
        return Theme{Rgb(background), Rgb(path), Rgb(obstacle), Rgb(player), Rgb(coin)};
    };
    return ScriptableTheme{{
        // background, path,   obstacle,  player,   coin
        theme(0x0E1A2B, 0x1B2A41, 0xF2545B, 0xF7F7FF, 0xFFD23F),  // midnight
        theme(0xD8F3DC, 0xB7E4C7, 0x1B4332, 0x081C15, 0x7A4E00),  // mint
        theme(0x2D1E2F, 0x3D2645, 0xFF9F1C, 0xFFFFFF, 0xFFE66D),  // dusk
        theme(0x03045E, 0x023E8A, 0x90E0EF, 0xFFFFFF, 0xFFD166),  // ocean
        theme(0xF4E9CD, 0xE9D8A6, 0x9B2226, 0x001219, 0x6A4C00),  // sand
        theme(0x081C15, 0x1B4332, 0xD8F3DC, 0xFFB703, 0xFFD60A),  // forest
        theme(0x10002B, 0x240046, 0x00F5D4, 0xF15BB5, 0xFEE440),  // neon
        theme(0x2B2D42, 0x3A3D5C, 0xEDF2F4, 0xF4A261, 0xFFD166),  // slate
        theme(0xFFE5EC, 0xFFC2D1, 0x5A189A, 0x3C096C, 0x6A00F4),  // candy
        theme(0x1A0A00, 0x370617, 0xFFBA08, 0xF8F9FA, 0xFAA307),  // ember
    }};
}

}  // namespace

const ScriptableTheme& CourseThemes() {
    static const ScriptableTheme themes = MakeThemes();
    return themes;
}

}  // namespace bv
