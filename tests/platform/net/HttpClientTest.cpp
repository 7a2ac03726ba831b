/*
 * Runs HttpClient against a small HTTP server inside the test process, and once against an openssl
 * server, to check results, time limits and the release of resources. A typical test sets how the
 * server behaves, makes a client, posts, and then pumps until the result settles. A transfer moves
 * forward only while something pumps the client, either the test itself or the frames of an engine
 * it is attached to. Cancelling a request or destroying the client also settles what is pending,
 * with no further pump.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/loop/Engine.h"
#include "platform/net/FormEncoding.h"
#include "platform/net/HttpClient.h"
#include "support/TempDir.h"
#include "support/TestHttpServer.h"

namespace {

using bv::HttpClient;
using bv::HttpOptions;
using bv::HttpRequest;
using bv::HttpResult;
using bv::test::OpenFileDescriptorCount;
using bv::test::ServerBehaviour;
using bv::test::TestHttpServer;
using namespace std::chrono_literals;

constexpr const char* kForm = "application/x-www-form-urlencoded";

// Pumps like frames do (a millisecond apart) until the request settles.
const HttpResult& PumpUntilDone(HttpClient& client, const HttpRequest& request,
                                std::chrono::milliseconds limit = 10s) {
    // The time limit turns a request that never settles into a failed test rather than a hang. The
    // steady clock is used because changes to the system time do not move it.
    const auto end = std::chrono::steady_clock::now() + limit;
    while (request.result.IsPending() && std::chrono::steady_clock::now() < end) {
        client.Pump();
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_FALSE(request.result.IsPending()) << "the request never settled";
    // Static, so that the returned reference stays valid even when there is no result to refer to.
    // The caller can then go on checking fields after the failure above.
    static const HttpResult kNone;
    return request.result.value() ? *request.result.value() : kNone;
}

// Every test checks that the client gives back what it took: curl handles
// and file descriptors, both while it lives (after each request) and after
// it is gone. The server is created first, so its listening socket is part
// of the baseline.
class HttpClientTest : public ::testing::Test {
  protected:
    void SetUp() override {
        _fdsBefore = OpenFileDescriptorCount();
        _handlesBefore = HttpClient::LiveCurlHandles();
    }
    // Clients are locals of the test bodies, so they have been destroyed by the time this runs.
    void TearDown() override {
        EXPECT_EQ(HttpClient::LiveCurlHandles(), _handlesBefore) << "curl handles leaked";
        // The server's ends of the connections are descriptors of this same process and close in
        // their own time. Counting before they are gone would report a leak that is not there.
        EXPECT_TRUE(server.WaitForNoConnections(5s));
        EXPECT_EQ(OpenFileDescriptorCount(), _fdsBefore) << "file descriptors leaked";
    }
    // With no engine given, the test has to pump the client itself. Start is called here so that
    // whatever a running client keeps open is already part of the descriptor count that ExpectIdle
    // compares with; otherwise it would first appear with a request.
    std::unique_ptr<HttpClient> MakeClient(HttpOptions options = {}) {
        auto client = std::make_unique<HttpClient>(nullptr, options);
        EXPECT_TRUE(client->Start());
        _fdsWithClient = OpenFileDescriptorCount();
        return client;
    }
    // After a request has finished, the live client holds only its own handle.
    void ExpectIdle(const HttpClient& client) {
        EXPECT_EQ(client.inFlightCount(), 0u);
        EXPECT_EQ(HttpClient::LiveCurlHandles(), _handlesBefore + 1);  // the multi handle
        EXPECT_TRUE(server.WaitForNoConnections(5s));
        // Compared with the count taken when the client had just started, not with the one from
        // before it existed.
        EXPECT_EQ(OpenFileDescriptorCount(), _fdsWithClient)
            << "a finished request kept a descriptor";
    }

    TestHttpServer server;
    int _fdsBefore = 0;
    int _handlesBefore = 0;

  private:
    int _fdsWithClient = 0;
};

// A game that never sends a request never starts libcurl: no handle, no
// descriptor, no TLS library in memory.
TEST_F(HttpClientTest, NothingStartsBeforeTheFirstRequest) {
    {
        HttpClient idle;
        // Pumping a client that has no requests must not start the library either.
        idle.Pump();
        EXPECT_EQ(HttpClient::LiveCurlHandles(), _handlesBefore);
        EXPECT_EQ(OpenFileDescriptorCount(), _fdsBefore);
    }
    auto client = std::make_unique<HttpClient>();
    HttpRequest request = client->Post(server.Url(), "text/plain", "first");
    EXPECT_EQ(HttpClient::LiveCurlHandles(), _handlesBefore + 2);  // the multi and the easy
    // Destroying the client has to settle its request although it was never pumped, so that nobody
    // is left waiting on it.
    client.reset();
    EXPECT_FALSE(request.result.IsPending());
}

TEST_F(HttpClientTest, BodyArrivesByteForByte) {
    server.SetBehaviour(ServerBehaviour::Answer, 200, "thanks");
    auto client = MakeClient();
    std::string large(200 * 1024, '\0');
    for (std::size_t i = 0; i < large.size(); ++i) {
        // 131 is odd, so each run of 256 bytes contains every byte value once, NUL and line breaks
        // included.
        large[i] = static_cast<char>(i * 131 % 256);
    }
    const std::vector<std::string> bodies = {
        bv::FormEncode({{"name", "Zoë & co"}, {"score", "1+1=2"}, {"idea", "a\r\nb \"%\""}}),
        std::string("nul\0inside", 10),  // a C-string length would stop at the NUL
        "",
        large,  // over 1 KiB, where curl would otherwise wait for "100 Continue"
    };
    // All bodies go through one client, so each request also shows that the one before it left
    // nothing behind.
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        const HttpRequest request = client->Post(server.Url(), kForm, bodies[i]);
        ASSERT_NE(request.id, 0);
        const HttpResult& result = PumpUntilDone(*client, request);
        EXPECT_TRUE(result.ok) << result.error;
        EXPECT_EQ(result.responseCode, 200);
        EXPECT_EQ(result.body, "thanks");
        EXPECT_TRUE(result.error.empty());
        ASSERT_EQ(server.requests().size(), i + 1);
        const auto recorded = server.requests().back();
        EXPECT_EQ(recorded.method, "POST");
        EXPECT_EQ(recorded.target, "/survey.php");
        EXPECT_EQ(recorded.Header("Content-Type"), kForm);
        EXPECT_EQ(recorded.body.size(), bodies[i].size()) << "body " << i;
        // Compared as a plain boolean because EXPECT_EQ would print both bodies, up to 200 KiB
        // each, on a mismatch. The size check above already tells a cut body from a changed one.
        EXPECT_TRUE(recorded.body == bodies[i]) << "body " << i << " differs";
        ExpectIdle(*client);
    }
}

TEST_F(HttpClientTest, ServerErrorIsAFailureWithItsCode) {
    server.SetBehaviour(ServerBehaviour::Answer, 500, "broken");
    auto client = MakeClient();
    const HttpRequest request = client->Post(server.Url(), kForm, "a=1");
    const HttpResult& result = PumpUntilDone(*client, request);
    EXPECT_FALSE(result.ok);
    // The exchange itself worked, so the code and the body are still handed over; only ok and the
    // error text mark the failure.
    EXPECT_EQ(result.responseCode, 500);
    EXPECT_NE(result.error.find("500"), std::string::npos) << result.error;
    EXPECT_EQ(result.body, "broken");
    ExpectIdle(*client);
}

// One way for a request to fail before any status arrives, which is why the expected codes are 0.
// With closedPort set, the post goes to a port where nothing listens and the server's behaviour
// plays no part.
struct FailureCase {
    const char* what;
    ServerBehaviour behaviour;
    bool closedPort;
    const char* errorPart;
    std::int64_t responseCode;
};

class HttpClientFailure : public HttpClientTest,
                          public ::testing::WithParamInterface<FailureCase> {};

TEST_P(HttpClientFailure, EndsWithOneClearFailure) {
    const FailureCase& c = GetParam();
    server.SetBehaviour(c.behaviour);
    HttpOptions options;
    // The silent server accepts the connection, so only the shorter total limit of 400 ms can end
    // that case. It lies well under the ten seconds that PumpUntilDone allows.
    options.connectTimeoutMs = 2000;
    options.totalTimeoutMs = 400;
    auto client = MakeClient(options);
    const std::string url =
        c.closedPort ? "http://127.0.0.1:" + std::to_string(TestHttpServer::ClosedPort()) + "/"
                     : server.Url();
    const HttpRequest request = client->Post(url, kForm, "name=x");
    const HttpResult& result = PumpUntilDone(*client, request);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.responseCode, c.responseCode);
    // Only a part of the message is compared, enough to tell one cause from another without
    // depending on its full wording.
    EXPECT_NE(result.error.find(c.errorPart), std::string::npos) << result.error;
    EXPECT_LE(result.body.size(), options.maxResponseBytes);
    ExpectIdle(*client);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, HttpClientFailure,
    ::testing::Values(FailureCase{"Refused", ServerBehaviour::Answer, true, "connect", 0},
                      FailureCase{"ClosedWithoutAnswer", ServerBehaviour::CloseWithoutAnswer, false,
                                  "Empty reply", 0},
                      FailureCase{"SilentPastTheTimeOut", ServerBehaviour::Silent, false,
                                  "timed out", 0}),
    [](const auto& info) { return std::string(info.param.what); });

// The status is the answer. After a 2xx the request has worked whatever
// follows (a body too long, cut short or endless, headers past curl's
// limits); after any other status it has failed with that code. Both with
// the body read (up to the limit) and with the transfer ended at the status.
TEST_F(HttpClientTest, TheStatusDecidesWhateverFollowsIt) {
    const std::string big(100 * 1024, 'x');
    // The server's raw reply and what should be made of it. The code alone decides success;
    // whether the body arrived whole is reported separately.
    struct Case {
        const char* what;
        std::string reply;  // empty: a body that never ends
        std::int64_t code;
        bool whole;  // the body arrived whole, when it is read
    };
    // The 204 counts as whole because such an answer has no body. The interim 100 must not be
    // taken for the final status, or the 200 after it would be lost. In the case with oversized
    // headers the status line has already come through, so the 202 stands although the headers
    // never finish.
    const Case cases[] = {
        {"no content", "HTTP/1.1 204 No Content\r\n\r\n", 204, true},
        {"over the limit",
         "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(big.size()) + "\r\n\r\n" + big, 200,
         false},
        {"over the limit, no length", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + big, 200,
         false},
        {"cut short", "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\nshort", 200, false},
        {"headers too long", "HTTP/1.1 202 Accepted\r\nX-Padding: " + big + "\r\n\r\nok", 202,
         false},
        {"endless", "", 200, false},
        {"after an interim answer", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\n\r\n", 200,
         true},
        {"an error, cut short",
         "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 1000\r\n\r\ndown", 503, false},
    };
    // In the second pass the transfer ends at the status. No body is kept, and bodyComplete is
    // false even for answers that had none to send.
    for (const bool readAfterStatus : {true, false}) {
        HttpOptions options;
        options.readAfterStatus = readAfterStatus;
        auto client = MakeClient(options);
        // One client serves all the cases of a pass, so a transfer that was broken off must not
        // disturb the next.
        for (const Case& c : cases) {
            const std::string what = std::string(c.what) + (readAfterStatus ? "" : ", status only");
            if (c.reply.empty()) {
                server.SetBehaviour(ServerBehaviour::EndlessBody);
            } else {
                server.SetRawAnswer(c.reply);
            }
            const HttpRequest request = client->Post(server.Url(), kForm, "a=1");
            const HttpResult& result = PumpUntilDone(*client, request);
            const bool success = c.code >= 200 && c.code <= 299;
            EXPECT_EQ(result.ok, success) << what << ": " << result.error;
            EXPECT_EQ(result.responseCode, c.code) << what;
            EXPECT_EQ(result.error.empty(), success) << what << ": " << result.error;
            if (!success) {
                // A failure caused by the status must name that code, even when the body was also
                // cut short.
                EXPECT_NE(result.error.find(std::to_string(c.code)), std::string::npos) << what;
            }
            EXPECT_LE(result.body.size(), options.maxResponseBytes) << what;
            EXPECT_EQ(result.bodyComplete, readAfterStatus && c.whole) << what;
            if (!readAfterStatus) {
                EXPECT_TRUE(result.body.empty()) << what << ": the body was read";
            }
            ExpectIdle(*client);
        }
    }
}

// A proxy named in the environment is never used for this machine: a
// plain-http post to a loopback address would otherwise leave the machine
// in clear text, to the proxy. (Here the "proxy" is a loopback port nothing
// listens on, so using it fails the request at once.)
TEST_F(HttpClientTest, ALoopbackAddressIsReachedDirectlyWhateverProxyIsSet) {
    const std::string proxy = "http://127.0.0.1:" + std::to_string(TestHttpServer::ClosedPort());
    struct SavedVariable {
        const char* name;
        std::string value;
        bool set;
    };
    // The values are copied because the pointer from getenv may stop being valid once the
    // environment changes. The flag tells a variable that was unset from one that was set but
    // empty, so each can be put back as it was.
    std::vector<SavedVariable> saved;
    // The no_proxy variables are cleared too. If the machine already exempted localhost there, the
    // test would pass whatever the client did.
    for (const char* name :
         {"http_proxy", "https_proxy", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"}) {
        const char* value = std::getenv(name);
        saved.push_back({name, value ? value : "", value != nullptr});
        ::unsetenv(name);
    }
    ::setenv("http_proxy", proxy.c_str(), 1);
    ::setenv("all_proxy", proxy.c_str(), 1);
    server.SetBehaviour(ServerBehaviour::Answer, 200, "ok");
    {
        // The inner scope ends the client before the variables are put back, so its whole life
        // falls under the proxy settings.
        auto client = MakeClient();
        for (const std::string host : {"127.0.0.1", "localhost"}) {
            const std::string url =
                "http://" + host + ":" + std::to_string(server.port()) + "/survey.php";
            const HttpRequest request = client->Post(url, kForm, "a=1");
            const HttpResult& result = PumpUntilDone(*client, request);
            EXPECT_TRUE(result.ok) << url << ": " << result.error;
        }
        ExpectIdle(*client);
    }
    // Both posts arrived at the server itself, one for each spelling of the loopback host.
    EXPECT_EQ(server.requests().size(), 2u);
    for (const SavedVariable& v : saved) {
        if (v.set) {
            ::setenv(v.name, v.value.c_str(), 1);
        } else {
            ::unsetenv(v.name);
        }
    }
}

// A feedback host whose name does not resolve (no network, a typo in the
// build setting): ".invalid" never resolves anywhere. The look-up runs off the
// frame, so it also must leave no thread's descriptor behind.
TEST_F(HttpClientTest, AHostNameThatDoesNotResolveEndsWithOneClearFailure) {
    HttpOptions options;
    options.connectTimeoutMs = 2000;
    auto client = MakeClient(options);
    const HttpRequest request = client->Post("http://feedback.invalid/survey.php", kForm, "a=1");
    const HttpResult& result = PumpUntilDone(*client, request);
    EXPECT_FALSE(result.ok);
    // No server was ever reached, so there is no status to report.
    EXPECT_EQ(result.responseCode, 0);
    // curl words this failure as "Could not resolve host", and the client's message has to keep
    // that hint.
    EXPECT_NE(result.error.find("resolve"), std::string::npos) << result.error;
    ExpectIdle(*client);
}

TEST_F(HttpClientTest, PumpNeverWaitsForTheServer) {
    server.SetBehaviour(ServerBehaviour::Silent);
    HttpOptions options;
    // Long enough that the time limit cannot end the request during the test. If it is still
    // pending after the pumps below, that is the server's silence and nothing else.
    options.totalTimeoutMs = 60000;
    auto client = MakeClient(options);
    const HttpRequest request = client->Post(server.Url(), kForm, "name=x");
    // The server has the whole request and never answers. A pump that waited
    // for the answer would not come back before the minute-long time-out.
    for (int frame = 0; frame < 200 && server.requests().empty(); ++frame) {
        client->Pump();
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_EQ(server.requests().size(), 1u);
    // These pumps follow each other without a pause, and the request must come out of them still
    // pending.
    for (int frame = 0; frame < 20; ++frame) {
        client->Pump();
    }
    EXPECT_TRUE(request.result.IsPending());
    EXPECT_EQ(client->inFlightCount(), 1u);
    // Cancelling settles the request on the spot, with no pump in between, and the id is then no
    // longer known to the client.
    EXPECT_TRUE(client->Cancel(request.id));
    ASSERT_TRUE(request.result.IsResolved());
    EXPECT_FALSE(request.result.value()->ok);
    EXPECT_NE(request.result.value()->error.find("cancelled"), std::string::npos);
    EXPECT_FALSE(client->Cancel(request.id)) << "a finished request cannot be cancelled again";
    ExpectIdle(*client);
}

TEST_F(HttpClientTest, ShutdownSettlesAndReleasesRequestsInFlight) {
    server.SetBehaviour(ServerBehaviour::Silent);
    auto client = MakeClient();
    const HttpRequest first = client->Post(server.Url(), kForm, "a=1");
    const HttpRequest second = client->Post(server.Url(), kForm, "b=2");
    // Waits until the server holds both requests, so that the client is destroyed with transfers
    // really under way and not merely queued.
    for (int frame = 0; frame < 200 && server.requests().size() < 2; ++frame) {
        client->Pump();
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_EQ(server.requests().size(), 2u);
    // The request objects outlive the client, and their results must still be readable after it is
    // gone.
    client.reset();
    for (const auto* request : {&first, &second}) {
        ASSERT_TRUE(request->result.IsResolved());
        EXPECT_FALSE(request->result.value()->ok);
        EXPECT_FALSE(request->result.value()->error.empty());
    }
}

TEST_F(HttpClientTest, ASecondPostAfterAFailureWorks) {
    server.SetBehaviour(ServerBehaviour::CloseWithoutAnswer);
    auto client = MakeClient();
    const HttpRequest failed = client->Post(server.Url(), kForm, "try=1");
    EXPECT_FALSE(PumpUntilDone(*client, failed).ok);
    server.SetBehaviour(ServerBehaviour::Answer, 200, "ok");
    // Posted from the failed request's continuation, as a retry would be.
    HttpRequest retry;
    // The failed request has already settled, so the continuation runs inside this call and retry
    // is filled in when it returns. The client must therefore accept a new post from within a
    // continuation.
    failed.result.Then(
        [&](const HttpResult&) { retry = client->Post(server.Url(), kForm, "try=2"); });
    ASSERT_NE(retry.id, 0);
    EXPECT_TRUE(PumpUntilDone(*client, retry).ok);
    // The failed post was recorded as well, so the retry is the second entry.
    ASSERT_EQ(server.requests().size(), 2u);
    EXPECT_EQ(server.requests()[1].body, "try=2");
    ExpectIdle(*client);
}

TEST_F(HttpClientTest, SpeaksOnlyHttpAndHttps) {
    auto client = MakeClient();
    // With the file scheme, curl would hand over a local file as if it were the answer. That is
    // why the body is checked for being empty and not just ok for being false.
    for (const char* url : {"file:///etc/hostname", "ftp://127.0.0.1/", "gopher://127.0.0.1/"}) {
        const HttpRequest request = client->Post(url, kForm, "a=1");
        const HttpResult& result = PumpUntilDone(*client, request);
        EXPECT_FALSE(result.ok) << url;
        EXPECT_TRUE(result.body.empty()) << url << " was read: " << result.body;
        EXPECT_FALSE(result.error.empty()) << url;
    }
    // The line break would add a header line of its own to the request. Post must refuse it before
    // sending: the result is there without a pump.
    const HttpRequest injected = client->Post(server.Url(), "text/plain\r\nX-Evil: 1", "a=1");
    EXPECT_TRUE(injected.result.IsResolved());
    EXPECT_FALSE(injected.result.value()->ok);
    // Covers the whole test: none of the four posts reached the server.
    EXPECT_TRUE(server.requests().empty());
    ExpectIdle(*client);
}

// Tells whether something listens on a loopback port by opening one connection and closing it
// again without sending anything. If the socket cannot be created, connect fails on it as well and
// the answer is false. SOCK_CLOEXEC keeps the descriptor out of programs the test starts.
bool PortAccepts(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    return ok;
}

// A TLS server whose certificate nobody vouches for (self-signed, made on the
// spot with the openssl tool) must be refused: the post never reaches it.
TEST_F(HttpClientTest, RefusesAServerWithAnUntrustedCertificate) {
    if (std::system("openssl version > /dev/null 2>&1") != 0) {
        GTEST_SKIP() << "skipped: the openssl tool is not installed";
    }
    namespace fs = std::filesystem;
    const bv::test::TempDir temp;
    const fs::path dir = temp.path();
    const std::string key = (dir / "key.pem").string();
    const std::string cert = (dir / "cert.pem").string();
    const std::string make =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1"
        " -addext subjectAltName=IP:127.0.0.1 -keyout " +
        key + " -out " + cert + " > /dev/null 2>&1";
    ASSERT_EQ(std::system(make.c_str()), 0);

    // A port nothing listens on at the moment, which the openssl server then opens.
    const int port = TestHttpServer::ClosedPort();
    const std::string accept = "127.0.0.1:" + std::to_string(port);
    std::vector<std::string> args = {"openssl", "s_server", "-quiet", "-www", "-accept",
                                     accept,    "-cert",    cert,     "-key", key};
    // posix_spawnp wants writable C strings ending in a null pointer. The pointers lead into the
    // strings of args, so args must not change from here until the process has started.
    std::vector<char*> argv;
    for (auto& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The server gets /dev/null for input, output and errors, so it neither reads the test's input
    // nor writes into its output.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawnp(&pid, "openssl", &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // Allows the server about five seconds to begin listening. A post sent too early would fail
    // with a refused connection, not with the certificate error this test is about.
    for (int i = 0; i < 500 && !PortAccepts(port); ++i) {
        std::this_thread::sleep_for(10ms);
    }

    {
        auto client = MakeClient();
        const HttpRequest request =
            client->Post("https://127.0.0.1:" + std::to_string(port) + "/", kForm, "a=1");
        const HttpResult& result = PumpUntilDone(*client, request);
        EXPECT_FALSE(result.ok);
        // A code of 0 shows that the failure came before any HTTP answer, while the secure
        // connection was being set up.
        EXPECT_EQ(result.responseCode, 0);
        EXPECT_NE(result.error.find("certificate"), std::string::npos) << result.error;
        EXPECT_EQ(client->inFlightCount(), 0u);
    }
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
}

TEST_F(HttpClientTest, AttachedToTheEngineItSettlesDuringAFrameOnTheMainThread) {
    server.SetBehaviour(ServerBehaviour::Answer, 200, "ok");
    bv::Engine engine;
    // Attached to an engine, the client is never pumped by the test; the frames below have to move
    // it along.
    auto client = std::make_unique<HttpClient>(&engine);
    const auto mainThread = std::this_thread::get_id();
    std::int64_t settledInFrame = -1;
    std::thread::id settledOn;
    const HttpRequest request = client->Post(server.Url(), kForm, "a=1");
    request.result.Then([&](const HttpResult&) {
        settledInFrame = engine.clock().frameCount;
        settledOn = std::this_thread::get_id();
    });
    // Gives up after 5000 frames, at least five seconds, so a request that never settles fails the
    // check below and does not hang the test.
    for (int frame = 0; frame < 5000 && request.result.IsPending(); ++frame) {
        engine.Frame(bv::FrameNanos(60));
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_TRUE(request.result.IsResolved());
    EXPECT_TRUE(request.result.value()->ok);
    // Above zero means the continuation ran once frames had begun and not already inside Post. The
    // thread check after it rules out a worker thread calling back into game code.
    EXPECT_GT(settledInFrame, 0);
    EXPECT_EQ(settledOn, mainThread);
    client.reset();  // before the engine, as the client removes itself from it
}

}  // namespace
