#pragma once
#include "core/ScriptablePlayerData.h"

namespace bv {

// The nine vehicles: display name, the procedural sprite the renderer draws
// for it, and its price in coins.
const ScriptablePlayerData& VehicleCatalogue();

}  // namespace bv
