#pragma once
// The settings every request of the HTTP client gets from libcurl, apart
// from where its answer goes: shared with the checks that ask libcurl where
// a request would really go.
#include <string>

#include "platform/net/HttpClient.h"

// libcurl's easy handle, declared as curl.h does, so that this header does
// not bring libcurl's headers to whoever includes it.
typedef void CURL;  // NOLINT(modernize-use-using): must match curl.h's declaration

namespace bv {

// Sets the address and the transfer's rules on a fresh easy handle: http and
// https only, no redirects, TLS peers and host names verified, the time-outs
// and answer limit of `options`, no signals, no reused connection, and no
// proxy for this machine's own addresses. False when libcurl refused one.
bool ApplyRequestSettings(CURL* easy, const std::string& url, const HttpOptions& options);

}  // namespace bv
