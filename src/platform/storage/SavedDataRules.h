#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/storage/KeyValueStore.h"

namespace bv {

// What a program's saved data looks like, so that damage the store itself
// cannot see is found on opening: which keys the program writes, of which
// kind, and which flag says that the first start wrote them.
//
// A group is the keys one component keeps. Its flag holds the integer 1 once
// the component's first start is done; `firstStart` is the value the first
// start writes (none for a key written only later).
struct SavedKey {
    enum class Kind { Int, String };
    std::string name;
    Kind kind = Kind::Int;
    std::optional<StoredValue> firstStart;
};

struct SavedGroup {
    std::string flag;
    std::vector<SavedKey> keys;
};

using SavedDataRules = std::vector<SavedGroup>;

struct SavedDataVerdict {
    enum class State {
        Sound,
        // Only values a first start writes, without its flag: a first start
        // cut short. Its keys are in `unfinished`; removing them lets the
        // first start run again with nothing lost.
        FirstStartCutShort,
        Damaged,  // `why` says what is wrong
    };
    State state = State::Sound;
    std::string why;
    std::vector<std::string> unfinished;
};

// Judges saved values by the rules. A key of a group with a value of the
// wrong kind, a flag with a value other than 1, or a group's keys without its
// flag (other than a first start cut short) are damage. Keys that no rule
// names are not judged: a newer version may have written them.
SavedDataVerdict JudgeSavedData(const std::map<std::string, StoredValue>& values,
                                const SavedDataRules& rules);

// What can be kept of damaged saved values: every key that no rule names, as
// it is, and every key of a group whose value is of its kind. A group that
// keeps anything keeps its flag too, and the first-start values of the keys
// is missing, so that the game does not run its first start over the rest.
// `lost` gets the names of the keys that were there but are not kept.
std::map<std::string, StoredValue> SalvageSavedData(
    const std::map<std::string, StoredValue>& values, const SavedDataRules& rules,
    std::vector<std::string>& lost);

}  // namespace bv
