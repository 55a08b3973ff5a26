#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/TreeQuery.h"
#include "framework/SmartButton.h"
#include "viewers/CompleteLayer.h"
#include "viewers/GiftLayer.h"
#include "game/ViewerTaps.h"
#include "viewers/ViewerFixture.h"

namespace {

class GiftLayerTest : public ViewerFixture {
protected:
    void SetUp() override {
        ViewerFixture::SetUp();
        viewer = lm->giftLayer();
        store = DataManager::getInstance();
        data = GameDataManager::getInstance();
    }

    // Opens a story the way the album and the chat do, counting the close callbacks.
    void open(int chara, bool still) {
        const int picture = (still ? 2 : 3) + (chara == 8 ? 1 : 0);
        lm->showGiftLayer(chara, picture, true, [this](engine::Ref*) { ++closed; }, still, false);
    }
    void tapPage() { app->tapNode(viewer->getNextPageButton()); }
    std::string text() const { return viewer->getTextLabel() ? viewer->getTextLabel()->getString() : "<gone>"; }
    // Taps through the story as a player would (the pop-up's close area when it is open, else
    // the tap area once it takes taps) until the viewer has gone. Returns the texts shown at
    // each tap.
    std::vector<std::string> playToClose() {
        std::vector<std::string> shown;
        viewer_taps::playStoryViewerToClose(*app, 200, [&] { shown.push_back(text()); });
        app->advance(1.2f, 20);
        // The review prompt a first closing brings up would cover the next story.
        if (lm->getReviewNode()) lm->reviewNodeCallback(nullptr, 4);
        return shown;
    }
    // Replaces the English text file by one holding only these scripts of character 0.
    void useScripts(const std::string& still, const std::string& ending) {
        setLanguage(LocaleManager::kEnglish);
        ASSERT_TRUE(app->makeFile("locale/localized_en.json", "{\"STILL\": [[\"" + still + "\"]], \"ENDING\": [[\"" +
                                                                  ending + "\"]]}"));
        LocaleManager::getInstance()->reload();
    }

    GiftLayer* viewer = nullptr;
    DataManager* store = nullptr;
    GameDataManager* data = nullptr;
    int closed = 0;
};

}  // namespace

TEST_F(GiftLayerTest, StillStoryPlaysPageByPageToItsClose) {
    setLanguage(LocaleManager::kEnglish);
    store->saveData("myname", std::string("Ann"), true);
    store->saveData("UNLOCKPIC_M_00", 2, true);
    open(0, true);
    ASSERT_TRUE(lm->isGiftLayer());
    EXPECT_EQ(lastBgm(), "bgm_still");
    EXPECT_EQ(viewer->getSkipButton(), nullptr) << "not unlocked yet";
    ASSERT_EQ(viewer->getMaxPage(), 5);
    EXPECT_NE(viewer->getPictureSprite()->describePicture().find("illust_01_02.png"), std::string::npos);

    // The first second takes no taps.
    app->advance(0.5f);
    tapPage();
    EXPECT_EQ(viewer->getNowPage(), 0);
    EXPECT_EQ(text(), "");
    EXPECT_FALSE(viewer->getNextPageButton()->isEnabled());

    app->advance(0.55f);
    EXPECT_EQ(text(), "Aoi sent you a picture.");
    EXPECT_EQ(plays("sfx_new_message"), 1);
    EXPECT_TRUE(viewer->getNextPageButton()->isEnabled());
    app->advance(0.6f);
    EXPECT_EQ(viewer->getPictureSprite()->getOpacity(), 255) << "page 0 brings the picture";
    EXPECT_EQ(viewer->getTextWindow()->getOpacity(), 190);

    tapPage();
    EXPECT_EQ(text(), "This is the bakery at dawn.");
    // fallDown turns and grows the picture and moves on at once.
    tapPage();
    EXPECT_EQ(viewer->getNowPage(), 3);
    EXPECT_EQ(text(), "I hope you like it, Ann.");
    app->advance(0.4f);
    EXPECT_FLOAT_EQ(viewer->getPictureSprite()->getRotation(), 15);
    EXPECT_NEAR(viewer->getPictureSprite()->getScaleX(), 1.1f, 1e-4);

    // The avatar pop-up holds the page until its close area is tapped.
    tapPage();
    EXPECT_EQ(text(), "You got a new avatar!");
    engine::Node* popup = viewer->getPopupNode();
    ASSERT_NE(popup, nullptr);
    EXPECT_NE(engine::findByPicture(popup, "icon_mypage_02.png"), nullptr);
    EXPECT_FALSE(viewer->getNextPageButton()->isEnabled());
    app->tap(Game::SCREEN_CENTER);
    app->tap(engine::Vec2(20, 20));
    EXPECT_EQ(viewer->getNowPage(), 4);
    EXPECT_EQ(data->getMyIconNum(), 1);
    app->tapNode(engine::findByPicture(popup, "mypage_friend_off.png"));
    EXPECT_EQ(data->getMyIconNum(), 2);
    EXPECT_EQ(popup->getChildrenCount(), 0u);
    EXPECT_EQ(viewer->getNowPage(), 4) << "closing the pop-up turns no page";

    tapPage();
    EXPECT_EQ(text(), "Keep this picture just for us.");
    EXPECT_EQ(store->loadData("reviewSee", 0, true), 0);

    // The tap on the last page closes the still and records it.
    tapPage();
    EXPECT_EQ(home->_refreshLevel, 2);
    EXPECT_EQ(store->loadData("reviewSee", 0, true), 1);
    app->advance(0.5f);
    EXPECT_TRUE(lm->isGiftLayer()) << "the viewer fades out first";
    EXPECT_EQ(closed, 0);
    app->advance(0.6f);
    EXPECT_FALSE(lm->isGiftLayer());
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(viewer->getChildrenCount(), 0u);
    EXPECT_EQ(lastBgm(), "bgm_normal");
    // The review prompt, 1 s after the close, once.
    EXPECT_NE(lm->getReviewNode(), nullptr);
    EXPECT_EQ(store->loadData("reviewSee", 0, true), 2);
}

TEST_F(GiftLayerTest, EndingShowsHappyEndThenClosesOnTheNextTap) {
    setLanguage(LocaleManager::kEnglish);
    store->saveData("myname", std::string("Ann"), true);
    open(0, false);
    EXPECT_EQ(lastBgm(), "bgm_ending");
    ASSERT_EQ(viewer->getMaxPage(), 7);
    app->advance(1.05f);
    EXPECT_NE(viewer->getPictureSprite()->describePicture().find("illust_01_03.png"), std::string::npos);
    EXPECT_FALSE(viewer->getNextPageButton()->isEnabled()) << "changePic moves on by itself";
    app->advance(0.55f);
    EXPECT_EQ(text(), "A promise under the spring sky.");

    // hideText, then the empty changePic fades the picture out and the next one brings a new
    // picture and the text back.
    tapPage();
    app->advance(0.3f);
    EXPECT_LT(viewer->getTextLabel()->getOpacity(), 255);
    app->advance(1.4f);
    EXPECT_NE(viewer->getPictureSprite()->describePicture().find("illust_01_02.png"), std::string::npos);
    EXPECT_EQ(text(), "Thank you for staying with me, Ann.");
    EXPECT_EQ(viewer->getTextLabel()->getOpacity(), 255);
    EXPECT_EQ(viewer->getTextWindow()->getOpacity(), 190);

    tapPage();  // hidePic, then the last page at once
    EXPECT_EQ(text(), "The End");
    EXPECT_EQ(viewer->getPictureSprite()->getOpacity(), 0);

    const float windowY = viewer->getTextWindow()->getPositionY();
    const float h = viewer->getTextWindow()->getContentSize().height;
    tapPage();
    engine::Node* card = engine::findByText(viewer, "-HAPPY END-");
    ASSERT_NE(card, nullptr);
    EXPECT_FLOAT_EQ(card->getPositionY(), Game::SCREEN_SAFE_BOTTOM + 155);
    EXPECT_FALSE(viewer->getTextLabel()->isVisible());
    app->advance(0.6f);
    EXPECT_FLOAT_EQ(viewer->getTextWindow()->getPositionY(), windowY - 2 * h);
    screenshot("story_viewer", "happy_end");
    EXPECT_TRUE(lm->isGiftLayer());
    EXPECT_FALSE(data->getUnlockEnd(0));

    tapPage();
    EXPECT_TRUE(data->getUnlockEnd(0));
    EXPECT_EQ(home->_refreshLevel, 2);
    EXPECT_EQ(store->loadData("reviewSee", 0, true), 1);
    app->advance(1.2f);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(lastBgm(), "bgm_normal");
}

TEST_F(GiftLayerTest, CharacterFourEndingUnlocksHisFieldsAndIcon) {
    open(4, false);
    EXPECT_NE(viewer->getPictureSprite()->describePicture().find("illust_05_03.png"), std::string::npos)
        << "characters 4 and 5 show their own pictures whatever their icon";
    playToClose();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(data->getIconNum(4), 2);
    for (const char* key : {"UNLOCK_FULLNAME_4", "UNLOCK_INTEREST_4", "UNLOCK_MERRIAGE_4"})
        EXPECT_TRUE(store->loadData(key, false, true)) << key;
    EXPECT_EQ(home->_refreshLevel, 2) << "the ending unlock comes last";

    // Again, from the album: already unlocked, so the skip button closes it and the friend list
    // is due.
    home->_refreshLevel = 0;
    open(4, false);
    ASSERT_NE(viewer->getSkipButton(), nullptr);
    app->advance(1.1f);
    EXPECT_EQ(viewer->getSkipButton()->getOpacity(), 255);
    app->tapNode(viewer->getSkipButton());
    EXPECT_EQ(home->_refreshLevel, 3);
    app->advance(1.2f);
    EXPECT_EQ(closed, 2);
}

TEST_F(GiftLayerTest, TenthEndingWaitsWithoutFadeThenOpensTheCompletionScreen) {
    for (int c = 0; c < 9; ++c) data->unlockEnd(c);
    lm->showTalkLayer(9);
    app->advance(0.3f);
    lm->showGiftLayer(false, false);
    app->advance(1.1f);
    lm->giftLayer()->closeBtnCallback(nullptr);
    app->advance(1.0f);
    EXPECT_TRUE(lm->isGiftLayer());
    EXPECT_EQ(viewer->getOpacity(), 255) << "no fade before the completion screen";
    EXPECT_FALSE(lm->isCompleteLayer());
    app->advance(0.3f);
    EXPECT_FALSE(lm->isGiftLayer());
    EXPECT_TRUE(lm->isCompleteLayer());
    EXPECT_TRUE(store->loadData("UNLOCK_ALL_END_SHOWN", false, true));
}

TEST_F(GiftLayerTest, OtherClosingsFadeTheCoverThenTheViewer) {
    open(2, false);
    app->advance(1.1f);
    viewer->closeBtnCallback(nullptr);
    engine::Node* cover = engine::findAll(viewer, [](engine::Node* n) {
        return n->getLocalZOrder() == 10 && std::string(n->typeName()) == "LayerColor";
    }).at(0);
    app->advance(0.25f);
    EXPECT_GT(cover->getOpacity(), 100);
    EXPECT_LT(cover->getOpacity(), 160);
    app->advance(0.25f);
    EXPECT_GT(cover->getOpacity(), 240);
    EXPECT_EQ(viewer->getOpacity(), 255);
    app->advance(0.3f);
    EXPECT_GT(viewer->getOpacity(), 0);
    EXPECT_LT(viewer->getOpacity(), 255);
    app->advance(0.3f);
    EXPECT_FALSE(lm->isGiftLayer());
}

// Two skip taps in one frame, and further skips, taps and close steps while it fades: one
// close callback and one set of records.
TEST_F(GiftLayerTest, AViewerClosesOncePerOpening) {
    store->saveData("UNLOCK_STILL_M_0", true, true);
    open(0, true);
    app->advance(1.1f);
    SmartButton* skip = viewer->getSkipButton();
    ASSERT_NE(skip, nullptr);
    const engine::Vec2 at = skip->getParent()->convertToWorldSpace(skip->getPosition()) - engine::Vec2(30, 0);
    app->touchBegin(0, at);
    app->touchEnd(0, at);
    app->touchBegin(1, at);
    app->touchEnd(1, at);
    app->step();
    EXPECT_TRUE(viewer->isClosing());
    const int page = viewer->getNowPage();
    viewer->storyBtnCallback(nullptr, viewer->getMaxPage() + 1);
    viewer->closeBtnCallback(nullptr);
    viewer->storyBtnCallback(nullptr, 0);
    EXPECT_EQ(viewer->getNowPage(), page) << "no page steps while closing";
    app->advance(1.5f);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(plays("bgm_normal"), 1);
    EXPECT_EQ(store->loadData("reviewSee", 0, true), 2) << "a skipped story of several pages arms the prompt";
}

TEST_F(GiftLayerTest, ReplayingAnOlderStillNeverLowersTheAvatarCount) {
    data->updateMyIcon(5);
    open(0, true);  // its pop-up offers avatar 2
    playToClose();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(data->getMyIconNum(), 5);
}

// A hostile name is shown as typed: it adds no page, opens no pop-up and stores no key.
TEST_F(GiftLayerTest, HostileNamesAreOnlyText) {
    setLanguage(LocaleManager::kEnglish);
    for (const std::string name : {"(popup9)", "a|b", "(UNLOCK_Z)x)", "%name", "%s"}) {
        SCOPED_TRACE(name);
        store->saveData("myname", name, true);
        closed = 0;
        open(0, true);
        EXPECT_EQ(viewer->getMaxPage(), 5);
        const std::vector<std::string> shown = playToClose();
        EXPECT_EQ(closed, 1);
        ASSERT_GE(shown.size(), 4u);
        EXPECT_EQ(shown[2], "I hope you like it, " + name + ".");
        EXPECT_EQ(data->getMyIconNum(), 2) << "only the script's own pop-up";
        EXPECT_FALSE(store->loadData("UNLOCK_Z", false, true));
    }
}

TEST_F(GiftLayerTest, ScriptEdgeCases) {
    struct Case {
        const char* script;
        std::vector<std::string> texts;  // shown at each tap
        int sounds;
        bool pictureHidden;
    } cases[] = {
        // hidePic on page 0 hides the picture and steps page 1 at once.
        {"(hidePic)|(sound)Hello|", {"Hello"}, 1, true},
        {"(wave)Hello|", {"Hello"}, 0, false},
        // Not an avatar number: shown as a page without a command.
        {"(popup)Bare|(popupX)Odd|(popup0)Zero|", {"Bare", "Odd", "Zero"}, 0, false},
        {"One page|", {"One page"}, 0, false},
        // A script ending on a page that moves on by itself closes as the last tap would.
        {"Hi|(fallDown)|", {"Hi"}, 0, false},
        {"Hi|(changePic)|", {"Hi"}, 0, false},
        // A page's own word that nothing answers for: the text shows and waits for its tap.
        {"(delayVideoAction)Hello|Bye|", {"Hello", "Bye"}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        useScripts(c.script, "x|");
        closed = 0;
        const int soundsBefore = plays("sfx_new_message");
        open(0, true);
        const std::vector<std::string> shown = playToClose();
        EXPECT_EQ(shown, c.texts);
        EXPECT_EQ(closed, 1);
        EXPECT_EQ(plays("sfx_new_message") - soundsBefore, c.sounds);
        EXPECT_EQ(data->getMyIconNum(), 1);
    }
    // The hidden first picture stays hidden under its page-0 fade.
    useScripts("(hidePic)|(sound)Hello|", "x|");
    open(0, true);
    app->advance(1.7f);
    EXPECT_EQ(viewer->getPictureSprite()->getOpacity(), 0);
    playToClose();
}

// A viewer opened between the closing viewer's teardown and its close step: each opening's
// own callback runs, once, and the second's only when its story closes.
TEST_F(GiftLayerTest, EachClosingRunsTheCallbackItWasOpenedWith) {
    store->saveData("reviewSee", 2, true);  // no review prompt over the second story
    int firstClosed = 0;
    lm->showGiftLayer(2, 3, true, [&](engine::Ref*) { ++firstClosed; }, false, false);
    app->advance(1.1f);
    viewer->closeBtnCallback(nullptr);
    for (int i = 0; i < 200 && lm->isGiftLayer(); ++i) app->step();
    ASSERT_FALSE(lm->isGiftLayer());
    open(0, true);
    ASSERT_TRUE(lm->isGiftLayer());
    app->advance(0.1f);
    EXPECT_EQ(firstClosed, 1) << "the first viewer's callback";
    EXPECT_EQ(closed, 0) << "the second story is still on screen";
    playToClose();
    EXPECT_EQ(firstClosed, 1);
    EXPECT_EQ(closed, 1);
}

// The skip button, like the tap area, waits for the first page.
TEST_F(GiftLayerTest, SkipTakesNoTapBeforeTheFirstPage) {
    store->saveData("UNLOCK_STILL_M_0", true, true);
    open(0, true);
    ASSERT_NE(viewer->getSkipButton(), nullptr);
    app->advance(0.4f);
    app->tapNode(viewer->getSkipButton());
    EXPECT_FALSE(viewer->isClosing());
    app->advance(0.7f);
    EXPECT_EQ(viewer->getNowPage(), 0);
    EXPECT_EQ(store->loadData("reviewSee", 0, true), 0);
    app->tapNode(viewer->getSkipButton());
    EXPECT_TRUE(viewer->isClosing());
}

TEST_F(GiftLayerTest, PagesThatMoveOnByThemselves) {
    // "hidePic" as a changed picture's fade-in ends: the picture stays hidden.
    useScripts("(changePic_01_02)|(hidePic)|Text|", "x|");
    open(0, true);
    app->advance(2.0f);
    EXPECT_EQ(text(), "Text");
    EXPECT_EQ(viewer->getPictureSprite()->getOpacity(), 0);
    playToClose();

    // Any number of them in a row.
    std::string many;
    for (int i = 0; i < 10000; ++i) many += i % 2 ? "(hidePic)|" : "(fallDown)|";
    useScripts(many + "End|", "x|");
    closed = 0;
    open(0, true);
    app->advance(1.1f);
    EXPECT_EQ(viewer->getNowPage(), 10000);
    EXPECT_EQ(text(), "End");
    playToClose();
    EXPECT_EQ(closed, 1);
}

TEST_F(GiftLayerTest, UnlockCommandStoresItsWord) {
    useScripts("(UNLOCK_FULLNAME_4)Welcome|", "x|");
    open(0, true);
    app->advance(1.05f);
    EXPECT_EQ(text(), "Welcome");
    EXPECT_TRUE(store->loadData("UNLOCK_FULLNAME_4", false, true));
}

TEST_F(GiftLayerTest, AMissingScriptClosesAtOnce) {
    useScripts("only character 0 has one|", "x|");
    open(3, true);
    app->advance(1.05f);
    EXPECT_TRUE(viewer->isClosing());
    app->advance(1.2f);
    EXPECT_FALSE(lm->isGiftLayer());
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(store->loadData("reviewSee", 0, true), 0) << "nothing was shown";
}

TEST_F(GiftLayerTest, ScreenshotMidPage) {
    setLanguage(LocaleManager::kJapanese);
    store->saveData("UNLOCKPIC_M_00", 2, true);
    open(0, true);
    app->advance(1.7f);
    tapPage();
    app->advance(0.2f);
    ASSERT_FALSE(screenshot("story_viewer", "still_page1").empty());
    // What the player sees: the picture in the middle of the screen, and the page's text drawn
    // light on the dark window where its label stands.
    engine::Image* shot = lastShot.get();
    const engine::Color4B middle = shot->pixelAt(320, 480);
    EXPECT_GT(middle.r + middle.g + middle.b, 120) << "the picture shows";
    engine::Label* label = viewer->getTextLabel();
    const engine::Vec2 top = label->convertToWorldSpace(engine::Vec2(0, label->getContentSize().height));
    int light = 0;
    for (int y = static_cast<int>(960 - top.y); y < 960 - top.y + 40; ++y)
        for (int x = static_cast<int>(top.x); x < 400; ++x) {
            const engine::Color4B p = shot->pixelAt(x, y);
            light += p.r > 200 && p.g > 200 && p.b > 200;
        }
    EXPECT_GT(light, 100) << "the first line of the page's text";
}

// Every still and ending of the demo, in every language, plays to its close by taps.
class GiftLayerAllStories : public GiftLayerTest, public testing::WithParamInterface<int> {};

TEST_P(GiftLayerAllStories, EveryStoryPlaysToItsClose) {
    setLanguage(GetParam());
    store->saveData("myname", std::string("Mio"), true);
    for (int c = 0; c < 10; ++c) {
        for (bool still : {true, false}) {
            SCOPED_TRACE(std::to_string(c) + (still ? " still" : " ending"));
            closed = 0;
            home->_refreshLevel = 0;
            open(c, still);
            ASSERT_TRUE(lm->isGiftLayer());
            EXPECT_GE(viewer->getMaxPage(), 5);
            const std::vector<std::string> shown = playToClose();
            EXPECT_EQ(closed, 1);
            EXPECT_FALSE(lm->isGiftLayer());
            for (const std::string& t : shown) {
                EXPECT_EQ(t.find("%name"), std::string::npos) << t;
                EXPECT_EQ(t.find('('), std::string::npos) << t;
            }
            if (!still) { EXPECT_TRUE(data->getUnlockEnd(c)); }
            // A still and a first ending both leave the album due (character 4's ending too:
            // its unlock comes after his fields).
            EXPECT_EQ(home->_refreshLevel, 2);
        }
    }
    EXPECT_EQ(data->getMyIconNum(), 10) << "avatars 2 to 10 through the stills of characters 0 to 8";
    EXPECT_TRUE(store->loadData("UNLOCK_FULLNAME_5", false, true));
}

INSTANTIATE_TEST_SUITE_P(Languages, GiftLayerAllStories, testing::ValuesIn(ViewerFixture::kLanguages));
