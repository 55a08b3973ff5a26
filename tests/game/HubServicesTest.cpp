/*
 * Covers services the hub offers to the screens: event tracking, the store page, one-time
 * start-up, the delayed interstitial, sharing a capture and the language choice. Each test calls
 * the hub or a widget helper directly and then reads what the recording device, plug-ins, bridge
 * or log received. The hub is one object for the whole process, so listeners set here are cleared
 * again and start-up may already have run.
 */
#include <gtest/gtest.h>

#include "engine/platform/Device.h"
#include "engine/platform/Plugins.h"
#include "engine/platform/Settings.h"
#include "game/Game.h"
#include "game/GameFixture.h"
#include "game/GameWidgets.h"
#include "game/RecordingBridge.h"
#include "framework/LocaleManager.h"
#include "engine/platform/FileUtils.h"

namespace {
class HubServicesTest : public GameFixture {};
}  // namespace

TEST_F(HubServicesTest, TrackEventSendsOneQuantityParameter) {
    // The record may already hold events, so the test counts from this size on and cuts the older
    // ones from its own copy. An empty name is sent like any other.
    const size_t before = engine::installAttribution().events().size();
    for (const char* name : {"mov2xSpeed", "complete_3", ""}) Game::getInstance()->trackEvent(name);
    auto events = engine::installAttribution().events();
    ASSERT_EQ(events.size(), before + 3);
    events.erase(events.begin(), events.begin() + before);
    EXPECT_EQ(events[0].name, "mov2xSpeed");
    EXPECT_EQ(events[2].name, "");
    for (const auto& e : events) {
        ASSERT_EQ(e.params.size(), 1u);
        EXPECT_EQ(e.params.at("af_quantity"), "1");
    }
}

TEST_F(HubServicesTest, StorePageAndReviewListener) {
    struct Listener : ::StoreReviewListener {
        int accepted = 0;
        void onReviewAccepted() override { ++accepted; }
        void onReviewDeclined() override {}
    } listener;
    Game* game = Game::getInstance();
    engine::device().clearRecords();
    game->review();
    ASSERT_EQ(engine::device().openedUrls().size(), 1u);
    // Searching backwards from position 0 can match only at the start, so a result of 0 means the
    // address begins with the configured host and the store path.
    EXPECT_EQ(engine::device().openedUrls()[0].rfind(engine::settings().getString("links.storeHost", "") +
                                                         "/store/apps/details?id=",
                                                     0),
              0u);
    game->setStoreReviewListener(&listener);
    // Unlike the plug-in's answers, this one does not pass through the main queue, so no drain is
    // needed before the check.
    game->review();
    EXPECT_EQ(listener.accepted, 1) << "told at once, on the calling thread";
    game->setStoreReviewListener(nullptr);
}

TEST_F(HubServicesTest, StorePageOpensOnlyAsAWebAddress) {
    Game* game = Game::getInstance();
    // No host, a mail address and a file path each leave the device without an opened address. The
    // https host below shows that the same call does open a page.
    for (const char* host : {"", "mailto:shop@example.com?x=", "file://"}) {
        engine::settings().setString("links.storeHost", host);
        engine::device().clearRecords();
        game->review();
        EXPECT_TRUE(engine::device().openedUrls().empty()) << host;
    }
    engine::settings().setString("links.storeHost", "https://store.example.com");
    game->review();
    ASSERT_EQ(engine::device().openedUrls().size(), 1u);
}

TEST_F(HubServicesTest, StartUpInitialisesOnce) {
    Game* game = Game::getInstance();
    if (game->instanceInitialized) GTEST_SKIP() << "the hub was started by an earlier test of this process";
    game->initInstance();
    EXPECT_TRUE(game->instanceInitialized);
    EXPECT_TRUE(engine::storeReview().isInitialized());
    EXPECT_EQ(engine::storeReview().listener(), game);
    // The number of plug-in calls after the first start-up is the yardstick: a second start-up
    // must not add to it.
    const size_t calls = engine::storeReview().calls().lines().size();
    game->initInstance();
    EXPECT_EQ(engine::storeReview().calls().lines().size(), calls);
}

TEST_F(HubServicesTest, DelayedInterstitialNeverArmedDoesNothing) {
    Game* game = Game::getInstance();
    // Time that passes before arming leaves nothing pending. Once armed, 0.3 is too short and 0.3
    // + 0.3 = 0.6 is enough. The elapsed time then returns to zero, so the next arming starts a
    // full wait.
    game->processDelay(1.0f);
    EXPECT_FALSE(game->delayPending);
    game->delayShowInterstitial();
    game->processDelay(0.3f);
    EXPECT_TRUE(game->delayPending);
    game->processDelay(0.3f);
    EXPECT_FALSE(game->delayPending);
    EXPECT_FLOAT_EQ(game->delayElapsed, 0);
}

TEST_F(HubServicesTest, FailedCaptureSharesNothing) {
    app->runEmptyScene();
    Game::getInstance()->shareCap();
    // The outcome is not read straight after the request: two frames are run first, so that the
    // capture can finish and report.
    app->step();
    app->step();
    EXPECT_TRUE(app->logs().contains("share cap"));
    EXPECT_TRUE(app->logs().contains("share failed"));
    EXPECT_FALSE(app->logs().contains("share set"));
}

TEST_F(HubServicesTest, ShareMessageFromTheLocalizedTexts) {
    RecordingBridge bridge;
    Game::getInstance()->shareCapscreen(true, "/elsewhere/capscreen.png");
    const auto info = bridge.with("shareInfo ");
    ASSERT_EQ(info.size(), 1u);
    LocaleManager* locale = LocaleManager::getInstance();
    // The picture is expected in the app's writable folder under its fixed name, although the
    // argument names another folder.
    const std::string tail = "\n" + locale->getString("SHARE_APP", "") + locale->getString("TEXT_APP_NAME_ANDROID", "") +
                             "|" + locale->getString("SHARE_URL_AND", "") + "|" + locale->getString("SHARE_DESC_END", "") +
                             "|" + engine::fileUtils().getWritablePath() + "capscreen.png";
    bool matched = false;
    // One of four descriptions is used and the test does not control which, so a match with any of
    // them is enough.
    for (int n = 1; n <= 4; ++n)
        matched |= info[0] == "shareInfo " + locale->getString("SHARE_DESC_" + std::to_string(n), "") + tail;
    EXPECT_TRUE(matched) << info[0];
    // The details must reach the bridge before the share itself is started, so the bare "share"
    // has to be the last record.
    EXPECT_EQ(bridge.with("share").back(), "share");
}

TEST_F(HubServicesTest, LanguageFolderOnlyFromTheKnownChoices) {
    // A folder is given for the two known choices alone; other stored text such as "../x" never
    // becomes part of a resource path. The font does not follow that rule: an unknown choice gets
    // the same font as sh and zh.
    struct Case {
        const char* stored;
        const char* folder;
        const char* font;
    } cases[] = {{"", "", "fonts/HiraPro W3.otf"},
                 {"sh", "sh/", "fonts/GenSekiGothicTW-Regular.ttf"},
                 {"zh", "zh/", "fonts/GenSekiGothicTW-Regular.ttf"},
                 {"../x", "", "fonts/GenSekiGothicTW-Regular.ttf"},
                 {"/etc", "", "fonts/GenSekiGothicTW-Regular.ttf"}};
    for (const Case& c : cases) {
        DataManager::getInstance()->saveData("SelectLanguage", c.stored, true);
        EXPECT_EQ(game_widgets::languageFolder(), c.folder) << c.stored;
        EXPECT_EQ(game_widgets::textFont(), c.font) << c.stored;
        EXPECT_EQ(DataManager::getInstance()->loadData("SelectLanguage", "?", true), c.stored) << "kept as stored";
    }
}
