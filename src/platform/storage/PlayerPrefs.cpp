#include "platform/storage/KeyValueStore.h"

namespace bv {
namespace {
KeyValueStore* gStore = nullptr;
}

void PlayerPrefs::Install(KeyValueStore* store) {
    gStore = store;
}
KeyValueStore* PlayerPrefs::Installed() {
    return gStore;
}
std::int32_t PlayerPrefs::GetInt(const std::string& key, std::int32_t fallback) {
    return gStore ? gStore->GetInt(key, fallback) : fallback;
}
std::string PlayerPrefs::GetString(const std::string& key, const std::string& fallback) {
    return gStore ? gStore->GetString(key, fallback) : fallback;
}
bool PlayerPrefs::SetInt(const std::string& key, std::int32_t value) {
    return gStore && gStore->SetInt(key, value);
}
bool PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    return gStore && gStore->SetString(key, value);
}
bool PlayerPrefs::HasKey(const std::string& key) {
    return gStore && gStore->HasKey(key);
}
bool PlayerPrefs::DeleteKey(const std::string& key) {
    return gStore && gStore->DeleteKey(key);
}
bool PlayerPrefs::DeleteAll() {
    return gStore && gStore->DeleteAll();
}

}  // namespace bv
