// The heart meter after an answer, the recovery offer and its dialog, the profile shortcut,
// and the ending dialog decided by the affection at the time of the tap.
#include "ChatFixture.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/RichText.h"
#include "home/ProfileLayer.h"
#include "story/MessageManager.h"

namespace {

// Drives character 1's chat by taps to see what follows from its affection value: the heart meter
// and burst after an answer, the recovery card, the profile shortcut and the ending dialog.
// Answers go through the fixture's taps, which change the stored affection; the tests then read
// the story data and the screen's nodes side by side. Confirmation dialogs are found under the
// chat root as "YNNode", which stays in the tree with no children once a dialog is answered, so
// its presence alone does not mean one is open.
class ChatEndingsTest : public ChatFixture {
protected:
    engine::Node* dialog() { return root() ? root()->getChildByName("YNNode") : nullptr; }
    void tapDialog(const char* button) {
        ASSERT_NE(dialog(), nullptr);
        app->tapNode(engine::findByPicture(dialog(), button));
        app->step();
    }
};

}  // namespace

TEST_F(ChatEndingsTest, ABadAnswerFlashesTheBadHeartAndTheMeterFollows) {
    // Two so-so answers make the list taller than its view, then a bad one.
    openChat(1);
    // Kind 2 adds 10 and kind 1 takes 30, so the affection runs 50, 60, 70, 40.
    for (int kind : {2, 2, 1}) {
        ASSERT_TRUE(waitForMessage(1));
        // Lets the rebuild that follows an arriving message finish first, since a rebuild closes
        // an open answer panel.
        app->advance(0.2f);
        answerByTaps(1, kind);
    }
    ASSERT_EQ(story().getMotion(1), 40);
    ASSERT_GT(list()->getInnerContainerSize().height, list()->getContentSize().height);
    EXPECT_NE(engine::findByPicture(root(), "tl_hart_M_"), nullptr) << "the bad heart flashes";
    engine::Node* burst = rows()->getChildByName("heartBurst");
    ASSERT_NE(burst, nullptr) << "one burst over the new player bubble";
    EXPECT_NE(burst->describePicture().find("hart_m_EF"), std::string::npos);
    // The lookup by name yields a single node, so a duplicate burst would show only in this count.
    int bursts = 0;
    for (engine::Node* n : rows()->getChildren()) bursts += n->getName() == "heartBurst";
    EXPECT_EQ(bursts, 1);
    // It stands by the newest player bubble, its right edge on the bubble's.
    engine::Node* newest = nullptr;
    // Rows run downwards, so the lowest y among rows whose last child is a rich text is the newest
    // bubble.
    for (engine::Node* n : rows()->getChildren())
        if (n->getChildrenCount() > 0 && dynamic_cast<engine::ui::RichText*>(n->getChildren().back()))
            if (!newest || n->getPositionY() < newest->getPositionY()) newest = n;
    ASSERT_NE(newest, nullptr);
    EXPECT_FLOAT_EQ(burst->getPositionY(), newest->getPositionY());
    EXPECT_FLOAT_EQ(burst->getPositionX() + burst->getContentSize().width / 2, Game::SCREEN_SIZE.width - 10);
    // The meter moves over time, so its value is read a second later, while the burst gets two
    // more seconds to end.
    app->advance(1.0f);
    EXPECT_FLOAT_EQ(talk()->getMeter()->getPercentage(), 40.f);
    EXPECT_NE(talk()->getMeter()->describePicture().find("tl_hart_M_max"), std::string::npos);
    EXPECT_NE(engine::findByText(root(), "40%"), nullptr);
    app->advance(2.0f);
    EXPECT_EQ(rows()->getChildByName("heartBurst"), nullptr) << "the burst removes itself";
}

TEST_F(ChatEndingsTest, RecoveryOfferNoChangesNothingYesGrantsThirtyOnce) {
    openChat(1);
    ASSERT_TRUE(waitForMessage(1));
    app->advance(0.2f);
    answerByTaps(1, 1);
    // One bad answer from 50 lands exactly on 20, the highest affection at which the card is still
    // offered.
    ASSERT_EQ(story().getMotion(1), 20);
    engine::Node* offer = newestInList("recoverCard");
    ASSERT_NE(offer, nullptr);

    tapInList(offer);
    app->step();
    tapDialog("left_on.png");  // no
    EXPECT_EQ(story().getMotion(1), 20);
    EXPECT_EQ(dialog()->getChildrenCount(), 0u);
    EXPECT_NE(newestInList("recoverCard"), nullptr);

    tapInList(newestInList("recoverCard"));
    app->step();
    EXPECT_NE(engine::findByText(dialog(), LocaleManager::getInstance()->getString("RECOVER_TXT", {0}, "")), nullptr);
    tapDialog("right_on.png");  // yes
    EXPECT_EQ(story().getMotion(1), 50);
    EXPECT_EQ(newestInList("recoverCard"), nullptr) << "above 20 the offer goes";
    // Only the single step inside tapDialog has run since the tap, so a meter still animating from
    // 20 would fail here.
    EXPECT_FLOAT_EQ(talk()->getMeter()->getPercentage(), 50.f) << "set at once";
    EXPECT_EQ(rows()->getChildByName("heartBurst"), nullptr) << "a recovery plays no answer burst";
    // Close code 5 with no dialog left changes nothing.
    talk()->closeBtnCallback(nullptr, 5);
    EXPECT_EQ(story().getMotion(1), 50);
}

TEST_F(ChatEndingsTest, TheRecoveryIconOpensTheProfileOnTheNextFrame) {
    openChat(1);
    ASSERT_TRUE(waitForMessage(1));
    app->advance(0.2f);
    answerByTaps(1, 1);
    engine::Node* icon = nullptr;
    // Other rows may carry the same name; only the one that is a button can be tapped, and the
    // last match is kept.
    for (engine::Node* n : rows()->getChildren())
        if (n->getName() == "icon1" && dynamic_cast<engine::ui::Button*>(n)) icon = n;
    ASSERT_NE(icon, nullptr);
    tapInList(icon);
    // The tap only raises a request; the frame callback's overlay processing picks it up during
    // this step.
    app->step();
    EXPECT_FALSE(talk()->openProfileRequest) << "taken by the overlay manager";
    EXPECT_TRUE(lm->profileLayer()->_isOpen);
    EXPECT_TRUE(lm->isTalkLayer()) << "the chat stays open underneath";
}

TEST_F(ChatEndingsTest, TheEndingDialogFollowsTheAffectionAtTheTap) {
    // Ren's story ends badly; the dialog then reads the affection as it is when tapped.
    openChat(1);
    playStory(1, 1);
    // A fatal assertion inside playStory returns from that helper alone, so the test has to stop
    // itself.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(story().isFinish(1));
    struct Case {
        int motion;
        const char* title;
    };
    // 79 and 80 sit on either side of the good ending's threshold; going back down to 0 shows that
    // the good result is not remembered.
    for (const Case& k : {Case{79, "BAD END.."}, Case{80, "Congratulations ! "}, Case{0, "BAD END.."}}) {
        SCOPED_TRACE(k.motion);
        // The saved value and the loaded manager's copy are set together so that they agree
        // whichever one is read.
        DataManager::getInstance()->saveData("motion_M_1", k.motion, true);
        story().messageManagers[1]->motion = k.motion;
        talk()->endBtnCallback(nullptr);
        ASSERT_NE(dialog(), nullptr);
        EXPECT_NE(engine::findByText(dialog(), k.title), nullptr);
        // Answering also empties the dialog, so the next case's title can't be matched by a
        // leftover one.
        tapDialog("left_on.png");  // no: nothing changes
        EXPECT_TRUE(story().isFinish(1));
        EXPECT_EQ(story().getMotion(1), k.motion);
    }
}
