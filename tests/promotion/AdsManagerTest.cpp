#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "engine/platform/Settings.h"
#include "engine/ui/WebView.h"
#include "framework/LocaleManager.h"
#include "promotion/AdsManager.h"
#include "game/Game.h"
#include "game/GameFixture.h"

namespace {
class AdsManagerTest : public GameFixture {};
}  // namespace

TEST_F(AdsManagerTest, MoreAppsLanguageCodes) {
    engine::settings().setString("network.makerServer", "https://maker.example.com");
    struct Case {
        int language;
        const char* code;
    } cases[] = {{1, "cn"}, {10, "ja"}, {0, "en"}, {2, "en"}};
    for (const Case& c : cases) {
        EXPECT_EQ(AdsManager::moreAppUrl(c.language, "pkg"),
                  std::string("https://maker.example.com/app/apps2.php?l=") + c.code + "&os=android&pn=pkg");
    }
}

TEST_F(AdsManagerTest, MoreAppsPageIsBuiltHiddenAndFetchesNothing) {
    AdsManager* ads = AdsManager::getInstance();
    Game::getInstance();  // screen metrics
    ads->initMoreApp();
    engine::ui::WebView* view = ads->getMoreAppView();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(view->getParent(), nullptr);
    EXPECT_TRUE(view->isBackgroundTransparent());
    EXPECT_TRUE(view->getLastCleanCachedData());
    EXPECT_NE(view->getLastURL().find("/app/apps2.php?l="), std::string::npos);
    EXPECT_FLOAT_EQ(view->getContentSize().height, Game::SCREEN_SIZE.height - 50);
    EXPECT_FLOAT_EQ(view->getAnchorPoint().y, 0.f);

    // Shown and hidden again, it goes back to hanging on nothing.
    engine::Node* parent = engine::Node::create();
    ads->showMoreApp(parent);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->getParent(), parent);
    ads->hideMoreApp();
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(view->getParent(), nullptr);
}

TEST_F(AdsManagerTest, AdFreeFromStartUp) {
    AdsManager* ads = AdsManager::getInstance();
    ads->initInstance();
    EXPECT_TRUE(ads->isInitialised());
    EXPECT_TRUE(ads->isRemovedAds());
    ads->initInstance();  // a second call changes nothing
    EXPECT_TRUE(ads->isRemovedAds());
    ads->pause();
    EXPECT_FALSE(ads->isPaused());
    ads->resume();
    EXPECT_FALSE(ads->isInterrupting());
}

TEST_F(AdsManagerTest, AdEventsReachTheListenerOnTheMainThread) {
    struct Listener : AdsVideoListener {
        std::string calls;
        void onAdsVideoReady() override { calls += "ready "; }
        void onAdsVideoStarted() override { calls += "started "; }
        void onAdsVideoReward() override { calls += "reward "; }
        void onAdsVideoClosed() override { calls += "closed "; }
        void onAdsVideoFailed() override { calls += "failed "; }
    } listener;
    AdsManager* ads = AdsManager::getInstance();
    ads->setVideoListener(&listener);
    std::thread([] {
        AdsManager::onAdsVideoReady();
        AdsManager::onAdsVideoStarted();
        AdsManager::onAdsVideoClosed();
        AdsManager::onAdsInterstitialReady();  // no interstitial listener: nothing
    }).join();
    EXPECT_EQ(listener.calls, "");
    app->drainMainQueue();
    EXPECT_EQ(listener.calls, "ready started closed ");
    ads->setVideoListener(nullptr);
}
