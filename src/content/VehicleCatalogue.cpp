#include "content/VehicleCatalogue.h"

namespace bv {
namespace {

// Prices rise with each slot. A completed level pays roughly 20 to 80 coins and
// a rewarded advert 100, so the first vehicle is a few levels away and the
// last one a goal for weeks of play.
ScriptablePlayerData MakeCatalogue() {
    ScriptablePlayerData data;
    auto add = [&](EnumPlayer player, const char* name, const char* sprite, std::int32_t price) {
        data.playerDictionary.emplace(player, PlayerData{name, Sprite{sprite}, price});
    };
    add(EnumPlayer::Default, "Spark", "VehicleDefault", 0);
    add(EnumPlayer::Car, "Roadster", "VehicleCar", 250);
    add(EnumPlayer::Plane, "Biplane", "VehiclePlane", 500);
    add(EnumPlayer::Jet, "Jet", "VehicleJet", 800);
    add(EnumPlayer::Zukoy, "Zukoy", "VehicleZukoy", 1200);
    add(EnumPlayer::Raptor, "Raptor", "VehicleRaptor", 1800);
    add(EnumPlayer::Raffale, "Raffale", "VehicleRaffale", 2600);
    add(EnumPlayer::Shuttle, "Shuttle", "VehicleShuttle", 3600);
    add(EnumPlayer::Vessel, "Vessel", "VehicleVessel", 5000);
    return data;
}

}  // namespace

const ScriptablePlayerData& VehicleCatalogue() {
    static const ScriptablePlayerData catalogue = MakeCatalogue();
    return catalogue;
}

}  // namespace bv
