#pragma once
#include <map>

#include "core/EnumPlayer.h"
#include "core/PlayerData.h"

namespace bv {

// The catalogue's map type, named so that it can be authored as data; in code
// it is an ordinary map.
using EnumPlayerDictionary = std::map<EnumPlayer, PlayerData>;

// The vehicle catalogue: one entry per vehicle, authored with the game's data.
// The code only looks entries up and counts them.
struct ScriptablePlayerData {
    EnumPlayerDictionary playerDictionary;
};

}  // namespace bv
