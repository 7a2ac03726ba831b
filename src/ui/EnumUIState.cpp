/*
 * Turns a panel's state into its name, or into its number when no case matches, so 5 gives "5".
 */
#include "ui/EnumUIState.h"

namespace bv {

std::string ToString(EnumUIState state) {
    switch (state) {
        case EnumUIState::NotLoaded:
            return "NotLoaded";
        case EnumUIState::Rendering:
            return "Rendering";
        case EnumUIState::Hidden:
            return "Hidden";
    }
    return std::to_string(static_cast<std::int32_t>(state));
}

}  // namespace bv
