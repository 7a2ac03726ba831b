#include "platform/net/HttpClient.h"

#include <atomic>
#include <csignal>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/device/Log.h"
#include "platform/loop/Engine.h"
#include "platform/net/CurlLibrary.h"
#include "platform/net/CurlRequest.h"

namespace bv {
namespace {

std::atomic<int> gLiveHandles{0};

void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] {
        Curl().global_init(CURL_GLOBAL_DEFAULT);
        // With CURLOPT_NOSIGNAL libcurl leaves SIGPIPE alone, and a TLS write
        // to a peer that hung up would kill the game; a closed socket is an
        // error to report, never a reason to die.
        std::signal(SIGPIPE, SIG_IGN);
    });
}

std::string LimitMessage(std::size_t limit) {
    return "The answer was longer than " + std::to_string(limit) + " bytes and was cut off";
}

}  // namespace

struct HttpClient::Impl {
    struct Transfer {
        int id = 0;
        CURL* easy = nullptr;
        curl_slist* headers = nullptr;
        Promise<HttpResult> promise;
        std::string body;
        std::size_t limit = 0;
        bool overflow = false;
        bool statusOnly = false;
        long status = 0;  // the final status, when the transfer ended at it
        char errorText[CURL_ERROR_SIZE] = {};
    };

    CURLM* multi = nullptr;
    bool startFailed = false;
    std::vector<std::unique_ptr<Transfer>> transfers;
    int nextId = 1;
    bool loggedPumpError = false;

    static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        const std::size_t n = size * count;
        if (n > t->limit - t->body.size()) {
            t->body.append(data, t->limit - t->body.size());
            t->overflow = true;
            return CURL_WRITEFUNC_ERROR;  // aborts the transfer
        }
        t->body.append(data, n);
        return n;
    }

    // "HTTP/1.1 200 OK\r\n", "HTTP/2 204\r\n": the code, or 0 for any other line.
    static long StatusOf(std::string_view line) {
        if (line.rfind("HTTP/", 0) != 0) {
            return 0;
        }
        const std::size_t space = line.find(' ');
        if (space == std::string_view::npos || line.size() < space + 4) {
            return 0;
        }
        long code = 0;
        for (std::size_t i = space + 1; i < space + 4; ++i) {
            if (line[i] < '0' || line[i] > '9') {
                return 0;
            }
            code = code * 10 + (line[i] - '0');
        }
        return code;
    }

    static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        const std::size_t n = size * count;
        if (t->statusOnly) {
            // A 1xx is an interim answer; the first final one ends the
            // transfer (a short count aborts it).
            const long code = StatusOf({data, n});
            if (code >= 200) {
                t->status = code;
                return 0;
            }
        }
        return n;
    }

    // Detaches and frees the handles; the transfer object stays for its result.
    void Release(Transfer& t) {
        if (t.easy) {
            Curl().multi_remove_handle(multi, t.easy);
            Curl().easy_cleanup(t.easy);
            t.easy = nullptr;
            --gLiveHandles;
        }
        if (t.headers) {
            Curl().slist_free_all(t.headers);
            t.headers = nullptr;
        }
    }

    std::unique_ptr<Transfer> Take(Transfer* t) {
        for (auto it = transfers.begin(); it != transfers.end(); ++it) {
            if (it->get() == t) {
                std::unique_ptr<Transfer> owned = std::move(*it);
                transfers.erase(it);
                return owned;
            }
        }
        return nullptr;
    }

    static HttpResult ResultOf(Transfer& t, CURLcode code) {
        long responseCode = t.status;
        if (responseCode == 0 && t.easy) {
            Curl().easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &responseCode);
        }
        // A final status is the server's answer. What came after it (a body
        // cut short or past the limit, headers curl refused) cannot undo it.
        if (responseCode >= 200) {
            HttpResult result = HttpResult::Answer(responseCode, std::move(t.body));
            result.bodyComplete = code == CURLE_OK && !t.overflow && t.status == 0;
            return result;
        }
        if (t.overflow || code == CURLE_FILESIZE_EXCEEDED) {
            return HttpResult::Failure(LimitMessage(t.limit), responseCode);
        }
        if (code != CURLE_OK) {
            std::string text = t.errorText[0] ? t.errorText : Curl().easy_strerror(code);
            return HttpResult::Failure(std::move(text), responseCode);
        }
        return HttpResult::Answer(responseCode, std::move(t.body));
    }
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
    // Handles are freed before any promise settles, so a continuation that
    // looks at the client finds nothing half torn down.
    std::vector<std::unique_ptr<Impl::Transfer>> remaining = std::move(_impl->transfers);
    _impl->transfers.clear();
    for (auto& t : remaining) {
        _impl->Release(*t);
    }
    if (_impl->multi) {
        Curl().multi_cleanup(_impl->multi);
        --gLiveHandles;
    }
    for (auto& t : remaining) {
        t->promise.Resolve(HttpResult::Failure("The request was cancelled: the game is closing"));
    }
}

bool HttpClient::Start() {
    if (_impl->multi) {
        return true;
    }
    if (_impl->startFailed) {
        return false;
    }
    if (!CurlLibrary::Get()) {
        _impl->startFailed = true;
        Log::Error("HTTP client could not start: libcurl is not available");
        return false;
    }
    GlobalInit();
    _impl->multi = Curl().multi_init();
    if (!_impl->multi) {
        _impl->startFailed = true;
        Log::Error("HTTP client could not start: curl_multi_init failed");
        return false;
    }
    ++gLiveHandles;
    return true;
}

HttpRequest HttpClient::Post(std::string_view url, std::string_view contentType,
                             std::string_view body) {
    HttpRequest request;
    if (!Start()) {
        request.result.Resolve(HttpResult::Failure("The HTTP client is not available"));
        return request;
    }
    if (contentType.find_first_of("\r\n") != std::string_view::npos) {
        request.result.Resolve(HttpResult::Failure("The content type is not a valid header"));
        return request;
    }
    auto t = std::make_unique<Impl::Transfer>();
    t->limit = _options.maxResponseBytes;
    t->statusOnly = !_options.readAfterStatus;
    t->promise = request.result;
    t->easy = Curl().easy_init();
    if (!t->easy) {
        request.result.Resolve(HttpResult::Failure("The request could not be created"));
        return request;
    }
    ++gLiveHandles;

    // "Expect:" turns off the 100-continue handshake that curl uses for bodies
    // over 1 KiB, which would otherwise stall every such post by a second.
    const std::string typeHeader = "Content-Type: " + std::string(contentType);
    t->headers = Curl().slist_append(nullptr, typeHeader.c_str());
    if (t->headers) {
        curl_slist* more = Curl().slist_append(t->headers, "Expect:");
        if (more) {
            t->headers = more;
        }
    }

    const std::string urlText(url);
    CURL* e = t->easy;
    bool set = ApplyRequestSettings(e, urlText, _options);
    auto check = [&set](CURLcode code) { set = set && code == CURLE_OK; };
    check(Curl().easy_setopt(e, CURLOPT_HTTPHEADER, t->headers));
    check(Curl().easy_setopt(e, CURLOPT_HEADERFUNCTION, &Impl::OnHeader));
    check(Curl().easy_setopt(e, CURLOPT_HEADERDATA, t.get()));
    check(Curl().easy_setopt(e, CURLOPT_WRITEFUNCTION, &Impl::OnBody));
    check(Curl().easy_setopt(e, CURLOPT_WRITEDATA, t.get()));
    check(Curl().easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorText));
    check(Curl().easy_setopt(e, CURLOPT_PRIVATE, t.get()));
    // The size first: COPYPOSTFIELDS copies that many bytes (NULs included);
    // set the other way round it measures a C string and sends no body.
    check(Curl().easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size())));
    check(Curl().easy_setopt(e, CURLOPT_COPYPOSTFIELDS, body.data()));
    if (!set || Curl().multi_add_handle(_impl->multi, e) != CURLM_OK) {
        _impl->Release(*t);
        request.result.Resolve(HttpResult::Failure("The request could not be started"));
        return request;
    }
    t->id = _impl->nextId++;
    request.id = t->id;
    _impl->transfers.push_back(std::move(t));
    return request;
}

bool HttpClient::Cancel(int id) {
    for (auto& t : _impl->transfers) {
        if (t->id == id) {
            std::unique_ptr<Impl::Transfer> owned = _impl->Take(t.get());
            _impl->Release(*owned);
            owned->promise.Resolve(HttpResult::Failure("The request was cancelled"));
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
    int running = 0;
    const CURLMcode code = Curl().multi_perform(_impl->multi, &running);
    if (code != CURLM_OK && !_impl->loggedPumpError) {
        _impl->loggedPumpError = true;
        Log::Error(std::string("HTTP transfer step failed: ") + Curl().multi_strerror(code));
    }
    // Results are settled after the bookkeeping, so a continuation may post
    // or cancel without disturbing this walk.
    std::vector<std::pair<Promise<HttpResult>, HttpResult>> finished;
    int left = 0;
    while (CURLMsg* message = Curl().multi_info_read(_impl->multi, &left)) {
        if (message->msg != CURLMSG_DONE) {
            continue;
        }
        const CURLcode result = message->data.result;
        char* privateData = nullptr;
        Curl().easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &privateData);
        auto* t = reinterpret_cast<Impl::Transfer*>(privateData);
        std::unique_ptr<Impl::Transfer> owned = t ? _impl->Take(t) : nullptr;
        if (!owned) {
            continue;
        }
        HttpResult outcome = Impl::ResultOf(*owned, result);
        _impl->Release(*owned);
        finished.emplace_back(owned->promise, std::move(outcome));
    }
    for (auto& [promise, outcome] : finished) {
        promise.Resolve(std::move(outcome));
    }
}

int HttpClient::LiveCurlHandles() {
    return gLiveHandles.load();
}

}  // namespace bv
