/*
 * Holds posts in a list until a test supplies an outcome and a pump delivers it. Respond and Fail
 * only store the outcome in the pending entry; Pump later resolves the promise, while Cancel and
 * the destructor resolve it at once with a failure. Entries leave the list before their promises
 * resolve, so a continuation may call back into the client.
 */
#include "platform/net/FakeHttpClient.h"
#include "platform/loop/Engine.h"

#include <utility>

namespace bv {

FakeHttpClient::FakeHttpClient(Engine* engine) : _engine(engine) {
    if (_engine) {
        _engine->AddSystem(this);
    }
}

FakeHttpClient::~FakeHttpClient() {
    if (_engine) {
        _engine->RemoveSystem(this);
    }
    std::vector<Pending> remaining = std::move(_inFlight);
    for (auto& p : remaining) {
        p.promise.Resolve(HttpResult::Failure("The request was cancelled: the game is closing"));
    }
}

HttpRequest FakeHttpClient::Post(std::string_view url, std::string_view contentType,
                                 std::string_view body) {
    HttpRequest request;
    request.id = _nextId++;
    _sent.push_back({request.id, std::string(url), std::string(contentType), std::string(body)});
    // Even with an automatic result already filled in, the entry waits for a Pump.
    _inFlight.push_back({request.id, request.result, _autoResult});
    return request;
}

// The pointer goes into the vector, so it is good only until the next post, cancel or pump.
FakeHttpClient::Pending* FakeHttpClient::Find(int id) {
    for (auto& p : _inFlight) {
        if (p.id == id) {
            return &p;
        }
    }
    return nullptr;
}

bool FakeHttpClient::Cancel(int id) {
    for (auto it = _inFlight.begin(); it != _inFlight.end(); ++it) {
        if (it->id == id) {
            // Taken out of the entry before erase destroys it. Resolving comes last because a
            // continuation that posts could invalidate the iterator.
            Promise<HttpResult> promise = it->promise;
            _inFlight.erase(it);
            promise.Resolve(HttpResult::Failure("The request was cancelled"));
            return true;
        }
    }
    return false;
}

bool FakeHttpClient::Respond(int id, std::int64_t responseCode, std::string body) {
    Pending* p = Find(id);
    if (!p) {
        return false;
    }
    // A second outcome set before the pump replaces the first.
    p->outcome = HttpResult::Answer(responseCode, std::move(body));
    return true;
}

bool FakeHttpClient::Fail(int id, std::string error) {
    Pending* p = Find(id);
    if (!p) {
        return false;
    }
    p->outcome = HttpResult::Failure(std::move(error));
    return true;
}

void FakeHttpClient::Pump() {
    // Collected first and resolved after the walk: a post made by a continuation joins _inFlight
    // and waits for the next Pump.
    std::vector<std::pair<Promise<HttpResult>, HttpResult>> finished;
    for (auto it = _inFlight.begin(); it != _inFlight.end();) {
        if (it->outcome) {
            finished.emplace_back(it->promise, std::move(*it->outcome));
            it = _inFlight.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& [promise, outcome] : finished) {
        promise.Resolve(std::move(outcome));
    }
}

}  // namespace bv
