#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/TreeQuery.h"
#include "engine/ui/EditBox.h"
#include "framework/SmartButton.h"
#include "game/AppLifecycle.h"
#include "game/MainScene.h"
#include "game/StartScene.h"
#include "viewers/OpeningScene.h"
#include "viewers/ViewerFixture.h"

namespace {

const engine::Color3B kTint(153, 153, 255);
const engine::Color3B kWhite(255, 255, 255);

class OpeningSceneTest : public ViewerFixture {
protected:
    bool withOverlayScreens() const override { return false; }

    engine::Scene* running() const { return engine::Director::getInstance()->getRunningScene(); }
    OpeningScene* opening() const { return layerOf<OpeningScene>(running()); }
    std::string text() const { return op->getTextLabel()->getString(); }
    bool tapOn() const { return op->getNextPageButton()->isEnabled(); }
    // A tap, and the frame on which the page's text reaches the panel.
    void tapPage() {
        app->tapNode(op->getNextPageButton());
        app->step();
    }
    engine::Color3B letter(int i) const {
        engine::Node* l = op->getTextLabel()->getLetter(i);
        return l ? l->getColor() : engine::Color3B(0, 0, 0);
    }
    // The first-watch prologue straight over the test's scene.
    void startFirstWatch() {
        DataManager::getInstance()->saveData("isFirstTime", true, true);
        engine::Director::getInstance()->replaceScene(OpeningScene::scene(false, nullptr));
        app->step();
        op = opening();
        ASSERT_NE(op, nullptr);
    }
    // Taps through the prologue as a player would, typing `name` into the name frame, until
    // `done` holds. Returns the texts shown at each tap.
    template <class Done>
    std::vector<std::string> playUntil(const std::string& name, Done done) {
        std::vector<std::string> shown;
        for (int i = 0; i < 300 && !done(); ++i) {
            app->advance(0.3f, 20);
            if (done()) break;
            OpeningScene* o = OpeningScene::getInstance();
            if (!o) continue;
            if (engine::Node* frame = o->getNameFrame()) {
                if (engine::ui::EditBox* box = o->getNameBox()) {
                    box->typeText(name);
                    app->tapNode(engine::findByPicture(frame, "btn_name_off.png"));
                } else {
                    app->tap(engine::Vec2(100, 100));
                }
                continue;
            }
            if (o->getNextPageButton()->isEnabled()) {
                shown.push_back(o->getTextLabel()->getString());
                app->tapNode(o->getNextPageButton());
            }
        }
        return shown;
    }

    OpeningScene* op = nullptr;
};

}  // namespace

class OpeningFirstRun : public OpeningSceneTest, public testing::WithParamInterface<const char*> {};

TEST_P(OpeningFirstRun, FromTheLanguageChoiceThroughTheNameToTheMainScene) {
    auto lifecycle = AppLifecycle::create();
    ASSERT_TRUE(lifecycle->didFinishLaunching());
    app->advance(3.5f);
    StartScene* start = layerOf<StartScene>(running());
    ASSERT_NE(start, nullptr);
    app->tapNode(engine::findByPicture(start, GetParam()));
    app->advance(1.2f);
    op = opening();
    ASSERT_NE(op, nullptr);
    EXPECT_FALSE(op->isReplay());
    EXPECT_EQ(op->getSkipButton(), nullptr);
    EXPECT_EQ(op->getMaxPage(), 12);
    EXPECT_TRUE(DataManager::getInstance()->loadData("OPENING_FIRST_WATCH", false, true));

    const std::vector<std::string> shown = playUntil("Mio", [this] { return layerOf<MainScene>(running()) != nullptr; });
    ASSERT_NE(layerOf<MainScene>(running()), nullptr);
    EXPECT_EQ(DataManager::getInstance()->loadData("myname", "", true), "Mio");
    bool named = false;
    for (const std::string& t : shown) named |= t.find("Mio") != std::string::npos;
    EXPECT_TRUE(named) << "a later page greets the player by name";
    for (const std::string& t : shown) EXPECT_EQ(t.find('('), std::string::npos) << t;
    EXPECT_FALSE(DataManager::getInstance()->loadData("isFirstTime", true, true));
    resetOverlayScreens();
}

INSTANTIATE_TEST_SUITE_P(Languages, OpeningFirstRun,
                         testing::Values("btn_language1_off.png", "btn_language2_off.png", "btn_language3_off.png"));

TEST_F(OpeningSceneTest, FirstWatchPageByPage) {
    setLanguage(LocaleManager::kEnglish);
    startFirstWatch();
    EXPECT_EQ(op->getOpeningNode()->getOpacity(), 0);
    EXPECT_EQ(op->getMessageIcon()->getOpacity(), 255);
    tapPage();  // nothing to turn yet
    EXPECT_EQ(op->getNowPage(), 0);
    app->advance(0.6f);
    EXPECT_EQ(op->getOpeningNode()->getOpacity(), 255);
    EXPECT_EQ(text(), "Late at night, your phone lights up.");
    EXPECT_FALSE(tapOn());
    app->advance(0.55f);
    EXPECT_TRUE(tapOn());
    EXPECT_TRUE(op->getNextIndicator()->isVisible());

    // flash: the sound, the white flash, the first picture, then page 2 with its tints.
    tapPage();
    EXPECT_EQ(plays("sfx_flash"), 1);
    EXPECT_EQ(op->getTextLabel()->getOpacity(), 0);
    app->advance(0.4f);
    EXPECT_EQ(op->getPictureSprite()->getOpacity(), 255);
    EXPECT_EQ(op->getNowPage(), 2);
    EXPECT_EQ(text(), "The screen says: Hello there, my friend. Ten people want to talk to you.");
    for (int i : {30, 31, 33, 38}) EXPECT_EQ(letter(i), kTint) << i;
    EXPECT_EQ(letter(27), kWhite);
    EXPECT_EQ(letter(0), kWhite);
    app->advance(0.55f);

    // alert: the next tap slides the notification in and out and keeps the page.
    tapPage();
    EXPECT_EQ(text(), "A notification slides in. Tap to read it.");
    EXPECT_EQ(letter(30), kWhite) << "tints are set back on other pages";
    EXPECT_TRUE(op->isAlertArmed());
    app->advance(0.6f);
    const float restY = op->getAlertNode()->getPositionY();
    tapPage();
    EXPECT_FALSE(tapOn());
    app->advance(0.6f);
    const engine::Rect frame = op->getAlertFrame()->getBoundingBox();
    EXPECT_NEAR(frame.getMaxY() + op->getAlertNode()->getPositionY(), Game::SCREEN_SAFE_TOP, 0.5f);
    EXPECT_EQ(op->getNowPage(), 3);
    app->advance(1.9f);
    EXPECT_FLOAT_EQ(op->getAlertNode()->getPositionY(), restY);
    EXPECT_TRUE(tapOn());

    // setName: the picture fades, then the name frame; an empty name is refused.
    tapPage();
    EXPECT_EQ(text(), "The app asks for your name.");
    app->advance(0.6f);
    ASSERT_NE(op->getNameFrame(), nullptr);
    engine::ui::EditBox* box = op->getNameBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getPlaceHolder(), "Enter your name");
    EXPECT_EQ(box->getMaxLength(), 8);
    SmartButton* confirm = static_cast<SmartButton*>(engine::findByPicture(op->getNameFrame(), "btn_name_off.png"));
    ASSERT_NE(confirm, nullptr);
    EXPECT_TRUE(confirm->isEnabled());
    tapPage();  // the frame's cover keeps taps from the page
    EXPECT_EQ(op->getNowPage(), 4);
    app->tapNode(confirm);
    EXPECT_EQ(op->getWarningLabel()->getString(), "Please enter a name.");
    EXPECT_NE(op->getNameFrame(), nullptr);
    screenshot("prologue", "name_entry");
    box->typeText(" (delay)|x");
    EXPECT_EQ(box->getText(), " (delay)") << "at most 8 code points";
    app->tapNode(confirm);
    EXPECT_EQ(DataManager::getInstance()->loadData("myname", "", true), " (delay)") << "stored as typed";
    EXPECT_EQ(op->getNameFrame(), nullptr);
    app->advance(0.6f);
    EXPECT_EQ(op->getNowPage(), 5);
    EXPECT_EQ(text(), "Welcome,  (delay)! Ten people are about to write to you.") << "the name is only text";
    app->advance(0.55f);

    // A three-line "delay" page, tinted on page 6.
    tapPage();
    EXPECT_EQ(text(), "Remember: wait for their replies.");
    EXPECT_EQ(letter(10), kTint);
    EXPECT_EQ(letter(13), kTint);
    EXPECT_TRUE(tapOn());
    EXPECT_FALSE(op->getNextIndicator()->isVisible());
    tapPage();
    EXPECT_EQ(text(), "Remember: wait for their replies.\nSome come in minutes.");
    EXPECT_FALSE(op->getNextIndicator()->isVisible());
    tapPage();
    EXPECT_EQ(text(), "Remember: wait for their replies.\nSome come in minutes.\nSome come in hours.");
    EXPECT_TRUE(op->getNextIndicator()->isVisible());
    // Page 7 shows its second and third lines together.
    tapPage();
    EXPECT_EQ(op->getNowPage(), 7);
    EXPECT_EQ(text(), "Read every message.");
    tapPage();
    EXPECT_EQ(text(), "Read every message.\nAnswer with care.\nYour choices matter.");

    // changePic 3, then the next page after 0.6 s.
    tapPage();
    EXPECT_EQ(op->getNowPage(), 8);
    EXPECT_EQ(op->getPicNumber(), 3);
    EXPECT_NE(op->getPictureSprite()->describePicture().find("bg_op_03.png"), std::string::npos);
    EXPECT_EQ(text(), "");
    app->advance(0.65f);
    EXPECT_EQ(op->getPictureSprite()->getOpacity(), 255);
    EXPECT_EQ(op->getMessageIcon()->getOpacity(), 0);
    EXPECT_EQ(op->getNowPage(), 9);
    app->advance(0.55f);
    EXPECT_EQ(text(), "Your phone is now a door to ten new stories.");

    // hidePic moves on at once to changePic 2, which moves on to the last page.
    tapPage();
    EXPECT_EQ(op->getNowPage(), 11);
    app->advance(1.2f);
    EXPECT_EQ(op->getNowPage(), 12);
    EXPECT_EQ(text(), "Let's begin.");
    // The last page takes one more tap; the next ends the prologue.
    tapPage();
    app->advance(0.55f);
    EXPECT_EQ(opening(), op);
    tapPage();
    app->advance(0.6f);
    EXPECT_NE(layerOf<MainScene>(running()), nullptr);
}

TEST_F(OpeningSceneTest, ReplayFromTheAlbumSkipsAndKeepsTheName) {
    DataManager* store = DataManager::getInstance();
    store->saveData("myname", std::string("Ann"), true);
    store->saveData("OPENING_FIRST_WATCH", true, true);
    store->saveData("isFirstTime", false, true);
    engine::Director::getInstance()->replaceScene(MainScene::scene());
    app->advance(0.55f);
    MainLayer* home = MainLayer::getInstance();
    ASSERT_NE(home, nullptr);
    engine::Scene* mainScene = running();

    for (int replay = 0; replay < 2; ++replay) {
        SCOPED_TRACE(replay);
        home->_refreshLevel = 0;
        home->showOpening(nullptr, true);
        EXPECT_FALSE(store->loadData("OPENING_FIRST_WATCH", true, true));
        EXPECT_EQ(home->_refreshLevel, replay == 0 ? 2 : 0) << "only the first replay rebuilds the album";
        app->advance(1.1f);
        op = opening();
        ASSERT_NE(op, nullptr);
        EXPECT_TRUE(op->isReplay());
        ASSERT_NE(op->getSkipButton(), nullptr);
        app->advance(1.0f);
        EXPECT_EQ(op->getSkipButton()->getOpacity(), 255);
        if (replay == 0) {
            app->tapNode(op->getSkipButton());
            app->step();
            EXPECT_EQ(running(), mainScene) << "the skip pops at once";
            continue;
        }
        // The second replay plays to the end: the name plate has no field and a tap closes it.
        bool sawPlate = false;
        for (int i = 0; i < 300 && running() != mainScene; ++i) {
            app->advance(0.3f, 20);
            if (running() == mainScene) break;
            if (engine::Node* frame = op->getNameFrame()) {
                sawPlate = true;
                EXPECT_EQ(op->getNameBox(), nullptr);
                SmartButton* confirm = static_cast<SmartButton*>(engine::findByPicture(frame, "btn_name_off.png"));
                EXPECT_FALSE(confirm && confirm->isEnabled());
                app->tap(engine::Vec2(100, 100));
                EXPECT_EQ(op->getNameFrame(), nullptr);
                continue;
            }
            if (op->getNextPageButton()->isEnabled()) {
                if (op->getNowPage() == 5) { EXPECT_NE(text().find("Ann"), std::string::npos); }
                tapPage();
            }
        }
        EXPECT_TRUE(sawPlate);
        EXPECT_EQ(running(), mainScene);
    }
    EXPECT_EQ(store->loadData("myname", "", true), "Ann");
    resetOverlayScreens();
}

TEST_F(OpeningSceneTest, OneTapMovesOnePage) {
    setLanguage(LocaleManager::kEnglish);
    auto play = [this](const std::string& script) {
        ASSERT_TRUE(app->makeFile("locale/localized_en.json", "{\"OPENING\": \"" + script + "\"}"));
        LocaleManager::getInstance()->reload();
        startFirstWatch();
        app->advance(1.1f);
        ASSERT_TRUE(tapOn());
    };

    // A changed picture with text moves on by itself: a tap just before it does counts for
    // nothing.
    play("A|(changePic3)Look|B|C|D|");
    tapPage();
    EXPECT_EQ(op->getNowPage(), 1);
    app->advance(0.55f);
    tapPage();
    app->advance(0.1f);
    EXPECT_EQ(op->getNowPage(), 2);
    app->advance(0.55f);
    EXPECT_EQ(text(), "B");

    // An empty page without a command waits for its tap.
    play("A||B|");
    tapPage();
    EXPECT_EQ(op->getNowPage(), 1);
    app->advance(0.55f);
    EXPECT_TRUE(tapOn());
    EXPECT_TRUE(op->getNextIndicator()->isVisible());
    tapPage();
    app->advance(0.55f);
    EXPECT_EQ(op->getNowPage(), 2);
    EXPECT_EQ(text(), "B");

    // Pages that move on by themselves come in any number.
    std::string many;
    for (int i = 0; i < 10000; ++i) many += "(hidePic)|";
    play("A|" + many + "End|");
    tapPage();
    EXPECT_EQ(op->getNowPage(), 10001);
    app->advance(0.55f);
    EXPECT_EQ(text(), "End");
    resetOverlayScreens();
}

TEST_F(OpeningSceneTest, AMissingScriptEndsThePrologue) {
    setLanguage(LocaleManager::kEnglish);
    ASSERT_TRUE(app->makeFile("locale/localized_en.json", "{}"));
    LocaleManager::getInstance()->reload();
    startFirstWatch();
    EXPECT_EQ(op->getMaxPage(), -1);
    app->advance(1.2f);
    EXPECT_NE(layerOf<MainScene>(running()), nullptr);
    resetOverlayScreens();
}
