#include "content/SavedData.h"

#include "core/GameManager.h"

namespace bv {

const SavedDataRules& GameSavedData() {
    using Kind = SavedKey::Kind;
    static const SavedDataRules rules = {
        {GameManager::InitKey,
         {
             {GameManager::CoinsKey, Kind::Int, std::nullopt},
             {GameManager::LevelKey, Kind::Int, StoredValue{1}},
             {GameManager::PlayerDataKey, Kind::Int, StoredValue{0}},
             {GameManager::UnlockedDataKey, Kind::String, StoredValue{std::string(",0")}},
         }},
        // The audio manager's default key names.
        {"_init_audio",
         {
             {"_sfx", Kind::Int, StoredValue{1}},
             {"_music", Kind::Int, StoredValue{1}},
         }},
    };
    return rules;
}

}  // namespace bv
