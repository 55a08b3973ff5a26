#pragma once
// A calendar time record. A record of zeros stands for "no time".
#include <cstdint>

struct SmartTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    // The same instant as the decimal number YYYYMMDDHHmmss.
    int64_t value = 0;

    bool isZero() const { return value == 0; }
};
