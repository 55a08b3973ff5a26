#include "framework/NotificationManager.h"

#include <gtest/gtest.h>

#include "RecordingBridge.h"
#include "engine/platform/KeyValueStore.h"

namespace {

using Calls = std::vector<std::string>;

class NotificationSwitch : public ::testing::Test {
protected:
    void SetUp() override { memory.openInMemory(); }
    engine::KeyValueStore memory;
    engine::KeyValueStore* store = &memory;
    RecordingBridge bridge;
};

TEST_F(NotificationSwitch, StartsFromTheStoredFlagDefaultOn) {
    EXPECT_TRUE(NotificationManager(store).getNotification());
    store->setBool("KEY_NOTIF", false);
    NotificationManager off(store);
    bridge.take();
    off.scheduleNotification("m", "DAY_1", 1440, 0, false, 0);
    EXPECT_EQ(bridge.take(), Calls{});
}

TEST_F(NotificationSwitch, ScheduleForwardsAllSixValuesUnchangedOnlyWhileOn) {
    NotificationManager sw(store);
    sw.scheduleNotification("text", "DAILY_2100", 75, 42, true, 1440);
    EXPECT_EQ(bridge.take(), Calls{"scheduleNotification text DAILY_2100 75 42 true 1440"});

    sw.setNotification(false);
    bridge.take();
    sw.scheduleNotification("text", "DAY_3", 4320, 0, false, 0);
    EXPECT_EQ(bridge.take(), Calls{});
    // Cancelling and the query are forwarded whatever the switch.
    sw.cancelNotification("Opening");
    sw.cancelAllNotifications();
    sw.isNotificationScheduled("DAY_1");
    EXPECT_EQ(bridge.take(), (Calls{"cancelNotification Opening", "cancelAllNotifications",
                                    "isNotificationScheduled DAY_1"}));
}

TEST_F(NotificationSwitch, SwitchingOffWritesTheKeyBeforeUnregisteringAndCancelling) {
    NotificationManager sw(store);
    std::vector<bool> storedAtCall;
    bridge.onCall = [&](const std::string&) { storedAtCall.push_back(store->getBool("KEY_NOTIF", true)); };
    EXPECT_FALSE(sw.setNotification(false));
    EXPECT_EQ(bridge.take(), (Calls{"unregisterNotification", "cancelAllNotifications"}));
    EXPECT_EQ(storedAtCall, (std::vector<bool>{false, false}));
}

TEST_F(NotificationSwitch, SwitchingOnKeepsWhatTheRegistrationAnswers) {
    NotificationManager sw(store);
    bridge.registerAnswer = false;
    EXPECT_FALSE(sw.setNotification(true));
    EXPECT_FALSE(store->getBool("KEY_NOTIF", true));
    bridge.registerAnswer = true;
    EXPECT_TRUE(sw.setNotification(true));
    EXPECT_TRUE(store->getBool("KEY_NOTIF", false));
    // A later switch made over the same store starts from what was written.
    bridge.registerAnswer = false;
    sw.setNotification(true);
    bridge.permissionAnswer = true;
    EXPECT_FALSE(NotificationManager(store).getNotification());
}

TEST_F(NotificationSwitch, MissingPermissionSwitchesOffAndIsStored) {
    NotificationManager sw(store);
    bridge.permissionAnswer = false;
    EXPECT_FALSE(sw.getNotification());
    EXPECT_FALSE(store->getBool("KEY_NOTIF", true));
    // Permission coming back does not switch it on again.
    bridge.permissionAnswer = true;
    EXPECT_FALSE(sw.getNotification());
}

TEST_F(NotificationSwitch, ScheduledListIsAFixedSentenceWhileOff) {
    NotificationManager sw(store);
    EXPECT_EQ(sw.getScheduledNotifications(), "DAY_1");
    sw.setNotification(false);
    const std::string off = sw.getScheduledNotifications();
    EXPECT_EQ(off, "NotificationManager: Notifications is OFF or no permission.");
    EXPECT_EQ(off.size(), 59u);
}

TEST_F(NotificationSwitch, GrantPermissionAsksTheBridge) {
    NotificationManager sw(store);
    sw.grantPermission();
    EXPECT_EQ(bridge.take(), Calls{"grantNotificationPermission"});
}

TEST(SharedNotificationSwitch, FollowsTheProcessWideStoreWhenTestsSwapIt) {
    RecordingBridge bridge;
    engine::KeyValueStore off;
    off.openInMemory();
    off.setBool("KEY_NOTIF", false);
    engine::setKeyValueStore(&off);
    NotificationManager::getInstance()->scheduleNotification("m", "DAY_1", 1, 0, false, 0);
    EXPECT_EQ(bridge.take(), Calls{});

    engine::KeyValueStore fresh;
    fresh.openInMemory();
    engine::setKeyValueStore(&fresh);
    NotificationManager::getInstance()->scheduleNotification("m", "DAY_1", 1, 0, false, 0);
    EXPECT_EQ(bridge.take(), Calls{"scheduleNotification m DAY_1 1 0 false 0"});
    engine::setKeyValueStore(nullptr);
}

}  // namespace
