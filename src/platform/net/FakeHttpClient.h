#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/loop/EngineSystem.h"
#include "platform/net/IHttpClient.h"

namespace bv {

class Engine;

// An HTTP client for tests of game code: it records every post and answers
// only when told to. An answer is delivered at the next Pump (the next frame
// when attached to an engine), never inside Post, the way a real response
// arrives.
class FakeHttpClient final : public IHttpClient, public EngineSystem {
  public:
    struct Sent {
        int id = 0;
        std::string url;
        std::string contentType;
        std::string body;
    };

    explicit FakeHttpClient(Engine* engine = nullptr);
    ~FakeHttpClient() override;
    FakeHttpClient(const FakeHttpClient&) = delete;
    FakeHttpClient& operator=(const FakeHttpClient&) = delete;

    HttpRequest Post(std::string_view url, std::string_view contentType,
                     std::string_view body) override;
    bool Cancel(int id) override;
    std::size_t inFlightCount() const override { return _inFlight.size(); }

    // Every post so far, in order (cancelled ones included).
    const std::vector<Sent>& sent() const { return _sent; }

    // Queue the outcome of a request in flight; false when it is not in flight.
    bool Respond(int id, std::int64_t responseCode, std::string body = "");
    bool Fail(int id, std::string error);
    // Every later post gets this outcome at the pump after it was sent.
    void SetAutoResult(std::optional<HttpResult> result) { _autoResult = std::move(result); }

    void Pump();
    void OnFrameBegin() override { Pump(); }

  private:
    struct Pending {
        int id;
        Promise<HttpResult> promise;
        std::optional<HttpResult> outcome;
    };
    Pending* Find(int id);

    std::vector<Sent> _sent;
    std::vector<Pending> _inFlight;
    std::optional<HttpResult> _autoResult;
    int _nextId = 1;
    Engine* _engine = nullptr;
};

}  // namespace bv
