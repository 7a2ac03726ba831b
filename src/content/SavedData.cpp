#include "content/SavedData.h"

#include "core/EnumPlayer.h"
#include "core/GameManager.h"
#include "core/UnlockedList.h"

namespace bv {
namespace {

// A key written only after the first start.
SavedKey Later(const std::string& name, SavedKey::Kind kind) {
    SavedKey key;
    key.name = name;
    key.kind = kind;
    return key;
}

// A key the first start writes, with the value it writes.
SavedKey FirstStart(const std::string& name, std::int32_t value) {
    SavedKey key = Later(name, SavedKey::Kind::Int);
    key.firstStart.emplace(std::in_place_type<std::int32_t>, value);
    return key;
}

SavedKey FirstStart(const std::string& name, const std::string& value) {
    SavedKey key = Later(name, SavedKey::Kind::String);
    key.firstStart.emplace(std::in_place_type<std::string>, value);
    return key;
}

SavedDataRules MakeRules() {
    // The first start owns and chooses the vehicle everyone has; the rules
    // hold no vehicle count, as a stored number beyond the catalogue is the
    // run controller's to refuse (a newer version may have written it).
    constexpr int kFirstVehicle = static_cast<int>(EnumPlayer::Default);
    std::string firstUnlocked;
    AppendUnlocked(firstUnlocked, kFirstVehicle);
    SavedDataRules rules(2);
    rules[0].flag = GameManager::InitKey;
    rules[0].keys.push_back(Later(GameManager::CoinsKey, SavedKey::Kind::Int));
    rules[0].keys.push_back(FirstStart(GameManager::LevelKey, 1));
    rules[0].keys.push_back(FirstStart(GameManager::PlayerDataKey, kFirstVehicle));
    rules[0].keys.push_back(FirstStart(GameManager::UnlockedDataKey, firstUnlocked));
    // The audio manager's default key names.
    rules[1].flag = "_init_audio";
    rules[1].keys.push_back(FirstStart("_sfx", 1));
    rules[1].keys.push_back(FirstStart("_music", 1));
    return rules;
}

}  // namespace

const SavedDataRules& GameSavedData() {
    static const SavedDataRules rules = MakeRules();
    return rules;
}

}  // namespace bv
