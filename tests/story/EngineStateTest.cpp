// The start-up rebuild of each timeline from the store, the data-set choice, the merged
// redraw codes and the player name kept out of every decision.
#include "StoryTestEnv.h"

namespace {

class EngineState : public StoryTest {};

TEST_F(EngineState, FreshStoreDefaultsAndProfileFlags) {
    GameDataManager& g = restart();
    EXPECT_EQ(g.playerGender, "F");
    EXPECT_EQ(g.partnerGender, "M");
    EXPECT_EQ(g.genderIndex, 0);
    EXPECT_EQ(g.unlockedCount, 0);
    for (int c = 0; c < 10; ++c) {
        MessageManager& m = mm(c);
        EXPECT_TRUE(m.isAnswered);
        EXPECT_EQ(m.answeredCount, 0);
        EXPECT_EQ(m.motion, 50);
        EXPECT_EQ(m.randomWait + m.randomReadWait, 0);
        EXPECT_FALSE(m.messageReady || m.isUnlocked || m.isFinished);
        EXPECT_EQ(m.newestAnswer, 0);
        EXPECT_EQ(m.getUnlockHobbies(), c != 4 && c != 9) << c;
        EXPECT_EQ(m.getUnlockJob(), c != 0 && c != 8) << c;
        EXPECT_TRUE(m.getUnlockIncome());
        EXPECT_EQ(m.getUnlockMerriage(), c != 3 && c != 4) << c;
        EXPECT_EQ(m.getUnlockFullName(), c != 4 && c != 5) << c;
        EXPECT_EQ(g.getIconNum(c), 1);
        EXPECT_EQ(g.getProfile2UnlockPos(c, 3), -1);
        EXPECT_FALSE(g.getUnlockEnd(c) || g.getUnlockStill(c) || g.getEndWatched(c));
    }
    EXPECT_EQ(g.getHobbies(4), "???");
    EXPECT_EQ(g.getHobbies(3), "h3");
}

TEST_F(EngineState, GenderChoosesTheDataSet) {
    const struct {
        const char* stored;
        const char* set;
        int index;
    } cases[] = {{"F", "M", 0}, {"M", "F", 1}, {"f", "F", 1}, {"FF", "F", 1}};
    for (const auto& c : cases) {
        saveText("gender", c.stored);
        GameDataManager& g = restart();
        EXPECT_EQ(g.partnerGender, c.set) << c.stored;
        EXPECT_EQ(g.genderIndex, c.index) << c.stored;
        EXPECT_EQ(mm(0).dataSet, c.set);
    }
    // The data set "F" has no scripts in the fixture: every story ends at once, bad.
    EXPECT_TRUE(gdm().isFinish(0));
    EXPECT_EQ(gdm().getNoti(0), "bad end F");
}

TEST_F(EngineState, InitRecountsTheAnswerListsFromTheClosedMessages) {
    // Character 0: 0 unlockPic, 1 noAnswer, 2 logu, 3 auto, 4 mail, 5 mail, 6 popup1, 7 still,
    // 8 updateIcon, 9 video, 10 plain, 11 empty marker, 12 noAnswer.
    const struct {
        int closed, lists;
        bool autoFlag;
    } cases[] = {{0, 0, false}, {3, 1, true}, {4, 2, false}, {8, 3, false}, {12, 6, false}};
    for (const auto& c : cases) {
        saveInt("answered_M_0", c.closed);
        saveInt("motion_M_0", 90);
        restart();
        EXPECT_EQ(mm(0).newestAnswer, c.lists) << c.closed;
        EXPECT_EQ(mm(0).isAuto, c.autoFlag) << c.closed;
        EXPECT_FALSE(mm(0).isFinished) << c.closed;
    }
}

TEST_F(EngineState, InitEndsStoriesThatEndedBefore) {
    const struct {
        int character, closed, motion;
        bool finished;
    } cases[] = {
        {9, 1, 80, true},   // past the script's last message
        {2, 1, 0, true},    // affection 0 with messages left
        {2, 1, -1, true},   // an unreadable affection reads -1
        {8, 2, 79, true},   // answer lists exhausted below 80
        {8, 2, 80, false},  // at 80 the story goes on
        {2, 1, 1, false},
    };
    for (const auto& c : cases) {
        const std::string s = "_M_" + std::to_string(c.character);
        saveInt("answered" + s, c.closed);
        saveInt("motion" + s, c.motion);
        restart();
        EXPECT_EQ(mm(c.character).isFinished, c.finished) << c.character << "/" << c.motion;
    }
    saveInt("answered_M_9", 1);
    saveInt("motion_M_9", 80);
    restart();
    EXPECT_EQ(mm(9).refreshCode, 2) << "a good end asks for the album";
}

TEST_F(EngineState, InitBadgeState) {
    // A waiting plain question with nothing unread: the badge timer is armed.
    saveInt("answered_M_1", 1);
    saveText("IsAnswered_M_1", "0");
    saveText("messageReady_M_1", "1");
    restart();
    EXPECT_EQ(mm(1).readedTime, 0);
    saveInt("Readed_M_1", 1);
    restart();
    EXPECT_EQ(mm(1).readedTime, -1) << "something unread: not armed";

    // The current message is a mail: the badge is stored off and a redraw asked for.
    saveText("showNotAnswerBatch_4", "1");
    restart();
    EXPECT_FALSE(gdm().getShowNotAnswerBatch(4));
    EXPECT_EQ(mm(4).refreshCode, 1);
    EXPECT_EQ(mm(4).readedTime, -1);
}

TEST_F(EngineState, RetryOfAllRestartsEveryStory) {
    // Stories part-way through: answers given, affection moved, a message waiting unread.
    for (int c = 0; c < 10; ++c) {
        saveInt("answered_M_" + std::to_string(c), 3 + c);
        saveInt("motion_M_" + std::to_string(c), 10 * c);
        saveInt("Readed_M_" + std::to_string(c), 2);
        DataManager::getInstance()->saveData("IsAnswered_M_" + std::to_string(c), false, true);
        DataManager::getInstance()->saveData("Mail_Readed_M_" + std::to_string(c) + "_3", true, true);
    }
    GameDataManager& g = restart();
    ASSERT_EQ(mm(4).answeredCount, 7);
    g.switchOrRetry(-1);
    auto atStart = [this](int c) {
        const MessageManager& m = mm(c);
        EXPECT_EQ(m.answeredCount, 0) << c;
        EXPECT_EQ(m.motion, 50) << c;
        EXPECT_TRUE(m.isAnswered) << c;
        EXPECT_FALSE(m.isFinished || m.messageReady) << c;
        EXPECT_EQ(m.newestAnswer, 0) << c;
    };
    for (int c = 0; c < 10; ++c) {
        EXPECT_TRUE(mm(c).useNow) << c;
        atStart(c);
    }
    // And the store says so too: a later start rebuilds every story at its beginning.
    restart();
    for (int c = 0; c < 10; ++c) {
        atStart(c);
        EXPECT_EQ(loadInt("Readed_M_" + std::to_string(c), -1), 0) << c;
        EXPECT_FALSE(loadBool("Mail_Readed_M_" + std::to_string(c) + "_3", true)) << c;
    }
}

TEST_F(EngineState, MergedRedrawCodesLeaveLowerOnesPending) {
    GameDataManager& g = restart();
    for (int c = 0; c < 10; ++c) mm(c).refreshCode = 0;
    mm(0).refreshCode = 1;
    mm(1).refreshCode = 3;
    mm(2).refreshCode = 3;
    saveText("UNLOCK_0", "1");
    mm(0).isUnlocked = true;
    mm(1).isUnlocked = true;
    EXPECT_EQ(g.isNewRefresh(), 3);
    EXPECT_EQ(mm(0).refreshCode, 0);
    EXPECT_EQ(mm(1).refreshCode, 0);
    EXPECT_EQ(mm(2).refreshCode, 3);
    EXPECT_EQ(g.unlockedCount, 2);
    EXPECT_EQ(g.isNewRefresh(), 3);
    EXPECT_EQ(g.isNewRefresh(), 0);
    // Plain assignments: a pending 3 becomes 2.
    mm(5).updateIcon(2);
    EXPECT_EQ(mm(5).refreshCode, 3);
    mm(5).unlockEnd();
    EXPECT_EQ(mm(5).refreshCode, 2);
}

TEST_F(EngineState, PlayerNameIsShownButNeverReadAsMarkerFormatOrKey) {
    // A name built to look like script syntax, a format and a key.
    saveText("myname", "noAnswer|%s %d %name UNLOCK_END_01|mail|");
    startGame();
    clock.advance(1);
    mm(0).process(0);  // unlocks
    clock.advance(1);
    mm(0).process(0);  // "unlockPic|Hello %name! I'm Aoi." arrives
    ASSERT_TRUE(mm(0).messageReady);
    EXPECT_EQ(gdm().getQ(0, -1, false), "unlockPic|Hello noAnswer|%s %d %name UNLOCK_END_01|mail|! I'm Aoi.");
    EXPECT_EQ(gdm().getQScript(0, -1), "unlockPic|Hello %name! I'm Aoi.");
    EXPECT_EQ(gdm().getMessageStatus(0), "ready");
    EXPECT_FALSE(mm(0).isAnswered) << "the name did not make it a closing message";
    gdm().readed(0, true, false, 0);
    EXPECT_EQ(mm(0).readedTime, 0) << "the name's \"mail\" does not block the badge";
    EXPECT_EQ(gdm().getLastMessage(0), "Hello noAnswer|%s %d %name UNLOCK_END_01|mail|! I'm Aoi.");
    EXPECT_EQ(gdm().getLogu(0, 0), "Did noAnswer|%s %d %name UNLOCK_END_01|mail| like me? I'm 100% unsure...");
    EXPECT_FALSE(gdm().getUnlockEnd(1));

    // Choices: the screens show the filled text and take markers from the script text.
    mm(0).newestAnswer = 5;
    mm(0).choicePos[0] = 0;
    EXPECT_EQ(gdm().getChoice(0, 0), "Bye, noAnswer|%s %d %name UNLOCK_END_01|mail| out!");
    EXPECT_EQ(gdm().getChoiceScript(0, 0), "Bye, %name out!");
    EXPECT_EQ(gdm().getAScript(0, 5), "Bye, %name out!");
    mm(0).newestAnswer = 0;

    // An answer text whose only content is the name cannot end the answer lists.
    saveText("myname", "M_A");
    EXPECT_EQ(gdm().getChoiceNum(0), 3);
    EXPECT_EQ(gdm().getMessageStatus(0), "ready");
}

}  // namespace
