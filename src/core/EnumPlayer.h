#pragma once
#include <cstdint>

namespace bv {

// A vehicle. Stored under "player_data" and passed as its integer value, which
// is also the vehicle's slot in the inventory, so the numbers never change.
// The names are those the code refers to; the catalogue (content/) holds one
// row per vehicle and says how many there are.
enum class EnumPlayer : std::int32_t {
    Default = 0,
    Car = 1,
    Plane = 2,
    Jet = 3,
    Zukoy = 4,
    Raptor = 5,
    Raffale = 6,
    Shuttle = 7,
    Vessel = 8,
};

}  // namespace bv
