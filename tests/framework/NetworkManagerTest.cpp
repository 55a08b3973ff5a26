#include <gtest/gtest.h>

#include <algorithm>

#include "LoopbackServer.h"
#include "engine/base/Ref.h"
#include "engine/platform/HttpClient.h"
#include "framework/NetworkManager.h"

namespace {

struct Recorder : NetworkConnectionListener {
    void onNetworkConnectionSuccess(const std::string& a) override { got.push_back("ok " + a); }
    void onNetworkConnectionFailed(const std::string& a) override { got.push_back("failed " + a); }
    std::vector<std::string> got;
};

class NetworkManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::setHttpClient(&_http);
        _http.setConnectTimeoutMs(2000);
        _http.setTotalTimeoutMs(3000);
        NetworkManager::getInstance()->setListener(&_rec);
    }
    void TearDown() override {
        _http.shutdown();
        NetworkManager::getInstance()->setListener(nullptr);
        engine::drainMainQueue();
        engine::drainPool();
        engine::setHttpClient(nullptr);
    }
    engine::HttpClient _http;
    Recorder _rec;
};

}  // namespace

TEST_F(NetworkManagerTest, EachProbeIsAnsweredOnce) {
    fwtest::LoopbackServer server;
    fwtest::SilentServer silent;
    _http.setTotalTimeoutMs(300);
    const std::string ok = server.url("/probe");
    const std::string closed = "http://127.0.0.1:1/";
    const std::string unresolvable = "ftp://127.0.0.1/";  // refused before any connection
    const std::string hanging = silent.url("/");
    NetworkManager::getInstance()->checkConnection(ok);
    NetworkManager::getInstance()->checkConnection(closed);
    NetworkManager::getInstance()->checkConnection(unresolvable);
    NetworkManager::getInstance()->checkConnection(hanging);
    ASSERT_TRUE(fwtest::runMainUntil([this] { return _rec.got.size() >= 4; }));
    std::sort(_rec.got.begin(), _rec.got.end());
    std::vector<std::string> expected = {"failed " + closed, "failed " + unresolvable, "failed " + hanging,
                                         "ok " + ok};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(_rec.got, expected);
}

TEST_F(NetworkManagerTest, TheCallGoesToTheListenerSetWhenItRuns) {
    engine::HttpRequest* request = engine::HttpRequest::create();
    request->setUrl("http://probe.example/");
    engine::HttpResponse reply;
    reply.succeeded = true;
    reply.request = request;

    NetworkManager::getInstance()->onHttpRequestCompleted(&reply);
    NetworkManager::getInstance()->setListener(nullptr);
    engine::drainMainQueue();
    EXPECT_TRUE(_rec.got.empty());

    Recorder other;
    NetworkManager::getInstance()->setListener(&_rec);
    NetworkManager::getInstance()->onHttpRequestCompleted(&reply);
    NetworkManager::getInstance()->setListener(&other);
    engine::drainMainQueue();
    EXPECT_TRUE(_rec.got.empty());
    EXPECT_EQ(other.got, (std::vector<std::string>{"ok http://probe.example/"}));
    NetworkManager::getInstance()->setListener(nullptr);
    NetworkManager::getInstance()->onHttpRequestCompleted(nullptr);  // no reply at all
    NetworkManager::getInstance()->setListener(&other);
    engine::drainMainQueue();
    EXPECT_EQ(other.got.back(), "failed ");
}
