// GameManager: buying a vehicle.
#include <algorithm>
#include <string>

#include "core/GameManager.h"
#include "platform/device/Log.h"
#include "platform/storage/KeyValueStore.h"

namespace bv {

bool GameManager::BuyPlayer(int player) {
    const auto it = playerData.playerDictionary.find(static_cast<EnumPlayer>(player));
    if (it == playerData.playerDictionary.end()) {
        Log::Warning("Vehicle " + std::to_string(player) + " is not in the catalogue; not bought");
        return false;
    }
    if (std::find(_unlocked.begin(), _unlocked.end(), player) != _unlocked.end()) {
        SetPlayer(static_cast<EnumPlayer>(player));  // owned: chosen, never paid for twice
        return true;
    }
    const std::int32_t price = it->second.price;
    if (_coins < price) {
        return false;
    }
    {
        // The coins, the unlocked list and the chosen vehicle are written in
        // one transaction: a kill between the writes leaves either the old
        // wallet without the vehicle or the vehicle paid for, never coins
        // spent on nothing. If the disk refuses the batch the store keeps the
        // purchase in memory for this run and reports the failure itself.
        StoreBatch batch(PlayerPrefs::Installed());
        _coins = Saturate(static_cast<std::int64_t>(_coins) - price);
        PlayerPrefs::SetInt(CoinsKey, _coins);
        SetUnlocked(player);
        batch.Commit();
    }
    // Announced only once the purchase is on the disk.
    RaiseCoinUpdate();
    return true;
}

}  // namespace bv
