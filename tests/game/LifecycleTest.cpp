/*
 * Takes the app through launch, leaving and returning, and checks the effects on stored keys and
 * on the recorders for the bridge, audio and attribution. Stored keys and story state go into a
 * NotificationSnapshot, which LocalNotifications::plan turns into a list; leaving the app
 * schedules such a list through the bridge, and returning cancels it. The social media reminder
 * runs through Game instead and keeps its count and time stamp in DataManager. Much of the state
 * sits in singletons, so keys are saved before the call that reads them, and recorders are cleared
 * before the step under test.
 */
#include <gtest/gtest.h>

#include "engine/director/Director.h"
#include "framework/DataManager.h"
#include "promotion/AdsManager.h"
#include "game/AppLifecycle.h"
#include "game/LocalNotifications.h"
#include "game/Game.h"
#include "story/GameDataManager.h"
#include "game/GameFixture.h"
#include "game/RecordingBridge.h"
#include "framework/LocaleManager.h"
#include "framework/TimeManager.h"
#include "framework/Trillion.h"
#include "engine/platform/Plugins.h"
#include "engine/platform/Settings.h"
#include <algorithm>

namespace {

// Gives each test a new story manager and a fixed local time, on which the expected hour, minute
// and delay to 21:00 rest.
class LifecycleTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The singleton would otherwise carry the characters of an earlier test into this one,
        // whatever the store now holds.
        GameDataManager::resetInstance();
        // Local time nine hours ahead of UTC: the epoch reads 07:13:20 on 2023-11-15.
        app->clock().setUtcOffset(9 * 3600);
    }
};

}  // namespace

// Nothing is saved first, so homeScreenSeen comes out false and the plan ends after its three
// fixed reminders, with no entry for a character.
TEST_F(LifecycleTest, SnapshotBeforeTheHomeScreenHasOnlyTheReminders) {
    NotificationSnapshot s = AppLifecycle::takeNotificationSnapshot(kEpoch);
    EXPECT_EQ(s.localHour, 7);
    EXPECT_EQ(s.localMinute, 13);
    EXPECT_FALSE(s.homeScreenSeen);
    // Missing texts come out as their keys; the variant is 1 or 2 (1 to 3 for the daily one).
    for (const std::string* t : {&s.day1Text, &s.day3Text, &s.dailyText}) EXPECT_FALSE(t->empty());
    EXPECT_EQ(LocalNotifications::plan(s).size(), 3u);
}

TEST_F(LifecycleTest, SnapshotReadsTheStoryState) {
    DataManager* store = DataManager::getInstance();
    store->saveData("isFirstTime", false, true);
    store->saveData("FirstPlayTime_F", std::to_string(kEpoch - 100), true);
    // Time stamps are stored as decimal text and come back in the snapshot as numbers; this one
    // lies 1000 s before the epoch.
    store->saveData("lastAnswerTime_M_3", std::string("1699999000"), true);
    GameDataManager* story = GameDataManager::getInstance();
    for (int i = 0; i < 3; ++i) story->process(0);  // characters 0 and 1 start, 0 writes
    NotificationSnapshot s = AppLifecycle::takeNotificationSnapshot(kEpoch);
    EXPECT_TRUE(s.homeScreenSeen);
    EXPECT_EQ(s.playerLetter, "F");
    EXPECT_EQ(s.firstPlayTime, kEpoch - 100);
    EXPECT_EQ(s.characters[3].lastAnswerTime, 1699999000);
    EXPECT_TRUE(s.characters[0].unlocked);
    EXPECT_EQ(s.characters[0].status, "ready") << "its first message is open";
    EXPECT_FALSE(s.characters[2].unlocked);
    EXPECT_EQ(s.characters[2].status, "noReady");
    EXPECT_FALSE(s.characters[2].finished);
    // Character 2 starts 300 s after the first play: 200 s from now, announced by its
    // nickname and its first message.
    const std::string nick = LocaleManager::getInstance()->getString("NICK_NAME", {0, 2}, "");
    ASSERT_FALSE(nick.empty());
    // rfind with position 0 can match only at the start of the string, so this is a prefix test.
    EXPECT_EQ(s.characters[2].noti.rfind(nick + " : ", 0), 0u) << s.characters[2].noti;
    // The separator " : " is 3 bytes long; anything beyond it is message text, so a nickname alone
    // would fail here.
    EXPECT_GT(s.characters[2].noti.size(), nick.size() + 3);
    const auto plan = LocalNotifications::plan(s);
    const auto first2 = std::find_if(plan.begin(), plan.end(),
                                     [](const LocalNotification& n) { return n.identifier == "FristMessage_F_2"; });
    ASSERT_NE(first2, plan.end());
    // Adding both parts checks the delay itself, however it is divided: 300 s after the first
    // play, less the 100 s gone by, leaves 200.
    EXPECT_EQ(first2->minutes * 60 + first2->seconds, 200);
    EXPECT_EQ(first2->message, s.characters[2].noti);
}

// A restart whose clock reads before the stored stamps (a scaled clock starts from real time
// again): the characters who wrote already announce no "first" message, and every planned
// text says something.
TEST_F(LifecycleTest, PlannedTextsAfterARestartWithTheClockBehind) {
    DataManager* store = DataManager::getInstance();
    store->saveData("isFirstTime", false, true);
    // The last character starts 32400 s after the first play, so with 40000 s gone by all ten have
    // started and can be "ready".
    store->saveData("FirstPlayTime_F", std::to_string(kEpoch - 40000), true);
    GameDataManager* story = GameDataManager::getInstance();
    for (int i = 0; i < 3; ++i) story->process(0);
    for (int c = 0; c < 10; ++c) ASSERT_EQ(story->getMessageStatus(c), "ready") << c;

    // Dropping the manager stands for the restart: what the snapshot knows of the characters now
    // has to come from the store.
    GameDataManager::resetInstance();
    // Only 100 s after the first play by this clock, so characters 2 to 9 seem not to have
    // started. Going by start times alone, the plan would announce character 2 in 200 s, although
    // it has already written.
    const int64_t behind = kEpoch - 40000 + 100;
    const auto plan = LocalNotifications::plan(AppLifecycle::takeNotificationSnapshot(behind));
    for (const LocalNotification& n : plan) {
        SCOPED_TRACE(n.identifier);
        EXPECT_EQ(n.identifier.rfind("FristMessage_", 0), std::string::npos);
        EXPECT_FALSE(n.message.empty());
        // A text ending in " : " would be a nickname with no message behind it.
        EXPECT_FALSE(n.message.size() >= 3 && n.message.compare(n.message.size() - 3, 3, " : ") == 0);
    }
    EXPECT_EQ(plan.size(), 3u) << "only the reminders: every character has an open message";
}

// The counter goes 0, 1, 0 over two returns. Leaving also stops the director's animation and
// returning starts it again, so the two calls have to come in pairs.
TEST_F(LifecycleTest, EverySecondReturnWithAClearedSessionResetsTheCounter) {
    std::unique_ptr<AppLifecycle> lifecycle = AppLifecycle::create();
    ASSERT_TRUE(lifecycle->didFinishLaunching());
    EXPECT_EQ(lifecycle->sessionCounter(), 0);
    // Without the Java side the session flag always reads cleared.
    lifecycle->didEnterBackground();
    EXPECT_FALSE(engine::Director::getInstance()->isAnimating());
    lifecycle->willEnterForeground();
    EXPECT_TRUE(engine::Director::getInstance()->isAnimating());
    EXPECT_EQ(lifecycle->sessionCounter(), 1);
    lifecycle->didEnterBackground();
    lifecycle->willEnterForeground();
    EXPECT_EQ(lifecycle->sessionCounter(), 0);
    EXPECT_FALSE(AdsManager::getInstance()->isInterrupting());
}

// The waits are one, two and three days, each measured from the time stamp of the showing before
// it, which puts the showings 1, 3 and 6 days after the first call. The limit is inclusive: 86399
// s is too early, 86400 s is enough.
TEST_F(LifecycleTest, SocialMediaReminderSchedule) {
    DataManager* store = DataManager::getInstance();
    Game* game = Game::getInstance();
    auto count = [&] { return store->loadData("KEY_SOCIAL_MEDIA_PROMOTION_SHOW_COUNT", 0, false); };

    game->showSocialMediaPromotion();  // the first return only starts the clock
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(store->loadData("KEY_SOCIAL_MEDIA_PROMOTION_TIME", int64_t{0}, false), static_cast<int64_t>(kEpoch));

    app->advanceClock(86399);
    game->showSocialMediaPromotion();
    EXPECT_EQ(count(), 0);
    app->advanceClock(1);
    game->showSocialMediaPromotion();
    EXPECT_EQ(count(), 1);
    app->advanceClock(2 * 86400);
    game->showSocialMediaPromotion();
    EXPECT_EQ(count(), 2);
    // One second short of three days since the second showing. Measured from the first call, this
    // would be almost six days and the reminder would already appear.
    app->advanceClock(3 * 86400 - 1);
    game->showSocialMediaPromotion();
    EXPECT_EQ(count(), 2);
    app->advanceClock(1);
    game->showSocialMediaPromotion();
    EXPECT_EQ(count(), 3);

    // Finished: nothing more, even with the time cleared.
    store->saveData("KEY_SOCIAL_MEDIA_PROMOTION_TIME", int64_t{0}, false);
    app->advanceClock(100 * 86400);
    game->showSocialMediaPromotion();
    EXPECT_EQ(count(), 3);
    // A time of 0 normally makes the call store the current time, as the first call above did. It
    // stays 0 here because a count of 3 ends the call before that.
    EXPECT_EQ(store->loadData("KEY_SOCIAL_MEDIA_PROMOTION_TIME", int64_t{0}, false), int64_t{0});
}

TEST_F(LifecycleTest, SocialMediaReminderMigratesTypedCount) {
    // Written straight to the key-value store as an integer, past DataManager, which the test
    // reads back as text below.
    engine::keyValueStore().setInt("KEY_SOCIAL_MEDIA_PROMOTION_SHOW_COUNT", 2);
    DataManager* store = DataManager::getInstance();
    store->saveData("KEY_SOCIAL_MEDIA_PROMOTION_TIME", static_cast<int64_t>(kEpoch), false);
    app->advanceClock(3 * 86400 - 1);
    Game::getInstance()->showSocialMediaPromotion();
    // The call one second before the limit shows nothing, yet the count must already be readable
    // as text, with its value of 2 kept.
    EXPECT_EQ(store->loadData("KEY_SOCIAL_MEDIA_PROMOTION_SHOW_COUNT", std::string(), false), "2");
    app->advanceClock(1);
    Game::getInstance()->showSocialMediaPromotion();
    EXPECT_EQ(store->loadData("KEY_SOCIAL_MEDIA_PROMOTION_SHOW_COUNT", 0, false), 3);
}

// Follows one set of notifications from launch to return. The bridge recorder is set up before the
// lifecycle so that it also catches the cancel made at launch.
TEST_F(LifecycleTest, BackgroundSchedulesTheNotificationsAndTheReturnCancelsThem) {
    RecordingBridge bridge;
    DataManager* store = DataManager::getInstance();
    store->saveData("isFirstTime", false, true);
    store->saveData("FirstPlayTime_F", std::to_string(kEpoch - 100), true);
    store->saveData("UNLOCK_0", true, true);  // its first message is due but not delivered yet
    std::unique_ptr<AppLifecycle> lifecycle = AppLifecycle::create();
    ASSERT_TRUE(lifecycle->didFinishLaunching());
    EXPECT_EQ(bridge.with("cancelAll").size(), 1u) << "launch cancels what an earlier run left";

    bridge.calls.clear();
    lifecycle->didEnterBackground();
    ASSERT_FALSE(bridge.calls.empty());
    // The cancel has to come first: after the schedule calls it would remove the new notifications
    // along with the old.
    EXPECT_EQ(bridge.calls[0], "cancelAll");
    const auto scheduled = bridge.with("schedule ");
    ASSERT_GE(scheduled.size(), 4u);
    // Delays are written as minutes:seconds, so one day is 1440:0 and three days are 4320:0.
    EXPECT_EQ(scheduled[0].rfind("schedule DAY_1 1440:0 ", 0), 0u);
    EXPECT_EQ(scheduled[1].rfind("schedule DAY_3 4320:0 ", 0), 0u);
    // 07:13 local: 827 minutes to 21:00, then every day.
    EXPECT_EQ(scheduled[2].rfind("schedule DAILY_2100 827:0 every 1440 ", 0), 0u);
    auto has = [&](const std::string& prefix) {
        for (const auto& c : scheduled)
            if (c.rfind(prefix, 0) == 0) return true;
        return false;
    };
    EXPECT_FALSE(has("schedule FristMessage_F_0 ")) << "its start is behind";
    // Character 2 starts 300 s after the first play, which was 100 s ago: 200 s, or 3 minutes 20.
    EXPECT_TRUE(has("schedule FristMessage_F_2 3:20 "));
    // A message already due is announced a second from now, not in the past.
    EXPECT_TRUE(has("schedule nextMessage_F_0 0:1 ")) << [&] {
        // Runs only when the expectation fails, and then lists what was scheduled.
        std::string all;
        for (const auto& c : scheduled) all += c + "\n";
        return all;
    }();
    // Its start, 90 s after the first play, has passed, but no story step has run and only
    // UNLOCK_0 is stored.
    EXPECT_FALSE(has("schedule nextMessage_F_1 ")) << "locked";

    bridge.calls.clear();
    lifecycle->willEnterForeground();
    EXPECT_EQ(bridge.with("cancelAll").size(), 1u);
    EXPECT_EQ(bridge.with("setAppSession 1").size(), 1u);
    EXPECT_TRUE(bridge.with("schedule").empty());
}

// An unset switch counts as on, as the test above relies on. When it is off, the cancel still has
// to run, or notifications from before the switch was turned would still appear.
TEST_F(LifecycleTest, PushSwitchOffSchedulesNothingButStillCancels) {
    RecordingBridge bridge;
    DataManager::getInstance()->saveData("isPushUpOn", false, true);
    std::unique_ptr<AppLifecycle> lifecycle = AppLifecycle::create();
    ASSERT_TRUE(lifecycle->didFinishLaunching());
    // Launch sends a cancel of its own, which would spoil the exact comparison below.
    bridge.calls.clear();
    lifecycle->didEnterBackground();
    EXPECT_EQ(bridge.calls, (std::vector<std::string>{"cancelAll"}));
}

TEST_F(LifecycleTest, ReminderAlertTexts) {
    RecordingBridge bridge;
    DataManager* store = DataManager::getInstance();
    // Exactly one day back with no count stored, so the first call already shows the reminder
    // instead of starting the clock.
    store->saveData("KEY_SOCIAL_MEDIA_PROMOTION_TIME", static_cast<int64_t>(kEpoch - 86400), false);
    Game::getInstance()->showSocialMediaPromotion();
    const auto alerts = bridge.with("alert ");
    ASSERT_EQ(alerts.size(), 1u);
    LocaleManager* locale = LocaleManager::getInstance();
    // The bridge receives title, message, cancel label, OK label and page address in this order.
    // The expected texts come from LocaleManager, so the test holds in whatever language is
    // active.
    EXPECT_EQ(alerts[0], "alert " + locale->getString("TEXT_APP_NAME_ANDROID", "") + "|" +
                             locale->getString("TEXT_SOCIAL_MEDIA_PROMOTION_MESSAGE", "") + "|" +
                             locale->getString("TEXT_CANCEL", "") + "|" + locale->getString("TEXT_OK", "") + "|" +
                             locale->getString("URL_SOCIAL_MEDIA_PROMOTION_PAGE", ""));
}

// The server address and the developer key are set before create() because launch hands them on to
// TimeManager and to the attribution service.
TEST_F(LifecycleTest, LaunchLeavingAndReturningRunTheirSteps) {
    engine::Director* director = engine::Director::getInstance();
    engine::InstallAttribution& attribution = engine::installAttribution();
    auto& audio = app->audio();
    auto audioCalled = [&](const std::string& call) {
        return std::count(audio.calls().begin(), audio.calls().end(), call);
    };
    // A closed port on this machine, so that nothing leaves it.
    engine::settings().setString("network.timeServerUrl", "http://127.0.0.1:1/date?format=YYYYMMDDHHmmss");
    // Switched on beforehand so that launch visibly switches it off.
    director->setDisplayStats(true);
    engine::settings().setString("attribution.developerKey", "dev-key-under-test");
    attribution.calls().clear();

    std::unique_ptr<AppLifecycle> lifecycle = AppLifecycle::create();
    ASSERT_TRUE(lifecycle->didFinishLaunching());
    EXPECT_EQ(TimeManager::getInstance()->getServer(), "http://127.0.0.1:1/date?format=YYYYMMDDHHmmss");
    TimeManager::getInstance()->setServer("");  // from here on the local clock
    EXPECT_FALSE(director->isDisplayStats());
    EXPECT_EQ(attribution.developerKey(), "dev-key-under-test");
    EXPECT_EQ(attribution.calls().lines(), (std::vector<std::string>{"setDeveloperKey", "launch"}));

    attribution.calls().clear();
    audio.clearCalls();
    lifecycle->didEnterBackground();
    EXPECT_EQ(audioCalled("pauseAll"), 1);
    EXPECT_EQ(attribution.calls().lines(), (std::vector<std::string>{"background"}));
    // Moves the clock without waiting for frames; the stored departure time is then 50 s old.
    app->advanceClock(50);
    EXPECT_EQ(Game::getInstance()->trillion->loadLocalTime(), 50) << "the idle score counts from the departure";

    attribution.calls().clear();
    lifecycle->willEnterForeground();
    EXPECT_EQ(attribution.calls().lines(), (std::vector<std::string>{"launch"}));
    // Unlike advanceClock, this lets scheduled work run. The two steps stop at 0.4 s and 0.6 s, on
    // either side of the half second.
    app->advance(0.4f);
    EXPECT_EQ(audioCalled("resumeAll"), 0) << "sound resumes half a second later";
    app->advance(0.2f);
    EXPECT_EQ(audioCalled("resumeAll"), 1);
    // TimeManager outlives the test, so the server set here must not reach the next one.
    TimeManager::getInstance()->reset();
}
