/*
 * Splits an address into scheme and host with libcurl's own URL parser. The handle and the strings
 * it gives out sit in unique_ptrs whose deleters go through the loaded table, so ParseUrl makes
 * sure of the library before creating either.
 */
#include <memory>

#include "platform/net/CurlLibrary.h"
#include "platform/net/UrlParser.h"

namespace bv {
namespace {

struct UrlDeleter {
    void operator()(CURLU* u) const { Curl().url_cleanup(u); }
};
struct CurlStringDeleter {
    void operator()(char* s) const { Curl().free(s); }
};
using CurlString = std::unique_ptr<char, CurlStringDeleter>;

CurlString GetPart(CURLU* url, CURLUPart part) {
    char* text = nullptr;
    if (Curl().url_get(url, part, &text, 0) != CURLUE_OK) {
        return nullptr;
    }
    // The text was allocated by libcurl and must go back through curl_free, which the deleter
    // does.
    return CurlString(text);
}

}  // namespace

std::optional<ParsedUrl> ParseUrl(const std::string& text) {
    // Without libcurl (logged when it failed to load) no address passes.
    if (!CurlLibrary::Get()) {
        return std::nullopt;
    }
    std::unique_ptr<CURLU, UrlDeleter> parsed(Curl().url());
    // The flag accepts schemes libcurl cannot transfer, so the caller gets to see them.
    if (!parsed || Curl().url_set(parsed.get(), CURLUPART_URL, text.c_str(),
                                  CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
        return std::nullopt;
    }
    ParsedUrl url;
    // The parser gives the scheme in lower case.
    if (const CurlString scheme = GetPart(parsed.get(), CURLUPART_SCHEME)) {
        url.scheme = scheme.get();
    }
    if (const CurlString host = GetPart(parsed.get(), CURLUPART_HOST)) {
        url.host = host.get();
    }
    return url;
}

}  // namespace bv
