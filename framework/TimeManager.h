#pragma once
// The clock service: reads the calendar time from a time server when an address is set, or
// from the local clock otherwise; keeps the last time read and the stamp of the last pause,
// and tells its one listener on the main thread.
#include <cstdint>
#include <string>

#include "engine/base/Clock.h"
#include "framework/SmartTime.h"

namespace engine {
struct HttpResponse;
}

class TimeUpdateListener {
public:
    virtual ~TimeUpdateListener() = default;
    virtual void onTimeUpdated(SmartTime time) = 0;
    virtual void onTimeUpdateFailed() = 0;
    virtual void onSleepTimeUpdated(int64_t seconds) { (void)seconds; }
};

class TimeManager {
public:
    // Earliest time a server reply may carry; anything below counts as no time.
    static constexpr int64_t kEarliestTime = 20171013185201LL;

    static TimeManager* getInstance();

    // The whole request address; empty keeps the local clock.
    void setServer(const std::string& address);
    const std::string& getServer() const { return _server; }
    void setTimeUpdateListener(TimeUpdateListener* listener) { _listener = listener; }
    TimeUpdateListener* listener() const { return _listener; }
    bool isUpdatingTime() const { return _updating; }

    void pause();
    void resume();
    void updateTime(const std::string& tag);

    SmartTime getTime() const { return _currentTime; }
    SmartTime getSleepTime() const { return _pauseStamp; }

    void updateTimeFromServer(const std::string& tag);
    void updateTimeFromLocal(const std::string& tag);
    void onTimestampHttpRequestCompleted(const engine::HttpResponse* reply);

    static SmartTime loadSmartTime(int64_t number);
    static SmartTime loadSmartTime(const engine::LocalTime& local);
    // Seconds from `from` to `to`, both taken as local calendar times; 0 when either is a record
    // of zeros (no stamp taken, or an unusable reply).
    static int64_t calculateSleepTime(const SmartTime& from, const SmartTime& to);
    // The text read as a number: blanks and a sign allowed, stops at the first other character,
    // 0 without a leading number.
    static int64_t stringToLong(const std::string& text);

    // Back to the state at creation (tests).
    void reset();

private:
    TimeManager() = default;

    std::string _server;
    SmartTime _currentTime;
    SmartTime _pauseStamp;
    bool _updating = false;
    TimeUpdateListener* _listener = nullptr;
};
