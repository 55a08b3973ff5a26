#include <gtest/gtest.h>

#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "framework/DataManager.h"
#include "home/MainLayer.h"
#include "game/DialogManager.h"
#include "story/GameDataManager.h"
#include "game/GameFixture.h"
#include "game/LayerManager.h"
#include "game/MainScene.h"
#include "viewers/GiftLayer.h"

namespace {

class HomeUpkeepTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        DataManager::getInstance()->saveData("FirstPlayTime_F", std::to_string(kEpoch), true);
        GameDataManager::resetInstance();
        engine::Director::getInstance()->runWithScene(MainScene::scene());
        home = MainLayer::getInstance();
        ASSERT_NE(home, nullptr);
    }
    MainLayer* home = nullptr;
};

}  // namespace

TEST_F(HomeUpkeepTest, SetUpRegistersTheDialogListenerAndEndsTheFirstRun) {
    EXPECT_EQ(DialogManager::getInstance()->getDialogListener(), home);
    EXPECT_FALSE(DataManager::getInstance()->loadData("isFirstTime", true, true));
    EXPECT_EQ(home->_refreshLevel, 0);
}

TEST_F(HomeUpkeepTest, ARequestedRebuildRunsOnceAndIsCleared) {
    app->step();
    app->step();
    const int before = home->talkRebuilds();
    home->_refreshLevel = 2;
    home->process(0);
    EXPECT_EQ(home->talkRebuilds(), before + 1);
    EXPECT_EQ(home->_refreshLevel, 0);
    home->process(0);
    EXPECT_EQ(home->talkRebuilds(), before + 1) << "nothing pending from the story either";
}

TEST_F(HomeUpkeepTest, TheStoryEnginesCodeRebuildsWhileNothingIsRequested) {
    const int before = home->talkRebuilds();
    app->advanceClock(2);
    app->step();  // character 0 unlocks: the friend list is due
    EXPECT_GT(home->talkRebuilds(), before);
    EXPECT_TRUE(GameDataManager::getInstance()->isUnlock(0));
}

TEST_F(HomeUpkeepTest, AlbumReplayMarksTheStoryWatchedAndOpensItsPicture) {
    struct Case {
        int chara;
        bool still;
        int picture;
    };
    GameDataManager* story = GameDataManager::getInstance();
    LayerManager* lm = LayerManager::getInstance();
    GiftLayer* viewer = lm->giftLayer();
    for (const Case& c : {Case{2, true, 2}, Case{0, false, 3}, Case{8, true, 3}, Case{8, false, 4}}) {
        SCOPED_TRACE(c.chara);
        home->albumBtnCallback(nullptr, c.chara, c.still);
        EXPECT_TRUE(c.still ? story->getStillWatched(c.chara) : story->getEndWatched(c.chara));
        ASSERT_TRUE(lm->isGiftLayer());
        EXPECT_EQ(viewer->getChara(), c.chara);
        EXPECT_EQ(viewer->getPicture(), c.picture);
        EXPECT_EQ(viewer->isStill(), c.still);

        // While that story shows, the album opens no other.
        home->albumBtnCallback(nullptr, 5, true);
        EXPECT_FALSE(story->getStillWatched(5));

        // The viewer fades out over 1 s before it hides.
        viewer->closeBtnCallback(nullptr);
        app->advance(1.2f);
        EXPECT_FALSE(lm->isGiftLayer());
    }
    resetOverlayScreens();
}
