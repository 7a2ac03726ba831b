/*
 * Judges a feedback address in steps, each relying on the one before: the raw text is screened,
 * then parsed, then its scheme, host and loopback rule are checked. The first failing step returns
 * its message, which quotes a printable copy of the address. Only the last step fills in the
 * scheme and host.
 */
#include "platform/net/UrlCheck.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstring>

#include "platform/device/Printable.h"
#include "platform/net/UrlParser.h"

namespace bv {
namespace {

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Folds ASCII letters only, independent of the locale.
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

UrlCheck Refused(std::string message) {
    UrlCheck check;
    check.error = std::move(message);
    return check;
}

}  // namespace

bool IsLoopbackHost(std::string_view host) {
    if (EqualsIgnoreCase(host, "localhost")) {
        return true;
    }
    // Strips the brackets of a URL's IPv6 host, since inet_pton takes the bare address.
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
    }
    const std::string text(host);
    in_addr v4{};
    if (inet_pton(AF_INET, text.c_str(), &v4) == 1) {
        return (ntohl(v4.s_addr) >> 24) == 127;
    }
    in6_addr v6{};
    if (inet_pton(AF_INET6, text.c_str(), &v6) == 1) {
        return std::memcmp(&v6, &in6addr_loopback, sizeof v6) == 0;
    }
    return false;
}

bool NeedsMending(std::string_view url) {
    for (const char ch : url) {
        // Where char is signed, bytes from 0x80 up would be negative and pass for control
        // characters without this cast.
        const auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c == 0x7F || c == '\\') {
            return true;
        }
    }
    const auto isSchemeChar = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '+' || c == '-' || c == '.';
    };
    std::size_t colon = 0;
    while (colon < url.size() && isSchemeChar(url[colon])) {
        ++colon;
    }
    // In "https:host" the colon is at 5 and 'h' follows, so it is caught; so is "localhost:8080",
    // which reads as a scheme. A bare "https:" has nothing after the colon and is left to the
    // parser.
    return colon > 0 && colon + 1 < url.size() && url[colon] == ':' && url[colon + 1] != '/';
}

UrlCheck CheckFeedbackUrl(std::string_view url) {
    const std::string text(url);
    // The address as the messages show it: it comes from outside, and may
    // hold line breaks or terminal escapes.
    const std::string shown = Printable(url);
    if (text.empty()) {
        return Refused("The feedback URL is empty");
    }
    // The parser takes the address as a C string: past a NUL byte (one of
    // the bytes NeedsMending refuses) it would see another address than the
    // one checked and kept.
    const std::optional<ParsedUrl> parsed = NeedsMending(url) ? std::nullopt : ParseUrl(text);
    if (!parsed) {
        return Refused("The feedback URL \"" + shown + "\" is not a valid URL");
    }
    const std::string& scheme = parsed->scheme;
    // An exact comparison is enough because the parser gives the scheme in lower case.
    if (scheme != "https" && scheme != "http") {
        return Refused("The feedback URL \"" + shown +
                       "\" must start with https:// (or http:// for a loopback address)");
    }
    if (parsed->host.empty()) {
        return Refused("The feedback URL \"" + shown + "\" has no host");
    }
    if (scheme == "http" && !IsLoopbackHost(parsed->host)) {
        return Refused("The feedback URL \"" + shown +
                       "\" uses plain http:// for a host that is not this machine; use "
                       "https:// (plain http:// is allowed only for a loopback address: "
                       "127.0.0.0/8, ::1 or localhost)");
    }
    UrlCheck accepted;
    accepted.ok = true;
    accepted.scheme = scheme;
    accepted.host = parsed->host;
    return accepted;
}

}  // namespace bv
