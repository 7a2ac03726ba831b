#pragma once
#include <cstdint>
#include <string>

namespace bv {

// Where a panel stands with the panel manager.
enum class EnumUIState : std::int32_t {
    NotLoaded = 0,
    Rendering = 1,  // shown or entering
    Hidden = 2,     // leaving or hidden
};

std::string ToString(EnumUIState state);

}  // namespace bv
