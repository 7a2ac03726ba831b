#pragma once
#include <optional>
#include <string>

namespace bv {

// An address as the HTTP client of this build will read it: the scheme in
// lower case and the host it connects to (empty when there is none).
struct ParsedUrl {
    std::string scheme;
    std::string host;
};

// Parses with the same parser the build's HTTP client uses (libcurl's on the
// desktop, the browser's on the web), so a check made on the result holds for
// the connection. Nothing when the text is not a URL. `text` holds no NUL.
std::optional<ParsedUrl> ParseUrl(const std::string& text);

}  // namespace bv
