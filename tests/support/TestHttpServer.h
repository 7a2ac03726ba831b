#pragma once
#include <atomic>
#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace bv::test {

// What the server does once it has read a whole request.
enum class ServerBehaviour {
    Answer,              // the set status and body, then close
    CloseWithoutAnswer,  // hang up at once
    Silent,              // keep the connection open and never answer
    EndlessBody,         // a 200 whose body never ends
    Raw,                 // the bytes set with SetRawAnswer, exactly, then close
};

struct RecordedRequest {
    std::string method;
    std::string target;
    std::string headers;  // the raw header block, request line excluded
    std::string body;     // exactly the bytes received after the headers
    // The value of a header (name matched without case), "" when absent.
    std::string Header(const std::string& name) const;
};

// A small HTTP/1.1 server on 127.0.0.1 and an ephemeral port, run by one
// thread, for tests of the real HTTP client: it records each request and
// misbehaves on demand. Connections are handled one request each.
class TestHttpServer {
  public:
    TestHttpServer();
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    int port() const { return _port; }
    std::string Url(const std::string& path = "/survey.php") const;

    void SetBehaviour(ServerBehaviour behaviour, int status = 200, std::string body = "ok");
    // Answers with exactly these bytes (status line, headers and body as
    // given, whether or not they add up), then hangs up.
    void SetRawAnswer(std::string reply);
    // How long an Answer waits after the request was read (none by default).
    void SetAnswerDelay(std::chrono::milliseconds delay);

    std::vector<RecordedRequest> requests() const;
    int openConnections() const { return _open.load(); }
    // Poll helpers for the test thread; false when the deadline passed.
    bool WaitForRequests(std::size_t count, std::chrono::milliseconds timeout) const;
    bool WaitForNoConnections(std::chrono::milliseconds timeout) const;

    // A loopback port nothing listens on (bound, then closed again).
    static int ClosedPort();

  private:
    struct Connection;
    void Run();
    void Serve(Connection& c);

    int _listenFd = -1;
    int _port = 0;
    std::atomic<bool> _stop{false};
    std::atomic<int> _open{0};
    mutable std::mutex _mutex;
    ServerBehaviour _behaviour = ServerBehaviour::Answer;
    int _status = 200;
    std::string _body = "ok";
    std::chrono::milliseconds _answerDelay{0};
    std::vector<RecordedRequest> _requests;
    std::thread _thread;
};

// Open file descriptors of this process (entries of /proc/self/fd).
int OpenFileDescriptorCount();

}  // namespace bv::test
