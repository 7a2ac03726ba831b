#pragma once
#include <array>
#include <cstdint>

#include "core/EnumPlayer.h"
#include "core/ScriptablePlayerData.h"

namespace bv {

// One vehicle: display name, the procedural sprite the renderer draws for it
// (its recipe is the row of the same number in content/Sprites.cpp) and its
// price in coins.
struct VehicleRow {
    const char* name;
    const char* sprite;
    std::int32_t price;
};

// The vehicles, in slot order: a row's index is the vehicle's number (stored
// under "player_data" and in the unlocked list), so rows are only ever added
// at the end. Prices rise with each slot. A completed level pays roughly 20 to
// 80 coins and a rewarded advert 100, so the first vehicle is a few levels
// away and the last one a goal for weeks of play.
inline constexpr std::array kVehicleRows{
    VehicleRow{"Spark", "VehicleDefault", 0},       // EnumPlayer::Default
    VehicleRow{"Roadster", "VehicleCar", 250},      // EnumPlayer::Car
    VehicleRow{"Biplane", "VehiclePlane", 500},     // EnumPlayer::Plane
    VehicleRow{"Jet", "VehicleJet", 800},           // EnumPlayer::Jet
    VehicleRow{"Zukoy", "VehicleZukoy", 1200},      // EnumPlayer::Zukoy
    VehicleRow{"Raptor", "VehicleRaptor", 1800},    // EnumPlayer::Raptor
    VehicleRow{"Raffale", "VehicleRaffale", 2600},  // EnumPlayer::Raffale
    VehicleRow{"Shuttle", "VehicleShuttle", 3600},  // EnumPlayer::Shuttle
    VehicleRow{"Vessel", "VehicleVessel", 5000},    // EnumPlayer::Vessel
};

// How many vehicles there are: the shop's slots, the sprite recipes and the
// saved-data rules all take it from here.
inline constexpr int kVehicleCount = static_cast<int>(kVehicleRows.size());

// Every vehicle the code names has its row.
static_assert(static_cast<int>(EnumPlayer::Vessel) < kVehicleCount);

// The catalogue the run controller and the shop read, built from the rows.
const ScriptablePlayerData& VehicleCatalogue();

}  // namespace bv
