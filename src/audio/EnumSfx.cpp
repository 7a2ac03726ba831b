/*
 * Gives each sound effect its name for messages, through a switch over the enum.
 */
#include "audio/EnumSfx.h"

namespace bv {

std::string ToString(EnumSfx sfx) {
    // Without a default label, compilers can warn when a new enumerator lacks a case; a cast 9
    // falls out to "9".
    switch (sfx) {
        case EnumSfx::Blast:
            return "Blast";
        case EnumSfx::Button:
            return "Button";
        case EnumSfx::Toggle:
            return "Toggle";
        case EnumSfx::Alert:
            return "Alert";
        case EnumSfx::Prompt:
            return "Prompt";
        case EnumSfx::MegaCoin:
            return "MegaCoin";
        case EnumSfx::Boost:
            return "Boost";
        case EnumSfx::LevelComplete:
            return "LevelComplete";
    }
    return std::to_string(static_cast<std::int32_t>(sfx));
}

}  // namespace bv
