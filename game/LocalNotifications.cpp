#include "game/LocalNotifications.h"

#include <cstdio>

#include "story/MessageManager.h"

namespace LocalNotifications {

int minutesUntil2100(int h, int m) { return (h <= 20 ? (21 - h) : (45 - h)) * 60 - m; }

void splitDelay(int64_t d, int& minutes, int& seconds) {
    if (d == 120) {
        minutes = 2;
        seconds = 0;
    } else if (d >= 60) {
        minutes = 1;
        seconds = static_cast<int>(d - 60);
    } else {
        minutes = 0;
        seconds = static_cast<int>(d);
    }
}

std::vector<LocalNotification> plan(const NotificationSnapshot& s) {
    std::vector<LocalNotification> out;
    out.push_back({s.day1Text, "DAY_1", 1440, 0, false, 0});
    out.push_back({s.day3Text, "DAY_3", 4320, 0, false, 0});
    out.push_back({s.dailyText, "DAILY_2100", minutesUntil2100(s.localHour, s.localMinute), 0, true, 1440});
    if (!s.homeScreenSeen || s.firstPlayTime == 0) return out;

    char id[64];
    for (int i = 0; i < 10; ++i) {
        const int64_t secs = s.firstPlayTime + MessageManager::INIT_TIME[i] - s.now;
        if (secs < 1) continue;
        const auto& c = s.characters[i];
        // A character already unlocked has had its first message, even when the clock now
        // reads before it (set back, or a scaled clock restarted): its text would be that of
        // the open message, which announces nothing.
        if (c.unlocked) continue;
        if (c.noti.empty()) continue;
        std::snprintf(id, sizeof id, "FristMessage_%s_%d", s.playerLetter.c_str(), i);
        out.push_back({c.noti, id, static_cast<int>(secs / 60), static_cast<int>(secs % 60), false, 0});
    }
    for (int j = 0; j < 10; ++j) {
        const auto& c = s.characters[j];
        if (c.finished) continue;
        if (c.status != "noReady" || !c.unlocked) continue;
        if (c.noti.empty()) continue;
        // The message is due when the story engine will stamp it: first play plus the start
        // offset while message 0 is still to come, else the last closing plus the stored wait.
        // A message already due is announced a second from now rather than in the past.
        const int64_t due = c.lastAnswerTime == 0 ? s.firstPlayTime + MessageManager::INIT_TIME[j] : c.lastAnswerTime + c.waitTime;
        int64_t d = due - s.now;
        if (d < 1) d = 1;
        int minutes, seconds;
        splitDelay(d, minutes, seconds);
        std::snprintf(id, sizeof id, "nextMessage_%s_%d", s.playerLetter.c_str(), j);
        out.push_back({c.noti, id, minutes, seconds, false, 0});
    }
    return out;
}

}  // namespace LocalNotifications
