#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chat/TalkLayer.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "framework/SmartButton.h"
#include "story/StoryHooks.h"
#include "viewers/VideoLayer.h"
#include "viewers/ViewerFixture.h"

namespace {

class VideoLayerTest : public ViewerFixture {
protected:
    void SetUp() override {
        ViewerFixture::SetUp();
        video = lm->videoLayer();
        setLanguage(LocaleManager::kEnglish);
        DataManager::getInstance()->saveData("myname", std::string("Ann"), true);
    }
    // The video opens over the chat of character `chara`, as the chat's video card opens it.
    void openOverChat(int chara) {
        lm->showTalkLayer(chara);
        app->advance(0.3f);
        lm->showVideoLayer(chara, 0, lm->talkLayer()->rootNode.get(), 2);
    }
    void tapPage() { app->tapNode(video->getNextPageButton()); }
    std::string text() const { return video->getTextLabel() ? video->getTextLabel()->getString() : "<gone>"; }
    bool tapOn() const { return video->getNextPageButton() && video->getNextPageButton()->isEnabled(); }
    // Taps through the video until it has stopped showing; the texts shown at each tap.
    std::vector<std::string> playToClose() {
        std::vector<std::string> shown;
        for (int i = 0; i < 200 && lm->isVideoLayer(); ++i) {
            app->advance(0.3f, 20);
            if (tapOn()) {
                shown.push_back(text());
                tapPage();
            }
        }
        return shown;
    }

    VideoLayer* video = nullptr;
};

}  // namespace

TEST_F(VideoLayerTest, OpensThroughBlackAndPlaysPageByPageToItsClose) {
    openOverChat(0);
    ASSERT_TRUE(lm->isVideoLayer());
    engine::Node* root = video->getRootNode();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getParent(), lm->talkLayer()->rootNode.get());
    EXPECT_EQ(root->getLocalZOrder(), 10000);
    EXPECT_EQ(video->getParent(), nullptr) << "only its content hangs on the chat";
    EXPECT_EQ(video->getMaxPage(), 5);
    EXPECT_NE(video->getPictureSprite()->describePicture().find("bg_01_01.png"), std::string::npos);

    // The curtain closes over 1 s, stays 1 s and opens over 1 s; the picture comes up behind it.
    app->advance(0.5f);
    EXPECT_GT(video->getCurtain()->getOpacity(), 100);
    EXPECT_LT(video->getCurtain()->getOpacity(), 160);
    tapPage();  // a tap behind the curtain steps nothing
    app->advance(0.6f);
    EXPECT_EQ(video->getCurtain()->getOpacity(), 255);
    EXPECT_EQ(video->getPictureSprite()->getOpacity(), 255);
    EXPECT_EQ(video->getBackdrop()->getOpacity(), 255);
    tapPage();
    app->advance(1.5f);
    EXPECT_LT(video->getCurtain()->getOpacity(), 100);
    EXPECT_EQ(video->getNowPage(), 0);
    EXPECT_EQ(text(), "");

    // 3 s: page 0 is stepped; its text shows 0.5 s later, with the arrow and the tap area.
    app->advance(0.5f);
    EXPECT_EQ(video->getCurtain()->getOpacity(), 0);
    EXPECT_EQ(video->getNowPage(), 0) << "page 0 shows although the player tapped during the opening";
    EXPECT_EQ(text(), "A video message from Aoi.");
    EXPECT_EQ(video->getTextLabel()->getOpacity(), 0);
    EXPECT_FALSE(tapOn());
    app->advance(0.5f);
    EXPECT_EQ(video->getTextLabel()->getOpacity(), 255);
    EXPECT_EQ(video->getNextIndicator()->getOpacity(), 255);
    EXPECT_TRUE(tapOn());

    // A "delay" page: the first line, then the whole text with the arrow, then the next page.
    tapPage();
    EXPECT_EQ(text(), "Hello, Ann.");
    EXPECT_TRUE(tapOn());
    EXPECT_EQ(video->getNextIndicator()->getOpacity(), 0);
    tapPage();
    EXPECT_EQ(text(), "Hello, Ann.\nThis is a little video.\nJust for you.");
    EXPECT_EQ(video->getNextIndicator()->getOpacity(), 255);
    EXPECT_EQ(video->getNowPage(), 1);

    // changePic swaps the picture at once and the next page's text follows.
    tapPage();
    EXPECT_NE(video->getPictureSprite()->describePicture().find("bg_01_02.png"), std::string::npos);
    EXPECT_EQ(video->getNowPage(), 3);
    app->advance(0.6f);
    EXPECT_EQ(text(), "This is the bakery at dawn.");
    EXPECT_FALSE(screenshot("video_player", "page3").empty());

    tapPage();  // hidePic, then the last page at once
    EXPECT_EQ(video->getNowPage(), 5);
    app->advance(0.6f);
    EXPECT_EQ(video->getPictureSprite()->getOpacity(), 0);
    EXPECT_EQ(text(), "Thanks for watching, Ann.");

    // The tap on the last page closes: black over 1 s, clear over the next, gone at 2 s.
    tapPage();
    EXPECT_FALSE(tapOn());
    EXPECT_EQ(video->getNextIndicator()->getOpacity(), 0);
    app->advance(1.03f);
    EXPECT_GT(video->getCurtain()->getOpacity(), 240);
    EXPECT_EQ(video->getTextLabel()->getOpacity(), 0);
    EXPECT_TRUE(lm->isVideoLayer());
    app->advance(1.02f);
    EXPECT_FALSE(lm->isVideoLayer());
    EXPECT_EQ(root->getChildrenCount(), 0u);
    EXPECT_TRUE(lm->isTalkLayer());
}

// The "showing" state ends with the content, also when the chat it hangs on closes first.
TEST_F(VideoLayerTest, ShowingEndsWhenTheChatClosesWithinTwoSeconds) {
    openOverChat(0);
    playToClose();
    // playToClose waited for the end; open again and close the chat 1 s after the video.
    openOverChat(0);
    app->advance(3.6f);
    ASSERT_TRUE(lm->isVideoLayer());
    for (int i = 0; i < 20 && video->getNowPage() <= video->getMaxPage(); ++i) {
        app->advance(0.6f);
        tapPage();
    }
    ASSERT_TRUE(lm->isVideoLayer()) << "closing";
    EXPECT_TRUE(storyHooks().isVideoLayer());
    app->advance(1.0f);
    lm->talkLayer()->closeBtnCallback(nullptr, 0);
    app->advance(3.0f);
    EXPECT_FALSE(lm->isVideoLayer());
    EXPECT_FALSE(storyHooks().isVideoLayer()) << "new-message sounds play again";
}

TEST_F(VideoLayerTest, AMissingScriptClosesAtItsFirstStep) {
    engine::Node* parent = engine::Node::create();
    scene->addChild(parent);
    lm->showVideoLayer(0, 5, parent, 2);  // there is no item 5
    EXPECT_EQ(video->getMaxPage(), -1);
    app->advance(3.1f);
    EXPECT_TRUE(lm->isVideoLayer()) << "closing through black";
    app->advance(2.1f);
    EXPECT_FALSE(lm->isVideoLayer());
}

// A name that looks like a command or a page break is shown as typed.
TEST_F(VideoLayerTest, HostileNamesAreOnlyText) {
    engine::Node* parent = engine::Node::create();
    scene->addChild(parent);
    for (const std::string name : {"(delay)", "a|b", "(hidePic)x)", "%name"}) {
        SCOPED_TRACE(name);
        DataManager::getInstance()->saveData("myname", name, true);
        lm->showVideoLayer(0, 0, parent, 2);
        EXPECT_EQ(video->getMaxPage(), 5);
        const std::vector<std::string> shown = playToClose();
        ASSERT_GE(shown.size(), 3u);
        EXPECT_EQ(shown[1], "Hello, " + name + ".");
        EXPECT_EQ(shown.back(), "Thanks for watching, " + name + ".");
    }
}

// An empty page waits for its tap; pages that move on by themselves may come in any number.
TEST_F(VideoLayerTest, EmptyPagesWaitAndSelfStepsRunInTurn) {
    std::string many;
    for (int i = 0; i < 10000; ++i) many += i % 2 ? "(hidePic)|" : "(changePic_01_02)|";
    ASSERT_TRUE(app->makeFile("locale/localized_en.json",
                              "{\"VIDEO\": [[[\"A||B|\", \"" + many +
                                  "End|\", \"(delayVideoAction)Hi|(delayVideoAction)|B|\"]]]}"));
    LocaleManager::getInstance()->reload();
    engine::Node* parent = engine::Node::create();
    scene->addChild(parent);
    lm->showVideoLayer(0, 0, parent, 2);
    EXPECT_EQ(playToClose(), (std::vector<std::string>{"A", "", "B"}));
    EXPECT_FALSE(lm->isVideoLayer());

    lm->showVideoLayer(0, 1, parent, 2);
    EXPECT_EQ(playToClose(), std::vector<std::string>{"End"});
    EXPECT_FALSE(lm->isVideoLayer());

    // A page's own word that nothing answers for: its text shows and waits for its tap.
    lm->showVideoLayer(0, 2, parent, 2);
    EXPECT_EQ(playToClose(), (std::vector<std::string>{"Hi", "", "B"}));
    EXPECT_FALSE(lm->isVideoLayer());
}

class VideoLayerAllVideos : public VideoLayerTest, public testing::WithParamInterface<int> {};

TEST_P(VideoLayerAllVideos, EveryVideoPlaysToItsClose) {
    setLanguage(GetParam());
    engine::Node* parent = engine::Node::create();
    scene->addChild(parent);
    for (int c = 0; c < 10; ++c) {
        SCOPED_TRACE(c);
        lm->showVideoLayer(c, 0, parent, 2);
        EXPECT_GE(video->getMaxPage(), 4);
        const std::vector<std::string> shown = playToClose();
        EXPECT_FALSE(lm->isVideoLayer());
        EXPECT_GE(shown.size(), 5u);
        for (const std::string& t : shown) {
            EXPECT_EQ(t.find("%name"), std::string::npos) << t;
            EXPECT_EQ(t.find('('), std::string::npos) << t;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, VideoLayerAllVideos, testing::ValuesIn(ViewerFixture::kLanguages));
