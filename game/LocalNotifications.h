#pragma once
// The local notifications scheduled when the app goes to the background: two one-off
// reminders, a daily evening reminder and, per character, the first and the next message.
// Planned from a snapshot of the story state so that the rules can be checked on their own.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct LocalNotification {
    std::string message;
    std::string identifier;
    int minutes = 0;
    int seconds = 0;
    bool repeat = false;
    int repeatInterval = 0;  // minutes
};

struct NotificationSnapshot {
    int64_t now = 0;
    int localHour = 0;    // 0-23
    int localMinute = 0;  // 0-59
    std::string day1Text, day3Text, dailyText;  // already looked up
    bool homeScreenSeen = false;                 // "isFirstTime" is off
    int64_t firstPlayTime = 0;
    std::string playerLetter;

    struct Character {
        std::string noti;  // the notification text; empty skips the character
        bool finished = false;
        bool unlocked = false;
        std::string status;  // "noReady" when the next message has not arrived
        int64_t waitTime = 0;
        int64_t lastAnswerTime = 0;  // 0 when message 0 has not been delivered yet
    };
    std::array<Character, 10> characters;
};

namespace LocalNotifications {

// Minutes from hour:minute until the next 21:00 (1 to 1440).
int minutesUntil2100(int hour, int minute);
// A delay in seconds as the minutes and seconds the notification service takes: 120 as 2:0,
// 60 or more as 1:(d - 60), else 0:d.
void splitDelay(int64_t d, int& minutes, int& seconds);
// Everything to schedule, in order (the caller has already checked the push switch).
std::vector<LocalNotification> plan(const NotificationSnapshot& s);

}  // namespace LocalNotifications
