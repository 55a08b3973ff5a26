#include "engine/base/Clock.h"

#include <ctime>

namespace engine {
namespace {

// Days from 1970-01-01 of a proleptic Gregorian date (month 1-12, may be out of range).
int64_t daysFromCivil(int64_t y, int64_t m, int64_t d) {
    // normalise month first
    y += (m - 1) / 12;
    m = (m - 1) % 12;
    if (m < 0) {
        m += 12;
        y -= 1;
    }
    m += 1;
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

LocalTime civilFromEpoch(int64_t t) {
    int64_t days = t / 86400;
    int64_t rem = t % 86400;
    if (rem < 0) {
        rem += 86400;
        days -= 1;
    }
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t doe = days - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t y = yoe + era * 400;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const int64_t m = mp + (mp < 10 ? 3 : -9);
    y += m <= 2;
    LocalTime lt;
    lt.year = static_cast<int>(y);
    lt.month = static_cast<int>(m);
    lt.day = static_cast<int>(d);
    lt.hour = static_cast<int>(rem / 3600);
    lt.minute = static_cast<int>((rem % 3600) / 60);
    lt.second = static_cast<int>(rem % 60);
    return lt;
}

std::tm toTm(const LocalTime& lt) {
    std::tm tm{};
    tm.tm_year = lt.year - 1900;
    tm.tm_mon = lt.month - 1;
    tm.tm_mday = lt.day;
    tm.tm_hour = lt.hour;
    tm.tm_min = lt.minute;
    tm.tm_sec = lt.second;
    return tm;
}

}  // namespace

std::string Clock::formatLocal(int64_t epoch, const char* format) const {
    std::tm tm = toTm(toLocal(epoch));
    char buf[128];
    size_t n = std::strftime(buf, sizeof buf, format, &tm);
    return std::string(buf, n);
}

int64_t SystemClock::nowEpoch() const { return static_cast<int64_t>(std::time(nullptr)); }

LocalTime SystemClock::toLocal(int64_t epoch) const {
    std::time_t t = static_cast<std::time_t>(epoch);
    std::tm tm{};
    localtime_r(&t, &tm);
    LocalTime lt;
    lt.year = tm.tm_year + 1900;
    lt.month = tm.tm_mon + 1;
    lt.day = tm.tm_mday;
    lt.hour = tm.tm_hour;
    lt.minute = tm.tm_min;
    lt.second = tm.tm_sec;
    return lt;
}

int64_t SystemClock::fromLocal(const LocalTime& fields) const {
    // The daylight-saving state of "now" is used, as a calendar computation at this moment would.
    std::time_t now = std::time(nullptr);
    std::tm nowTm{};
    localtime_r(&now, &nowTm);
    std::tm tm = toTm(fields);
    tm.tm_isdst = nowTm.tm_isdst;
    return static_cast<int64_t>(std::mktime(&tm));
}

LocalTime VirtualClock::toLocal(int64_t epoch) const { return civilFromEpoch(epoch + _offset); }

int64_t VirtualClock::fromLocal(const LocalTime& f) const {
    int64_t days = daysFromCivil(f.year, f.month, f.day);
    return days * 86400 + static_cast<int64_t>(f.hour) * 3600 + static_cast<int64_t>(f.minute) * 60 +
           f.second - _offset;
}

ScaledClock::ScaledClock(double scale, int64_t offsetSeconds)
    : _scale(scale), _offset(offsetSeconds), _start(SystemClock::nowEpoch()) {}

int64_t ScaledClock::nowEpoch() const {
    int64_t real = SystemClock::nowEpoch();
    return _start + static_cast<int64_t>(static_cast<double>(real - _start) * _scale) + _offset;
}

namespace {
Clock*& currentClock() {
    static Clock* c = nullptr;
    return c;
}
}  // namespace

Clock& clock() {
    static SystemClock systemClock;
    Clock* c = currentClock();
    return c ? *c : systemClock;
}

void setClock(Clock* c) { currentClock() = c; }

}  // namespace engine
