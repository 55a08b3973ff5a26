#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <thread>

#include <httplib.h>

#include "engine/base/Log.h"
#include "engine/director/MainQueue.h"
#include "engine/platform/HttpClient.h"

using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResponse;

namespace {

// A cpp-httplib server on 127.0.0.1 with a free port, recording what it receives.
class LoopbackServer {
public:
    struct Seen {
        std::string method, path, body;
        std::multimap<std::string, std::string> headers;
    };

    LoopbackServer() {
        auto record = [this](const httplib::Request& req) {
            std::lock_guard<std::mutex> lock(_m);
            Seen s{req.method, req.path, req.body, {}};
            for (const auto& h : req.headers) s.headers.emplace(h.first, h.second);
            _seen.push_back(std::move(s));
        };
        _server.Get("/ok", [record](const httplib::Request& req, httplib::Response& res) {
            record(req);
            res.set_content("hello", "text/plain");
        });
        _server.Post("/echo", [record](const httplib::Request& req, httplib::Response& res) {
            record(req);
            res.set_content(req.body, "application/octet-stream");
        });
        _server.Get("/status/(\\d+)", [record](const httplib::Request& req, httplib::Response& res) {
            record(req);
            res.status = std::stoi(req.matches[1]);
            res.set_content("status body", "text/plain");
        });
        _server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(2 << 20, 'b'), "application/octet-stream");
        });
        _server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock<std::mutex> lock(_m);
            _release.wait_for(lock, std::chrono::seconds(5), [this] { return _released; });
            res.set_content("late", "text/plain");
        });
        _server.Get("/redirect", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/ok");
        });
        // One request per connection, so stopping never waits for an idle keep-alive.
        _server.set_keep_alive_max_count(1);
        _server.set_keep_alive_timeout(1);
        _port = _server.bind_to_any_port("127.0.0.1");
        _thread = std::thread([this] { _server.listen_after_bind(); });
        // The socket is bound and listening: connections wait in the backlog until accepted.
    }
    ~LoopbackServer() {
        {
            std::lock_guard<std::mutex> lock(_m);
            _released = true;
        }
        _release.notify_all();
        _server.stop();
        _thread.join();
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(_port) + path; }
    std::vector<Seen> seen() {
        std::lock_guard<std::mutex> lock(_m);
        return _seen;
    }

private:
    httplib::Server _server;
    int _port = 0;
    std::thread _thread;
    std::mutex _m;
    std::condition_variable _release;
    bool _released = false;
    std::vector<Seen> _seen;
};

// A socket that accepts connections (through the kernel backlog) and never answers.
class SilentServer {
public:
    SilentServer() {
        _fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(_fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(_fd, 16);
        socklen_t len = sizeof a;
        getsockname(_fd, reinterpret_cast<sockaddr*>(&a), &len);
        _port = ntohs(a.sin_port);
    }
    ~SilentServer() { close(_fd); }
    int port() const { return _port; }

private:
    int _fd = -1;
    int _port = 0;
};

int closedPort() {
    SilentServer s;
    return s.port();  // closed again when s goes
}

struct Replies {
    std::vector<HttpResponse> got;
    std::map<std::string, int> perTag;
    std::thread::id mainThread = std::this_thread::get_id();
    bool offMain = false;

    HttpRequest* make(const std::string& url, const std::string& tag) {
        HttpRequest* r = HttpRequest::create();
        r->setUrl(url);
        r->setTag(tag);
        r->setResponseCallback([this](const HttpResponse& resp) {
            if (std::this_thread::get_id() != mainThread) offMain = true;
            ++perTag[resp.request->getTag()];
            HttpResponse copy = resp;
            copy.request = nullptr;
            got.push_back(std::move(copy));
        });
        return r;
    }
    // Runs the main queue until `n` replies arrived or the deadline passed.
    bool waitFor(size_t n, int seconds = 10) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (got.size() < n && std::chrono::steady_clock::now() < end) {
            engine::drainMainQueue();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        engine::drainMainQueue();
        return got.size() >= n;
    }
};

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        client.setConnectTimeoutMs(1000);
        client.setTotalTimeoutMs(3000);
        engine::setLogSink([this](const std::string& l) {
            std::lock_guard<std::mutex> lock(logMutex);
            logLines.push_back(l);
        });
    }
    void TearDown() override {
        client.shutdown();
        engine::drainMainQueue();
        engine::drainPool();
        engine::resetLogSink();
    }
    HttpClient client;
    Replies replies;
    std::mutex logMutex;
    std::vector<std::string> logLines;
};

}  // namespace

TEST_F(HttpClientTest, StatusesAndBodies) {
    LoopbackServer server;
    client.send(replies.make(server.url("/ok"), "ok"));
    client.send(replies.make(server.url("/status/404"), "404"));
    client.send(replies.make(server.url("/status/500"), "500"));
    client.send(replies.make(server.url("/redirect"), "302"));
    // Nothing completes synchronously.
    engine::drainMainQueue();
    EXPECT_LT(replies.got.size(), 4u);
    ASSERT_TRUE(replies.waitFor(4));
    std::map<long, HttpResponse> byStatus;
    for (auto& r : replies.got) byStatus[r.status] = r;
    EXPECT_TRUE(byStatus[200].succeeded);
    EXPECT_EQ(byStatus[200].body, "hello");
    EXPECT_EQ(byStatus[200].error, "");
    EXPECT_FALSE(byStatus[404].succeeded);
    EXPECT_EQ(byStatus[404].body, "status body");
    EXPECT_FALSE(byStatus[500].succeeded);
    EXPECT_FALSE(byStatus[302].succeeded);  // not followed
    EXPECT_FALSE(replies.offMain);
    EXPECT_EQ(server.seen().size(), 3u);  // /redirect records nothing; /ok was not fetched twice
}

TEST_F(HttpClientTest, PostSendsBodyHeadersAndBasicCredentialsButLogsNone) {
    LoopbackServer server;
    HttpRequest* r = replies.make(server.url("/echo?secretquery=1"), "post");
    r->setMethod(HttpRequest::Method::Post);
    r->setBody(std::string("a=1&b=\0binary", 13));
    r->setHeaders({"X-Custom: value-123"});
    r->setBasicAuth("demo5", "pa55word");
    client.sendImmediate(r);
    ASSERT_TRUE(replies.waitFor(1));
    ASSERT_TRUE(replies.got[0].succeeded);
    EXPECT_EQ(replies.got[0].body, std::string("a=1&b=\0binary", 13));
    auto seen = server.seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].headers.find("X-Custom")->second, "value-123");
    // "demo5:pa55word" in Base64.
    EXPECT_EQ(seen[0].headers.find("Authorization")->second, "Basic ZGVtbzU6cGE1NXdvcmQ=");
    std::lock_guard<std::mutex> lock(logMutex);
    ASSERT_FALSE(logLines.empty());
    for (const auto& l : logLines) {
        for (const char* secret : {"pa55word", "demo5", "ZGVtbzU6", "value-123", "secretquery", "a=1"}) {
            EXPECT_EQ(l.find(secret), std::string::npos) << l;
        }
    }
}

TEST_F(HttpClientTest, TransportFailuresEachGiveOneReply) {
    LoopbackServer server;
    SilentServer silent;
    client.setTotalTimeoutMs(300);
    client.setMaxReplyBytes(1 << 20);
    client.sendImmediate(replies.make(server.url("/slow"), "slow"));
    client.sendImmediate(replies.make("http://127.0.0.1:" + std::to_string(silent.port()) + "/", "silent"));
    client.sendImmediate(replies.make("http://127.0.0.1:" + std::to_string(closedPort()) + "/", "refused"));
    client.sendImmediate(replies.make(server.url("/big"), "big"));
    client.sendImmediate(replies.make("file:///etc/passwd", "file"));
    client.sendImmediate(replies.make("ftp://127.0.0.1/x", "ftp"));
    client.sendImmediate(replies.make("", "empty"));
    HttpRequest* bad = replies.make(server.url("/ok"), "header");
    bad->setHeaders({"X-A: 1\r\nX-Injected: 2"});
    client.sendImmediate(bad);
    ASSERT_TRUE(replies.waitFor(8));
    replies.waitFor(9, 0);  // nothing further may arrive
    ASSERT_EQ(replies.got.size(), 8u);
    for (const auto& [tag, n] : replies.perTag) EXPECT_EQ(n, 1) << tag;
    for (const auto& r : replies.got) {
        EXPECT_FALSE(r.succeeded);
        EXPECT_FALSE(r.error.empty());
    }
    size_t tooLarge = 0, scheme = 0;
    for (const auto& r : replies.got) {
        if (r.error == "reply too large") {
            ++tooLarge;
            EXPECT_TRUE(r.body.empty());
        }
        if (r.error == "unsupported scheme") ++scheme;
    }
    EXPECT_EQ(tooLarge, 1u);
    EXPECT_EQ(scheme, 2u);
    EXPECT_EQ(client.pendingCount(), 0);
}

TEST_F(HttpClientTest, QueueRunsInOrderAndManyInFlightAllReply) {
    LoopbackServer server;
    std::vector<std::string> order;
    for (int i = 0; i < 20; ++i) {
        HttpRequest* r = HttpRequest::create();
        r->setUrl(server.url("/status/" + std::to_string(200 + i)));
        r->setResponseCallback([&order, &replies = replies, i](const HttpResponse& resp) {
            order.push_back(std::to_string(i));
            HttpResponse copy = resp;
            copy.request = nullptr;
            replies.got.push_back(copy);
        });
        client.send(r);
    }
    for (int i = 0; i < 80; ++i) client.sendImmediate(replies.make(server.url("/ok"), "imm" + std::to_string(i)));
    engine::drainPool();  // the client keeps its own references
    ASSERT_TRUE(replies.waitFor(100, 20));
    replies.waitFor(101, 0);
    EXPECT_EQ(replies.got.size(), 100u);
    std::vector<std::string> expected;
    for (int i = 0; i < 20; ++i) expected.push_back(std::to_string(i));
    EXPECT_EQ(order, expected);
    EXPECT_EQ(client.pendingCount(), 0);
}

TEST_F(HttpClientTest, ShutdownRepliesToEverythingStillOpen) {
    SilentServer silent;
    client.setTotalTimeoutMs(30000);
    std::string url = "http://127.0.0.1:" + std::to_string(silent.port()) + "/";
    for (int i = 0; i < 3; ++i) client.send(replies.make(url, "q" + std::to_string(i)));
    client.sendImmediate(replies.make(url, "imm"));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    client.shutdown();
    client.send(replies.make(url, "late"));
    ASSERT_TRUE(replies.waitFor(5, 2));
    for (const auto& r : replies.got) EXPECT_EQ(r.error, "shutdown");
    EXPECT_EQ(replies.perTag.size(), 5u);
}

TEST_F(HttpClientTest, RequestOutlivesItsCreatorUntilTheReply) {
    LoopbackServer server;
    long before = engine::Ref::liveCount();
    client.send(replies.make(server.url("/ok"), "kept"));
    engine::drainPool();
    EXPECT_EQ(engine::Ref::liveCount(), before + 1);
    ASSERT_TRUE(replies.waitFor(1));
    EXPECT_EQ(engine::Ref::liveCount(), before);
}
