#pragma once
#include <cstddef>

#include "platform/net/HttpClient.h"
#include "platform/net/IHttpClient.h"

namespace bv {

class Engine;

// The HTTP client of a build that has no network of its own (the headless
// program under node): every request is refused at once, its promise
// resolved with the reason, as a client whose library could not start
// refuses. The game then tells the player the form was not sent.
class OfflineHttpClient final : public IHttpClient {
  public:
    explicit OfflineHttpClient(Engine* engine = nullptr, HttpOptions options = {})
        : _options(options) {
        (void)engine;
    }

    void SetOptions(const HttpOptions& options) { _options = options; }
    const HttpOptions& options() const { return _options; }

    HttpRequest Post(std::string_view url, std::string_view contentType,
                     std::string_view body) override;
    bool Cancel(int) override { return false; }
    std::size_t inFlightCount() const override { return 0; }

  private:
    HttpOptions _options;
};

}  // namespace bv
