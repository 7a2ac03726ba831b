// The feedback-address check against libcurl itself. Whatever the check
// accepts, libcurl's own URL parser, with the flags its transfers parse with,
// reads the same scheme and host the check saw: https, or http to a host
// that is this machine. For http, the address libcurl would actually connect
// to, with the game's request settings and a proxy set in the environment
// (the session sets one), is a loopback address: the clear text never
// leaves the machine. A refusal says why with the address escaped.
#include <arpa/inet.h>
#include <curl/curl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "platform/net/CurlRequest.h"
#include "platform/net/UrlCheck.h"
#include "support/Utf8Check.h"
#include "targets/Targets.h"

namespace bv::fuzz {
namespace {

// Never routed anywhere (TEST-NET-1): a proxy that must not be used.
constexpr const char* kProxy = "http://192.0.2.1:3128";
constexpr const char* kProxyVariables[] = {"http_proxy", "HTTPS_PROXY", "https_proxy", "all_proxy",
                                           "ALL_PROXY",  "no_proxy",    "NO_PROXY"};

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

bool IsLoopbackAddress(const sockaddr* address) {
    if (address->sa_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(address);
        return (ntohl(v4->sin_addr.s_addr) >> 24) == 127;
    }
    if (address->sa_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(address);
        if (IN6_IS_ADDR_LOOPBACK(&v6->sin6_addr)) {
            return true;
        }
        return IN6_IS_ADDR_V4MAPPED(&v6->sin6_addr) && v6->sin6_addr.s6_addr[12] == 127;
    }
    return false;
}

// The host names this machine by its name or by numbers the system's own
// parser reads as loopback (apart from the check's own reading).
bool NamesThisMachine(std::string host) {
    if (EqualsIgnoreCase(host, "localhost")) {
        return true;
    }
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
    }
    addrinfo hints{};
    hints.ai_flags = AI_NUMERICHOST;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0) {
        return false;
    }
    bool all = found != nullptr;
    for (const addrinfo* a = found; a; a = a->ai_next) {
        all = all && IsLoopbackAddress(a->ai_addr);
    }
    ::freeaddrinfo(found);
    return all;
}

struct CurlUrlDeleter {
    void operator()(CURLU* u) const { curl_url_cleanup(u); }
};
struct CurlEasyDeleter {
    void operator()(CURL* e) const { curl_easy_cleanup(e); }
};

std::string Part(CURLU* url, CURLUPart part) {
    char* text = nullptr;
    if (curl_url_get(url, part, &text, 0) != CURLUE_OK || !text) {
        return "";
    }
    std::string out(text);
    curl_free(text);
    return out;
}

struct Attempts {
    std::vector<bool> loopback;  // one per socket libcurl asked for
};

// Records where libcurl would connect and refuses the socket, so nothing is
// ever sent.
curl_socket_t RecordAndRefuse(void* user, curlsocktype, curl_sockaddr* address) {
    static_cast<Attempts*>(user)->loopback.push_back(
        IsLoopbackAddress(reinterpret_cast<const sockaddr*>(&address->addr)));
    return CURL_SOCKET_BAD;
}

class FeedbackUrlFuzz final : public FuzzSession {
  public:
    FeedbackUrlFuzz() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        for (const char* name : kProxyVariables) {
            const char* value = std::getenv(name);
            _saved.push_back({name, value ? value : "", value != nullptr});
            ::unsetenv(name);
        }
        for (const char* name : {"http_proxy", "https_proxy", "all_proxy", "ALL_PROXY"}) {
            ::setenv(name, kProxy, 1);
        }
    }
    ~FeedbackUrlFuzz() override {
        for (const Saved& s : _saved) {
            if (s.set) {
                ::setenv(s.name, s.value.c_str(), 1);
            } else {
                ::unsetenv(s.name);
            }
        }
        curl_global_cleanup();
    }

    void Run(std::span<const std::uint8_t> data) override {
        const std::string_view text = AsText(data);
        const UrlCheck check = CheckFeedbackUrl(text);
        if (!check) {
            Expect(!check.error.empty(), "a refusal says why");
            Expect(test::IsValidUtf8(check.error) && test::HasNoControls(check.error),
                   "a refusal shows the address escaped");
            return;
        }
        // The game hands the address to libcurl as a C string.
        Expect(text.find('\0') == std::string_view::npos,
               "an accepted address has no NUL (libcurl would see only the part before it)");
        const std::string url(text);

        // libcurl's transfers parse with these flags (a missing scheme guessed).
        std::unique_ptr<CURLU, CurlUrlDeleter> parsed(curl_url());
        if (!Expect(
                parsed && curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(),
                                       CURLU_GUESS_SCHEME | CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK,
                "libcurl parses what the check accepted")) {
            return;
        }
        const std::string scheme = Part(parsed.get(), CURLUPART_SCHEME);
        const std::string host = Part(parsed.get(), CURLUPART_HOST);
        if (scheme != check.scheme || host != check.host) {
            Fail(Concat("the check saw ", check.scheme, "://", check.host, " but libcurl reads ",
                        scheme, "://", host));
            return;
        }
        if (scheme == "https") {
            return;
        }
        if (!Expect(scheme == "http", "the scheme is https or http")) {
            return;
        }
        Expect(NamesThisMachine(host), "plain http only to this machine");
        CheckWhereLibcurlConnects(url);
    }

  private:
    void CheckWhereLibcurlConnects(const std::string& url) {
        std::unique_ptr<CURL, CurlEasyDeleter> easy(curl_easy_init());
        if (!easy) {
            return;
        }
        HttpOptions options;
        options.connectTimeoutMs = 2000;
        options.totalTimeoutMs = 2000;
        Attempts attempts;
        if (!ApplyRequestSettings(easy.get(), url, options)) {
            return;  // refused by libcurl: nothing would be sent
        }
        curl_easy_setopt(easy.get(), CURLOPT_OPENSOCKETFUNCTION, &RecordAndRefuse);
        curl_easy_setopt(easy.get(), CURLOPT_OPENSOCKETDATA, &attempts);
        curl_easy_perform(easy.get());
        for (const bool loopback : attempts.loopback) {
            if (!loopback) {
                Fail(Concat("libcurl would connect to an address off this machine for ", url));
                return;
            }
        }
    }

    struct Saved {
        const char* name;
        std::string value;
        bool set;
    };
    std::vector<Saved> _saved;
};

}  // namespace

std::unique_ptr<FuzzSession> MakeFeedbackUrlFuzz() {
    return std::make_unique<FeedbackUrlFuzz>();
}

}  // namespace bv::fuzz
