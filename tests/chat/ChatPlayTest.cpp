// Every demo story played to its end through the chat screen alone, by taps on the virtual
// clock: answers through the panel, mails, stills and videos opened from their cards and
// closed in their viewers, the ending from the end heart's dialog.
#include "ChatFixture.h"

namespace {

class ChatPlayTest : public ChatFixture {};

}  // namespace

TEST_F(ChatPlayTest, EveryCharacterOfDataSetMReachesTheGoodEndByTaps) {
    for (int c = 0; c < 10; ++c) {
        SCOPED_TRACE("character " + std::to_string(c));
        playStory(c, 0);
        if (HasFatalFailure()) return;
        EXPECT_GE(story().getMotion(c), 80);
        watchGoodEnding(c);
        if (HasFatalFailure()) return;
    }
    for (const std::string& t : leaks) ADD_FAILURE() << "script shows: " << t;
}

TEST_F(ChatPlayTest, DataSetFPlaysTheSameWay) {
    start(Shape(), "M");
    ASSERT_EQ(story().partnerGender, "F");
    playStory(0, 0);
    if (HasFatalFailure()) return;
    EXPECT_GE(story().getMotion(0), 80);
    watchGoodEnding(0);
    for (const std::string& t : leaks) ADD_FAILURE() << "script shows: " << t;
}

TEST_F(ChatPlayTest, BadEndRetryFromTheDialogAndTheListRecovers) {
    // Ren's story: two bad answers take the affection from 50 to 20 (recovery offered), then 0.
    openChat(1);
    ASSERT_TRUE(waitForMessage(1));
    answerByTaps(1, 1);
    EXPECT_EQ(story().getMotion(1), 20);
    EXPECT_NE(newestInList("recoverCard"), nullptr) << "affection 20 offers the recovery";
    playStory(1, 1);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(story().isFinish(1));
    EXPECT_LT(story().getMotion(1), 80);
    EXPECT_EQ(newestInList("recoverCard"), nullptr);
    EXPECT_FALSE(talk()->getEndHeart()->isVisible()) << "a bad end keeps the meter";

    tapInList(newestInList("endCard"));
    app->step();
    engine::Node* dialog = root()->getChildByName("YNNode");
    ASSERT_NE(dialog, nullptr);
    EXPECT_NE(engine::findByText(dialog, "BAD END.."), nullptr);
    app->tapNode(engine::findByPicture(dialog, "right_on.png"));
    app->step();
    EXPECT_EQ(dialog->getChildrenCount(), 0u) << "yes closes the dialog";
    EXPECT_FALSE(story().isFinish(1));
    EXPECT_EQ(story().getMotion(1), 50);

    // The restarted story's first message arrives and the open chat shows it.
    ASSERT_TRUE(waitForMessage(1));
    app->advance(0.2f);
    EXPECT_EQ(story().getAnswered(1), 0);
    EXPECT_EQ(newestInList("endCard"), nullptr);
    EXPECT_NE(engine::findByText(list(), "Ren here"), nullptr) << engine::dumpTree(list());
    EXPECT_TRUE(talk()->getMeter()->isVisible());
    EXPECT_FALSE(talk()->getEndHeart()->isVisible());
    // And it can be played again from there.
    answerByTaps(1, 0);
    EXPECT_EQ(story().getMotion(1), 70);
}

TEST_F(ChatPlayTest, InJapaneseNoTextShowsScriptEither) {
    DataManager::getInstance()->saveData("SelectLanguage", std::string(), true);
    LocaleManager::getInstance()->changeLanguage();
    GameDataManager::resetInstance();
    ASSERT_EQ(LocaleManager::getInstance()->getLanguage(), 10);
    for (int c : {0, 1}) {
        SCOPED_TRACE("character " + std::to_string(c));
        playStory(c, 0);
        if (HasFatalFailure()) return;
        app->tapNode(engine::findByPicture(root(), "btn_back.png"));
        app->advance(0.3f);
    }
    for (const std::string& t : leaks) ADD_FAILURE() << "script shows: " << t;
}
