/*
 * Checks saved values against the groups a program declares, and picks out what can be kept when
 * they are damaged. OpenStore calls JudgeSavedData on opening, deletes the keys in `unfinished`
 * for a first start cut short, and passes the values read from a damaged file to SalvageSavedData.
 * Both functions work on a plain map and leave it unchanged, so the caller does the writing.
 */
#include "platform/storage/SavedDataRules.h"

#include <algorithm>

namespace bv {
namespace {

bool OfKind(const StoredValue& value, SavedKey::Kind kind) {
    return kind == SavedKey::Kind::Int ? std::holds_alternative<std::int32_t>(value)
                                       : std::holds_alternative<std::string>(value);
}

bool IsOne(const StoredValue& value) {
    const auto* v = std::get_if<std::int32_t>(&value);
    return v && *v == 1;
}

const StoredValue* Find(const std::map<std::string, StoredValue>& values, const std::string& key) {
    const auto it = values.find(key);
    return it == values.end() ? nullptr : &it->second;
}

// Counts flags as named too, so a bad flag is not copied by the pass for keys without a rule.
bool Named(const SavedDataRules& rules, const std::string& key) {
    return std::any_of(rules.begin(), rules.end(), [&](const SavedGroup& g) {
        return g.flag == key || std::any_of(g.keys.begin(), g.keys.end(),
                                            [&](const SavedKey& k) { return k.name == key; });
    });
}

}  // namespace

SavedDataVerdict JudgeSavedData(const std::map<std::string, StoredValue>& values,
                                const SavedDataRules& rules) {
    SavedDataVerdict verdict;
    const auto damaged = [&](std::string why) {
        verdict.state = SavedDataVerdict::State::Damaged;
        verdict.why = std::move(why);
        // Damage in one group outranks a first start cut short in an earlier one, whose keys were
        // already added.
        verdict.unfinished.clear();
        return verdict;
    };
    for (const SavedGroup& group : rules) {
        const StoredValue* flag = Find(values, group.flag);
        if (flag && !IsOne(*flag)) {
            return damaged("\"" + group.flag + "\" holds a value the game never writes");
        }
        std::vector<std::string> present;
        bool onlyFirstStart = true;
        for (const SavedKey& key : group.keys) {
            const StoredValue* value = Find(values, key.name);
            if (!value) {
                continue;
            }
            if (!OfKind(*value, key.kind)) {
                return damaged("\"" + key.name + "\" holds " +
                               (key.kind == SavedKey::Kind::Int ? "text where a number belongs"
                                                                : "a number where text belongs"));
            }
            present.push_back(key.name);
            // A key without a first-start value makes this false before the optional is
            // dereferenced. With a first-start value of 0, a saved 0 keeps it true, while a saved
            // 5 makes the group damaged if its flag is absent.
            onlyFirstStart = onlyFirstStart && key.firstStart && *value == *key.firstStart;
        }
        // With its flag set, a group may lack keys; with neither flag nor keys, it has not started
        // yet.
        if (flag || present.empty()) {
            continue;
        }
        if (!onlyFirstStart) {
            return damaged("\"" + present.front() + "\" is there without \"" + group.flag + "\"");
        }
        verdict.unfinished.insert(verdict.unfinished.end(), present.begin(), present.end());
    }
    if (!verdict.unfinished.empty()) {
        verdict.state = SavedDataVerdict::State::FirstStartCutShort;
    }
    return verdict;
}

std::map<std::string, StoredValue> SalvageSavedData(
    const std::map<std::string, StoredValue>& values, const SavedDataRules& rules,
    std::vector<std::string>& lost) {
    std::map<std::string, StoredValue> kept;
    for (const auto& [key, value] : values) {
        if (!Named(rules, key)) {
            kept.emplace(key, value);
        }
    }
    for (const SavedGroup& group : rules) {
        std::map<std::string, StoredValue> groupKept;
        const StoredValue* flag = Find(values, group.flag);
        if (flag && !IsOne(*flag)) {
            lost.push_back(group.flag);
        }
        for (const SavedKey& key : group.keys) {
            const StoredValue* value = Find(values, key.name);
            if (value && OfKind(*value, key.kind)) {
                groupKept.emplace(key.name, *value);
            } else if (value) {
                lost.push_back(key.name);
            }
        }
        if (groupKept.empty() && !(flag && IsOne(*flag))) {
            continue;  // nothing of it: the game's first start writes it afresh
        }
        // For integer keys a and b that both start at 0, saved a = "x" and b = 7 put a in `lost`
        // and keep b = 7, the flag at 1 and a = 0; emplace leaves the 7 alone.
        groupKept.emplace(group.flag, 1);
        for (const SavedKey& key : group.keys) {
            if (key.firstStart) {
                groupKept.emplace(key.name, *key.firstStart);  // only where missing
            }
        }
        kept.merge(groupKept);
    }
    return kept;
}

}  // namespace bv
