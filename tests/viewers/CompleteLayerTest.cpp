#include <gtest/gtest.h>

#include <string>

#include "engine/director/Director.h"
#include "engine/platform/EffectPlayer.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/TreeQuery.h"
#include "framework/SmartButton.h"
#include "viewers/CompleteLayer.h"
#include "viewers/ViewerFixture.h"

namespace {

class CompleteLayerTest : public ViewerFixture {
protected:
    void SetUp() override {
        ViewerFixture::SetUp();
        screen = lm->completeLayer();
        store = DataManager::getInstance();
        data = GameDataManager::getInstance();
        setLanguage(LocaleManager::kEnglish);
    }
    void completeSideStories(int chara) {
        for (int p = 0; p < 8; ++p) data->updateProfile2(chara, p, p);
    }
    void markShown(int chara) { store->saveData("UNLOCK_PROFILE2_SHOWN_" + std::to_string(chara), true, true); }
    engine::Node* popup() const { return scene->getChildByName("popupCompleteNode"); }
    // The top edge of the notification's frame on the screen.
    float alertTop() const {
        return screen->getAlertNode()->getPositionY() +
               engine::findByPicture(screen->getAlertNode(), "frame_alert.png")->getBoundingBox().getMaxY();
    }

    CompleteLayer* screen = nullptr;
    DataManager* store = nullptr;
    GameDataManager* data = nullptr;
};

}  // namespace

TEST_F(CompleteLayerTest, AllEndingsUnlockAnimationTimeline) {
    for (int c = 0; c < 10; ++c) data->unlockEnd(c);
    const float restTop = Game::SCREEN_SIZE.height + 120;
    lm->showCompleteStory(true);
    ASSERT_TRUE(lm->isCompleteLayer());
    EXPECT_TRUE(store->loadData("UNLOCK_ALL_END_SHOWN", false, true)) << "from the start";
    EXPECT_TRUE(store->loadData("COMPLETE_S_FIRST_SHOWN", false, true)) << "the album still marks it new";
    EXPECT_EQ(screen->getHeaderNode(), nullptr);
    EXPECT_NEAR(alertTop(), restTop, 0.5f);
    EXPECT_EQ(screen->getAlertLabel()->getString(), "You have seen every ending!");

    app->advance(1.05f);
    EXPECT_EQ(screen->getWhiteFlash()->getOpacity(), 255);
    EXPECT_EQ(screen->getStoryPicture()->getOpacity(), 0);
    app->advance(0.3f);
    EXPECT_EQ(screen->getStoryPicture()->getOpacity(), 255) << "1.3 s, under the white";
    EXPECT_NEAR(alertTop(), Game::SCREEN_SAFE_TOP, 0.5f);
    app->advance(1.3f);
    EXPECT_NEAR(alertTop(), restTop, 0.5f) << "gone again by 2.5 s";
    app->advance(0.45f);
    EXPECT_EQ(screen->getWhiteFlash()->getOpacity(), 0);
    app->advance(8.7f);  // 11.8 s
    EXPECT_GT(screen->getFadeCover()->getOpacity(), 0);
    EXPECT_TRUE(lm->isCompleteLayer());
    app->advance(0.45f);  // 12.25 s
    EXPECT_FALSE(lm->isCompleteLayer());
    EXPECT_NE(screen->getRootNode(), nullptr);
    EXPECT_EQ(popup(), nullptr);
    app->advance(0.5f);  // 12.75 s
    EXPECT_EQ(screen->getRootNode(), nullptr);
    EXPECT_NE(popup(), nullptr) << "the first closing brings the all-complete pop-up";
    EXPECT_TRUE(store->loadData("POPUP_COMPLETE_SHOWN", false, true));
}

TEST_F(CompleteLayerTest, AllEndingsAlbumViewWithItsHeader) {
    for (int c = 0; c < 10; ++c) data->unlockEnd(c);
    store->saveData("POPUP_COMPLETE_SHOWN", true, true);
    lm->showCompleteStory(false);
    EXPECT_FALSE(store->loadData("COMPLETE_S_FIRST_SHOWN", true, true));
    EXPECT_EQ(home->_refreshLevel, 2);
    ASSERT_NE(screen->getHeaderNode(), nullptr);
    app->step();
    EXPECT_FALSE(screenshot("completion", "all_endings_album").empty());

    // A tap on the picture slides the header away in 0.1 s; the next brings it back.
    const float y = screen->getHeaderNode()->getPositionY();
    app->tapNode(screen->getStoryPicture());
    app->advance(0.15f);
    EXPECT_TRUE(screen->isHeaderHidden());
    EXPECT_GT(screen->getHeaderNode()->getPositionY(), y + 90);
    app->tapNode(screen->getStoryPicture());
    app->advance(0.15f);
    EXPECT_FLOAT_EQ(screen->getHeaderNode()->getPositionY(), y);

    app->tapNode(engine::findByPicture(screen->getHeaderNode(), "btn_back.png"));
    EXPECT_FALSE(lm->isCompleteLayer());
    EXPECT_EQ(popup(), nullptr) << "shown before";

    // The second visit changes nothing.
    home->_refreshLevel = 0;
    lm->showCompleteStory(false);
    EXPECT_EQ(home->_refreshLevel, 0);
    screen->closeBtnCallback(nullptr);
}

TEST_F(CompleteLayerTest, SideStoryUnlockOfTheThirdCompletedCharacter) {
    for (int c : {1, 2, 3}) completeSideStories(c);
    markShown(1);
    markShown(2);
    lm->showCompleteProfile2(3);
    ASSERT_TRUE(lm->isCompleteLayer());
    EXPECT_TRUE(store->loadData("UNLOCK_PROFILE2_SHOWN_3", false, true));
    EXPECT_FALSE(screen->getLock(1)->isVisible());
    EXPECT_FALSE(screen->getLock(2)->isVisible());
    EXPECT_TRUE(screen->getLock(3)->isVisible()) << "its own lock melts in the animation";
    EXPECT_TRUE(screen->getLock(0)->isVisible());
    EXPECT_EQ(screen->getAlertLabel()->getString(), "You know all of " + data->getName(3, true) + "'s secrets!");
    EXPECT_EQ(screen->getLetterNode()->getChildrenCount(), 8u);
    ASSERT_NE(screen->getEffectManager(), nullptr);

    app->advance(0.5f);
    EXPECT_EQ(screen->getProfile2Picture()->getOpacity(), 0);
    app->advance(0.8f);
    EXPECT_EQ(screen->getProfile2Picture()->getOpacity(), 255);
    EXPECT_EQ(screen->getLockNode()->getOpacity(), 255);
    app->advance(2.8f);  // 4.1 s
    const auto emitters = screen->getEffectManager()->getEmitters();
    ASSERT_EQ(emitters.size(), 1u);
    EXPECT_EQ(emitters[0]->getEffectFile(), "complete/unlock_effect/unlock_eff.efk");
    EXPECT_FLOAT_EQ(emitters[0]->getScale(), 60);
    EXPECT_FLOAT_EQ(emitters[0]->getRotation3D().y, 180);
    EXPECT_TRUE(emitters[0]->isPlaying());
    EXPECT_EQ(emitters[0]->getPosition(), screen->getLock(3)->getPosition());
    EXPECT_LT(screen->getLock(3)->getOpacity(), 255);
    EXPECT_FALSE(screenshot("completion", "side_story_unlock").empty());
    app->advance(1.5f);  // 5.6 s
    EXPECT_EQ(screen->getLock(3)->getOpacity(), 0);
    app->advance(1.5f);  // 7.1 s
    EXPECT_TRUE(screen->getEffectManager()->getEmitters().empty()) << "removed 3 s after it started";

    engine::WeakRef<engine::EffectManager> manager(screen->getEffectManager());
    app->advance(5.7f);
    EXPECT_FALSE(lm->isCompleteLayer());
    EXPECT_EQ(screen->getEffectManager(), nullptr);
    app->step();
    EXPECT_EQ(manager.get(), nullptr) << "released at the close";
}

TEST_F(CompleteLayerTest, TheTenthCharacterReadsTheAllCompleteText) {
    for (int c = 0; c < 10; ++c) completeSideStories(c);
    lm->showCompleteProfile2(9);
    EXPECT_EQ(screen->getAlertLabel()->getString(), "You know every secret of all ten friends!");
    for (int c = 0; c < 10; ++c) EXPECT_TRUE(screen->getLock(c)->isVisible()) << "none shown yet";
}

TEST_F(CompleteLayerTest, AlbumSideStoryViewHidesEveryCompletedLock) {
    completeSideStories(0);
    completeSideStories(6);
    markShown(6);
    for (int p = 0; p < 7; ++p) data->updateProfile2(4, p, p);  // one short
    lm->showCompleteProfile2(-1);
    ASSERT_TRUE(lm->isCompleteLayer());
    EXPECT_FALSE(store->loadData("COMPLETE_Q_FIRST_SHOWN", true, true));
    EXPECT_EQ(home->_refreshLevel, 2);
    for (int c = 0; c < 10; ++c) EXPECT_EQ(screen->getLock(c)->isVisible(), c != 0 && c != 6) << c;
    EXPECT_EQ(screen->getEffectManager(), nullptr) << "the album view plays no effect";
    app->advance(15.0f);
    EXPECT_TRUE(lm->isCompleteLayer()) << "the album view waits for its back button";
    screen->closeBtnCallback(nullptr);
    EXPECT_FALSE(lm->isCompleteLayer());
}

// Opening and closing again and again leaves no content and no effect player behind.
TEST_F(CompleteLayerTest, RepeatedOpeningsLeaveNothingBehind) {
    for (int c = 0; c < 10; ++c) data->unlockEnd(c);
    completeSideStories(2);
    const size_t children = screen->getChildrenCount();
    for (int i = 0; i < 10; ++i) {
        lm->showCompleteStory(false);
        EXPECT_EQ(screen->getChildrenCount(), children + 1);
        screen->closeBtnCallback(nullptr);
        lm->showCompleteProfile2(2);
        EXPECT_EQ(screen->getChildrenCount(), children + 1);
        app->advance(0.2f);
        // A new opening replaces an unfinished one.
        lm->showCompleteProfile2(-1);
        EXPECT_EQ(screen->getChildrenCount(), children + 1);
        screen->closeBtnCallback(nullptr);
        EXPECT_EQ(screen->getChildrenCount(), children);
    }
    app->step();
    EXPECT_EQ(engine::Node::liveNodeCount("EffectEmitter"), 0);
}
