#pragma once
#include <cstddef>
#include <memory>

#include "platform/loop/EngineSystem.h"
#include "platform/net/IHttpClient.h"

namespace bv {

class Engine;

struct HttpOptions {
    // A player waiting on an overlay should not wait long: a server that does
    // not accept within the connect time, or finish within the total time, is
    // reported as down.
    long connectTimeoutMs = 5000;
    long totalTimeoutMs = 10000;
    // The game reads only short answers; a longer (or endless) body is cut
    // here instead of filling memory (after a 2xx status the request has
    // still worked: see HttpResult).
    std::size_t maxResponseBytes = 64 * 1024;
    // False where only the status matters (a form post): the transfer ends
    // as soon as the final status line has arrived, and nothing after it
    // (headers, body) is read.
    bool readAfterStatus = true;
};

// HTTP on libcurl's multi interface, driven from the frame: Pump (run by the
// engine at the start of each frame when attached) advances every transfer
// without waiting and resolves the promises of those that finished, on the
// main thread. Only http and https are spoken, TLS peers and host names are
// verified, redirects are not followed (a 3xx is a failed request), and every
// connection is closed when its request ends, so a finished request leaves no
// handle or socket behind.
class HttpClient final : public IHttpClient, public EngineSystem {
  public:
    // With an engine, the client adds itself as a system and removes itself
    // when destroyed (so it must be destroyed before that engine).
    explicit HttpClient(Engine* engine = nullptr, HttpOptions options = {});
    ~HttpClient() override;
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Applies to requests posted afterwards.
    void SetOptions(const HttpOptions& options) { _options = options; }
    const HttpOptions& options() const { return _options; }

    // Starts libcurl (and its TLS library) if it has not started yet: the
    // first request does it, since a game that never sends one should not
    // carry it in memory. False when it cannot start.
    bool Start();

    HttpRequest Post(std::string_view url, std::string_view contentType,
                     std::string_view body) override;
    bool Cancel(int id) override;
    std::size_t inFlightCount() const override;

    // Never blocks: one non-waiting step of every transfer.
    void Pump();
    void OnFrameBegin() override { Pump(); }

    // libcurl easy and multi handles alive in this process (for leak checks).
    static int LiveCurlHandles();

  private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
    HttpOptions _options;
    Engine* _engine = nullptr;
};

}  // namespace bv
