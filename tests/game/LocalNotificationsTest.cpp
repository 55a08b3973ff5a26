/*
 * Checks LocalNotifications as plain calculation: a hand-filled NotificationSnapshot goes in, a
 * list of notifications comes out, and no app, clock or store takes part. Tests start from
 * baseSnapshot(), change the fields that matter and look entries up by identifier. Identifiers
 * join a kind, the player letter and the character index, as in nextMessage_F_3. The delays rest
 * on character start times counted from the first play, such as 90 s for character 1, 720 s for
 * character 3 and 32400 s for character 9.
 */
#include <gtest/gtest.h>

#include "game/LocalNotifications.h"

namespace {

const int64_t kNow = 1700000000;

// Leaves the home screen flag, the first play time and the characters for the test to set. Noon
// puts the daily reminder 540 minutes ahead.
NotificationSnapshot baseSnapshot() {
    NotificationSnapshot s;
    s.now = kNow;
    s.localHour = 12;
    s.localMinute = 0;
    s.day1Text = "d1";
    s.day3Text = "d3";
    s.dailyText = "daily";
    s.playerLetter = "F";
    return s;
}

// The pointer leads into the given vector, so the plan has to be kept in a variable while the
// entry is read. Calls on a temporary plan only compare the result with nullptr.
const LocalNotification* find(const std::vector<LocalNotification>& v, const std::string& id) {
    for (const auto& n : v)
        if (n.identifier == id) return &n;
    return nullptr;
}

}  // namespace

// At 21:00 sharp the answer is a full day, not 0, so the reminder never fires at the moment it is
// planned. Past 21:00 the count runs over midnight: 23:59 gives 1 + 1260 = 1261.
TEST(LocalNotifications, DailyReminderPointsAtNextNinePm) {
    struct Case {
        int h, m, minutes;
    } cases[] = {{20, 59, 1}, {21, 0, 1440}, {21, 30, 1410}, {23, 59, 1261}, {0, 0, 1260}, {12, 0, 540}};
    for (const Case& c : cases) {
        EXPECT_EQ(LocalNotifications::minutesUntil2100(c.h, c.m), c.minutes) << c.h << ":" << c.m;
    }
}

// The seconds part may exceed 59: 150 s becomes 1 minute and 90 s, and 3000 s becomes 1 minute and
// 2940 s. Whoever uses the pair has to add both parts.
TEST(LocalNotifications, DelaySplitKeepsTheSum) {
    struct Case {
        int64_t d;
        int minutes, seconds;
    } cases[] = {{120, 2, 0}, {150, 1, 90}, {45, 0, 45}, {60, 1, 0}, {1, 0, 1}, {3000, 1, 2940}};
    for (const Case& c : cases) {
        // Starting at -1, a value no case expects, reveals an output that was not written.
        int m = -1, s = -1;
        LocalNotifications::splitDelay(c.d, m, s);
        EXPECT_EQ(m, c.minutes) << c.d;
        EXPECT_EQ(s, c.seconds) << c.d;
    }
}

TEST(LocalNotifications, RemindersOnlyBeforeTheHomeScreenWasSeen) {
    NotificationSnapshot s = baseSnapshot();
    s.homeScreenSeen = false;
    s.firstPlayTime = kNow;
    // Every character qualifies for a nextMessage entry, so only the unseen home screen keeps the
    // plan at three.
    for (auto& c : s.characters) {
        c.noti = "hi";
        c.unlocked = true;
        c.status = "noReady";
    }
    auto plan = LocalNotifications::plan(s);
    ASSERT_EQ(plan.size(), 3u);
    EXPECT_EQ(plan[0].identifier, "DAY_1");
    EXPECT_EQ(plan[0].message, "d1");
    EXPECT_EQ(plan[0].minutes, 1440);
    EXPECT_FALSE(plan[0].repeat);
    EXPECT_EQ(plan[1].identifier, "DAY_3");
    EXPECT_EQ(plan[1].minutes, 4320);
    EXPECT_EQ(plan[2].identifier, "DAILY_2100");
    EXPECT_EQ(plan[2].minutes, 540);
    EXPECT_TRUE(plan[2].repeat);
    EXPECT_EQ(plan[2].repeatInterval, 1440);

    // A first-play time of 0 schedules nothing per character either.
    s.homeScreenSeen = true;
    s.firstPlayTime = 0;
    EXPECT_EQ(LocalNotifications::plan(s).size(), 3u);
}

TEST(LocalNotifications, FirstMessagesStillAhead) {
    NotificationSnapshot s = baseSnapshot();
    s.homeScreenSeen = true;
    // Character 1 starts 90 s after the first play: 61 s from now.
    s.firstPlayTime = kNow - 29;
    for (auto& c : s.characters) c.noti = "text";
    s.characters[2].noti = "";  // an empty text skips the character
    // Unlocked already, its first message came although the clock reads before it (set back).
    s.characters[3].unlocked = true;
    // The clock stands 29 s after the first play. Character 0 started at 0 s and is past, while
    // character 3, due at 720 s, is held back only by being unlocked.
    auto plan = LocalNotifications::plan(s);
    EXPECT_EQ(find(plan, "FristMessage_F_3"), nullptr);

    EXPECT_EQ(find(plan, "FristMessage_F_0"), nullptr);  // due in the past
    const LocalNotification* c1 = find(plan, "FristMessage_F_1");
    ASSERT_NE(c1, nullptr);
    EXPECT_EQ(c1->minutes, 1);
    EXPECT_EQ(c1->seconds, 1);
    EXPECT_EQ(find(plan, "FristMessage_F_2"), nullptr);
    const LocalNotification* c9 = find(plan, "FristMessage_F_9");  // 32400 - 29 s ahead
    ASSERT_NE(c9, nullptr);
    EXPECT_EQ(c9->minutes * 60 + c9->seconds, 32400 - 29);

    // A start has to lie strictly ahead: 90 s after the first play leaves character 1 a delay of
    // 0, which is not planned.
    s.firstPlayTime = kNow - 90;  // character 1 due exactly now: none
    EXPECT_EQ(find(LocalNotifications::plan(s), "FristMessage_F_1"), nullptr);
}

// With an answer on record the due time is last + wait: 30 s ago plus 150 s leaves 120 s. With
// last at 0 the wait of 999 is ignored and the character's start counts instead: 720 - 10 = 710 s,
// split into 1 minute and 650 s.
TEST(LocalNotifications, NextMessageDelays) {
    // The due time follows the story engine's stamping; a message already due is announced a
    // second from now, never with a delay in the past.
    struct Case {
        const char* name;
        int64_t firstPlay, last, wait;
        int minutes, seconds;
    } cases[] = {
        {"in 120 s", kNow - 5000, kNow - 30, 150, 2, 0},
        {"in 150 s", kNow - 5000, kNow - 30, 180, 1, 90},
        {"in 45 s", kNow - 5000, kNow - 30, 75, 0, 45},
        {"in 61 s", kNow - 5000, kNow - 10, 71, 1, 1},
        {"overdue", kNow - 5000, kNow - 500, 100, 0, 1},
        {"first message ahead", kNow - 10, 0, 999, 1, 650},  // character 3 starts 720 s after first play
        {"first message past", kNow - 5000, 0, 999, 0, 1},
    };
    for (const Case& c : cases) {
        NotificationSnapshot s = baseSnapshot();
        s.homeScreenSeen = true;
        s.firstPlayTime = c.firstPlay;
        auto& ch = s.characters[3];
        ch.noti = "next";
        ch.unlocked = true;
        ch.status = "noReady";
        ch.lastAnswerTime = c.last;
        ch.waitTime = c.wait;
        // Kept in a variable because n points into it.
        const auto plan = LocalNotifications::plan(s);
        const LocalNotification* n = find(plan, "nextMessage_F_3");
        ASSERT_NE(n, nullptr) << c.name;
        EXPECT_EQ(n->minutes, c.minutes) << c.name;
        EXPECT_EQ(n->seconds, c.seconds) << c.name;
        EXPECT_FALSE(n->repeat);
    }
}

// The base snapshot yields the entry, and each copy then changes one field, so a missing entry can
// be put down to that field alone.
TEST(LocalNotifications, NextMessageOnlyForWaitingUnlockedUnfinished) {
    NotificationSnapshot base = baseSnapshot();
    base.homeScreenSeen = true;
    // Later than the last start at 32400 s, so no first message is still ahead.
    base.firstPlayTime = kNow - 100000;
    auto& ch = base.characters[4];
    ch.noti = "next";
    ch.unlocked = true;
    ch.status = "noReady";
    ch.lastAnswerTime = kNow;
    ch.waitTime = 100;
    // Without this check the nullptr results below would also pass if the entry were never
    // planned.
    ASSERT_NE(find(LocalNotifications::plan(base), "nextMessage_F_4"), nullptr);

    NotificationSnapshot finished = base;
    finished.characters[4].finished = true;
    NotificationSnapshot locked = base;
    locked.characters[4].unlocked = false;
    NotificationSnapshot arrived = base;
    arrived.characters[4].status = "ready";
    NotificationSnapshot silent = base;
    silent.characters[4].noti = "";
    for (const NotificationSnapshot* s : {&finished, &locked, &arrived, &silent}) {
        EXPECT_EQ(find(LocalNotifications::plan(*s), "nextMessage_F_4"), nullptr);
    }
}
