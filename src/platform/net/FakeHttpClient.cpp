#include "platform/net/FakeHttpClient.h"
#include "platform/loop/Engine.h"

#include <utility>
#include "platform/loop/Engine.h"

#include "platform/loop/Engine.h"
namespace bv {
#include "platform/loop/Engine.h"

#include "platform/loop/Engine.h"
FakeHttpClient::FakeHttpClient(Engine* engine) : _engine(engine) {
#include "platform/loop/Engine.h"
    if (_engine) {
#include "platform/loop/Engine.h"
        _engine->AddSystem(this);
#include "platform/loop/Engine.h"
    }
#include "platform/loop/Engine.h"
}
#include "platform/loop/Engine.h"

#include "platform/loop/Engine.h"
FakeHttpClient::~FakeHttpClient() {
#include "platform/loop/Engine.h"
    if (_engine) {
#include "platform/loop/Engine.h"
        _engine->RemoveSystem(this);
#include "platform/loop/Engine.h"
    }
#include "platform/loop/Engine.h"
    std::vector<Pending> remaining = std::move(_inFlight);
#include "platform/loop/Engine.h"
    for (auto& p : remaining) {
#include "platform/loop/Engine.h"
        p.promise.Resolve(HttpResult::Failure("The request was cancelled: the game is closing"));
#include "platform/loop/Engine.h"
    }
#include "platform/loop/Engine.h"
}
#include "platform/loop/Engine.h"

#include "platform/loop/Engine.h"
HttpRequest FakeHttpClient::Post(std::string_view url, std::string_view contentType,
#include "platform/loop/Engine.h"
                                 std::string_view body) {
#include "platform/loop/Engine.h"
    HttpRequest request;
#include "platform/loop/Engine.h"
    request.id = _nextId++;
#include "platform/loop/Engine.h"
    _sent.push_back({request.id, std::string(url), std::string(contentType), std::string(body)});
#include "platform/loop/Engine.h"
    _inFlight.push_back({request.id, request.result, _autoResult});
#include "platform/loop/Engine.h"
    return request;
#include "platform/loop/Engine.h"
}
#include "platform/loop/Engine.h"

#include "platform/loop/Engine.h"
FakeHttpClient::Pending* FakeHttpClient::Find(int id) {
#include "platform/loop/Engine.h"
    for (auto& p : _inFlight) {
#include "platform/loop/Engine.h"
        if (p.id == id) {
#include "platform/loop/Engine.h"
            return &p;
#include "platform/loop/Engine.h"
        }
#include "platform/loop/Engine.h"
    }
#include "platform/loop/Engine.h"
    return nullptr;
#include "platform/loop/Engine.h"
}
#include "platform/loop/Engine.h"

#include "platform/loop/Engine.h"
bool FakeHttpClient::Cancel(int id) {
#include "platform/loop/Engine.h"
    for (auto it = _inFlight.begin(); it != _inFlight.end(); ++it) {
#include "platform/loop/Engine.h"
        if (it->id == id) {
#include "platform/loop/Engine.h"
            Promise<HttpResult> promise = it->promise;
#include "platform/loop/Engine.h"
            _inFlight.erase(it);
#include "platform/loop/Engine.h"
            promise.Resolve(HttpResult::Failure("The request was cancelled"));
#include "platform/loop/Engine.h"
            return true;
#include "platform/loop/Engine.h"
        }
#include "platform/loop/Engine.h"
    }
#include "platform/loop/Engine.h"
    return false;
#include "platform/loop/Engine.h"
}
#include "platform/loop/Engine.h"

#include "platform/loop/Engine.h"
bool FakeHttpClient::Respond(int id, std::int64_t responseCode, std::string body) {
#include "platform/loop/Engine.h"
    Pending* p = Find(id);
#include "platform/loop/Engine.h"
    if (!p) {
#include "platform/loop/Engine.h"
        return false;
#include "platform/loop/Engine.h"
    }
#include "platform/loop/Engine.h"
    p->outcome = HttpResult::Answer(responseCode, std::move(body));
#include "platform/loop/Engine.h"
    return true;
#include "platform/loop/Engine.h"
}
#include "platform/loop/Engine.h"

#include "platform/loop/Engine.h"
bool FakeHttpClient::Fail(int id, std::string error) {
#include "platform/loop/Engine.h"
    Pending* p = Find(id);
#include "platform/loop/Engine.h"
    if (!p) {
#include "platform/loop/Engine.h"
        return false;
#include "platform/loop/Engine.h"
    }
#include "platform/loop/Engine.h"
    p->outcome = HttpResult::Failure(std::move(error));
#include "platform/loop/Engine.h"
    return true;
#include "platform/loop/Engine.h"
}
#include "platform/loop/Engine.h"

#include "platform/loop/Engine.h"
void FakeHttpClient::Pump() {
#include "platform/loop/Engine.h"
    std::vector<std::pair<Promise<HttpResult>, HttpResult>> finished;
#include "platform/loop/Engine.h"
    for (auto it = _inFlight.begin(); it != _inFlight.end();) {
#include "platform/loop/Engine.h"
        if (it->outcome) {
#include "platform/loop/Engine.h"
            finished.emplace_back(it->promise, std::move(*it->outcome));
#include "platform/loop/Engine.h"
            it = _inFlight.erase(it);
#include "platform/loop/Engine.h"
        } else {
#include "platform/loop/Engine.h"
            ++it;
#include "platform/loop/Engine.h"
        }
#include "platform/loop/Engine.h"
    }
#include "platform/loop/Engine.h"
    for (auto& [promise, outcome] : finished) {
#include "platform/loop/Engine.h"
        promise.Resolve(std::move(outcome));
#include "platform/loop/Engine.h"
    }
#include "platform/loop/Engine.h"
}
#include "platform/loop/Engine.h"

#include "platform/loop/Engine.h"
}  // namespace bv
