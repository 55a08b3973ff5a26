/*
 * Launches the game through AppLifecycle and moves a virtual clock through splash, language
 * choice, prologue and main scene, checking what is stored on the way. The fixture has already
 * launched a first run when a test body starts, so tests of a later run change the store and
 * launch again. The last two tests listen to the log to learn whether the story data or the
 * overlay screens came first. Singletons may survive from one test to the next in the same
 * process, so the story is reset before a launch, and the order tests skip when the overlay
 * screens already exist.
 */
#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/testing/TreeQuery.h"
#include "framework/DataManager.h"
#include "framework/LocaleManager.h"
#include "home/MainLayer.h"
#include "game/AppLifecycle.h"
#include "story/GameDataManager.h"
#include "game/GameFixture.h"
#include "game/MainScene.h"
#include "game/SplashScene.h"
#include "game/StartScene.h"
#include "viewers/OpeningScene.h"

namespace {

// Whether the story facade existed when the overlay screen manager was first made.
struct LayerManagerMoment {
    // Stays false when the overlay manager was already made before watching began; `storyExisted`
    // means nothing then.
    bool seen = false;
    bool storyExisted = false;
    void watch() {
        // The sink captures `this`, so the object must stay in place while it is installed; the
        // destructor takes the sink out again.
        engine::setLogSink([this](const std::string& line) {
            if (line == "no LayerManager instance" && !seen) {
                seen = true;
                // Looks at the raw pointer, since asking for the instance could itself create it
                // and spoil the answer.
                storyExisted = GameDataManager::_instance != nullptr;
            }
        });
    }
    ~LayerManagerMoment() { engine::resetLogSink(); }
};

class StartupTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The story must be dropped before the launch, or the one left by an earlier test would
        // carry its player data into this run.
        GameDataManager::resetInstance();
        lifecycle = AppLifecycle::create();
        ASSERT_TRUE(lifecycle->didFinishLaunching());
    }
    engine::Scene* running() { return engine::Director::getInstance()->getRunningScene(); }

    std::unique_ptr<AppLifecycle> lifecycle;
};

}  // namespace

TEST_F(StartupTest, FirstRunChoosesALanguageThenPlaysThePrologue) {
    ASSERT_NE(dynamic_cast<SplashScene*>(running()), nullptr);
    // 2.9 s is still inside the 3 s splash; the further 0.5 s makes 3.4 s, past its end.
    app->advance(2.9f);
    EXPECT_NE(dynamic_cast<SplashScene*>(running()), nullptr) << "the splash lasts 3 s";
    app->advance(0.5f);
    StartScene* start = layerOf<StartScene>(running());
    ASSERT_NE(start, nullptr);

    engine::Node* third = engine::findByPicture(start, "btn_language3_off.png");
    ASSERT_NE(third, nullptr);
    app->tapNode(third);

    DataManager* store = DataManager::getInstance();
    EXPECT_EQ(store->loadData("SelectLanguage", "?", true), "zh");
    EXPECT_EQ(LocaleManager::getInstance()->getLanguage(), LocaleManager::kTraditionalChinese);
    EXPECT_EQ(store->loadData("gender", "", true), "F");
    // The virtual clock runs at UTC: 2023-11-14 22:13:20 plus the frames so far.
    EXPECT_EQ(store->loadData("startDate", "", true), "2023/11/14");
    // The stamp has 14 digits, down to the second. Only the first ten, date and hour, are
    // compared: a start at 22:13:20 plus a few seconds stays in hour 22, so the frame count cannot
    // upset the test.
    const std::string stamp = store->loadData("startTime_F", "", true);
    EXPECT_EQ(stamp.size(), 14u);
    EXPECT_EQ(stamp.substr(0, 10), "2023111422");
    const std::string first = store->loadData("FirstPlayTime_F", "", true);
    // About 3.4 s have passed at the tap, so the stored second is near kEpoch + 3; the tolerance
    // of 2 absorbs the extra frames.
    EXPECT_NEAR(std::stoll(first), static_cast<long long>(kEpoch + 3), 2);
    EXPECT_EQ(GameDataManager::getInstance()->playerGender, "F");
    EXPECT_EQ(start->languageNode(), nullptr);

    app->advance(1.2f);
    ASSERT_NE(layerOf<OpeningScene>(running()), nullptr);
    // Ends the prologue directly instead of tapping through its pages.
    OpeningScene::getInstance()->finish();
    app->advance(0.7f);
    MainScene* mainScene = layerOf<MainScene>(running());
    ASSERT_NE(mainScene, nullptr);
    EXPECT_EQ(MainLayer::getInstance(), mainScene->homeScreen());
    // The default is true, so false can only come from a stored value.
    EXPECT_FALSE(store->loadData("isFirstTime", true, true));
}

TEST_F(StartupTest, LaterRunsGoStraightToTheMainScene) {
    // Launch again over a store in which the home screen was already set up once.
    DataManager::getInstance()->saveData("isFirstTime", false, true);
    DataManager::getInstance()->saveData("FirstPlayTime_F", std::to_string(kEpoch - 1000), true);
    GameDataManager::resetInstance();
    // The new lifecycle is created before the assignment destroys the one from SetUp, so the two
    // exist together for a moment.
    lifecycle = AppLifecycle::create();
    ASSERT_TRUE(lifecycle->didFinishLaunching());
    app->advance(3.5f);
    MainScene* mainScene = layerOf<MainScene>(running());
    ASSERT_NE(mainScene, nullptr);
    EXPECT_NE(mainScene->homeScreen(), nullptr);
}

TEST_F(StartupTest, SelfTestLeavesItsKeys) {
    DataManager* store = DataManager::getInstance();
    EXPECT_EQ(store->loadData("KEY_DATA_STR", "", true), "あいうえお順、李氏力場，ABCDE 1233211234567 あ 啦");
    EXPECT_EQ(store->loadData("KEY_DATA_INT", 0, true), 12312935);
    EXPECT_TRUE(store->loadData("KEY_DATA_BOOL", false, true));
}

TEST_F(StartupTest, FirstLanguageButtonStoresTheEmptyChoice) {
    app->advance(3.5f);
    StartScene* start = layerOf<StartScene>(running());
    ASSERT_NE(start, nullptr);
    // A different choice is stored first, so the value read at the end must have been written by
    // the callback. The default "?" would show that the key is missing.
    DataManager::getInstance()->saveData("SelectLanguage", "zh", true);
    start->languageBtnCallback(nullptr, 0);
    EXPECT_EQ(DataManager::getInstance()->loadData("SelectLanguage", "?", true), "");
}

TEST_F(StartupTest, FirstRunMakesTheStoryBeforeTheOverlayScreens) {
    LayerManagerMoment moment;
    // Watching has to start before the scenes that make the overlay screens, as the log line is
    // caught only while the sink is installed.
    moment.watch();
    app->advance(3.5f);
    StartScene* start = layerOf<StartScene>(running());
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(GameDataManager::_instance, nullptr) << "nothing of the story before the start";
    start->languageBtnCallback(nullptr, 0);
    EXPECT_NE(GameDataManager::_instance, nullptr);
    app->advance(1.2f);
    OpeningScene::getInstance()->finish();
    app->advance(0.7f);
    if (!moment.seen) GTEST_SKIP() << "the overlay screens were made by an earlier test of this process";
    EXPECT_TRUE(moment.storyExisted);
}

TEST_F(StartupTest, LaterRunsMakeTheOverlayScreensBeforeTheStory) {
    DataManager::getInstance()->saveData("isFirstTime", false, true);
    // SetUp launched a first run; the story is cleared again so that this second launch shows its
    // own order.
    GameDataManager::resetInstance();
    LayerManagerMoment moment;
    moment.watch();
    lifecycle = AppLifecycle::create();
    ASSERT_TRUE(lifecycle->didFinishLaunching());
    app->advance(3.5f);
    ASSERT_NE(layerOf<MainScene>(running()), nullptr);
    if (!moment.seen) GTEST_SKIP() << "the overlay screens were made by an earlier test of this process";
    EXPECT_FALSE(moment.storyExisted);
    // The story does exist by now, so the false above means that it came later, not that it never
    // came.
    EXPECT_NE(GameDataManager::_instance, nullptr);
}
