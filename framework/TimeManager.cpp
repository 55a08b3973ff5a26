#include "framework/TimeManager.h"

#include <cmath>

#include "engine/base/Text.h"
#include "engine/director/MainQueue.h"
#include "engine/platform/HttpClient.h"

namespace {

const char* const kPauseTag = "pause";
const char* const kResumeTag = "resume";

// Listener calls run in a later pass of the main loop and go to the listener set then.
template <class Call>
void postToListener(Call call) {
    engine::postToMain([call] {
        if (TimeUpdateListener* l = TimeManager::getInstance()->listener()) call(l);
    });
}

}  // namespace

TimeManager* TimeManager::getInstance() {
    static TimeManager instance;
    return &instance;
}

void TimeManager::reset() {
    _server.clear();
    _currentTime = SmartTime();
    _pauseStamp = SmartTime();
    _updating = false;
    _listener = nullptr;
}

void TimeManager::setServer(const std::string& address) { _server = address; }

void TimeManager::pause() { updateTime(kPauseTag); }

void TimeManager::resume() { updateTime(kResumeTag); }

void TimeManager::updateTime(const std::string& tag) {
    // One request at a time. The HTTP client answers every request, so the flag always clears.
    if (_updating) return;
    if (!_server.empty()) {
        _updating = true;
        updateTimeFromServer(tag);
    } else {
        updateTimeFromLocal(tag);
    }
}

void TimeManager::updateTimeFromServer(const std::string& tag) {
    if (_server.empty()) return;
    engine::HttpRequest* request = engine::HttpRequest::create();
    request->setUrl(_server);
    request->setMethod(engine::HttpRequest::Method::Get);
    request->setTag(tag);
    request->setResponseCallback([](const engine::HttpResponse& reply) {
        TimeManager::getInstance()->onTimestampHttpRequestCompleted(&reply);
    });
    engine::httpClient().send(request);
}

void TimeManager::onTimestampHttpRequestCompleted(const engine::HttpResponse* reply) {
    if (!reply || !reply->succeeded) {
        if (_listener) postToListener([](TimeUpdateListener* l) { l->onTimeUpdateFailed(); });
        _updating = false;
        return;
    }
    const SmartTime time = loadSmartTime(stringToLong(reply->body));
    const std::string tag = reply->request ? reply->request->getTag() : std::string();
    if (tag == kPauseTag) {
        _pauseStamp = time;
    } else {
        _currentTime = time;
        if (tag == kResumeTag && _listener) {
            const int64_t slept = calculateSleepTime(_pauseStamp, _currentTime);
            postToListener([slept](TimeUpdateListener* l) { l->onSleepTimeUpdated(slept); });
        }
        if (_listener) {
            postToListener([](TimeUpdateListener* l) { l->onTimeUpdated(TimeManager::getInstance()->getTime()); });
        }
    }
    _updating = false;
}

void TimeManager::updateTimeFromLocal(const std::string& tag) {
    const SmartTime time = loadSmartTime(engine::clock().toLocal(engine::clock().nowEpoch()));
    if (tag == kPauseTag) {
        _pauseStamp = time;
        return;
    }
    _currentTime = time;
    if (tag == kResumeTag && _listener) _listener->onSleepTimeUpdated(calculateSleepTime(_pauseStamp, _currentTime));
    if (_listener) _listener->onTimeUpdated(_currentTime);
}

SmartTime TimeManager::loadSmartTime(int64_t number) {
    if (number < kEarliestTime) number = 0;
    SmartTime t;
    const int64_t date = number / 1000000;
    const int64_t clockPart = number % 1000000;
    t.year = static_cast<int>(date / 10000);
    t.month = static_cast<int>((date % 10000) / 100);
    t.day = static_cast<int>(date % 100);
    t.hour = static_cast<int>(clockPart / 10000);
    t.minute = static_cast<int>((clockPart % 10000) / 100);
    t.second = static_cast<int>(clockPart % 100);
    t.value = number;
    return t;
}

SmartTime TimeManager::loadSmartTime(const engine::LocalTime& local) {
    SmartTime t;
    t.year = local.year;
    t.month = local.month;
    t.day = local.day;
    t.hour = local.hour;
    t.minute = local.minute;
    t.second = local.second;
    t.value = ((((static_cast<int64_t>(local.year) * 100 + local.month) * 100 + local.day) * 100 + local.hour) * 100 +
               local.minute) * 100 + local.second;
    return t;
}

int64_t TimeManager::calculateSleepTime(const SmartTime& from, const SmartTime& to) {
    // A record of zeros is no time at all; there is nothing to measure from it.
    if (from.isZero() || to.isZero()) return 0;
    auto epochOf = [](const SmartTime& t) {
        engine::LocalTime l;
        l.year = t.year;
        l.month = t.month;
        l.day = t.day;
        l.hour = t.hour;
        l.minute = t.minute;
        l.second = t.second;
        return engine::clock().fromLocal(l);
    };
    return epochOf(to) - epochOf(from);
}

int64_t TimeManager::stringToLong(const std::string& text) {
    const engine::FloatParse p = engine::parseFloatPrefix(text);
    if (!p.ok || !std::isfinite(p.value)) return 0;
    // Cut to a whole 64-bit number; values beyond the range are held at its ends.
    if (p.value >= 9.2233720368547758e18) return INT64_MAX;
    if (p.value <= -9.2233720368547758e18) return INT64_MIN;
    return static_cast<int64_t>(p.value);
}
