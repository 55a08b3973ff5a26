/*
 * Runs the real main scene in the game fixture and checks its layering, the drop-down banner, the
 * order of work within a frame and the start of the music. SetUp stores a first play time, loads
 * the sound configuration, runs the scene and lets one frame pass, so test bodies begin with the
 * home screen in place. Time then moves in two ways: advance() and step() run frames, while
 * advanceClock() moves the clock that the story reads.
 */
#include <gtest/gtest.h>

#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "framework/AudioManager.h"
#include "framework/DataManager.h"
#include "framework/LocaleManager.h"
#include "home/MainLayer.h"
#include "game/Game.h"
#include "story/GameDataManager.h"
#include "game/GameFixture.h"
#include "game/LayerManager.h"
#include "game/MainScene.h"
#include "chat/Profile2Layer.h"
#include "chat/TalkLayer.h"
#include "viewers/CompleteLayer.h"
#include "viewers/GiftLayer.h"

namespace {

// Finds the MainScene among the children of the scene that MainScene::scene() returns. The pointer
// is borrowed from the scene graph and is not deleted here.
class MainSceneTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        GameDataManager::resetInstance();
        DataManager::getInstance()->saveData("FirstPlayTime_F", std::to_string(kEpoch), true);
        AudioManager::getInstance()->loadConfigFile("config/config_sound.json");
        engine::Scene* scene = MainScene::scene();
        engine::Director::getInstance()->runWithScene(scene);
        for (engine::Node* c : scene->getChildren())
            if (auto* m = dynamic_cast<MainScene*>(c)) mainScene = m;
        // A fatal failure in SetUp makes gtest skip the test body, so the bodies can use the
        // pointer unchecked.
        ASSERT_NE(mainScene, nullptr);
        app->step();
    }
    void TearDown() override {
        // Done before the base class takes down the game the overlays belong to.
        resetOverlayScreens();
        GameFixture::TearDown();
    }
    MainScene* mainScene = nullptr;
};

}  // namespace

TEST_F(MainSceneTest, DepthsOfHomeOverlaysAndBanner) {
    EXPECT_EQ(mainScene->homeScreen()->getLocalZOrder(), 0);
    EXPECT_EQ(MainLayer::getInstance(), mainScene->homeScreen());
    EXPECT_EQ(MainScene::getInstance(), mainScene);
    EXPECT_EQ(LayerManager::getInstance()->getMainNode(), mainScene);
    EXPECT_EQ(LayerManager::getInstance()->talkLayer()->getParent(), mainScene);
    ASSERT_NE(mainScene->alertNode(), nullptr);
    // Far above the home screen's 0, so the banner is drawn over it.
    EXPECT_EQ(mainScene->alertNode()->getLocalZOrder(), 30000);
    // The default passed is true, so false proves that showing the home screen stored the flag.
    // LifecycleTest saves the same value before it expects homeScreenSeen.
    EXPECT_FALSE(DataManager::getInstance()->loadData("isFirstTime", true, true));
}

// A call while a banner is up is dropped, not queued: at 2.6 s nothing is showing and the node is
// back at y 0, and the next call is accepted.
TEST_F(MainSceneTest, OneBannerAtATime) {
    mainScene->showAlert("first");
    EXPECT_TRUE(mainScene->isAlertShowing());
    app->advance(1.0f);
    mainScene->showAlert("second");
    ASSERT_NE(mainScene->alertMessage(), nullptr);
    EXPECT_EQ(mainScene->alertMessage()->getString(), "first");
    app->advance(1.6f);
    EXPECT_FALSE(mainScene->isAlertShowing());
    EXPECT_NEAR(mainScene->alertNode()->getPosition().y, 0, 0.01);
    mainScene->showAlert("third");
    EXPECT_EQ(mainScene->alertMessage()->getString(), "third");
}

TEST_F(MainSceneTest, BannerStopsAtTheSafeTop) {
    mainScene->showAlert("x");
    app->advance(0.6f);
    // The frame's top edge meets the top of the safe area.
    const float drop = mainScene->alertNode()->getPosition().y;
    engine::Node* frame = mainScene->alertNode()->getChildren().at(0);
    // The frame's position is relative to the alert node, so the node's offset is added; half the
    // height leads from the frame's centre to its top edge.
    const float frameTop = frame->getPosition().y + drop + frame->getContentSize().height * 0.5f;
    EXPECT_NEAR(frameTop, Game::SCREEN_SAFE_TOP, 0.5);
}

TEST_F(MainSceneTest, BannerMessageFollowsTheLanguageChangedLater) {
    // Saved after the scene was built, so the font can be right only if showAlert picks it anew.
    DataManager::getInstance()->saveData("SelectLanguage", "sh", true);
    mainScene->showAlert("x");
    EXPECT_EQ(mainScene->alertMessage()->getFontName(), "fonts/GenSekiGothicTW-Regular.ttf");
}

TEST_F(MainSceneTest, BannerTitleFollowsTheTextLanguageChangedLater) {
    LocaleManager* locale = LocaleManager::getInstance();
    const int before = locale->getLanguage();
    // Whichever language is active, this picks a different one.
    const int after = before == LocaleManager::kJapanese ? LocaleManager::kEnglish : LocaleManager::kJapanese;
    const std::string oldTitle = locale->getString("TEXT_APP_NAME_ANDROID", "");
    ASSERT_TRUE(locale->setLanguage(after));
    const std::string newTitle = locale->getString("TEXT_APP_NAME_ANDROID", "");
    // With equal titles the checks below could not tell an updated label from a stale one.
    ASSERT_NE(newTitle, oldTitle);
    ASSERT_NE(mainScene->alertTitle(), nullptr);
    // Changing the language leaves the label alone; showAlert is what refreshes it.
    EXPECT_EQ(mainScene->alertTitle()->getString(), oldTitle);
    mainScene->showAlert("x");
    EXPECT_EQ(mainScene->alertTitle()->getString(), newTitle);
    // LocaleManager is shared with later tests, so the earlier language is put back.
    locale->setLanguage(before);
}

TEST_F(MainSceneTest, OverlayHooksRunBeforeTheTimelinesAdvance) {
    LayerManager::getInstance()->showTalkLayer(0);
    app->advance(0.3f);
    GameDataManager* story = GameDataManager::getInstance();
    app->advanceClock(2);
    app->step();  // character 0 unlocks
    ASSERT_TRUE(story->isUnlock(0));
    app->step();  // its first message arrives after the chat's hook has run
    // If the chat's hook ran after the story step, the message would already be marked read in
    // this frame and this would be 0.
    EXPECT_EQ(story->readed(0, false, false, 0), 1);
    app->step();  // the chat's hook sees it in the next frame and marks it read
    EXPECT_EQ(story->readed(0, false, false, 0), 0);
}

// The body runs no frames, so the music has to be started by the end of SetUp. One recorded line
// must hold both the track and the loop flag.
TEST_F(MainSceneTest, MusicStartsWhenTheEntryTransitionEnds) {
    bool playing = false;
    for (const auto& line : app->audio().calls())
        if (line.rfind("play ", 0) == 0 && line.find("bgm_normal") != std::string::npos &&
            line.find("loop=1") != std::string::npos)
            playing = true;
    EXPECT_TRUE(playing);
}
