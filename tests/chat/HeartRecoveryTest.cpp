#include <gtest/gtest.h>

#include "chat/TalkLayer.h"
#include "framework/DataManager.h"
#include "story/GameDataManager.h"
#include "game/GameFixture.h"
#include "game/LayerManager.h"

namespace {

class HeartRecoveryTest : public GameFixture {
protected:
    // Character 0 unlocked with the given affection, then the chat opened for it.
    TalkLayer* openWithMotion(int motion) {
        DataManager* store = DataManager::getInstance();
        store->saveData("FirstPlayTime_F", std::to_string(kEpoch - 100000), true);
        store->saveData("UNLOCK_0", true, true);
        store->saveData("motion_M_0", motion, true);
        GameDataManager::resetInstance();
        TalkLayer* talk = LayerManager::getInstance()->talkLayer();
        talk->init(0);
        return talk;
    }
};

}  // namespace

TEST_F(HeartRecoveryTest, GrantedWhileTheOfferStillApplies) {
    TalkLayer* talk = openWithMotion(10);
    ASSERT_FALSE(GameDataManager::getInstance()->isFinish(0));
    talk->closeBtnCallback(nullptr, 6);
    EXPECT_EQ(GameDataManager::getInstance()->getMotion(0), 40);
    // Now above 20: a second yes from a dialog left open grants nothing.
    talk->closeBtnCallback(nullptr, 6);
    EXPECT_EQ(GameDataManager::getInstance()->getMotion(0), 40);
}

TEST_F(HeartRecoveryTest, NothingOnceTheStoryHasEnded) {
    TalkLayer* talk = openWithMotion(0);  // an affection of 0 ends the story
    ASSERT_TRUE(GameDataManager::getInstance()->isFinish(0));
    talk->closeBtnCallback(nullptr, 6);
    EXPECT_EQ(GameDataManager::getInstance()->getMotion(0), 0);
}
