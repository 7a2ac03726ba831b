/*
 * Turns the rows of kVehicleRows into the dictionary that vehicles are looked up in, built on the
 * first call and shared by later ones.
 */
#include "content/VehicleCatalogue.h"

namespace bv {
namespace {

ScriptablePlayerData MakeCatalogue() {
    ScriptablePlayerData data;
    for (int i = 0; i < kVehicleCount; ++i) {
        const VehicleRow& row = kVehicleRows[static_cast<std::size_t>(i)];
        // The row's index becomes the key: row 3 is EnumPlayer::Jet.
        data.playerDictionary.emplace(static_cast<EnumPlayer>(i),
                                      PlayerData{row.name, Sprite{row.sprite}, row.price});
    }
    return data;
}

}  // namespace

const ScriptablePlayerData& VehicleCatalogue() {
    static const ScriptablePlayerData catalogue = MakeCatalogue();
    return catalogue;
}

}  // namespace bv
