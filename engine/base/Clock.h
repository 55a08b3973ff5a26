#pragma once
// The wall clock all game logic reads. Story timing compares whole epoch seconds from this
// clock; the frame dt is separate and never comes from here.
#include <cstdint>
#include <string>

namespace engine {

struct LocalTime {
    int year = 1970;
    int month = 1;  // 1-12
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual int64_t nowEpoch() const = 0;
    virtual LocalTime toLocal(int64_t epoch) const = 0;
    // Fields out of range are normalised (e.g. minute 75). Uses the daylight-saving state of
    // the moment of computation.
    virtual int64_t fromLocal(const LocalTime& fields) const = 0;
    // strftime-style format of the local time of `epoch` ("%Y%m%d%H%M%S").
    std::string formatLocal(int64_t epoch, const char* format) const;
};

// time(), localtime_r, mktime.
class SystemClock : public Clock {
public:
    int64_t nowEpoch() const override;
    LocalTime toLocal(int64_t epoch) const override;
    int64_t fromLocal(const LocalTime& fields) const override;
};

// Settable epoch with a fixed UTC offset and no daylight saving, for tests.
class VirtualClock : public Clock {
public:
    explicit VirtualClock(int64_t epoch = 1700000000, int utcOffsetSeconds = 0)
        : _now(epoch), _offset(utcOffsetSeconds) {}
    int64_t nowEpoch() const override { return _now; }
    LocalTime toLocal(int64_t epoch) const override;
    int64_t fromLocal(const LocalTime& fields) const override;
    void set(int64_t epoch) { _now = epoch; }
    void advance(int64_t seconds) { _now += seconds; }
    void setUtcOffset(int seconds) { _offset = seconds; }

private:
    int64_t _now;
    int _offset;
};

// The system clock run faster and/or shifted, for manual play (--time-scale).
class ScaledClock : public SystemClock {
public:
    ScaledClock(double scale, int64_t offsetSeconds = 0);
    int64_t nowEpoch() const override;

private:
    double _scale;
    int64_t _offset;
    int64_t _start;
};

// The process-wide clock. Never null; the default is a SystemClock.
Clock& clock();
// Replaces the process-wide clock; the caller keeps ownership. nullptr restores the default.
void setClock(Clock* clock);

}  // namespace engine
