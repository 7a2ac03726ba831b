#include <emscripten.h>

#include "platform/net/UrlParser.h"

namespace {

// The browser's own URL parser (WHATWG URL, also node's), which fetch uses.
// Writes "scheme\nhost" (the scheme without its colon) into `out` and returns
// the length that needs, or -1 when the text is not a URL.
// clang-format off
EM_JS(int, WebParseUrl, (const char* text, char* out, int size), {
    let parsed;
    try {
        parsed = new URL(UTF8ToString(text));
    } catch (e) {
        return -1;
    }
    const result = parsed.protocol.slice(0, -1) + "\n" + parsed.hostname;
    stringToUTF8(result, out, size);
    return lengthBytesUTF8(result);
});
// clang-format on

}  // namespace

namespace bv {

std::optional<ParsedUrl> ParseUrl(const std::string& text) {
    // The URL standard drops spaces and control characters at the ends and
    // tabs and line breaks anywhere before it parses; libcurl refuses them.
    // Refused here too, so both builds give the same verdict on an address.
    for (const char c : text) {
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) {
            return std::nullopt;
        }
    }
    std::string result(text.size() + 16, '\0');
    int length = WebParseUrl(text.c_str(), result.data(), static_cast<int>(result.size()));
    if (length >= static_cast<int>(result.size())) {
        result.assign(static_cast<std::size_t>(length) + 1, '\0');
        length = WebParseUrl(text.c_str(), result.data(), static_cast<int>(result.size()));
    }
    if (length < 0) {
        return std::nullopt;
    }
    result.resize(static_cast<std::size_t>(length));
    const std::size_t split = result.find('\n');
    ParsedUrl url;
    url.scheme = result.substr(0, split);
    url.host = result.substr(split + 1);
    return url;
}

}  // namespace bv
