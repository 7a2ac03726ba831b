// HttpClient in the browser: the page's Fetch API, with the desktop client's
// rules. Only http and https reach fetch (the address was checked before);
// redirects are not followed but reported as a failure ("manual": a form post
// sent on to another address would arrive there as a GET without its fields,
// and a 2xx from there would be taken for "sent"); the total time-out ends a
// request that has not finished (a browser has no separate connect time-out);
// an answer's body is read up to the limit, or not at all when only the
// status matters. The page answers from its own event loop, between frames;
// the answers are kept and the promises settled in the next frame's pump, on
// the main thread, as the desktop client does.
//
// A server must allow the page's origin (CORS) to be read: one that does not
// is, to the page, a server that cannot be reached.
#include <emscripten/emscripten.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/loop/Engine.h"
#include "platform/net/HttpClient.h"

namespace {

// How the page's request ended.
enum FetchEnd { kAnswered = 1, kRedirected = 2, kTimedOut = 3, kUnreachable = 4 };

// Answers that arrived and await their client's pump, by request id; ids are
// unique in the process, so any client can tell its own.
std::map<int, bv::HttpResult>& Arrived() {
    static std::map<int, bv::HttpResult> arrived;
    return arrived;
}
std::set<int>& InFlight() {
    static std::set<int> inFlight;
    return inFlight;
}
int gNextId = 1;

bv::HttpResult ResultOf(int end, int status, std::string body, bool complete) {
    switch (end) {
        case kAnswered: {
            bv::HttpResult result = bv::HttpResult::Answer(status, std::move(body));
            result.bodyComplete = complete;
            return result;
        }
        case kRedirected:
            return bv::HttpResult::Failure(
                "The server answered with a redirect, which is not "
                "followed");
        case kTimedOut:
            return bv::HttpResult::Failure("The request timed out");
        default:
            return bv::HttpResult::Failure("The server could not be reached");
    }
}

// clang-format off
EM_JS(void, bv_fetch_post, (int id, const char* url, const char* type, const char* body,
                            int bodyLength, int timeoutMs, int statusOnly, int maxBytes), {
    if (typeof fetch !== "function" || typeof AbortController !== "function") {
        _bv_fetch_done(id, 4, 0, 0, 0, 0);
        return;
    }
    const target = UTF8ToString(url);
    const headers = {"Content-Type": UTF8ToString(type)};
    const data = HEAPU8.slice(body, body + bodyLength);
    const controller = new AbortController();
    const requests = Module.brevantoRequests || (Module.brevantoRequests = {});
    requests[id] = controller;
    let timedOut = false;
    const timer = setTimeout(() => { timedOut = true; controller.abort(); }, timeoutMs);
    const finish = (end, status, bytes, complete) => {
        clearTimeout(timer);
        if (requests[id] !== controller) return;
        delete requests[id];
        const n = bytes ? bytes.length : 0;
        const ptr = n ? _malloc(n) : 0;
        if (n) HEAPU8.set(bytes, ptr);
        _bv_fetch_done(id, end, status, ptr, n, complete ? 1 : 0);
        if (ptr) _free(ptr);
    };
    fetch(target, {method: "POST", headers: headers, body: data, redirect: "manual",
                   signal: controller.signal, cache: "no-store", credentials: "omit"})
        .then(async (response) => {
            if (response.type === "opaqueredirect") {
                finish(2, 0, null, false);
                return;
            }
            if (statusOnly || !response.body) {
                if (response.body) response.body.cancel().catch(() => {});
                finish(1, response.status, null, !statusOnly);
                return;
            }
            const reader = response.body.getReader();
            const chunks = [];
            let size = 0;
            let complete = true;
            try {
                for (;;) {
                    const part = await reader.read();
                    if (part.done) break;
                    if (size + part.value.length > maxBytes) {
                        chunks.push(part.value.subarray(0, maxBytes - size));
                        size = maxBytes;
                        complete = false;
                        reader.cancel().catch(() => {});
                        break;
                    }
                    chunks.push(part.value);
                    size += part.value.length;
                }
            } catch (e) {
                complete = false;
            }
            const bytes = new Uint8Array(size);
            let at = 0;
            for (const c of chunks) { bytes.set(c, at); at += c.length; }
            finish(1, response.status, bytes, complete);
        })
        .catch(() => finish(timedOut ? 3 : 4, 0, null, false));
});

EM_JS(void, bv_fetch_abort, (int id), {
    const requests = Module.brevantoRequests || {};
    const controller = requests[id];
    delete requests[id];
    if (controller) controller.abort();
});
// clang-format on

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void bv_fetch_done(int id, int end, int status, const char* body,
                                                   int length, int complete) {
    if (InFlight().erase(id) == 0) {
        return;  // cancelled, or its client is gone
    }
    std::string text(body ? body : "", body ? static_cast<std::size_t>(length) : 0);
    Arrived().insert_or_assign(id, ResultOf(end, status, std::move(text), complete != 0));
}

namespace bv {

struct HttpClient::Impl {
    struct Transfer {
        int id = 0;
        Promise<HttpResult> promise;
    };
    std::vector<Transfer> transfers;
};

HttpClient::HttpClient(Engine* engine, HttpOptions options)
    : _impl(std::make_unique<Impl>()), _options(options), _engine(engine) {
    if (_engine) {
        _engine->AddSystem(this);
    }
}

HttpClient::~HttpClient() {
    if (_engine) {
        _engine->RemoveSystem(this);
    }
    std::vector<Impl::Transfer> remaining = std::move(_impl->transfers);
    _impl->transfers.clear();
    for (Impl::Transfer& t : remaining) {
        InFlight().erase(t.id);
        Arrived().erase(t.id);
        bv_fetch_abort(t.id);
    }
    for (Impl::Transfer& t : remaining) {
        t.promise.Resolve(HttpResult::Failure("The request was cancelled: the game is closing"));
    }
}

bool HttpClient::Start() {
    return true;
}

HttpRequest HttpClient::Post(std::string_view url, std::string_view contentType,
                             std::string_view body) {
    HttpRequest request;
    if (contentType.find_first_of("\r\n") != std::string_view::npos) {
        request.result.Resolve(HttpResult::Failure("The content type is not a valid header"));
        return request;
    }
    const std::string urlText(url);
    if (urlText.rfind("https://", 0) != 0 && urlText.rfind("http://", 0) != 0) {
        request.result.Resolve(HttpResult::Failure("Only http and https addresses are spoken"));
        return request;
    }
    const std::string typeText(contentType);
    const int id = gNextId++;
    InFlight().insert(id);
    _impl->transfers.push_back({id, request.result});
    request.id = id;
    bv_fetch_post(id, urlText.c_str(), typeText.c_str(), body.data(), static_cast<int>(body.size()),
                  static_cast<int>(_options.totalTimeoutMs), _options.readAfterStatus ? 0 : 1,
                  static_cast<int>(_options.maxResponseBytes));
    return request;
}

bool HttpClient::Cancel(int id) {
    for (auto it = _impl->transfers.begin(); it != _impl->transfers.end(); ++it) {
        if (it->id == id) {
            Promise<HttpResult> promise = it->promise;
            _impl->transfers.erase(it);
            InFlight().erase(id);
            Arrived().erase(id);
            bv_fetch_abort(id);
            promise.Resolve(HttpResult::Failure("The request was cancelled"));
            return true;
        }
    }
    return false;
}

std::size_t HttpClient::inFlightCount() const {
    return _impl->transfers.size();
}

void HttpClient::Pump() {
    if (_impl->transfers.empty()) {
        return;
    }
    // Settled after the bookkeeping, so a continuation may post or cancel.
    std::vector<std::pair<Promise<HttpResult>, HttpResult>> finished;
    for (auto it = _impl->transfers.begin(); it != _impl->transfers.end();) {
        auto arrived = Arrived().find(it->id);
        if (arrived == Arrived().end()) {
            ++it;
            continue;
        }
        finished.emplace_back(it->promise, std::move(arrived->second));
        Arrived().erase(arrived);
        it = _impl->transfers.erase(it);
    }
    for (auto& [promise, result] : finished) {
        promise.Resolve(std::move(result));
    }
}

int HttpClient::LiveCurlHandles() {
    return 0;
}

}  // namespace bv
