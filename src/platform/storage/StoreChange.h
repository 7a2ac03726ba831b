#pragma once
#include <string>

namespace bv {

// A write to a store, named for the log line of a write that was not saved.
// The name is built only then, so a write that succeeds allocates nothing.
enum class StoreChange { Set, Delete, DeleteAll };

inline std::string DescribeChange(StoreChange change, const std::string& key) {
    switch (change) {
        case StoreChange::Set:
            return "\"" + key + "\"";
        case StoreChange::Delete:
            return "the deletion of \"" + key + "\"";
        case StoreChange::DeleteAll:
            break;
    }
    return "the deletion of all saved data";
}

}  // namespace bv
