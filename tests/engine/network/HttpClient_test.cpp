// The HTTP client against servers on 127.0.0.1 in this process: every request
// ends in exactly one callback on the main thread, with the right verdict,
// code and body; a silent server fails on the client's timeout; destroying the
// client abandons transfers and runs no callback.
#include "support/Singletons.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/base/Trace.h"
#include "engine/network/desktop/CurlLibrary.h"
#include "engine/network/HttpClient.h"
#include "support/LogCapture.h"
#include <gtest/gtest.h>
#include <httplib.h>
#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using eng::HttpClient;
using eng::HttpRequest;
using eng::HttpResponse;
using eng::MainThreadQueue;
using eng::Trace;

namespace {

// A socket bound to a free loopback port. listening: connections are accepted
// by the kernel but nobody ever reads or answers them.
struct LoopbackSocket {
    int fd = -1;
    int port = 0;
    explicit LoopbackSocket(bool listening)
    {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        port = ntohs(addr.sin_port);
        if (listening) listen(fd, 8);
    }
    ~LoopbackSocket() { close(); }
    void close()
    {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
};

// Spins until `done` holds, at most `seconds` of real time (the transfers run on real threads).
template <typename F> bool waitUntil(F done, double seconds = 10.0)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::yield();
    }
    return true;
}

struct Reply {
    int calls = 0;
    bool onMainThread = false;
    bool succeed = false;
    long code = -1;
    std::string body, error, tag;
};

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        server.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello world", "text/plain");
        });
        server.Get("/empty", [](const httplib::Request&, httplib::Response& res) { res.status = 200; });
        server.Get("/fail", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("server broke", "text/plain");
        });
        server.Get("/moved", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/hello"); });
        server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content("POST " + std::to_string(req.body.size()) + " bytes: " + req.body, "text/plain");
        });
        port = server.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port, 0);
        serverThread = std::thread([this] { server.listen_after_bind(); });
        // So stop() cannot come first; bounded, so a server that never starts fails the test instead of hanging it.
        ASSERT_TRUE(waitUntil([this] { return server.is_running(); })) << "the test server did not start";
        Trace::instance().setCapture(true);
        Trace::instance().clearCaptured();
        testsupport::resetSingletons();
        MainThreadQueue::setNetworkWait(30); // pump() waits for every transfer here
    }
    void TearDown() override
    {
        testsupport::resetSingletons();
        MainThreadQueue::instance().drain();
        server.stop();
        serverThread.join();
        Trace::instance().setCapture(false);
        Trace::instance().clearCaptured();
    }

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

    // Sends a request whose callback fills `reply`; the client holds the only reference.
    void send(const std::string& address, Reply& reply, HttpRequest::Type type = HttpRequest::Type::GET,
              const std::string& tag = "", const std::string* body = nullptr)
    {
        auto* request = new HttpRequest();
        request->setUrl(address);
        request->setRequestType(type);
        request->setTag(tag);
        if (body) request->setRequestData(body->data(), body->size());
        const auto mainThread = std::this_thread::get_id();
        request->setResponseCallback([&reply, mainThread](HttpClient*, HttpResponse* response) {
            ++reply.calls;
            reply.onMainThread = std::this_thread::get_id() == mainThread;
            reply.succeed = response->isSucceed();
            reply.code = response->getResponseCode();
            reply.body.assign(response->getResponseData()->begin(), response->getResponseData()->end());
            reply.error = response->getErrorBuffer();
            reply.tag = response->getHttpRequest()->getTag();
        });
        HttpClient::getInstance()->send(request);
        EXPECT_EQ(request->getReferenceCount(), 2u); // retained until the callback has run
        request->release();
    }

    // What a headless frame does: wait for background work, then run what it posted.
    static void pump()
    {
        ASSERT_TRUE(MainThreadQueue::instance().waitForIdle(30));
        MainThreadQueue::instance().drain();
    }

    httplib::Server server;
    std::thread serverThread;
    int port = 0;
};

TEST_F(HttpClientTest, EveryRequestEndsInExactlyOneCallbackOnTheMainThread)
{
    LoopbackSocket closed(false);
    const int refusedPort = closed.port;
    closed.close();
    const std::string body = "a=1&b=two";
    struct Case {
        const char* name;
        std::string url;
        HttpRequest::Type type;
        const std::string* data;
        bool succeed;
        long code;
        std::string body;
        std::string errorContains;
    } cases[] = {
        {"GET", url("/hello"), HttpRequest::Type::GET, nullptr, true, 200, "hello world", ""},
        {"empty body", url("/empty"), HttpRequest::Type::GET, nullptr, true, 200, "", ""},
        {"redirect", url("/moved"), HttpRequest::Type::GET, nullptr, true, 200, "hello world", ""},
        {"POST with body", url("/echo"), HttpRequest::Type::POST, &body, true, 200, "POST 9 bytes: a=1&b=two", ""},
        {"POST without body", url("/echo"), HttpRequest::Type::POST, nullptr, true, 200, "POST 0 bytes: ", ""},
        {"server error", url("/fail"), HttpRequest::Type::GET, nullptr, false, 500, "server broke", "500"},
        {"not found", url("/nothing"), HttpRequest::Type::GET, nullptr, false, 404, "", "404"},
        {"refused", "http://127.0.0.1:" + std::to_string(refusedPort) + "/", HttpRequest::Type::GET, nullptr,
         false, 0, "", "onnect"},
        {"not http", "file:///etc/passwd", HttpRequest::Type::GET, nullptr, false, 0, "", "rotocol"},
    };
    std::vector<Reply> replies(std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
        send(cases[i].url, replies[i], cases[i].type, cases[i].name, cases[i].data);
    pump();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const Reply& r = replies[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(r.calls, 1);
        EXPECT_TRUE(r.onMainThread);
        EXPECT_EQ(r.tag, c.name); // each reply comes back with its own request
        EXPECT_EQ(r.succeed, c.succeed);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.body, c.body);
        if (c.errorContains.empty())
            EXPECT_EQ(r.error, "");
        else
            EXPECT_NE(r.error.find(c.errorContains), std::string::npos) << r.error;
    }
    pump(); // nothing more arrives
    for (const Reply& r : replies) EXPECT_EQ(r.calls, 1);
}

// libcurl is loaded by the first client: without it every request still gets
// its one failed callback, as a refused connection does, and one log line says why.
TEST_F(HttpClientTest, WithoutLibcurlEveryRequestFailsWithItsCallback)
{
    testsupport::LogCapture logged;
    eng::CurlLibrary::setFile("libsalon-no-such-curl.so.4");
    Reply missing;
    send(url("/hello"), missing, HttpRequest::Type::GET, "missing");
    send(url("/hello"), missing, HttpRequest::Type::GET, "missing");
    eng::CurlLibrary::setFile("");
    pump();
    EXPECT_EQ(missing.calls, 2);
    EXPECT_TRUE(missing.onMainThread);
    EXPECT_FALSE(missing.succeed);
    EXPECT_EQ(missing.code, 0);
    EXPECT_NE(missing.error.find("libsalon-no-such-curl.so.4"), std::string::npos) << missing.error;
    EXPECT_EQ(std::count_if(logged.lines.begin(), logged.lines.end(),
                            [](const std::string& l) { return l.find("libcurl is unavailable") != std::string::npos; }),
              1);

    // The next client loads the installed library.
    HttpClient::destroyInstance();
    Reply found;
    send(url("/hello"), found);
    pump();
    EXPECT_TRUE(found.succeed) << found.error;
    EXPECT_EQ(found.body, "hello world");
}

TEST_F(HttpClientTest, ASilentServerFailsOnTheClientsTimeout)
{
    LoopbackSocket silent(true);
    HttpClient* client = HttpClient::getInstance();
    EXPECT_EQ(client->getTimeoutForConnect(), 10);
    EXPECT_EQ(client->getTimeoutForRead(), 10);
    client->setTimeoutForRead(1);
    Reply reply;
    const auto start = std::chrono::steady_clock::now();
    send("http://127.0.0.1:" + std::to_string(silent.port) + "/never", reply);
    pump();
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(reply.calls, 1);
    EXPECT_FALSE(reply.succeed);
    EXPECT_EQ(reply.code, 0);
    EXPECT_NE(reply.error.find("timed out"), std::string::npos) << reply.error;
    EXPECT_GE(waited, 0.9);
    EXPECT_LT(waited, 8.0); // the 1 s timeout, not the 10 s default
}

TEST_F(HttpClientTest, RequestsAndRepliesAreTraced)
{
    Reply a, b, c;
    send(url("/hello"), a, HttpRequest::Type::GET, "list");
    send(url("/echo"), b, HttpRequest::Type::POST, "report");
    send(url("/fail"), c, HttpRequest::Type::GET, "broken");
    auto sent = Trace::instance().captured("http");
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_NE(sent[0].find(R"("method":"GET","url":")" + url("/hello") + R"(","tag":"list")"), std::string::npos)
        << sent[0];
    EXPECT_NE(sent[1].find(R"("method":"POST")"), std::string::npos) << sent[1];
    EXPECT_TRUE(Trace::instance().captured("http-reply").empty());
    pump();
    auto replies = Trace::instance().captured("http-reply");
    ASSERT_EQ(replies.size(), 3u);
    const std::string all = replies[0] + replies[1] + replies[2];
    EXPECT_NE(all.find(R"("tag":"list","code":200,"success":true)"), std::string::npos) << all;
    EXPECT_NE(all.find(R"("tag":"report","code":200,"success":true)"), std::string::npos) << all;
    EXPECT_NE(all.find(R"("tag":"broken","code":500,"success":false)"), std::string::npos) << all;
}

TEST_F(HttpClientTest, DestroyingTheClientAbandonsTransfersAndRunsNoCallback)
{
    LoopbackSocket silent(true);
    Reply inFlight, queued;
    auto* kept = new HttpRequest(); // our own reference shows when the client lets go
    kept->setUrl("http://127.0.0.1:" + std::to_string(silent.port) + "/never");
    kept->setResponseCallback([&](HttpClient*, HttpResponse*) { ++inFlight.calls; });
    HttpClient::getInstance()->send(kept);
    send(url("/hello"), queued);
    EXPECT_FALSE(MainThreadQueue::instance().waitForIdle(0.0)); // the silent transfer is outstanding
    // Let the quick reply reach the queue, then destroy while the silent one hangs.
    ASSERT_TRUE(waitUntil([] { return MainThreadQueue::instance().queued() > 0; })) << "the quick reply never came";
    Reply late; // most likely still waiting for the worker to pick it up
    send(url("/hello"), late);

    const auto start = std::chrono::steady_clock::now();
    HttpClient::destroyInstance();
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(took, 5.0); // did not sit out the 10 s timeout
    EXPECT_EQ(MainThreadQueue::instance().pendingWork(), 0);
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    MainThreadQueue::instance().drain();
    EXPECT_EQ(inFlight.calls, 0);
    EXPECT_EQ(queued.calls, 0);
    EXPECT_EQ(late.calls, 0);
    kept->release();

    // A new client works, and a callback may destroy the client that called it.
    Reply again;
    auto* request = new HttpRequest();
    request->setUrl(url("/hello"));
    request->setResponseCallback([&](HttpClient* client, HttpResponse* response) {
        ++again.calls;
        again.code = response->getResponseCode();
        EXPECT_EQ(client, HttpClient::getInstance());
        HttpClient::destroyInstance();
        again.body.assign(response->getResponseData()->begin(), response->getResponseData()->end());
    });
    HttpClient::getInstance()->send(request);
    request->release();
    pump();
    EXPECT_EQ(again.calls, 1);
    EXPECT_EQ(again.code, 200);
    EXPECT_EQ(again.body, "hello world");
}

} // namespace

// A game may quit while its client is still linking libcurl, a few
// milliseconds after launch: the process's exit waits for the linking and
// never meets libcurl's TLS libraries half set up on another thread. Each
// run is a fresh process of this binary, so libcurl is not loaded yet, and it
// ends the moment its first request is queued.
TEST(HttpClientExitTest, AGameQuittingAsItsFirstRequestGoesOutExitsCleanly)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // a fresh process: nothing linked yet
    for (int run = 0; run < 12; ++run) {
        SCOPED_TRACE(run);
        EXPECT_EXIT(
            {
                auto* request = new HttpRequest();
                request->setUrl("http://127.0.0.1:9/");
                HttpClient::getInstance()->send(request);
                request->release();
                std::exit(0);
            },
            ::testing::ExitedWithCode(0), "");
    }
}
