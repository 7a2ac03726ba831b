#pragma once
#include <cstdint>

#include "core/ScriptableTheme.h"

namespace bv {

// A colour written as 0xRRGGBB (sRGB, as a designer picks it), fully opaque.
constexpr Color Rgb(std::uint32_t rgb) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f,
            static_cast<float>((rgb >> 8) & 0xFF) / 255.0f, static_cast<float>(rgb & 0xFF) / 255.0f,
            1.0f};
}

// The course's colour themes. A level picks one by index from its number, so
// reordering, adding or removing a theme recolours existing levels.
const ScriptableTheme& CourseThemes();

}  // namespace bv
