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
    add(EnumPlayer::Default, "Spark", "vehicle_default", 0);
    add(EnumPlayer::Car, "Roadster", "vehicle_car", 250);
    add(EnumPlayer::Plane, "Biplane", "vehicle_plane", 500);
    add(EnumPlayer::Jet, "Jet", "vehicle_jet", 800);
    add(EnumPlayer::Zukoy, "Zukoy", "vehicle_zukoy", 1200);
    add(EnumPlayer::Raptor, "Raptor", "vehicle_raptor", 1800);
    add(EnumPlayer::Raffale, "Raffale", "vehicle_raffale", 2600);
    add(EnumPlayer::Shuttle, "Shuttle", "vehicle_shuttle", 3600);
    add(EnumPlayer::Vessel, "Vessel", "vehicle_vessel", 5000);
    return data;
}

}  // namespace

const ScriptablePlayerData& VehicleCatalogue() {
    static const ScriptablePlayerData catalogue = MakeCatalogue();
    return catalogue;
}

}  // namespace bv
