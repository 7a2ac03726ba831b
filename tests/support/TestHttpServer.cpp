/*
 * Serves HTTP on a loopback port from one background thread, which the constructor starts and the
 * destructor stops and joins. That thread polls its sockets, accepts at most one client per pass
 * and hands each connection to Serve, which reads, records and answers without blocking. Test
 * threads share the behaviour settings and the recorded requests with it under _mutex, and the
 * stop flag and connection count as atomics. Settings are copied when a request is complete, so
 * they must be in place before its last byte arrives.
 */
#include "support/TestHttpServer.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

namespace bv::test {
namespace {

// Folds ASCII letters only, adding the fixed distance between the cases ('A' 65, 'a' 97), so the
// locale has no influence and other bytes pass unchanged.
std::string Lower(std::string s) {
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c + 32);
        }
    }
    return s;
}

const char* Reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
    }
}

}  // namespace

// Owned by the vector in Run and touched only by the server thread, so it needs no lock. An fd of
// -1 marks it for removal at the end of the pass.
struct TestHttpServer::Connection {
    int fd = -1;
    std::string input;
    std::size_t headerEnd = std::string::npos;
    std::size_t contentLength = 0;
    bool handled = false;    // the request was read and acted on
    bool streaming = false;  // sending the endless body
    bool sentContinue = false;
    bool closeWhenSent = false;
    std::string output;  // answer bytes not yet sent
    std::string held;    // the answer, until its delay is over
    std::chrono::steady_clock::time_point answerAt{};
};

std::string RecordedRequest::Header(const std::string& name) const {
    // The colon belongs to the prefix, so asking for "content" does not match "Content-Length".
    // The first matching line wins.
    const std::string wanted = Lower(name) + ":";
    std::size_t start = 0;
    while (start < headers.size()) {
        std::size_t end = headers.find("\r\n", start);
        if (end == std::string::npos) {
            end = headers.size();
        }
        const std::string line = headers.substr(start, end - start);
        if (Lower(line).rfind(wanted, 0) == 0) {
            std::string value = line.substr(wanted.size());
            while (!value.empty() && value.front() == ' ') {
                value.erase(0, 1);
            }
            return value;
        }
        start = end + 2;
    }
    return "";
}

TestHttpServer::TestHttpServer() {
    _listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose a free port; getsockname then writes the chosen one back into
    // addr.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (_listenFd < 0 || ::bind(_listenFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(_listenFd, 16) != 0 ||
        ::getsockname(_listenFd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        throw std::runtime_error("test HTTP server could not listen");
    }
    _port = ntohs(addr.sin_port);
    // The socket already listens, so a client can connect as soon as the constructor returns, even
    // before the thread first runs.
    _thread = std::thread([this] { Run(); });
}

TestHttpServer::~TestHttpServer() {
    // Run checks the flag once per pass and poll waits at most 10 ms, so an idle server stops
    // quickly. The listening socket is closed after the join because the thread polls it until
    // then.
    _stop = true;
    _thread.join();
    ::close(_listenFd);
}

std::string TestHttpServer::Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(_port) + path;
}

void TestHttpServer::SetAnswerDelay(std::chrono::milliseconds delay) {
    std::lock_guard lock(_mutex);
    _answerDelay = delay;
}

void TestHttpServer::SetBehaviour(ServerBehaviour behaviour, int status, std::string body) {
    std::lock_guard lock(_mutex);
    _behaviour = behaviour;
    _status = status;
    _body = std::move(body);
}

void TestHttpServer::SetRawAnswer(std::string reply) {
    // Raw ignores the status; the bytes travel in _body.
    SetBehaviour(ServerBehaviour::Raw, 0, std::move(reply));
}

std::vector<RecordedRequest> TestHttpServer::requests() const {
    std::lock_guard lock(_mutex);
    return _requests;
}

bool TestHttpServer::WaitForRequests(std::size_t count, std::chrono::milliseconds timeout) const {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        if (requests().size() >= count) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // One last look catches a request that came during the final sleep, and makes a zero timeout a
    // plain check.
    return requests().size() >= count;
}

// Counts accepted connections only, so it is also true before the first client has been accepted.
bool TestHttpServer::WaitForNoConnections(std::chrono::milliseconds timeout) const {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        if (_open.load() == 0) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return _open.load() == 0;
}

int TestHttpServer::ClosedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

void TestHttpServer::Run() {
    std::vector<Connection> connections;
    std::vector<pollfd> fds;
    while (!_stop) {
        fds.clear();
        // The list is rebuilt each pass with the listener at index 0. Only that entry's result is
        // read, because every connection is served anyway: a delayed answer falls due without any
        // socket event.
        fds.push_back({_listenFd, POLLIN, 0});
        for (auto& c : connections) {
            short events = POLLIN;
            // An idle socket is nearly always writable, so asking for POLLOUT with nothing to send
            // would turn the loop into a busy spin.
            if (!c.output.empty() || c.streaming) {
                events |= POLLOUT;
            }
            fds.push_back({c.fd, events, 0});
        }
        ::poll(fds.data(), fds.size(), 10);
        if (fds[0].revents & POLLIN) {
            const int fd = ::accept4(_listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd >= 0) {
                Connection c;
                c.fd = fd;
                connections.push_back(std::move(c));
                ++_open;
            }
        }
        for (auto& c : connections) {
            Serve(c);
        }
        // Serve only marks a closed connection; erasing it there would invalidate the loop above.
        std::erase_if(connections, [this](const Connection& c) {
            if (c.fd >= 0) {
                return false;
            }
            --_open;
            return true;
        });
    }
    for (auto& c : connections) {
        ::close(c.fd);
        --_open;
    }
}

// Each stage falls through to the next, so a short request can be read and answered in one call.
// Whatever would block is left in the connection for the next pass.
void TestHttpServer::Serve(Connection& c) {
    auto hangUp = [&c] {
        ::close(c.fd);
        c.fd = -1;
    };
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            // Later bytes are dropped but still read, so that a hang-up is noticed while the
            // server is silent or streaming.
            if (!c.handled) {
                c.input.append(buffer, static_cast<std::size_t>(n));
            }
            continue;
        }
        if (n == 0) {  // the client hung up
            hangUp();
            return;
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            break;
        }
        hangUp();
        return;
    }

    if (!c.handled && c.headerEnd == std::string::npos) {
        c.headerEnd = c.input.find("\r\n\r\n");
        if (c.headerEnd != std::string::npos) {
            // The probe's block still starts with the request line, which Header passes over like
            // any other line that does not match.
            RecordedRequest probe;
            probe.headers = c.input.substr(0, c.headerEnd);
            const std::string length = probe.Header("content-length");
            // A missing or non-numeric length counts as 0, that is, no body.
            c.contentLength = length.empty() ? 0 : std::strtoul(length.c_str(), nullptr, 10);
            // Such a client may hold its body back until told to go on. The line goes straight to
            // output, so the answer delay does not hold it.
            if (Lower(probe.Header("expect")) == "100-continue" && !c.sentContinue) {
                c.output += "HTTP/1.1 100 Continue\r\n\r\n";
                c.sentContinue = true;
            }
        }
    }
    if (!c.handled && c.headerEnd != std::string::npos &&
        c.input.size() >= c.headerEnd + 4 + c.contentLength) {
        // Set once and never cleared, so a second request on the same connection is neither
        // recorded nor answered.
        c.handled = true;
        RecordedRequest request;
        const std::size_t lineEnd = c.input.find("\r\n");
        const std::string line = c.input.substr(0, lineEnd);
        const std::size_t sp1 = line.find(' ');
        const std::size_t sp2 = line.find(' ', sp1 + 1);
        request.method = line.substr(0, sp1);
        request.target = line.substr(sp1 + 1, sp2 - sp1 - 1);
        // For "GET / HTTP/1.1" and "Host: a", lineEnd is 14 and headerEnd 23: the headers are the
        // 7 bytes from 16, and the body starts at 27. Without headers both offsets are equal and
        // the block is empty.
        request.headers =
            c.headerEnd > lineEnd ? c.input.substr(lineEnd + 2, c.headerEnd - lineEnd - 2) : "";
        request.body = c.input.substr(c.headerEnd + 4, c.contentLength);
        ServerBehaviour behaviour;
        int status;
        std::string body;
        std::chrono::milliseconds delay;
        {
            // Recording and copying share one lock, so a test that sees the request can change the
            // settings without altering this answer.
            std::lock_guard lock(_mutex);
            _requests.push_back(request);
            behaviour = _behaviour;
            status = _status;
            body = _body;
            delay = _answerDelay;
        }
        switch (behaviour) {
            case ServerBehaviour::Answer:
                c.answerAt = std::chrono::steady_clock::now() + delay;
                c.held += "HTTP/1.1 " + std::to_string(status) + " " + Reason(status) +
                          "\r\nContent-Type: text/plain\r\nContent-Length: " +
                          std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
                c.closeWhenSent = true;
                break;
            case ServerBehaviour::Raw:
                c.answerAt = std::chrono::steady_clock::now() + delay;
                c.held += body;
                c.closeWhenSent = true;
                break;
            case ServerBehaviour::CloseWithoutAnswer:
                hangUp();
                return;
            // Nothing is queued and closeWhenSent stays false, so the connection lasts until the
            // client hangs up or the server stops.
            case ServerBehaviour::Silent:
                break;
            case ServerBehaviour::EndlessBody:
                // With no Content-Length, only the close of the connection could end this body.
                // The answer delay does not apply here.
                c.output +=
                    "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n";
                c.streaming = true;
                break;
        }
    }

    if (!c.held.empty() && std::chrono::steady_clock::now() >= c.answerAt) {
        c.output += c.held;
        c.held.clear();
    }
    for (;;) {
        if (c.output.empty()) {
            if (!c.streaming) {
                break;
            }
            c.output.assign(sizeof buffer, 'x');
        }
        // MSG_NOSIGNAL turns a write to a closed connection into an error; SIGPIPE would by
        // default end the whole test process.
        const ssize_t n = ::send(c.fd, c.output.data(), c.output.size(), MSG_NOSIGNAL);
        if (n > 0) {
            // A partial send leaves the unsent tail at the front for the next round.
            c.output.erase(0, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return;
        }
        hangUp();
        return;
    }
    // While the delay runs, output is empty but held is not, so testing output alone would cut the
    // answer off. An empty raw answer closes at once, whatever the delay.
    if (c.closeWhenSent && c.output.empty() && c.held.empty()) {
        hangUp();
    }
}

int OpenFileDescriptorCount() {
    DIR* dir = ::opendir("/proc/self/fd");
    if (!dir) {
        return -1;
    }
    int count = 0;
    while (const dirent* entry = ::readdir(dir)) {
        // Leaves out the "." and ".." entries, which are not descriptors.
        if (entry->d_name[0] != '.') {
            ++count;
        }
    }
    ::closedir(dir);
    return count - 1;  // the directory's own descriptor
}

}  // namespace bv::test
