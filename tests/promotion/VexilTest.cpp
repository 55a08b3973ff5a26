#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "engine/base/Log.h"
#include "engine/director/MainQueue.h"
#include "engine/platform/Base64.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/Settings.h"
#include "framework/DataManager.h"
#include "promotion/AdsManager.h"
#include "promotion/VEXIL.h"
#include "game/GameFixture.h"

namespace {

// A loopback registration service: records what it was sent and answers as told.
class FakeService {
public:
    FakeService() {
        _server.Post("/vexil/post/post_android.php", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> lock(_mutex);
            ++_requests;
            _body = req.body;
            _authorization = req.get_header_value("Authorization");
            _params = req.params;
            res.status = _status;
            res.set_content(_reply, "application/json");
        });
        _port = _server.bind_to_any_port("127.0.0.1");
        _thread = std::thread([this] { _server.listen_after_bind(); });
    }
    ~FakeService() {
        _server.stop();
        _thread.join();
    }
    int port() const { return _port; }
    void answer(int status, std::string reply) {
        std::lock_guard<std::mutex> lock(_mutex);
        _status = status;
        _reply = std::move(reply);
    }
    int requests() {
        std::lock_guard<std::mutex> lock(_mutex);
        return _requests;
    }
    std::string body() {
        std::lock_guard<std::mutex> lock(_mutex);
        return _body;
    }
    std::string authorization() {
        std::lock_guard<std::mutex> lock(_mutex);
        return _authorization;
    }
    httplib::Params params() {
        std::lock_guard<std::mutex> lock(_mutex);
        return _params;
    }

private:
    httplib::Server _server;
    std::thread _thread;
    int _port = 0;
    std::mutex _mutex;
    int _requests = 0;
    int _status = 200;
    std::string _reply = "{}";
    std::string _body, _authorization;
    httplib::Params _params;
};

class VexilTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        engine::settings().setString("network.makerServer", "http://127.0.0.1:" + std::to_string(_service.port()));
        engine::settings().setString("network.registrationCredential", "tuser:password");
        VEXIL::getInstance()->reset();
    }
    std::string log() const { return app->logs().text(); }

    // Runs the main-thread queue until the registration's reply has been handled.
    void waitForReply() {
        VEXIL* v = VEXIL::getInstance();
        for (int i = 0; i < 500 && v->isInFlight(); ++i) {
            engine::drainMainQueue();
            if (v->isInFlight()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_FALSE(v->isInFlight());
    }

    FakeService _service;
};

}  // namespace

TEST_F(VexilTest, FirstLaunchStoresTheIdAndTheNextSendsIt) {
    _service.answer(200, R"({"USERID":123})");
    VEXIL::getInstance()->logIn();
    waitForReply();
    EXPECT_EQ(_service.requests(), 1);
    EXPECT_EQ(_service.body().find("&id="), std::string::npos);
    EXPECT_NE(_service.body().find("&json=1&fa="), std::string::npos);
    EXPECT_EQ(DataManager::getInstance()->loadData("device_id", "", false), "123");
    EXPECT_TRUE(VEXIL::getInstance()->isLoggedIn());

    VEXIL::getInstance()->reset();  // the next launch
    VEXIL::getInstance()->logIn();
    waitForReply();
    const std::string body = _service.body();
    ASSERT_GE(body.size(), 7u);
    EXPECT_EQ(body.substr(body.size() - 7), "&id=123");
}

TEST_F(VexilTest, CredentialGoesAsBasicAndIsNeverLogged) {
    VEXIL::getInstance()->logIn();
    waitForReply();
    EXPECT_EQ(_service.authorization(), "Basic " + engine::base64Encode("tuser:password"));
    EXPECT_EQ(log().find("password"), std::string::npos);
    EXPECT_EQ(log().find(engine::base64Encode("tuser:password")), std::string::npos);
    EXPECT_EQ(log().find("pn="), std::string::npos);
}

TEST_F(VexilTest, FormValuesAreEncoded) {
    // A device fact holding form syntax stays one value.
    const std::string body = VEXIL::buildBody("p", "1.0", "12", "en", "A&B=C D", "", 0);
    EXPECT_EQ(body, "pn=p&pv=1.0&ov=12&lang=en&model=A%26B%3DC+D&json=1&fa=");
    EXPECT_EQ(VEXIL::buildBody("p", "v", "o", "ja", "m", "f", 42), "pn=p&pv=v&ov=o&lang=ja&model=m&json=1&fa=f&id=42");
}

TEST_F(VexilTest, OnlyAPositiveWholeIdIsStored) {
    struct Case {
        int status;
        const char* reply;
    } cases[] = {{200, R"({"USERID":"123"})"}, {200, R"({"USERID":1.5})"}, {200, R"({"USERID":-4})"},
                 {200, R"({"USERID":1e30})"},  {200, "[]"},                {200, "not json"},
                 {500, R"({"USERID":77})"},    {200, R"({"OTHER":1})"}};
    for (const Case& c : cases) {
        DataManager::getInstance()->saveData("device_id", int64_t{9}, false);
        VEXIL::getInstance()->reset();
        _service.answer(c.status, c.reply);
        VEXIL::getInstance()->logIn();
        waitForReply();
        EXPECT_EQ(DataManager::getInstance()->loadData("device_id", "", false), "9") << c.reply;
    }
}

TEST_F(VexilTest, TypedIdOfAnEarlierBuildIsMigrated) {
    engine::keyValueStore().setInt("device_id", 42);
    VEXIL::getInstance()->logIn();
    waitForReply();
    const std::string body = _service.body();
    EXPECT_EQ(body.substr(body.size() - 6), "&id=42");
    EXPECT_EQ(DataManager::getInstance()->loadData("device_id", "", false), "42");
}

TEST_F(VexilTest, SecondLogInWhileInFlightSendsNothing) {
    VEXIL::getInstance()->logIn();
    VEXIL::getInstance()->logIn();
    waitForReply();
    EXPECT_EQ(_service.requests(), 1);
}

TEST_F(VexilTest, DialogAdsFlagFollowsTheReply) {
    AdsManager::getInstance()->setHasDialogAds(false);
    _service.answer(200, R"({"USERID":5})");
    VEXIL::getInstance()->logIn();
    waitForReply();
    EXPECT_FALSE(AdsManager::getInstance()->hasDialogAds());
    VEXIL::getInstance()->reset();
    _service.answer(200, R"({"DIALOGAD":0})");
    VEXIL::getInstance()->logIn();
    waitForReply();
    EXPECT_TRUE(AdsManager::getInstance()->hasDialogAds());
}

TEST_F(VexilTest, NoCredentialOverPlainHttpToAnotherHost) {
    engine::settings().setString("network.makerServer", "http://maker.example.com");
    VEXIL::getInstance()->logIn();
    EXPECT_FALSE(VEXIL::getInstance()->isInFlight());
    EXPECT_TRUE(app->logs().contains("registration skipped"));
    EXPECT_EQ(_service.requests(), 0);
}
