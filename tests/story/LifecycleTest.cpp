#include <gtest/gtest.h>

#include "engine/director/Director.h"
#include "framework/DataManager.h"
#include "promotion/AdsManager.h"
#include "story/AppLifecycle.h"
#include "story/Game.h"
#include "story/GameDataManager.h"
#include "story/GameFixture.h"

namespace {

class LifecycleTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        GameDataManager::resetInstance();
        // Local time nine hours ahead of UTC: the epoch reads 07:13:20 on 2023-11-15.
        app->clock().setUtcOffset(9 * 3600);
    }
};

}  // namespace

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
    store->saveData("lastAnswerTime_M_3", std::string("1699999000"), true);
    NotificationSnapshot s = AppLifecycle::takeNotificationSnapshot(kEpoch);
    EXPECT_TRUE(s.homeScreenSeen);
    EXPECT_EQ(s.playerLetter, "F");
    EXPECT_EQ(s.firstPlayTime, kEpoch - 100);
    EXPECT_EQ(s.characters[3].lastAnswerTime, 1699999000);
    GameDataManager* story = GameDataManager::getInstance();
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(s.characters[i].noti, story->getNoti(i));
        EXPECT_EQ(s.characters[i].unlocked, story->isUnlock(i));
        EXPECT_EQ(s.characters[i].status, story->getMessageStatus(i));
    }
    // Character 2 starts 300 s after the first play: 200 s from now.
    const auto plan = LocalNotifications::plan(s);
    bool found = false;
    for (const auto& n : plan) {
        if (n.identifier != "FristMessage_F_2") continue;
        found = true;
        EXPECT_EQ(n.minutes * 60 + n.seconds, 200);
    }
    EXPECT_EQ(found, !story->getNoti(2).empty());
}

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

TEST_F(LifecycleTest, SocialMediaReminderSchedule) {
    DataManager* store = DataManager::getInstance();
    Game* game = Game::getInstance();
    auto count = [&] { return store->loadData("KEY_SOCIAL_MEDIA_PROMOTION_SHOW_COUNT", 0, false); };

    game->showSocialMediaPromotion();  // the first return only starts the clock
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(store->loadData("KEY_SOCIAL_MEDIA_PROMOTION_TIME", 0L, false), static_cast<long>(kEpoch));

    app->advanceClock(86399);
    game->showSocialMediaPromotion();
    EXPECT_EQ(count(), 0);
    app->advanceClock(1);
    game->showSocialMediaPromotion();
    EXPECT_EQ(count(), 1);
    app->advanceClock(2 * 86400);
    game->showSocialMediaPromotion();
    EXPECT_EQ(count(), 2);
    app->advanceClock(3 * 86400 - 1);
    game->showSocialMediaPromotion();
    EXPECT_EQ(count(), 2);
    app->advanceClock(1);
    game->showSocialMediaPromotion();
    EXPECT_EQ(count(), 3);

    // Finished: nothing more, even with the time cleared.
    store->saveData("KEY_SOCIAL_MEDIA_PROMOTION_TIME", 0L, false);
    app->advanceClock(100 * 86400);
    game->showSocialMediaPromotion();
    EXPECT_EQ(count(), 3);
    EXPECT_EQ(store->loadData("KEY_SOCIAL_MEDIA_PROMOTION_TIME", 0L, false), 0L);
}

TEST_F(LifecycleTest, SocialMediaReminderMigratesTypedCount) {
    engine::keyValueStore().setInt("KEY_SOCIAL_MEDIA_PROMOTION_SHOW_COUNT", 2);
    DataManager* store = DataManager::getInstance();
    store->saveData("KEY_SOCIAL_MEDIA_PROMOTION_TIME", static_cast<long>(kEpoch), false);
    app->advanceClock(3 * 86400 - 1);
    Game::getInstance()->showSocialMediaPromotion();
    EXPECT_EQ(store->loadData("KEY_SOCIAL_MEDIA_PROMOTION_SHOW_COUNT", std::string(), false), "2");
    app->advanceClock(1);
    Game::getInstance()->showSocialMediaPromotion();
    EXPECT_EQ(store->loadData("KEY_SOCIAL_MEDIA_PROMOTION_SHOW_COUNT", 0, false), 3);
}
