/*
 * Builds request outcomes and holds the one process-wide pointer to the client in use. The pointer
 * is only stored, never deleted here, so an installed client must outlive its use or be replaced
 * with null first.
 */
#include "platform/net/IHttpClient.h"

#include <utility>

namespace bv {
namespace {
IHttpClient* gInstalled = nullptr;
}

HttpResult HttpResult::Answer(std::int64_t responseCode, std::string body) {
    HttpResult result;
    result.responseCode = responseCode;
    result.body = std::move(body);
    result.bodyComplete = true;
    result.ok = responseCode >= 200 && responseCode <= 299;
    if (!result.ok) {
        result.error = "The server answered with code " + std::to_string(responseCode);
    }
    return result;
}

HttpResult HttpResult::Failure(std::string error, std::int64_t responseCode) {
    HttpResult result;
    result.responseCode = responseCode;
    // An empty reason gets a stock text, so a failed result never has an empty error.
    result.error = error.empty() ? std::string("The request failed") : std::move(error);
    return result;
}

void IHttpClient::Install(IHttpClient* client) {
    gInstalled = client;
}

IHttpClient* IHttpClient::Installed() {
    return gInstalled;
}

}  // namespace bv
