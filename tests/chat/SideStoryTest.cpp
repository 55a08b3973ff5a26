/*
 * Drives the side-story screen through a running app: stories are unlocked in the saved data, the
 * screen is opened through the layer manager, and nodes are then found in its tree by picture or
 * text and tapped. Results are read back from the stored keys, the unlock order, the event list
 * and the home screen's refresh level. Saved data has to be written before the screen opens, and
 * time has to be advanced after opening or closing so that the slide can finish. A second fixture
 * swaps the locale files for a small table, which lets text splitting, name insertion and list
 * growth be tested with chosen lines.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "chat/Profile2Layer.h"
#include "engine/director/Director.h"
#include "engine/platform/Plugins.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/testing/TreeQuery.h"
#include "engine/ui/RichText.h"
#include "engine/ui/ScrollView.h"
#include "framework/DataManager.h"
#include "framework/LocaleManager.h"
#include "framework/SmartButton.h"
#include "game/GameFixture.h"
#include "game/LayerManager.h"
#include "game/MainScene.h"
#include "home/MainLayer.h"
#include "story/GameDataManager.h"
#include "viewers/CompleteLayer.h"

namespace {

using engine::ui::RichElementText;
using engine::ui::RichText;

// The pointers below are borrowed from the app's own singletons and are fetched again for each
// test, so nothing here deletes them.
class SideStoryTest : public GameFixture {
protected:
    // The first-play time is stored before the data manager is reset, and the scene runs for one
    // frame before its layers are looked up. If home is missing, the fatal assertion ends SetUp
    // and googletest skips the test body, so data is not used while null.
    void SetUp() override {
        GameFixture::SetUp();
        DataManager::getInstance()->saveData("FirstPlayTime_F", std::to_string(kEpoch), true);
        GameDataManager::resetInstance();
        engine::Director::getInstance()->runWithScene(MainScene::scene());
        app->step();
        lm = LayerManager::getInstance();
        screen = lm->profile2Layer();
        home = MainLayer::getInstance();
        ASSERT_NE(home, nullptr);
        data = GameDataManager::getInstance();
    }
    void TearDown() override {
        // Overlay screens are reset while the app still exists; the base TearDown comes last
        // because it takes down what they run on.
        resetOverlayScreens();
        GameFixture::TearDown();
    }

    // Opens the screen and lets the slide-in finish.
    void open(int chara, int position) {
        // This returns with the screen settled. Tests that check what happens at the very moment
        // of opening call showProfile2 themselves instead.
        lm->showProfile2(chara, position);
        app->advance(0.3f);
    }
    engine::Node* list() { return screen->getList() ? screen->getList()->getInnerContainer() : nullptr; }
    // Joins the elements of each RichText into one string, so a body split into a plain and a bold
    // part still counts as one entry. The cast assumes that text is the only kind of element in
    // the list.
    std::vector<std::string> bodies() {
        std::vector<std::string> out;
        for (engine::Node* n : engine::findAll(list(), [](engine::Node* n) { return dynamic_cast<RichText*>(n); })) {
            std::string s;
            for (const auto& e : static_cast<RichText*>(n)->getElements())
                s += static_cast<RichElementText*>(e.get())->getText();
            out.push_back(s);
        }
        return out;
    }
    // Looks up message m of story p for character c in the same table the screen uses, so
    // expectations hold in whatever language is active. It suits lines without a marker or a name,
    // because the raw text is returned.
    std::string line(int c, int p, int m) {
        return LocaleManager::getInstance()->getString("UNLOCK_PROFILE2_VIDEO_A", {c, p, m}, "");
    }
    size_t movProfile2Events() {
        size_t n = 0;
        for (const auto& e : engine::installAttribution().events())
            if (e.name == "movProfile2") ++n;
        return n;
    }
    // Null means either that no YNNode exists or that it holds no yes picture. The second happens
    // after an answer, because the node stays in the tree with its children removed.
    engine::Node* yesButton() {
        engine::Node* dialog = screen->rootNode->getChildByName("YNNode");
        return dialog ? engine::findByPicture(dialog, "right_on.png") : nullptr;
    }

    LayerManager* lm = nullptr;
    Profile2Layer* screen = nullptr;
    MainLayer* home = nullptr;
    GameDataManager* data = nullptr;
};

}  // namespace

TEST_F(SideStoryTest, TimelineListsUnlockedStoriesInUnlockOrderAndMarksThemWatched) {
    // Nothing unlocked: the opening question alone, no card of either kind.
    open(0, -1);
    // A position of -1 asks for no particular story, which is why neither the unlock card nor the
    // end card is expected in this test.
    ASSERT_TRUE(lm->isProfile2Layer());
    EXPECT_EQ(bodies(), std::vector<std::string>{LocaleManager::getInstance()->getString("UNLOCK_PROFILE2_VIDEO_Q", {0}, "")});
    EXPECT_EQ(engine::findByPicture(list(), "frame_tl_movie.png"), nullptr);
    EXPECT_EQ(engine::findByPicture(list(), "clear_frame.png"), nullptr);
    screen->closeBtnCallback(nullptr, 0);
    app->advance(0.3f);
    EXPECT_FALSE(lm->isProfile2Layer());

    // Story 3 unlocked first, story 1 second: story 3's lines come first.
    data->updateProfile2(0, 3, 0);
    // The last argument is the slot in the unlock order: story 3 takes slot 0 and story 1 takes
    // slot 1, so the order on screen differs from the numeric order.
    data->updateProfile2(0, 1, 1);
    open(0, -1);
    // Cleared after the opening so that the 2 expected below must come from this setupScrollView
    // call.
    home->_refreshLevel = 0;
    screen->setupScrollView(true);
    const std::vector<std::string> shown = bodies();
    // One opening question, two lines of story 3 and two of story 1 make five bodies.
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_EQ(shown[1], line(0, 3, 0));
    EXPECT_EQ(shown[2], line(0, 3, 1));
    EXPECT_EQ(shown[3], line(0, 1, 0));
    EXPECT_EQ(shown[4], "A photo only you get to see.") << "the marker is not shown";
    EXPECT_EQ(home->_refreshLevel, 2);
    DataManager* store = DataManager::getInstance();
    EXPECT_TRUE(store->loadData("PROFILE2_WATCHED_00_03", false, true));
    EXPECT_TRUE(store->loadData("PROFILE2_WATCHED_00_01", false, true));
    // Story 0 was not unlocked, so building the list must leave its watched flag unset.
    EXPECT_FALSE(store->loadData("PROFILE2_WATCHED_00_00", false, true));
    // Each story's first line carries its title; the opening question and later lines none.
    const std::string title3 = LocaleManager::getInstance()->getString("UNLOCK_PROFILE2_VIDEO_TITLE", {3}, "");
    const std::string title1 = LocaleManager::getInstance()->getString("UNLOCK_PROFILE2_VIDEO_TITLE", {1}, "");
    EXPECT_NE(engine::findByText(list(), title3), nullptr);
    EXPECT_NE(engine::findByText(list(), title1), nullptr);
    // The title and its rule lie on the white bubble: nothing of the bubble may be drawn after
    // them, or it hides them.
    for (const std::string& title : {title3, title1}) {
        SCOPED_TRACE(title);
        const auto& rows = list()->getChildren();
        const auto at = std::find(rows.begin(), rows.end(), engine::findByText(list(), title));
        ASSERT_NE(at, rows.end());
        // Walks the siblings added after the title up to the next message body. Children are taken
        // in drawing order, so a bubble piece found in this stretch would be painted over the
        // title.
        for (auto it = at + 1; it != rows.end() && !dynamic_cast<RichText*>(*it); ++it)
            EXPECT_EQ(engine::describeNode(*it).find("fukidashi"), std::string::npos) << "the bubble covers the title";
    }
    EXPECT_EQ(engine::findAll(list(), [](engine::Node* n) { return engine::describeNode(n).find("list_border") !=
                                                                      std::string::npos; })
                  .size(),
              2u);
    EXPECT_EQ(engine::findByPicture(list(), "frame_tl_movie.png"), nullptr);
    EXPECT_EQ(engine::findByPicture(list(), "clear_frame.png"), nullptr);
}

TEST_F(SideStoryTest, UnlockCardAndDialogGrantTheStoryExactlyOnce) {
    // Story 5 fills slot 0 beforehand, so granting story 4 must append it at slot 1 and not
    // overwrite the first entry.
    data->updateProfile2(2, 5, 0);
    home->_profile2Ready = true;
    // Position 4 is still locked, yet opening the screen for it already sets its read flag; the
    // unlock itself waits for the yes.
    open(2, 4);
    EXPECT_TRUE(DataManager::getInstance()->loadData("PROFILE2_READED_02_04", false, true));
    engine::Node* card = engine::findByPicture(list(), "frame_tl_movie.png");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(engine::findByPicture(list(), "clear_frame.png"), nullptr);

    app->tapNode(card);
    ASSERT_NE(yesButton(), nullptr);
    const std::string question = LocaleManager::getInstance()->getString("UNLOCK_PROFILE2_VIDEO_TXT", {1}, "");
    EXPECT_NE(engine::findByText(screen->rootNode.get(), question), nullptr);
    app->tapNode(yesButton());

    // The story takes the next slot of the unlock order.
    EXPECT_EQ(data->getProfile2UnlockPos(2, 4), 1);
    EXPECT_EQ(data->getProfile2UnlockSequence(2)[1], 4);
    EXPECT_EQ(movProfile2Events(), 1u);
    // Granting the story also withdraws the offer on the home screen, in the same tap that records
    // the event and rebuilds the list.
    EXPECT_FALSE(home->_profile2Ready);
    EXPECT_TRUE(screen->isRewardReceived());
    EXPECT_EQ(screen->rootNode->getChildByName("YNNode")->getChildrenCount(), 0u) << "the dialog is emptied";
    EXPECT_EQ(engine::findByPicture(list(), "frame_tl_movie.png"), nullptr);
    EXPECT_NE(engine::findByPicture(list(), "clear_frame.png"), nullptr) << "the end card ends the rebuilt list";
    EXPECT_EQ(bodies().back(), line(2, 4, 1)) << "the new story shows last";

    // A second yes in the same opening only removes the dialog.
    screen->profile2VideoBtnCallback(nullptr, 4);
    app->tapNode(yesButton());
    EXPECT_EQ(movProfile2Events(), 1u);
    EXPECT_EQ(data->getProfile2UnlockNum(2), 2);

    // The "no" answer removes the dialog and grants nothing.
    screen->profile2VideoBtnCallback(nullptr, 4);
    engine::Node* no = engine::findByPicture(screen->rootNode->getChildByName("YNNode"), "left_on.png");
    ASSERT_NE(no, nullptr);
    app->tapNode(no);
    EXPECT_EQ(screen->rootNode->getChildByName("YNNode")->getChildrenCount(), 0u);

    // The end card closes the screen.
    app->tapNode(engine::findByPicture(list(), "clear_frame.png"));
    app->advance(0.3f);
    EXPECT_FALSE(lm->isProfile2Layer());
    EXPECT_EQ(screen->getChildrenCount(), 0u);
}

TEST_F(SideStoryTest, TheTalkListsQuestionRowLeadsToTheUnlockAndBackHome) {
    app->advanceClock(2);
    app->advance(0.2f);
    ASSERT_TRUE(data->isUnlock(0));
    // The home screen picks the story itself, so the character and the position are read back from
    // it and from the opened screen. Fixed numbers here would tie the test to one pick.
    home->randProfile2();
    ASSERT_TRUE(home->_profile2Ready);
    const int c = home->questionChara();
    home->changeNodeBtnCallback(nullptr, 1);
    app->step();
    engine::Node* row = engine::findByText(home->talkScroll(), LocaleManager::getInstance()->getString("ASK_SECRET", ""));
    ASSERT_NE(row, nullptr);
    app->tapNode(row);
    app->advance(0.3f);
    ASSERT_TRUE(lm->isProfile2Layer());
    EXPECT_EQ(screen->getChara(), c);
    const int q = screen->getRequestedPosition();
    // A request from the question row names a story, unlike the album's row, which passes -1.
    ASSERT_GE(q, 0);

    app->tapNode(engine::findByPicture(list(), "frame_tl_movie.png"));
    app->tapNode(yesButton());
    EXPECT_GE(data->getProfile2UnlockPos(c, q), 0);
    EXPECT_FALSE(home->_profile2Ready) << "the offer is withdrawn";
    app->tapNode(engine::findByPicture(list(), "clear_frame.png"));
    app->advance(0.3f);
    EXPECT_FALSE(lm->isProfile2Layer());
    // The talk list is searched after one more frame, once home has had a chance to rebuild it
    // without the question row.
    app->step();
    EXPECT_EQ(engine::findByText(home->talkScroll(), LocaleManager::getInstance()->getString("ASK_SECRET", "")), nullptr);
}

TEST_F(SideStoryTest, TheAlbumsRowOpensTheTimelineAndTheBackButtonLeavesIt) {
    data->updateProfile2(3, 2, 0);
    // The story was written straight into the data, so the refresh level is raised by hand and a
    // frame is run before the album page is opened.
    home->_refreshLevel = 2;
    app->step();
    home->changeNodeBtnCallback(nullptr, 2);
    app->step();
    std::vector<engine::Node*> rows = engine::findAll(home->page(2), [](engine::Node* n) {
        auto* b = dynamic_cast<SmartButton*>(n);
        return b && b->getNormalFile() == "mypage/mypage_friend_off.png";
    });
    // The side-story row is the one that stands level with the character's name.
    std::vector<engine::Node*> names = engine::findAll(home->page(2), [this](engine::Node* n) {
        auto* l = dynamic_cast<engine::Label*>(n);
        return l && l->getString().find(data->getName(3, true)) != std::string::npos;
    });
    engine::Node* row = nullptr;
    // Several rows share the same button picture, so the match is made by height: a row counts
    // when its y lies less than 30 from a label holding the character's name. If several qualify,
    // the last one is taken.
    for (engine::Node* r : rows)
        for (engine::Node* n : names)
            if (std::fabs(n->getPosition().y - r->getPosition().y) < 30) row = r;
    ASSERT_NE(row, nullptr);
    app->tapNode(row);
    app->advance(0.3f);
    ASSERT_TRUE(lm->isProfile2Layer());
    EXPECT_EQ(screen->getChara(), 3);
    EXPECT_EQ(screen->getRequestedPosition(), -1);
    // Opening from the album without a requested story still marks the listed stories as watched.
    EXPECT_TRUE(data->getProfile2Watched(3, 2));
    EXPECT_EQ(bodies()[1], line(3, 2, 0));
    app->tapNode(engine::findByPicture(screen, "talk/btn_back.png"));
    app->advance(0.3f);
    EXPECT_FALSE(lm->isProfile2Layer());
    EXPECT_EQ(screen->getChildrenCount(), 0u);
}

TEST_F(SideStoryTest, AnUnlockedRequestShowsTheEndCardAndIsMarkedReadOnlyTheFirstTime) {
    data->updateProfile2(1, 2, 0);
    // Called without the open helper because the refresh level and the read flag are expected at
    // once, before the slide-in has run.
    lm->showProfile2(1, 2);
    EXPECT_EQ(home->_refreshLevel, 2);
    EXPECT_TRUE(DataManager::getInstance()->loadData("PROFILE2_READED_01_02", false, true));
    app->advance(0.3f);
    EXPECT_NE(engine::findByPicture(list(), "clear_frame.png"), nullptr);
    EXPECT_EQ(engine::findByPicture(list(), "frame_tl_movie.png"), nullptr);
    screen->closeBtnCallback(nullptr, 0);
    app->advance(0.3f);

    // With the level back at 0, a second opening that treated the story as unread would raise it
    // again and be noticed.
    home->_refreshLevel = 0;
    lm->showProfile2(1, 2);
    EXPECT_EQ(home->_refreshLevel, 0) << "read already";
}

TEST_F(SideStoryTest, TheEighthUnlockOpensTheCompletionScreenOnce) {
    // Positions 0 to 6 go into slots 0 to 6, which leaves position 7 as the eighth and last story
    // to unlock through the dialog.
    for (int p = 0; p < 7; ++p) data->updateProfile2(3, p, p);
    CompleteLayer* complete = lm->completeLayer();
    open(3, 7);
    app->tapNode(engine::findByPicture(list(), "frame_tl_movie.png"));
    app->tapNode(yesButton());
    ASSERT_TRUE(data->getUnlockAllProfile2(3));

    app->tapNode(engine::findByPicture(list(), "clear_frame.png"));
    EXPECT_TRUE(lm->isCompleteLayer()) << "at once";
    EXPECT_TRUE(data->unlockOneProfile2Shown(3));
    // At 1.1 s the screen has not moved, at 1.3 s it is sliding, and at 1.4 s it is gone. The
    // completion screen therefore appears over a side-story screen that is still in place.
    app->advance(1.1f);
    EXPECT_EQ(screen->getPosition().x, 0.f) << "the slide-out waits 1.2 s";
    app->advance(0.2f);
    EXPECT_GT(screen->getPosition().x, 0.f);
    app->advance(0.1f);
    EXPECT_FALSE(lm->isProfile2Layer());
    app->advance(1.0f);

    // Once shown, closing the same character's screen opens nothing.
    complete->setVisible(false);
    open(3, 7);
    EXPECT_NE(engine::findByPicture(list(), "clear_frame.png"), nullptr);
    screen->closeBtnCallback(nullptr, 0);
    EXPECT_FALSE(lm->isCompleteLayer());
    app->advance(0.3f);
    EXPECT_FALSE(lm->isProfile2Layer());
}

TEST_F(SideStoryTest, SwipeClosesOnlyBeyondItsThreshold) {
    struct Case {
        float to;
        bool backLast;  // the last move goes left
        bool closes;
    };
    // A drag of exactly 100 stays open and 101 closes, so the limit is exclusive. The third case
    // goes far beyond it but ends with a leftward move, which cancels the close.
    for (const Case& c : {Case{100, false, false}, Case{101, false, true}, Case{200, true, false}}) {
        SCOPED_TRACE(c.to);
        open(4, -1);
        const engine::Vec2 start(200, 400);
        app->touchBegin(0, start);
        app->step();
        // The finger moves in steps of 20 with a frame between them, as a real drag would. For 101
        // the loop stops at 100 and the move after it adds the last 1 to the right.
        for (float x = 20; x <= c.to; x += 20) {
            app->touchMove(0, engine::Vec2(start.x + std::min(x, c.to), start.y));
            app->step();
        }
        app->touchMove(0, engine::Vec2(start.x + c.to, start.y));
        app->step();
        // The last move goes from 200 back to 195, while the finger is lifted at 200. The screen
        // must judge the direction by the moves and not by where the touch ends.
        if (c.backLast) {
            app->touchMove(0, engine::Vec2(start.x + c.to - 5, start.y));
            app->step();
        }
        app->touchEnd(0, engine::Vec2(start.x + c.to, start.y));
        app->step();
        app->advance(0.3f);
        EXPECT_EQ(lm->isProfile2Layer(), !c.closes);
        // A refused swipe must bring the screen back to x 0. It is then closed by hand so the next
        // case starts from a closed screen.
        if (!c.closes) {
            EXPECT_EQ(screen->getPosition().x, 0.f);
            screen->closeBtnCallback(nullptr, 0);
            app->advance(0.3f);
        }
    }
}

TEST_F(SideStoryTest, ReopeningKeepsOneRootAndASteadyListSettlesInTwoPasses) {
    open(5, 2);
    // Calling init on a screen that is already open must replace its content; a second root would
    // show up as a child count above 1.
    screen->init(5, 2);
    screen->init(5, -1);
    EXPECT_EQ(screen->getChildrenCount(), 1u);
    EXPECT_EQ(screen->getLastBuildPasses(), 2) << "a list that does not change while built: one build, one check";
    // The scroll container is as tall as the list, but at least as tall as the visible area, so a
    // short list is compared with the view's height.
    const engine::ui::ScrollView* l = screen->getList();
    EXPECT_EQ(static_cast<int>(l->getInnerContainerSize().height),
              std::max(screen->getCachedListHeight(), static_cast<int>(l->getContentSize().height)));
}

TEST_F(SideStoryTest, RowMarkersDependOnThePictureCount) {
    // Character 6's picture level starts at 0; a post needs at least one picture.
    open(6, -1);
    // The offset returned for a plain row serves as the yardstick. The cases compare against it,
    // so the test does not depend on the height of a text row.
    const int base = screen->createQuestion(1, 0, "x", -1);
    struct Case {
        const char* line;
        int level;
        int extra;       // offset added beyond a plain row
        int cards;       // picture cards counted
        bool unlocksPic; // "UNLOCKPIC_M_06" becomes 1
    };
    // At level 0 a popup row stays plain and unlockPic raises the stored level to 1. At level 1,
    // popup2 adds 720 and popup-1 adds 120, one card each, while popupX and an empty marker add
    // nothing.
    const Case cases[] = {
        {"popup2|x", 0, 0, 0, false},  {"unlockPic|x", 0, 0, 0, true}, {"popup2|x", 1, 720, 1, false},
        {"popup-1|x", 1, 120, 1, false}, {"unlockPic|x", 1, 0, 0, false}, {"popupX|x", 1, 0, 0, false},
        {"|x", 1, 0, 0, false},
    };
    DataManager* store = DataManager::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        store->saveData("UNLOCKPIC_M_06", c.level, true);
        open(6, -1);
        ASSERT_EQ(data->getUnlockNum(6), c.level);
        // The difference is checked because opening the screen builds a list of its own before
        // this extra row is added.
        const int before = screen->getPictureCardCount();
        EXPECT_EQ(screen->createQuestion(1, 0, c.line, -1), base + c.extra);
        EXPECT_EQ(screen->getPictureCardCount() - before, c.cards);
        EXPECT_EQ(store->loadData("UNLOCKPIC_M_06", 0, true), c.unlocksPic ? 1 : c.level);
        screen->closeBtnCallback(nullptr, 0);
        app->advance(0.3f);
    }
}

TEST_F(SideStoryTest, PicturePostOpensItsViewerAndThePictureClosesIt) {
    DataManager::getInstance()->saveData("UNLOCKPIC_M_00", 2, true);
    data->updateProfile2(0, 1, 0);
    open(0, -1);
    EXPECT_NE(engine::findByText(list(), "写真を変更しました。"), nullptr);
    EXPECT_NE(engine::findByText(list(), "編集"), nullptr);
    engine::Node* strip = engine::findByPicture(list(), "mypage_friend_off.png");
    ASSERT_NE(strip, nullptr);
    // Scrolls until the strip sits at half the view's height, so that the tap lands inside the
    // visible area. With the strip at y 1500 and a view 900 high, the container moves to -1050 and
    // the strip to 450.
    screen->getList()->setInnerContainerPosition(
        engine::Vec2(0, -(strip->getPosition().y - screen->getList()->getContentSize().height / 2)));
    app->tapNode(strip);
    engine::Node* viewer = screen->getPictureViewer();
    ASSERT_NE(viewer, nullptr);
    engine::Node* picture = engine::findByPicture(viewer, "illust_01_02.png");
    ASSERT_NE(picture, nullptr);

    // The black area takes the tap and does nothing; the picture closes the viewer.
    app->tap(engine::Vec2(20, 20));
    EXPECT_GT(viewer->getChildrenCount(), 0u);
    app->tapNode(picture);
    EXPECT_EQ(viewer->getChildrenCount(), 0u);
}

TEST_F(SideStoryTest, ReplacePutsTheNameInOnce) {
    struct Case {
        const char* text;
        const char* name;
        const char* expected;
    };
    // Inserted text must not be searched again: with the name "%name!", a second look at the
    // result would find the token once more and keep replacing it. An empty name simply removes
    // the token.
    for (const Case& c : {Case{"Hi %name, %name!", "Aoi", "Hi Aoi, Aoi!"}, Case{"Hi %name", "%name!", "Hi %name!"},
                          Case{"%name says %name", "", " says "}, Case{"no name", "Aoi", "no name"}}) {
        EXPECT_EQ(Profile2Layer::replace(c.text, "%name", c.name), c.expected);
    }
}

namespace {

// The screen over a small text table of its own, so phrases and lines can be chosen per case.
class SideStoryTextTest : public SideStoryTest {
protected:
    // Defines a single story, number 0 of character 0, made of the given lines. Both arguments are
    // pasted into the JSON unescaped, so a quote or backslash in them must already be escaped.
    void useTexts(const std::string& boldPhrase,
                  const std::string& lines = R"("Hello %name, nice day", "|bar %name", "popup1|%name")") {
        const std::string json = R"({"UNLOCK_PROFILE2_VIDEO_Q": ["Q0"], "UNLOCK_PROFILE2_VIDEO_TITLE": ["T0"],
            "UNLOCK_PROFILE2_VIDEO_A": [[[)" + lines + R"(]]], "BOLD_TEXT": ")" + boldPhrase + R"("})";
        // All four language files get the same table, so the result does not depend on the
        // language in use. The reload below must happen before the screen is opened.
        for (const char* lang : {"ja", "en", "zh", "sh"}) {
            ASSERT_TRUE(app->makeFile(std::string("locale/localized_") + lang + ".json", json));
        }
        LocaleManager::getInstance()->reload();
    }
    // The (text, bold) parts of the body that createQuestion builds last.
    std::vector<std::pair<std::string, bool>> parts(const std::string& body) {
        screen->createQuestion(1, 0, body, -1);
        std::vector<engine::Node*> all =
            engine::findAll(list(), [](engine::Node* n) { return dynamic_cast<RichText*>(n) != nullptr; });
        std::vector<std::pair<std::string, bool>> out;
        if (all.empty()) return out;
        for (const auto& e : static_cast<RichText*>(all.back())->getElements()) {
            auto* t = static_cast<RichElementText*>(e.get());
            // The outline flag is what marks the bold part here.
            out.emplace_back(t->getText(), (t->getFlags() & RichElementText::OUTLINE_FLAG) != 0);
        }
        return out;
    }
};

}  // namespace

TEST_F(SideStoryTextTest, BoldPhraseSplitsTheBodyAtItsFirstOccurrence) {
    using Parts = std::vector<std::pair<std::string, bool>>;
    struct Case {
        const char* phrase;
        const char* body;
        Parts expected;
    };
    const Case cases[] = {
        {"zzz", "I can swim", {{"I can swim", false}}},
        {"honest", "to be honest, no", {{"to be ", false}, {"honest, no", true}}},
        // At the very start the whole body is bold, its last character included.
        {"honest", "honest words", {{"honest words", true}}},
        // An empty phrase marks nothing.
        {"", "honest words", {{"honest words", false}}},
        {"本当は", "実は本当は泳げない", {{"実は", false}, {"本当は泳げない", true}}},
    };
    // The phrase belongs to the locale table, so the table is replaced before each opening. In the
    // last case the cut falls after six bytes, between two three-byte characters.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phrase);
        useTexts(c.phrase);
        open(0, -1);
        EXPECT_EQ(parts(c.body), c.expected);
        screen->closeBtnCallback(nullptr, 0);
        app->advance(0.3f);
    }
}

TEST_F(SideStoryTextTest, ANameWithMarkupIsShownAsTypedAndChangesNoMarker) {
    useTexts("zzz");
    DataManager::getInstance()->saveData("UNLOCKPIC_M_00", 0, true);
    for (const char* name : {"a|b", "popup3|", "%s%n"}) {
        SCOPED_TRACE(name);
        DataManager::getInstance()->saveData("myname", std::string(name), true);
        data->updateProfile2(0, 0, 0);
        open(0, -1);
        const std::vector<std::string> shown = bodies();
        // The opening question and the three default lines make four. A "|" in the name that was
        // read as markup would cut the text or change the kind of row, so markers have to be split
        // off before the name goes in.
        ASSERT_EQ(shown.size(), 4u);
        EXPECT_EQ(shown[1], "Hello " + std::string(name) + ", nice day");
        EXPECT_EQ(shown[2], "bar " + std::string(name));
        EXPECT_EQ(shown[3], std::string(name)) << "a popup row without pictures stays a plain row";
        EXPECT_EQ(screen->getPictureCardCount(), 0);
        screen->closeBtnCallback(nullptr, 0);
        app->advance(0.3f);
    }
}

TEST_F(SideStoryTextTest, AListThatGrowsWhileItIsBuiltSettlesAtItsFinalHeight) {
    // The first build draws the post as a plain row and then unlocks the first picture; the
    // next build shows the post, 720 higher; the third confirms that height.
    useTexts("zzz", R"("popup2|look", "unlockPic|found it")");
    DataManager::getInstance()->saveData("UNLOCKPIC_M_00", 0, true);
    data->updateProfile2(0, 0, 0);
    open(0, -1);
    EXPECT_EQ(data->getUnlockNum(0), 1);
    EXPECT_EQ(screen->getLastBuildPasses(), 3);
    engine::ui::ScrollView* l = screen->getList();
    // The view must end up with the height of the last build, not the shorter one measured before
    // the picture was unlocked.
    EXPECT_EQ(static_cast<int>(l->getInnerContainerSize().height), screen->getCachedListHeight());
    ASSERT_NE(engine::findByPicture(list(), "profile_frame_01.png"), nullptr);
    // A container left too short would put the lowest rows below its bottom edge, at a negative y.
    for (engine::Node* n : list()->getChildren()) EXPECT_GE(n->getPosition().y, 0.f) << engine::describeNode(n);
}
