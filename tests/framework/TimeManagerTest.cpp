#include <gtest/gtest.h>

#include "LoopbackServer.h"
#include "engine/base/Clock.h"
#include "engine/base/Ref.h"
#include "engine/platform/HttpClient.h"
#include "framework/TimeManager.h"

namespace {

struct RecordingListener : TimeUpdateListener {
    void onTimeUpdated(SmartTime t) override {
        events.push_back("time");
        times.push_back(t);
    }
    void onTimeUpdateFailed() override { events.push_back("failed"); }
    void onSleepTimeUpdated(int64_t s) override {
        events.push_back("slept");
        slept.push_back(s);
    }
    std::vector<std::string> events;
    std::vector<SmartTime> times;
    std::vector<int64_t> slept;
};

class TimeManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        tm().reset();
        engine::setClock(&_clock);
        engine::setHttpClient(&_http);
        _http.setConnectTimeoutMs(2000);
        _http.setTotalTimeoutMs(3000);
        engine::clearMainQueue();
    }
    void TearDown() override {
        // Requests still out get their shutdown replies; run them, then free what was made.
        _http.shutdown();
        tm().setTimeUpdateListener(nullptr);
        engine::drainMainQueue();
        engine::drainPool();
        tm().reset();
        engine::setHttpClient(nullptr);
        engine::setClock(nullptr);
    }
    static TimeManager& tm() { return *TimeManager::getInstance(); }
    // Sends one request and waits for its reply to be handled.
    void roundTrip(void (TimeManager::*op)()) {
        (tm().*op)();
        EXPECT_TRUE(tm().isUpdatingTime());
        EXPECT_TRUE(fwtest::runMainUntil([] { return !tm().isUpdatingTime(); }));
        engine::drainMainQueue();  // the listener calls posted by the reply handler
    }

    engine::VirtualClock _clock{1706745599, 0};  // 2024-01-31 23:59:59 UTC
    engine::HttpClient _http;
    RecordingListener _listener;
};

}  // namespace

TEST(SmartTimeReading, RepliesBecomeRecords) {
    struct Case {
        const char* body;
        int64_t value;
    };
    const Case cases[] = {
        {"20240131235959", 20240131235959LL},
        {"20240131235959\n", 20240131235959LL},
        {"  20240131235959xyz", 20240131235959LL},
        {"20171013185201", 20171013185201LL},  // the earliest accepted time
        {"20171013185200", 0},
        {"not a time", 0},
        {"", 0},
        {"-20240131235959", 0},
        {"1e400", 0},
    };
    for (const Case& c : cases) {
        const SmartTime t = TimeManager::loadSmartTime(TimeManager::stringToLong(c.body));
        EXPECT_EQ(t.value, c.value) << c.body;
    }
    const SmartTime t = TimeManager::loadSmartTime(20240131235959LL);
    EXPECT_EQ(t.year, 2024);
    EXPECT_EQ(t.month, 1);
    EXPECT_EQ(t.day, 31);
    EXPECT_EQ(t.hour, 23);
    EXPECT_EQ(t.minute, 59);
    EXPECT_EQ(t.second, 59);
    const SmartTime zero = TimeManager::loadSmartTime(5);
    EXPECT_EQ(zero.year + zero.month + zero.day + zero.hour + zero.minute + zero.second, 0);
}

TEST_F(TimeManagerTest, LocalClockAnswersAtOnce) {
    tm().setTimeUpdateListener(&_listener);
    tm().pause();
    EXPECT_EQ(tm().getSleepTime().value, 20240131235959LL);
    EXPECT_TRUE(_listener.events.empty());
    _clock.advance(3601);
    tm().resume();
    // Both calls happen before resume returns, sleep first.
    EXPECT_EQ(_listener.events, (std::vector<std::string>{"slept", "time"}));
    EXPECT_EQ(_listener.slept.at(0), 3601);
    EXPECT_EQ(_listener.times.at(0).value, 20240201010000LL);
    EXPECT_FALSE(tm().isUpdatingTime());
}

TEST_F(TimeManagerTest, ResumeWithoutAPauseStampSleptNothing) {
    tm().setTimeUpdateListener(&_listener);
    tm().resume();
    ASSERT_EQ(_listener.slept.size(), 1u);
    EXPECT_EQ(_listener.slept[0], 0);
}

TEST_F(TimeManagerTest, ServerTimes) {
    fwtest::LoopbackServer server;
    tm().setServer(server.url("/date?format=YYYYMMDDHHmmss"));
    tm().setTimeUpdateListener(&_listener);

    server.answer(200, "20240131235959\n");
    roundTrip(&TimeManager::pause);
    EXPECT_EQ(tm().getSleepTime().value, 20240131235959LL);
    EXPECT_TRUE(_listener.events.empty());

    server.answer(200, "20240201000130");
    roundTrip(&TimeManager::resume);
    EXPECT_EQ(tm().getTime().value, 20240201000130LL);
    EXPECT_EQ(_listener.events, (std::vector<std::string>{"slept", "time"}));
    EXPECT_EQ(_listener.slept.at(0), 91);
    EXPECT_EQ(server.paths(), (std::vector<std::string>{"/date", "/date"}));

    // An unusable reply stores a record of zeros and is reported like any time.
    server.answer(200, "garbage");
    roundTrip(&TimeManager::resume);
    EXPECT_EQ(tm().getTime().value, 0);
    EXPECT_EQ(_listener.slept.back(), 0);

    // A failed request changes nothing stored.
    server.answer(500, "20250101000000");
    _listener.events.clear();
    roundTrip(&TimeManager::resume);
    EXPECT_EQ(_listener.events, (std::vector<std::string>{"failed"}));
    EXPECT_EQ(tm().getTime().value, 0);
}

TEST_F(TimeManagerTest, OneRequestAtATime) {
    fwtest::LoopbackServer server;
    server.answer(200, "20240131235959");
    tm().setServer(server.url("/date"));
    tm().pause();
    tm().resume();  // dropped: the pause is in flight
    tm().updateTime("update");
    EXPECT_TRUE(fwtest::runMainUntil([] { return !tm().isUpdatingTime(); }));
    EXPECT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(tm().getSleepTime().value, 20240131235959LL);
    EXPECT_EQ(tm().getTime().value, 0);
}

TEST_F(TimeManagerTest, ListenerCallsGoToTheListenerSetWhenTheyRun) {
    fwtest::LoopbackServer server;
    server.answer(200, "20240131235959");
    tm().setServer(server.url("/date"));
    tm().setTimeUpdateListener(&_listener);
    tm().resume();
    EXPECT_TRUE(fwtest::runMainUntil([] { return !tm().isUpdatingTime(); }));
    RecordingListener other;
    tm().setTimeUpdateListener(&other);
    engine::drainMainQueue();
    EXPECT_TRUE(_listener.events.empty());
    EXPECT_EQ(other.events, (std::vector<std::string>{"slept", "time"}));
    // Cleared before the calls run: nobody is called.
    tm().resume();
    EXPECT_TRUE(fwtest::runMainUntil([] { return !tm().isUpdatingTime(); }));
    tm().setTimeUpdateListener(nullptr);
    engine::drainMainQueue();
    EXPECT_EQ(other.events.size(), 2u);
}

// A server that never answers must not stop the clock for the rest of the run.
TEST_F(TimeManagerTest, ASilentServerEndsInAFailure) {
    fwtest::SilentServer silent;
    _http.setTotalTimeoutMs(300);
    tm().setServer(silent.url("/date"));
    tm().setTimeUpdateListener(&_listener);
    roundTrip(&TimeManager::resume);
    EXPECT_EQ(_listener.events, (std::vector<std::string>{"failed"}));
    tm().resume();  // the next request is sent again
    EXPECT_TRUE(tm().isUpdatingTime());
}
