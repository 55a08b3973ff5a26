// The chat screen's riskiest rules, case by case: the swipe close, one answer per send, the
// markers inside bubbles against the picture count, the mail reveal and its cancel, and
// player names that look like script.
#include "ChatFixture.h"
#include "engine/director/TouchDispatcher.h"
#include "engine/scene/Sprite.h"

namespace {

class ChatCasesTest : public ChatFixture {
protected:
    // Answers good until the character's pending message has that status.
    void playUntil(int c, const std::string& wanted) {
        openChat(c);
        for (int i = 0; i < 60; ++i) {
            ASSERT_TRUE(waitForMessage(c));
            const std::string status = story().getMessageStatus(c);
            if (status == wanted) return;
            if (status == "ready") {
                answerByTaps(c, 0);
            } else if (status == "auto") {
                app->advanceClock(20);
                app->advance(0.2f);
            } else if (status == "mail") {
                tapInList(newestInList("mailCard"));
                app->advance(8.f);
                app->tapNode(talk()->getMailNode()->getChildByName("mailClose"));
                app->step();
            } else {
                FAIL() << "unexpected " << status;
            }
        }
        FAIL() << "never reached " << wanted;
    }

    std::vector<engine::Node*> mailLabels() {
        std::vector<engine::Node*> out;
        engine::Node* viewer = talk()->getMailNode();
        if (!viewer) return out;
        for (engine::Node* n : engine::findAll(viewer, [](engine::Node* n) {
                 return dynamic_cast<engine::Label*>(n) && n->getParent() && n->getParent()->getParent() &&
                        dynamic_cast<engine::ui::ScrollView*>(n->getParent()->getParent());
             }))
            out.push_back(n);
        return out;
    }
};

}  // namespace

TEST_F(ChatCasesTest, SwipeRightClosesPastItsThresholdOnly) {
    struct Case {
        const char* what;
        std::vector<engine::Vec2> moves;  // from (300, 500)
        bool closes;
    };
    const Case cases[] = {
        {"released at x = 110 slides back", {{350, 500}, {410, 500}}, false},
        {"released at 110.5 moving right closes", {{350, 500}, {410.5f, 500}}, true},
        {"a last move to the left slides back", {{350, 500}, {600, 500}, {590, 500}}, false},
        {"a first move more vertical than horizontal never moves it", {{301, 560}, {500, 570}}, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        start(Shape());
        openChat(0);
        ASSERT_TRUE(talk()->isSwipeEnabled());
        app->touchBegin(0, engine::Vec2(300, 500));
        app->step();
        float maxX = 0;
        for (const engine::Vec2& p : k.moves) {
            app->touchMove(0, p);
            app->step();
            maxX = std::max(maxX, talk()->getPositionX());
        }
        if (std::string(k.what).find("vertical") != std::string::npos) {
            EXPECT_FLOAT_EQ(maxX, 0.f);
            EXPECT_TRUE(list()->isTouchEnabled());
        }
        app->touchEnd(0, k.moves.back());
        app->advance(0.3f);
        EXPECT_EQ(!lm->isTalkLayer(), k.closes);
        if (!k.closes) {
            EXPECT_FLOAT_EQ(talk()->getPositionX(), 0.f);
            EXPECT_TRUE(list()->isTouchEnabled());
        } else {
            EXPECT_EQ(root(), nullptr);
            EXPECT_EQ(talk()->getNumberOfRunningActions(), 0u);
        }
    }
}

// A touch the platform cancels mid-swipe runs no handler: the screen stays where the finger
// left it, the list's scrolling off, until a later touch ends and slides it back.
TEST_F(ChatCasesTest, ACancelledSwipeWaitsForTheNextTouch) {
    openChat(0);
    ASSERT_TRUE(talk()->isSwipeEnabled());
    app->touchBegin(0, engine::Vec2(300, 500));
    app->step();
    app->touchMove(0, engine::Vec2(380, 500));
    app->step();
    ASSERT_FLOAT_EQ(talk()->getPositionX(), 80.f);
    app->touchCancel(0, engine::Vec2(380, 500));
    app->advance(0.3f);
    EXPECT_FLOAT_EQ(talk()->getPositionX(), 80.f);
    EXPECT_FALSE(list()->isTouchEnabled());
    EXPECT_TRUE(lm->isTalkLayer());

    app->tap(engine::Vec2(300, 500));
    app->advance(0.3f);
    EXPECT_FLOAT_EQ(talk()->getPositionX(), 0.f);
    EXPECT_TRUE(list()->isTouchEnabled());
    EXPECT_TRUE(lm->isTalkLayer());
}

// A second opening without a close in between keeps one screen with one swipe listener.
TEST_F(ChatCasesTest, OpeningTwiceKeepsOneScreen) {
    openChat(0);
    engine::TouchDispatcher* touches = engine::Director::getInstance()->getTouchDispatcher();
    const size_t listeners = touches->listenerCount();
    talk()->init(0);
    app->advance(0.3f);
    EXPECT_EQ(shownChildren(), 1u);
    EXPECT_EQ(touches->listenerCount(), listeners);
    EXPECT_EQ(talk()->getChara(), 0);
    EXPECT_NE(list(), nullptr);
}

TEST_F(ChatCasesTest, TouchesBeforeTheSlideInEndsAreNotClaimed) {
    lm->showTalkLayer(0);
    app->step();
    ASSERT_FALSE(talk()->isSwipeEnabled());
    app->drag(engine::Vec2(300, 500), engine::Vec2(600, 500));
    app->advance(0.3f);
    EXPECT_TRUE(lm->isTalkLayer());
    EXPECT_FLOAT_EQ(talk()->getPositionX(), 0.f);
}

TEST_F(ChatCasesTest, OneAnswerPerSendWhateverWasSelected) {
    openChat(1);
    ASSERT_TRUE(waitForMessage(1));
    app->advance(0.2f);  // the arrival's rebuild
    ASSERT_EQ(story().getMessageStatus(1), "ready");
    ASSERT_EQ(story().getChoiceNum(1), 3);
    const int before = story().getAnswered(1);

    // The answer button does nothing until a question is open, and opens the panel once.
    app->tapNode(answerButton());
    ASSERT_TRUE(talk()->isChoiceOpen());
    app->tapNode(choiceRow(0));
    app->tapNode(choiceRow(1));
    engine::Node* panel = talk()->getChoiceNode();
    engine::WeakRef<engine::Node> panelRef = panel;
    int sendButtons = 0;
    for (engine::Node* n : panel->getChildren()) sendButtons += n->getName() == "sendButton";
    EXPECT_EQ(sendButtons, 2) << "each selection lays a new send button on top";
    const int kind = story().getChoicePos(1, 1);
    const int motionBefore = story().getMotion(1);
    app->tapNode(topSendButton());
    app->step();
    EXPECT_EQ(story().getAnswered(1), before + 1);
    static const int kChange[3] = {20, -30, 10};
    EXPECT_EQ(story().getMotion(1), std::min(100, std::max(0, motionBefore + kChange[kind]))) << "row 1 was sent";
    EXPECT_FALSE(talk()->isChoiceOpen());
    EXPECT_TRUE(!panelRef.get() || !panelRef.get()->getParent()) << "the panel went with the rebuild";

    // Nothing is open now: the answer button, and a send from the gone panel, do nothing.
    app->tapNode(answerButton());
    EXPECT_FALSE(talk()->isChoiceOpen());
    talk()->messageBtnCallback(nullptr, 5);
    EXPECT_EQ(story().getAnswered(1), before + 1);

    // The next question: a second tap on the selected row sends it.
    for (int i = 0; i < 40 && story().getMessageStatus(1) != "ready"; ++i) {
        ASSERT_TRUE(waitForMessage(1));
        if (story().getMessageStatus(1) == "ready") break;
        app->advanceClock(30);
        app->advance(0.2f);
    }
    ASSERT_EQ(story().getMessageStatus(1), "ready");
    app->advance(0.2f);
    const int answered = story().getAnswered(1);
    app->tapNode(answerButton());
    app->tapNode(choiceRow(2));
    EXPECT_EQ(story().getAnswered(1), answered);
    app->tapNode(choiceRow(2));
    EXPECT_EQ(story().getAnswered(1), answered + 1);
    // The tag-0 background tap after the send closes nothing and sends nothing.
    talk()->messageBtnCallback(nullptr, 6);
    EXPECT_EQ(story().getAnswered(1), answered + 1);
}

TEST_F(ChatCasesTest, BodyMarkersFollowThePictureCount) {
    struct Case {
        int count;
        const char* body;
        int countAfter;
        int posts;           // picture posts added
        const char* flag;    // a flag that must be stored (or empty)
        const char* noFlag;  // a flag that must not be stored (or empty)
        int iconAfter;
    };
    const Case cases[] = {
        {0, "unlockPic|popup3|Hi", 1, 0, "", "", 1},
        {1, "unlockPic|popup3|Hi", 1, 1, "", "", 1},
        {0, "UNLOCK_TEST_3|Hi", 0, 0, "", "UNLOCK_TEST_3", 1},
        {1, "UNLOCK_TEST_3|Hi", 1, 0, "UNLOCK_TEST_3", "", 1},
        {1, "UNLOCK|Hi", 1, 0, "", "UNLOCK", 1},
        {0, "updateIcon|Hi", 0, 0, "", "", 1},
        {1, "updateIcon|Hi", 1, 0, "", "", 2},
        {1, "popup|Hi", 1, 0, "", "", 1},
        {1, "popupX|Hi", 1, 0, "", "", 1},
        {1, "popup99999999999|Hi", 1, 0, "", "", 1},
        {1, "popup-1|Hi", 1, 0, "", "", 1},
    };
    DataManager* store = DataManager::getInstance();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.body);
        start(Shape());
        store->saveData("UNLOCKPIC_M_01", k.count, true);
        openChat(1);
        auto posts = [this] {
            int n = 0;
            for (engine::Node* c : rows()->getChildren()) n += c->getName() == "postStrip";
            return n;
        };
        const int postsBefore = posts();
        talk()->createQuestion(1, 0, k.body);
        EXPECT_EQ(story().getUnlockNum(1), k.countAfter);
        EXPECT_EQ(posts() - postsBefore, k.posts);
        if (*k.flag) {
            EXPECT_TRUE(store->loadData(k.flag, false, true));
        }
        if (*k.noFlag) {
            EXPECT_FALSE(store->loadData(k.noFlag, false, true));
        }
        EXPECT_EQ(story().getIconNum(1), k.iconAfter);
        EXPECT_EQ(engine::findByText(list(), "|"), nullptr);
    }
}

// The time label shows the stamp's hours, a colon and as many of the minutes as there are.
TEST_F(ChatCasesTest, TheTimeLabelShowsWhatTheStampHolds) {
    const std::pair<const char*, const char*> cases[] = {
        {"20240101091500", "09:15"}, {"20240101104", "10:4"}, {"2024010111", "11:"}};
    openChat(1);
    int row = 5;
    for (const auto& [stamp, shown] : cases) {
        SCOPED_TRACE(stamp);
        DataManager::getInstance()->saveData("QusetionTime_M_1_" + std::to_string(row), std::string(stamp), true);
        talk()->createQuestion(row++, 0, "Hi");
        auto* label = dynamic_cast<engine::Label*>(engine::findByText(list(), shown));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), shown);
    }
}

TEST_F(ChatCasesTest, FirstReadingRevealsALineASecondAndItsStepsDieWithTheScreen) {
    playUntil(0, "mail");
    if (HasFatalFailure()) return;
    ASSERT_EQ(story().getMailSize(0, 0), 3);
    tapInList(newestInList("mailCard"));
    app->step();
    EXPECT_NE(story().getMessageStatus(0), "mail") << "opening the unread mail completes it";
    engine::Node* close = talk()->getMailNode()->getChildByName("mailClose");
    ASSERT_NE(close, nullptr);
    std::vector<engine::Node*> lines = mailLabels();
    ASSERT_EQ(lines.size(), 3u);
    // Line i shows at i seconds; the close button with the last line.
    const struct {
        float at;
        int shown;
        bool closable;
    } timeline[] = {{0.1f, 1, false}, {1.1f, 2, false}, {1.9f, 2, false}, {2.1f, 3, true}};
    float now = 0.f;
    for (const auto& t : timeline) {
        app->advance(t.at - now);
        now = t.at;
        int shown = 0;
        for (engine::Node* l : lines) shown += l->getOpacity() == 255;
        EXPECT_EQ(shown, t.shown) << "at " << t.at;
        EXPECT_EQ(close->isVisible(), t.closable) << "at " << t.at;
        auto* mailList = dynamic_cast<engine::ui::ScrollView*>(lines[0]->getParent()->getParent());
        ASSERT_NE(mailList, nullptr);
        EXPECT_EQ(mailList->isTouchEnabled(), t.closable) << "at " << t.at;
    }
    app->tapNode(close);
    app->step();
    EXPECT_EQ(talk()->getMailNode()->getChildrenCount(), 0u);

    // A later reading shows everything at once.
    tapInList(newestInList("mailCard"));
    app->step();
    EXPECT_TRUE(talk()->getMailNode()->getChildByName("mailClose")->isVisible());
    for (engine::Node* l : mailLabels()) EXPECT_EQ(l->getOpacity(), 255);
    app->tapNode(talk()->getMailNode()->getChildByName("mailClose"));
    app->step();

    // The next mail, first reading, and the chat swiped shut half a second in.
    playUntil(0, "mail");
    if (HasFatalFailure()) return;
    tapInList(newestInList("mailCard"));
    app->advance(0.5f);
    ASSERT_FALSE(talk()->getMailNode()->getChildByName("mailClose")->isVisible());
    talk()->closeBtnCallback(nullptr, 0);
    app->advance(3.f);
    EXPECT_FALSE(lm->isTalkLayer());
    EXPECT_EQ(talk()->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(talk()->getMailNode(), nullptr);
    openChat(0);
    EXPECT_TRUE(lm->isTalkLayer()) << "nothing left running blocks the reopening";
}

TEST_F(ChatCasesTest, PlayerNamesThatLookLikeScriptChangeNothingButTheText) {
    // The pictures of the whole list at the end of Aoi's story, and the flags it stored.
    auto playWith = [this](const std::string& name) {
        playerName = name;
        start(Shape());
        playStory(0, 0);
        std::vector<std::string> pictures;
        for (engine::Node* n : rows()->getChildren())
            if (!n->describePicture().empty()) pictures.push_back(n->describePicture());
        // The first mail read again: which of its lines are replies.
        scrollIntoView(rows()->getChildByName("mailCard"));
        app->tapNode(rows()->getChildByName("mailCard"));
        app->step();
        for (engine::Node* n : engine::findAll(talk()->getMailNode(), [](engine::Node*) { return true; }))
            if (!n->describePicture().empty()) pictures.push_back(n->describePicture());
        return pictures;
    };
    const std::vector<std::string> plain = playWith("Aoi");
    ASSERT_FALSE(plain.empty());
    const int plainMotion = story().getMotion(0);
    for (const char* name : {"mail|3", "a|b", "(popup9)", "UNLOCK_X|", "%name", "%s"}) {
        SCOPED_TRACE(name);
        leaks.clear();
        const std::vector<std::string> pictures = playWith(name);
        if (HasFatalFailure()) return;
        EXPECT_EQ(pictures, plain);
        EXPECT_EQ(story().getMotion(0), plainMotion);
        EXPECT_FALSE(DataManager::getInstance()->loadData("UNLOCK_X", false, true));
        EXPECT_FALSE(DataManager::getInstance()->loadData("UNLOCK_X|", false, true));
        // The name shows as typed, where the script puts it.
        EXPECT_NE(engine::findByText(list(), std::string("Thanks for talking with me, ") + name), nullptr);
    }
}
