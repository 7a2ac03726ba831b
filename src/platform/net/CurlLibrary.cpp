/*
 * Binds libcurl at run time and publishes it as one process-wide table of function pointers. The
 * first call of Get does the work under a once_flag and later calls return the pointer it left, so
 * a failed load is final and is not tried again. The atomic flag records success separately, which
 * lets Loaded answer without starting a load.
 */
#include "platform/net/CurlLibrary.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>
#include <string>

#include "platform/device/Log.h"

namespace bv {
namespace {

std::atomic<bool> gLoaded{false};

template <typename F>
bool Find(void* library, const char* name, F& out) {
    // F is deduced from the table's member, so the cast takes the type of curl.h's declaration;
    // the compiler cannot check that the name matches it.
    out = reinterpret_cast<F>(dlsym(library, name));
    return out != nullptr;
}

}  // namespace

const CurlLibrary* CurlLibrary::Get() {
    static CurlLibrary table;
    // Stays null until every lookup has succeeded, so a half-filled table is never handed out.
    static const CurlLibrary* result = nullptr;
    static std::once_flag once;
    std::call_once(once, [] {
        // RTLD_NOW binds libcurl's own undefined functions here, so an unresolved one fails this
        // call instead of a later request.
        void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            const char* why = dlerror();
            Log::Error(std::string("libcurl could not be loaded: ") + (why ? why : "not found"));
            return;
        }
        CurlLibrary& t = table;
        // The chain stops at the first missing function, leaving the later entries null.
        const bool all =
            Find(library, "curl_global_init", t.global_init) &&
            Find(library, "curl_easy_init", t.easy_init) &&
            Find(library, "curl_easy_setopt", t.easy_setopt) &&
            Find(library, "curl_easy_getinfo", t.easy_getinfo) &&
            Find(library, "curl_easy_cleanup", t.easy_cleanup) &&
            Find(library, "curl_easy_strerror", t.easy_strerror) &&
            Find(library, "curl_multi_init", t.multi_init) &&
            Find(library, "curl_multi_add_handle", t.multi_add_handle) &&
            Find(library, "curl_multi_remove_handle", t.multi_remove_handle) &&
            Find(library, "curl_multi_perform", t.multi_perform) &&
            Find(library, "curl_multi_info_read", t.multi_info_read) &&
            Find(library, "curl_multi_strerror", t.multi_strerror) &&
            Find(library, "curl_multi_cleanup", t.multi_cleanup) &&
            Find(library, "curl_slist_append", t.slist_append) &&
            Find(library, "curl_slist_free_all", t.slist_free_all) &&
            Find(library, "curl_url", t.url) && Find(library, "curl_url_set", t.url_set) &&
            Find(library, "curl_url_get", t.url_get) &&
            Find(library, "curl_url_cleanup", t.url_cleanup) && Find(library, "curl_free", t.free);
        if (!all) {
            Log::Error("libcurl is too old: a function the game uses is missing");
            return;  // the library stays mapped; nothing of it is used
        }
        result = &table;
        gLoaded.store(true);
    });
    return result;
}

bool CurlLibrary::Loaded() {
    return gLoaded.load();
}

}  // namespace bv
