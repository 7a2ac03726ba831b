#pragma once
#include <vector>

#include "core/Theme.h"

namespace bv {

// The theme list, authored with the game's data. Its first entry is shown
// before any level is generated; a level picks its theme by index.
struct ScriptableTheme {
    std::vector<Theme> themes;
};

}  // namespace bv
