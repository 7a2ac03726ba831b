/*
 * Resolves the promise before handing it back and leaves the id at 0, so no request is ever
 * pending.
 */
#include "platform/net/OfflineHttpClient.h"

namespace bv {

HttpRequest OfflineHttpClient::Post(std::string_view, std::string_view, std::string_view) {
    HttpRequest request;
    request.result.Resolve(HttpResult::Failure("The HTTP client is not available"));
    return request;
}

}  // namespace bv
