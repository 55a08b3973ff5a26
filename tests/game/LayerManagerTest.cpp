/*
 * Walks through the manager that opens, stacks and closes the overlay screens: chat, story
 * pictures, side stories, completion, video and the review prompt. Each test hangs the screens on
 * a fresh main node, opens them through the manager and moves the virtual clock past their
 * animations before looking at the result. The screens outlive a test, and progress is kept in the
 * store and in a shared progress object, so set-up and clean-up have to reset both.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "chat/Profile2Layer.h"
#include "chat/TalkLayer.h"
#include "engine/director/Director.h"
#include "engine/platform/Device.h"
#include "engine/scene/Scene.h"
#include "engine/testing/TreeQuery.h"
#include "framework/DataManager.h"
#include "story/GameDataManager.h"
#include "game/GameFixture.h"
#include "game/RecordingBridge.h"
#include "framework/LocaleManager.h"
#include "engine/platform/Settings.h"
#include "game/LayerManager.h"
#include "story/StoryHooks.h"
#include "viewers/CompleteLayer.h"
#include "viewers/GiftLayer.h"
#include "viewers/VideoLayer.h"

namespace {

class LayerManagerTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The progress object is dropped once the new empty store is in place, so that endings
        // unlocked by an earlier test do not count here.
        GameDataManager::resetInstance();
        // Puts the first play 100000 seconds, a little over a day, before the test's clock.
        DataManager::getInstance()->saveData("FirstPlayTime_F", std::to_string(kEpoch - 100000), true);
        lm = LayerManager::getInstance();
        scene = app->runEmptyScene();
        main = engine::Node::create();
        scene->addChild(main);
        // Hangs the four overlay screens on this node, so the node must exist and be in the scene
        // by now.
        lm->setMainNode(main);
        app->step();
    }
    void TearDown() override {
        // The screens are taken off the scene before the base class destroys the app, because they
        // live on and must not keep a parent that is gone.
        resetOverlayScreens();
        GameFixture::TearDown();
    }
    void unlockAllEndings() {
        for (int c = 0; c < 10; ++c) GameDataManager::getInstance()->unlockEnd(c);
    }

    LayerManager* lm = nullptr;
    engine::Scene* scene = nullptr;
    engine::Node* main = nullptr;
};

}  // namespace

TEST_F(LayerManagerTest, ScreensHangAtDepthFiveAndStartHidden) {
    EXPECT_FALSE(lm->isTalkLayer());
    EXPECT_FALSE(lm->isGiftLayer());
    EXPECT_FALSE(lm->isProfile2Layer());
    EXPECT_FALSE(lm->isVideoLayer());
    EXPECT_FALSE(lm->isCompleteLayer());
    const auto& children = main->getChildren();
    ASSERT_EQ(children.size(), 4u);
    EXPECT_EQ(children[0], lm->talkLayer());
    EXPECT_EQ(children[1], lm->giftLayer());
    EXPECT_EQ(children[2], lm->profile2Layer());
    EXPECT_EQ(children[3], lm->completeLayer());
    for (engine::Node* c : children) EXPECT_EQ(c->getLocalZOrder(), 5);
    // The player has no fixed place in the tree: each opening names the node its root is hung on.
    EXPECT_EQ(lm->videoLayer()->getParent(), nullptr);
}

TEST_F(LayerManagerTest, ASecondTapWhileTheChatSlidesInIsIgnored) {
    lm->showTalkLayer(2);
    app->step(0.05f);
    // At 0.05 seconds the slide is still running. If this call went through, character 5 would
    // replace 2 halfway through the animation.
    lm->showTalkLayer(5);
    EXPECT_EQ(lm->getCurrentChara(), 2);
    EXPECT_EQ(lm->talkLayer()->getChara(), 2);
    app->advance(0.3f);
    EXPECT_TRUE(lm->isTalkLayer());
    EXPECT_TRUE(lm->talkLayer()->isSwipeEnabled());
    EXPECT_FLOAT_EQ(lm->talkLayer()->getPosition().x, 0);
    EXPECT_EQ(TalkLayer::getInstance(), lm->talkLayer());
}

TEST_F(LayerManagerTest, EndingStoryPictureAndClose) {
    lm->showTalkLayer(8);
    app->advance(0.3f);
    lm->showGiftLayer(false, false);
    EXPECT_TRUE(lm->isGiftLayer());
    // The picture number is not simply the character's number: character 8 gets picture 4, while
    // character 3 further down gets 3.
    EXPECT_EQ(lm->giftLayer()->getPicture(), 4);
    // Unlocks the ending of the character whose chat is open, here 8. Other endings are still
    // missing, so the way leads back to the chat and not to the completion screen.
    lm->closeEnding();
    EXPECT_TRUE(GameDataManager::getInstance()->getUnlockEnd(8));
    EXPECT_TRUE(lm->isTalkLayer());
    EXPECT_FALSE(lm->isCompleteLayer());

    lm->giftLayer()->setVisible(false);
    lm->showTalkLayer(3);
    app->advance(0.3f);
    lm->showGiftLayer(false, false);
    EXPECT_EQ(lm->giftLayer()->getPicture(), 3);
}

TEST_F(LayerManagerTest, TenthEndingOpensTheCompletionScreen) {
    // Endings 0 to 8 are unlocked beforehand, so closing the one of character 9 completes the set
    // of ten.
    for (int c = 0; c < 9; ++c) GameDataManager::getInstance()->unlockEnd(c);
    lm->showTalkLayer(9);
    app->advance(0.3f);
    lm->closeEnding();
    EXPECT_TRUE(lm->isCompleteLayer());
    // The chat stays visible below while the completion screen comes in. After about a second it
    // is hidden and its children are removed.
    EXPECT_TRUE(lm->isTalkLayer());
    app->advance(1.1f);
    EXPECT_FALSE(lm->isTalkLayer());
    EXPECT_EQ(lm->talkLayer()->getChildrenCount(), 0u);

    // Once shown, closing an ending goes back to the rebuilt chat.
    lm->completeLayer()->setVisible(false);
    lm->showTalkLayer(9);
    app->advance(0.3f);
    lm->closeEnding();
    EXPECT_FALSE(lm->isCompleteLayer());
    EXPECT_TRUE(lm->isTalkLayer());
}

TEST_F(LayerManagerTest, CompletionScreensGuardsAndDelays) {
    lm->showCompleteStory(false);
    EXPECT_FALSE(lm->isCompleteLayer()) << "nothing before all ten endings";

    // Nothing complete: the side-story completion screen stays hidden.
    lm->showCompleteProfile2(-1);
    EXPECT_FALSE(lm->isCompleteLayer());
    // Fills all eight side-story entries of character 3, which is what the completion screen asks
    // for.
    for (int p = 0; p < 8; ++p) GameDataManager::getInstance()->updateProfile2(3, p, p);

    lm->showProfile2(3, -1);
    app->advance(0.3f);
    lm->showCompleteProfile2(3);
    EXPECT_TRUE(lm->isCompleteLayer());
    // The side-story screen must still be there after 1.9 seconds and be gone after 2.1, which
    // brackets the delay before it is hidden.
    app->advance(1.9f);
    EXPECT_TRUE(lm->isProfile2Layer());
    app->advance(0.2f);
    EXPECT_FALSE(lm->isProfile2Layer());

    lm->showProfile2(4, -1);
    app->advance(0.3f);
    // With -1 instead of a character the call comes from browsing, so nothing is hidden even after
    // 2.5 seconds, well past the delay above.
    lm->showCompleteProfile2(-1);
    app->advance(2.5f);
    EXPECT_TRUE(lm->isProfile2Layer()) << "browsing leaves the side-story screen";
}

TEST_F(LayerManagerTest, ReviewPromptSteps) {
    DataManager* store = DataManager::getInstance();
    lm->setupReview(0);
    // The value 2 records that the prompt has been shown. It is stored when the prompt opens, not
    // when it is answered.
    EXPECT_EQ(store->loadData("reviewSee", 0, true), 2);
    ASSERT_NE(lm->getReviewNode(), nullptr);
    EXPECT_EQ(lm->getReviewNode()->getLocalZOrder(), 10);

    // yes, then rate: the store page opens.
    lm->reviewNodeCallback(nullptr, 0);
    ASSERT_NE(lm->getReviewNode(), nullptr);
    EXPECT_NE(engine::findByPicture(lm->getReviewNode(), "btn_valuation_on.png"), nullptr);
    engine::device().clearRecords();
    lm->reviewNodeCallback(nullptr, 2);
    EXPECT_EQ(lm->getReviewNode(), nullptr);
    ASSERT_EQ(engine::device().openedUrls().size(), 1u);
    EXPECT_NE(engine::device().openedUrls()[0].find("/store/apps/details?id="), std::string::npos);

    // no, then the other button: the support mail; close at any step ends the prompt.
    lm->setupReview(0);
    lm->reviewNodeCallback(nullptr, 1);
    EXPECT_NE(engine::findByPicture(lm->getReviewNode(), "btn_valuation_review_on.png"), nullptr);
    lm->reviewNodeCallback(nullptr, 4);
    EXPECT_EQ(lm->getReviewNode(), nullptr);
    EXPECT_EQ(store->loadData("reviewSee", 0, true), 2);
}

// A prompt that could not be closed again builds nothing, rather than a cover over the screen.
TEST_F(LayerManagerTest, AReviewPromptWithoutItsPanelOrItsCloseBuildsNothing) {
    for (const char* picture : {"evaluation/evaluation.png", "evaluation/evaluation_close.png"}) {
        SCOPED_TRACE(picture);
        // Rebuilds the app and the screens by hand, so the second picture is tried on a fresh
        // set-up. The test ends with a set-up done, which the framework's own clean-up then
        // matches.
        TearDown();
        SetUp();
        ASSERT_TRUE(app->makeFile(picture, "not a picture"));
        const size_t before = main->getChildrenCount();
        lm->setupReview(0);
        EXPECT_EQ(lm->getReviewNode(), nullptr);
        // A missing prompt node is not enough: the child count also shows that no cover was left
        // behind on the main node.
        EXPECT_EQ(main->getChildrenCount(), before);
    }
}

TEST_F(LayerManagerTest, AllCompletePopupClosesOnlyFromItsStrip) {
    lm->showPopupComplete();
    app->step();
    engine::Node* popup = scene->getChildByName("popupCompleteNode");
    ASSERT_NE(popup, nullptr);
    // A tap near the corner lies outside the strip and must leave the popup open. The strip is the
    // popup's third child, tapped below.
    app->tap(engine::Vec2(20, 20));
    EXPECT_NE(scene->getChildByName("popupCompleteNode"), nullptr);
    ASSERT_EQ(popup->getChildrenCount(), 3u);
    app->tapNode(popup->getChildren()[2]);
    EXPECT_EQ(scene->getChildByName("popupCompleteNode"), nullptr);
    lm->closePopupCallback();  // gone already: nothing happens
}

TEST_F(LayerManagerTest, VideoPlayerTakesItsParentAndCanBeReopened) {
    engine::Node* parent = engine::Node::create();
    scene->addChild(parent);
    lm->showVideoLayer(1, 0, parent, 2);
    EXPECT_TRUE(lm->isVideoLayer());
    ASSERT_NE(lm->videoLayer()->getRootNode(), nullptr);
    EXPECT_EQ(lm->videoLayer()->getRootNode()->getParent(), parent);
    EXPECT_EQ(lm->videoLayer()->getRootNode()->getLocalZOrder(), 10000) << "over everything of the chat screen";
    // Opened again without closing first: the player moves on to the new character and item.
    lm->showVideoLayer(2, 1, parent, 2);
    EXPECT_EQ(lm->videoLayer()->getChara(), 2);
    EXPECT_EQ(lm->videoLayer()->getItem(), 1);
}

TEST_F(LayerManagerTest, StoryVideoOnlyOverTheLiveChatOfItsCharacter) {
    // The story code asks for screens through these hooks, so the test goes the same way instead
    // of calling the manager.
    StoryHooks& hooks = storyHooks();
    // Chat closed (an automatic answer on another screen): no video.
    EXPECT_FALSE(hooks.showVideoOverChat(1, 0, 2));
    EXPECT_FALSE(lm->isVideoLayer());

    lm->showTalkLayer(1);
    app->advance(0.3f);
    EXPECT_FALSE(hooks.showVideoOverChat(2, 0, 2)) << "the chat shows another character";
    ASSERT_TRUE(hooks.showVideoOverChat(1, 0, 2));
    EXPECT_TRUE(lm->isVideoLayer());
    EXPECT_TRUE(hooks.isVideoLayer()) << "the message engine sees the video";
    // The player hangs on the chat's root node, so it depends on that node being alive. This is
    // why the hook has to refuse once the chat has closed.
    EXPECT_EQ(lm->videoLayer()->getRootNode()->getParent(), lm->talkLayer()->rootNode.get());
    lm->videoLayer()->setVisible(false);

    // Closing the chat drops its root node: the hook must not hang the player on it.
    lm->talkLayer()->closeBtnCallback(nullptr, 0);
    app->advance(0.3f);
    EXPECT_EQ(lm->talkLayer()->rootNode.get(), nullptr);
    EXPECT_FALSE(hooks.showVideoOverChat(1, 0, 2));
    EXPECT_FALSE(hooks.isVideoLayer());
}

TEST_F(LayerManagerTest, SupportMailFromTheReviewPrompt) {
    RecordingBridge bridge;
    // Opening with 2 leads to the mail button without answering yes or no first.
    lm->setupReview(2);
    lm->reviewNodeCallback(nullptr, 3);
    LocaleManager* locale = LocaleManager::getInstance();
    const std::string subject = locale->getString("TEXT_APP_NAME_ANDROID", "") + " Android v2.0";
    const std::string body = locale->getString("HELP_MAIL_ENTER_CONTENT", "") + "\nOS: Android 14\nDevice: Pixel\n";
    // The same subject and body go to the bridge twice, as share details with the last two fields
    // empty and then as a mail with the support address in front.
    EXPECT_EQ(bridge.with("shareInfo "), (std::vector<std::string>{"shareInfo " + subject + "|" + body + "||"}));
    EXPECT_EQ(bridge.with("mail "), (std::vector<std::string>{"mail " + engine::settings().getString("links.supportMail", "") +
                                                              "|" + subject + "|" + body}));
}

TEST_F(LayerManagerTest, ClosingTheStoryViewerArmsTheReviewPromptOnce) {
    int closed = 0;
    // The callback counts through a reference to a local, so the closing animation has to finish
    // inside this test. It must run exactly once.
    lm->showGiftLayer(2, 3, true, [&closed](engine::Ref*) { ++closed; }, false, false);
    ASSERT_TRUE(lm->isGiftLayer());
    app->advance(1.1f);
    lm->giftLayer()->closeBtnCallback(nullptr);
    // The stored value goes from 0 to 1 when the viewer starts closing, which arms the prompt, and
    // to 2 when the prompt appears after the animation.
    EXPECT_EQ(DataManager::getInstance()->loadData("reviewSee", 0, true), 1);
    app->advance(1.1f);
    EXPECT_FALSE(lm->isGiftLayer());
    EXPECT_EQ(closed, 1);
    ASSERT_NE(lm->getReviewNode(), nullptr);
    EXPECT_EQ(DataManager::getInstance()->loadData("reviewSee", 0, true), 2);

    // Shown once: a later story closes without a prompt.
    lm->reviewNodeCallback(nullptr, 4);
    lm->showGiftLayer(2, 3, true, nullptr, false, false);
    app->advance(1.1f);
    lm->giftLayer()->closeBtnCallback(nullptr);
    app->advance(1.5f);
    // The value is already 2 by now, and closing a story does not set it back to 1, so nothing is
    // armed.
    EXPECT_EQ(lm->getReviewNode(), nullptr);
}
