#include <gtest/gtest.h>

#include "engine/platform/Plugins.h"
#include "framework/DataManager.h"
#include "story/GameDataManager.h"
#include "game/GameFixture.h"
#include "game/LayerManager.h"
#include "viewers/GiftLayer.h"

namespace {

class GoodEndReportTest : public GameFixture {
protected:
    // Characters 0 to n-1 at the end of their script with an affection of 90.
    void finishGood(int n) {
        DataManager* store = DataManager::getInstance();
        for (int c = 0; c < n; ++c) {
            store->saveData("UNLOCK_" + std::to_string(c), true, true);
            store->saveData("motion_M_" + std::to_string(c), 90, true);
            store->saveData("answered_M_" + std::to_string(c), 999, true);
        }
        GameDataManager::resetInstance();
    }
    int reported(const std::string& name) {
        int n = 0;
        for (const auto& e : engine::installAttribution().events()) n += e.name == name;
        return n;
    }
};

}  // namespace

TEST_F(GoodEndReportTest, EachNewCountIsSentOnce) {
    finishGood(3);
    ASSERT_TRUE(GameDataManager::getInstance()->isFinish(2));
    DataManager::getInstance()->saveData("SENT_TRACKING_MESSAGE_GOOD_END", 2, true);
    GiftLayer* viewer = LayerManager::getInstance()->giftLayer();
    viewer->init(0, 3, true, false, false);
    EXPECT_EQ(reported("complete_3"), 1);
    EXPECT_EQ(DataManager::getInstance()->loadData("SENT_TRACKING_MESSAGE_GOOD_END", 0, true), 3);
    viewer->init(0, 3, true, false, false);
    EXPECT_EQ(reported("complete_3"), 1);
}

TEST_F(GoodEndReportTest, ClosingTheAvatarPopupUnlocksAvatarsUpToItsNumber) {
    GameDataManager* story = GameDataManager::getInstance();
    ASSERT_EQ(story->getMyIconNum(), 1);
    LayerManager::getInstance()->giftLayer()->closePopup(4);
    EXPECT_EQ(story->getMyIconNum(), 4);
}
