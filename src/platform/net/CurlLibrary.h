#pragma once
// For the network files of this folder only: libcurl's declarations (types
// and constants) and its functions reached through a table filled when the
// first request or address check needs them. The program is not linked
// against libcurl: its ~30 libraries (TLS, HTTP/2, LDAP, Kerberos, SSH...)
// stay unmapped in a game that never goes online, and cost nothing at start.
#include <curl/curl.h>

namespace bv {

struct CurlLibrary {
    decltype(&::curl_global_init) global_init = nullptr;
    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_easy_strerror) easy_strerror = nullptr;
    decltype(&::curl_multi_init) multi_init = nullptr;
    decltype(&::curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&::curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&::curl_multi_perform) multi_perform = nullptr;
    decltype(&::curl_multi_info_read) multi_info_read = nullptr;
    decltype(&::curl_multi_strerror) multi_strerror = nullptr;
    decltype(&::curl_multi_cleanup) multi_cleanup = nullptr;
    decltype(&::curl_slist_append) slist_append = nullptr;
    decltype(&::curl_slist_free_all) slist_free_all = nullptr;
    decltype(&::curl_url) url = nullptr;
    decltype(&::curl_url_set) url_set = nullptr;
    decltype(&::curl_url_get) url_get = nullptr;
    decltype(&::curl_url_cleanup) url_cleanup = nullptr;
    decltype(&::curl_free) free = nullptr;

    // Loads libcurl the first time (any thread; once): the table with every
    // function set, or null when the library or one of them is missing.
    static const CurlLibrary* Get();
    // Whether Get has loaded it yet (without loading it).
    static bool Loaded();
};

// The loaded table; only where Get has already answered non-null (a request
// or an address check that started).
inline const CurlLibrary& Curl() {
    return *CurlLibrary::Get();
}

}  // namespace bv
