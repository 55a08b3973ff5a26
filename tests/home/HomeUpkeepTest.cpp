#include <gtest/gtest.h>

#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "framework/DataManager.h"
#include "home/MainLayer.h"
#include "story/DialogManager.h"
#include "story/GameDataManager.h"
#include "story/GameFixture.h"
#include "story/MainScene.h"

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
