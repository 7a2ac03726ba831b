#pragma once
#include <string>
#include <string_view>

namespace bv {

// The verdict on an address: ok, or refused with a message for the player or
// the command line.
struct UrlCheck {
    bool ok = false;
    std::string error;
    // What the verdict was made on, when ok: the scheme ("https" or "http")
    // and the host as the URL parser gave them.
    std::string scheme;
    std::string host;
    explicit operator bool() const { return ok; }
};

// The feedback endpoint must be https://, so that what players type travels
// encrypted to a verified server. Plain http:// is accepted only when the host
// is this machine (127.0.0.0/8, ::1 or "localhost"), which local test servers
// need. The URL is parsed by the same parser the HTTP client uses, so what is
// checked is the host that is actually connected to ("http://127.0.0.1@host/"
// goes to "host" and is refused).
UrlCheck CheckFeedbackUrl(std::string_view url);

// Whether the address holds what URL parsers read differently: spaces and
// control characters (browsers trim them around an address and drop tabs and
// line breaks inside it), a backslash (read as a slash) or a scheme not
// followed by a slash ("https:host", which browsers take). libcurl refuses
// every one of these; refusing them before any parser sees the address makes
// the browser build refuse what the desktop build refuses, and judge the
// host both would reach.
bool NeedsMending(std::string_view url);

// True for "localhost" (any case), a dotted IPv4 address in 127.0.0.0/8, and
// ::1 (with or without brackets).
bool IsLoopbackHost(std::string_view host);

}  // namespace bv
