#include "platform/net/CurlRequest.h"

#include "platform/net/CurlLibrary.h"

namespace bv {

bool ApplyRequestSettings(CURL* e, const std::string& url, const HttpOptions& options) {
    bool set = true;
    auto check = [&set](CURLcode code) { set = set && code == CURLE_OK; };
    check(Curl().easy_setopt(e, CURLOPT_URL, url.c_str()));
    check(Curl().easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https"));
    check(Curl().easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https"));
    check(Curl().easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L));
    check(Curl().easy_setopt(e, CURLOPT_NOSIGNAL, 1L));
    check(Curl().easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L));
    check(Curl().easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L));
    check(Curl().easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs));
    check(Curl().easy_setopt(e, CURLOPT_TIMEOUT_MS, options.totalTimeoutMs));
    check(Curl().easy_setopt(e, CURLOPT_FORBID_REUSE, 1L));
    check(Curl().easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE,
                             static_cast<curl_off_t>(options.maxResponseBytes)));
    // Plain http is allowed only for this machine, on the promise that the
    // bytes never leave it; a proxy from the environment (http_proxy,
    // all_proxy) would carry them across the network in clear text. Proxies
    // stay in use for every other host (https goes through them encrypted).
    check(Curl().easy_setopt(e, CURLOPT_NOPROXY, "localhost,127.0.0.0/8,::1"));
    return set;
}

}  // namespace bv
