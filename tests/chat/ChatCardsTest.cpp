// The chat's cards on their own: the picture count a still card stands for, the video post's
// thumbnail and what its play button starts, and the picture viewer a picture post opens.
#include "ChatFixture.h"
#include "engine/scene/Sprite.h"

namespace {

class ChatCardsTest : public ChatFixture {};

}  // namespace

TEST_F(ChatCardsTest, AStillCardRaisesThePictureCountToItsStorysLevel) {
    struct Case {
        int chara, before, after;
    };
    const Case cases[] = {{8, 0, 3}, {8, 1, 3}, {8, 2, 3}, {8, 3, 3}, {8, 4, 4},
                          {2, 0, 2}, {2, 1, 2}, {2, 2, 2}, {2, 3, 3}};
    DataManager* store = DataManager::getInstance();
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.chara) + " from " + std::to_string(k.before));
        openChat(k.chara);
        char key[32];
        std::snprintf(key, sizeof key, "UNLOCKPIC_M_%02d", k.chara);
        store->saveData(key, k.before, true);
        EXPECT_EQ(talk()->createStill(0), 360);
        EXPECT_EQ(story().getUnlockNum(k.chara), k.after);
    }
}

TEST_F(ChatCardsTest, AVideoPostShowsItsThumbnailAndPlaysTheFirstVideo) {
    openChat(0);
    ASSERT_TRUE(talk()->isSwipeEnabled());
    // Without its thumbnail the post can still be played.
    EXPECT_EQ(talk()->createVideo(0, 3), 720);
    EXPECT_NE(rows()->getChildByName("playButton"), nullptr);
    talk()->setupScrollView(true);
    ASSERT_TRUE(app->makePicture("TL/monologue/bg_01_07.png", 640, 600));
    EXPECT_EQ(talk()->createVideo(0, 3), 720);
    EXPECT_NE(engine::findByPicture(rows(), "TL/monologue/bg_01_07.png"), nullptr);
    engine::Node* play = rows()->getChildByName("playButton");
    ASSERT_NE(play, nullptr);
    tapInList(play);
    app->step();
    ASSERT_TRUE(lm->isVideoLayer());
    EXPECT_EQ(lm->videoLayer()->getItem(), 0) << "every post plays item 0";
    EXPECT_EQ(lm->videoLayer()->getChara(), 0);
    EXPECT_FALSE(talk()->isSwipeEnabled()) << "no swipe close until the next opening";
}

TEST_F(ChatCardsTest, APicturePostOpensTheViewerAndATapOnThePictureClosesIt) {
    openChat(0);
    // A picture the character has not got falls back to the shared one.
    talk()->createPopup(0, 99, false);
    EXPECT_NE(engine::findByPicture(rows(), "character/illust/illust_02_01.png"), nullptr);
    EXPECT_EQ(engine::findByPicture(rows(), "illust_01_99"), nullptr);

    talk()->setupScrollView(true);
    EXPECT_EQ(talk()->createPopup(0, 1, false), 660);
    engine::Node* strip = rows()->getChildByName("postStrip");
    ASSERT_NE(strip, nullptr);
    auto* stripText = dynamic_cast<engine::Label*>(
        engine::findByText(rows(), LocaleManager::getInstance()->getString("CONFIRM_TAG", "")));
    ASSERT_NE(stripText, nullptr);
    EXPECT_EQ(stripText->getTextColor(), engine::Color4B(engine::Color3B::GRAY, 255)) << "the engine's gray";
    tapInList(strip);
    app->step();
    engine::Node* viewer = root()->getChildByName("pictureViewer");
    ASSERT_NE(viewer, nullptr);
    engine::Node* picture = viewer->getChildByName("pictureViewerPicture");
    ASSERT_NE(picture, nullptr);
    // The story pictures are 960 high: over 800, so they fill the safe height.
    EXPECT_NEAR(picture->getContentSize().height * picture->getScaleY(), Game::SCREEN_SAFE_TOP - Game::SCREEN_SAFE_BOTTOM,
                0.5f);
    app->tapNode(picture);
    app->step();
    EXPECT_EQ(viewer->getChildrenCount(), 0u);

    // The small mark of picture -1 adds 60 and half its height.
    const int y = talk()->createPopup(100, -1, false);
    engine::Node* mark = engine::findByPicture(rows(), "TL/tl_massage_pict.png");
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(y, static_cast<int>(100 + 60 + mark->getContentSize().height / 2));
}
