#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/async/Promise.h"

namespace bv {

// The outcome of one request. `ok` for a 2xx answer: the server took the
// request, and `error` is empty. What follows the status cannot undo that: a
// body cut short, one over the limit or headers the client gives up on leave
// `ok` true, with `body` as far as it arrived and `bodyComplete` false. Every
// other outcome (no connection, time-out before a status, a 3xx/4xx/5xx
// answer, cancellation) has ok false and a plain `error`; `responseCode` is
// the server's code when it answered, else 0.
struct HttpResult {
    bool ok = false;
    std::int64_t responseCode = 0;
    std::string body;
    bool bodyComplete = false;
    std::string error;

    // An answer arrived with this code: ok exactly for 2xx.
    static HttpResult Answer(std::int64_t responseCode, std::string body);
    // No usable answer.
    static HttpResult Failure(std::string error, std::int64_t responseCode = 0);
};

// A request in flight. The promise always resolves (never rejects) on the main
// thread, during the client's pump, with the outcome; read `ok` to know
// whether it worked. `id` cancels it; 0 when the request was refused before it
// started (the promise is then already resolved with the reason).
struct HttpRequest {
    int id = 0;
    Promise<HttpResult> result;
};

// The HTTP client the game uses; the real one is HttpClient, tests use
// FakeHttpClient. Requests never block the frame.
class IHttpClient {
  public:
    virtual ~IHttpClient() = default;
    virtual HttpRequest Post(std::string_view url, std::string_view contentType,
                             std::string_view body) = 0;
    // Stops a request in flight and resolves its promise as cancelled. False
    // when no such request is in flight (already finished or unknown).
    virtual bool Cancel(int id) = 0;
    virtual std::size_t inFlightCount() const = 0;

    // The client in use (set by the program at start-up); null without one.
    static void Install(IHttpClient* client);
    static IHttpClient* Installed();
};

}  // namespace bv
