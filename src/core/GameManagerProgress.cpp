// GameManager: the saved progress (wallet, unlocked vehicles, chosen vehicle)
// and buying a vehicle with it.
#include <algorithm>
#include <limits>
#include <string>

#include "core/GameManager.h"
#include "core/UnlockedList.h"
#include "events/EventManager.h"
#include "events/Events.h"
#include "platform/device/Log.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/storage/KeyValueStore.h"

namespace bv {

std::int32_t GameManager::Saturate(std::int64_t value) {
    constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value < lo ? lo : (value > hi ? hi : value));
}

void GameManager::AddCoins(int c) {
    const std::int32_t total = Saturate(static_cast<std::int64_t>(_coins) + c);
    PlayerPrefs::SetInt(CoinsKey, total);
    _coins = total;
    RaiseCoinUpdate();
}

void GameManager::RaiseCoinUpdate() {
    KasmoModules::EventCore::Managers::EventManager::Raise(
        Events::CoinUpdateEvent(Events::E::Launch, _coins));
}

void GameManager::AddCoinDontUse(int amount) {
    AddCoins(amount);
}

bool GameManager::UseCoins(int amount) {
    if (_coins < amount) {
        return false;
    }
    _coins = Saturate(static_cast<std::int64_t>(_coins) - amount);
    PlayerPrefs::SetInt(CoinsKey, _coins);
    RaiseCoinUpdate();
    return true;
}

bool GameManager::IsTapHintSeen() const {
    return PlayerPrefs::GetInt(TapHintKey) == 1;
}

void GameManager::MarkTapHintSeen() {
    if (!IsTapHintSeen()) {
        PlayerPrefs::SetInt(TapHintKey, 1);
    }
}

void GameManager::SetUnlocked(int unlocked) {
    std::string stored = PlayerPrefs::GetString(UnlockedDataKey);
    AppendUnlocked(stored, unlocked);
    PlayerPrefs::SetString(UnlockedDataKey, stored);
    DecodeUnlocked(stored, _unlocked);
    SetPlayer(static_cast<EnumPlayer>(unlocked));
}

void GameManager::LoadUnlocked() {
    const std::string stored = PlayerPrefs::GetString(UnlockedDataKey);
    // A list far longer than any the game writes is shown by its start.
    constexpr std::size_t shown = 256;
    if (stored.size() <= shown) {
        Log::Info("Unlocked : " + stored);
    } else {
        Log::Info("Unlocked : " + stored.substr(0, shown) + "... (" +
                  std::to_string(stored.size()) + " bytes)");
    }
    DecodeUnlocked(stored, _unlocked);
}

void GameManager::SetPlayer(EnumPlayer player) {
    auto it = playerData.playerDictionary.find(player);
    if (it == playerData.playerDictionary.end()) {
        // A stored number this version does not know (a damaged store or a
        // vehicle from a newer version): fall back to the vehicle everyone has.
        Log::Warning("Vehicle " + std::to_string(static_cast<int>(player)) +
                     " is not in the catalogue; Default selected");
        player = EnumPlayer::Default;
        it = playerData.playerDictionary.find(player);
    }
    if (it != playerData.playerDictionary.end()) {
        if (SpriteRenderer* sr = playerSpriteRenderer.Get()) {
            sr->sprite = it->second.sprite;
        }
    } else {
        Log::Error("The vehicle catalogue has no Default entry");
    }
    PlayerPrefs::SetInt(PlayerDataKey, static_cast<int>(player));
}

int GameManager::GetPlayer() const {
    return PlayerPrefs::GetInt(PlayerDataKey);
}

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
