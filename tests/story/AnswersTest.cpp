// Answers, affection, endings and the closing operations of pictures, videos, pop-ups and
// mails.
#include "StoryTestEnv.h"

namespace {

class Answers : public StoryTest {
protected:
    // Builds the facade with character c's story at message `closed` (all earlier ones
    // closed), affection `motion`, the clock at its start and nothing due yet.
    void prepare(int c, int closed, int motion) {
        startGame();
        const std::string s = "_M_" + std::to_string(c);
        saveText("UNLOCK_" + std::to_string(c), "1");
        saveInt("answered" + s, closed);
        saveInt("motion" + s, motion);
        clock.set(kStart + MessageManager::INIT_TIME[c] + 1000);
        saveText("lastAnswerTime" + s, std::to_string(clock.nowEpoch()));
        restart();
    }
    // Frames of character c until its next message is open.
    bool deliver(int c, int limit = 5000) {
        for (int i = 0; i < limit && !mm(c).messageReady && !mm(c).isFinished; ++i) {
            clock.advance(1);
            mm(c).process(0);
        }
        return mm(c).messageReady;
    }
    void deliverOnly(int c) { ASSERT_TRUE(deliver(c)); }
    // The question is delivered and answered with its +20 choice.
    void answerOnce(int c) {
        ASSERT_TRUE(deliver(c));
        order(c, 0, 1, 2);
        ASSERT_TRUE(gdm().checkAnswer(c, 0).taken);
    }
    // The question is delivered and answered with its -30 choice, which ends the story at 20.
    void loseOnce(int c) {
        ASSERT_TRUE(deliver(c));
        order(c, 1, 0, 2);
        ASSERT_TRUE(gdm().checkAnswer(c, 0).taken);
        ASSERT_TRUE(mm(c).isFinished);
    }
    void order(int c, int a, int b, int d) {
        mm(c).choicePos[0] = a;
        mm(c).choicePos[1] = b;
        mm(c).choicePos[2] = d;
    }
};

TEST_F(Answers, ChoiceKindMovesAffectionAndClamps) {
    const struct {
        int motion, choice, expected;
        bool result, finished;
    } cases[] = {
        {70, 0, 90, true, false},  {70, 1, 40, false, false}, {70, 2, 80, true, false},
        {95, 0, 100, true, false}, {20, 1, 0, false, true},  // ends (bad) with script left
    };
    for (const auto& c : cases) {
        prepare(2, 1, c.motion);
        ASSERT_TRUE(deliver(2));
        // The choice sits at display slot 2.
        order(2, (c.choice + 1) % 3, (c.choice + 2) % 3, c.choice);
        const AnswerResult r = gdm().checkAnswer(2, 2);
        EXPECT_TRUE(r.taken);
        EXPECT_EQ(r.good, c.result) << c.motion << "/" << c.choice;
        EXPECT_EQ(mm(2).motion, c.expected);
        EXPECT_EQ(loadInt("motion_M_2", -1), c.expected);
        EXPECT_EQ(loadInt("answer_M_2_1", -1), c.choice);
        EXPECT_EQ(mm(2).isFinished, c.finished);
        EXPECT_EQ(mm(2).newestAnswer, 2);
        EXPECT_EQ(mm(2).answeredCount, 2);
    }
}

TEST_F(Answers, AnswerIsTakenOnlyWhileAQuestionIsOpenAndTheStoryGoesOn) {
    // Each case leaves character c where an answer must be refused; nothing may change then.
    enum Step { Nothing, Deliver, AnswerOnce, LoseOnce };
    const struct {
        const char* what;
        int character, closed, motion;
        Step setUp;
    } cases[] = {
        {"nothing delivered yet", 2, 1, 70, Nothing},
        {"a second answer to a question already answered", 2, 1, 70, AnswerOnce},
        {"after a bad end", 8, 0, 20, LoseOnce},
        {"a still post is open", 5, 1, 50, Deliver},
        {"a mail is open", 4, 0, 50, Deliver},
    };
    for (const auto& t : cases) {
        prepare(t.character, t.closed, t.motion);
        switch (t.setUp) {
            case Nothing: break;
            case Deliver: deliverOnly(t.character); break;
            case AnswerOnce: answerOnce(t.character); break;
            case LoseOnce: loseOnce(t.character); break;
        }
        MessageManager& m = mm(t.character);
        const int motion = m.motion, answered = m.answeredCount, newest = m.newestAnswer;
        const std::string last = loadText("lastAnswerTime_M_" + std::to_string(t.character), "0");
        const bool finished = m.isFinished;
        for (int slot = 0; slot < 3; ++slot) {
            const AnswerResult r = gdm().checkAnswer(t.character, slot);
            EXPECT_FALSE(r.taken) << t.what;
            EXPECT_FALSE(r.good) << t.what;
        }
        EXPECT_EQ(m.motion, motion) << t.what;
        EXPECT_EQ(loadInt("motion_M_" + std::to_string(t.character), -1), motion) << t.what;
        EXPECT_EQ(m.answeredCount, answered) << t.what;
        EXPECT_EQ(m.newestAnswer, newest) << t.what;
        EXPECT_EQ(m.isFinished, finished) << t.what;
        EXPECT_EQ(loadText("lastAnswerTime_M_" + std::to_string(t.character), "0"), last) << t.what;
    }
    EXPECT_FALSE(gdm().checkAnswer(10, 0).taken) << "no such character";

    // The next delivered question takes its answer again.
    prepare(2, 1, 70);
    answerOnce(2);
    ASSERT_TRUE(deliver(2));
    EXPECT_TRUE(gdm().checkAnswer(2, 0).taken);
    EXPECT_EQ(mm(2).answeredCount, 3);
}

TEST_F(Answers, LastAnswerListEndsBelow80AndTheStoryGoesOnAt80) {
    // Character 8: two questions, then a closing "noAnswer" message.
    prepare(8, 0, 49);
    ASSERT_TRUE(deliver(8));
    order(8, 0, 1, 2);
    gdm().checkAnswer(8, 0);  // 69
    ASSERT_TRUE(deliver(8));
    order(8, 2, 0, 1);
    gdm().checkAnswer(8, 0);  // 79: no answer list left
    EXPECT_TRUE(gdm().isFinish(8));
    EXPECT_EQ(gdm().getUnlockNum(8), 0) << "a bad end unlocks nothing";

    prepare(8, 0, 50);
    ASSERT_TRUE(deliver(8));
    order(8, 0, 1, 2);
    gdm().checkAnswer(8, 0);  // 70
    ASSERT_TRUE(deliver(8));
    order(8, 2, 0, 1);
    gdm().checkAnswer(8, 0);  // 80: goes on
    EXPECT_FALSE(gdm().isFinish(8));
    // The closing message closes itself on arrival; the script ends there: good end.
    for (int i = 0; i < 5000 && !mm(8).isFinished; ++i) {
        clock.advance(1);
        mm(8).process(0);
    }
    EXPECT_TRUE(gdm().isFinish(8));
    EXPECT_EQ(mm(8).answeredCount, 3);
    EXPECT_EQ(mm(8).refreshCode, 2);
    EXPECT_EQ(gdm().getUnlockNum(8), 4);
    EXPECT_EQ(gdm().getLastMessage(8), "g8");
}

TEST_F(Answers, GoodEndRaisesThePictureLevel) {
    const struct {
        int character, level, expected;
    } cases[] = {{8, 2, 4}, {8, 3, 4}, {8, 4, 4}, {3, 2, 3}, {3, 3, 3}, {3, 5, 5}, {0, 0, 3}};
    for (const auto& c : cases) {
        restart();
        saveInt(c.character == 0 ? "UNLOCKPIC_M_00" : "UNLOCKPIC_M_0" + std::to_string(c.character), c.level);
        MessageManager& m = mm(c.character);
        m.motion = 80;
        m.ending();
        EXPECT_EQ(m.getUnlockNum(), c.expected) << c.character << "/" << c.level;
        EXPECT_TRUE(m.isNewCome);
        EXPECT_EQ(m.readedTime, -1);
    }
}

TEST_F(Answers, UnlockPicChoiceRaisesLevelFromZeroOnly) {
    for (int level : {0, 2}) {
        prepare(1, 0, 50);
        saveInt("UNLOCKPIC_M_01", level);
        ASSERT_TRUE(deliver(1));
        order(1, 0, 1, 2);
        gdm().checkAnswer(1, 0);  // "unlockPic|Hi Ben"
        EXPECT_EQ(gdm().getUnlockNum(1), level == 0 ? 1 : 2);
    }
}

TEST_F(Answers, ShowVideoOpensOnlyOverTheLiveChatOfThatCharacter) {
    // Character 6, message 0: an automatic question whose script choice 0 is "showVideo".
    prepare(6, 0, 50);
    ASSERT_TRUE(deliver(6));
    order(6, 0, 1, 2);
    hooks.chatOpen = false;
    for (int i = 0; i < 15; ++i) {
        clock.advance(1);
        mm(6).process(0);
    }
    ASSERT_TRUE(mm(6).isAnswered) << "answered automatically";
    EXPECT_TRUE(hooks.videos.empty()) << "no chat screen to hang the player on";

    prepare(6, 0, 50);
    ASSERT_TRUE(deliver(6));
    order(6, 0, 1, 2);
    hooks.chatOpen = true;
    hooks.chatCharacter = 6;
    gdm().checkAnswer(6, 0);
    EXPECT_EQ(hooks.videos, std::vector<int>{6});
}

TEST_F(Answers, OneChoiceQuestionTakesTheSingleChoicePath) {
    // Character 6, message 1: an automatic question with one choice. Answered with the chat
    // closed, whatever the display order says, it adds 20.
    const int orders[3][3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}};
    for (const auto& o : orders) {
        prepare(6, 1, 50);
        ASSERT_TRUE(deliver(6));
        EXPECT_EQ(gdm().getChoiceNum(6), 1);
        order(6, o[0], o[1], o[2]);
        for (int i = 0; i < 15 && !mm(6).isAnswered; ++i) {
            clock.advance(1);
            mm(6).process(0);
        }
        ASSERT_TRUE(mm(6).isAnswered);
        EXPECT_EQ(mm(6).motion, 70) << o[0];
        EXPECT_EQ(loadInt("answer_M_6_1", -1), 0);
    }
    // Through the chat: the text asked first, then the answer.
    prepare(6, 1, 90);
    ASSERT_TRUE(deliver(6));
    EXPECT_EQ(gdm().getOnlyChoice(6), "The only answer");
    EXPECT_TRUE(gdm().checkAnswer(6, 0));
    EXPECT_EQ(gdm().getMotion(6), 100);
    EXPECT_FALSE(mm(6).isOnlyChoice);
}

TEST_F(Answers, LastOneChoiceListEndsTheStoryBelow80LikeAnyOther) {
    // Character 7: a one-choice question with the last answer list, then one more message.
    prepare(7, 1, 50);
    ASSERT_TRUE(deliver(7));
    EXPECT_TRUE(gdm().checkAnswer(7, 0));
    EXPECT_EQ(gdm().getMotion(7), 70);
    EXPECT_TRUE(gdm().isFinish(7)) << "as a restart would decide";
    restart();
    EXPECT_TRUE(gdm().isFinish(7));

    prepare(7, 1, 60);
    ASSERT_TRUE(deliver(7));
    gdm().checkAnswer(7, 0);
    EXPECT_FALSE(gdm().isFinish(7)) << "80: the story goes on";
}

TEST_F(Answers, StillClosesOnlyItsOwnMessageAlsoAfterARetry) {
    // Character 5: a question, a still, a question, a video, a question.
    prepare(5, 0, 50);
    ASSERT_TRUE(deliver(5));
    gdm().finishStill(5);  // an album replay while the question is open
    EXPECT_FALSE(mm(5).isAnswered);
    EXPECT_FALSE(gdm().getUnlockStill(5));
    gdm().checkAnswer(5, 0);
    ASSERT_TRUE(deliver(5));
    ASSERT_EQ(gdm().getMessageStatus(5), "still");
    gdm().finishStill(5);
    EXPECT_TRUE(mm(5).isAnswered);
    EXPECT_EQ(mm(5).answeredCount, 2);
    EXPECT_TRUE(gdm().getUnlockStill(5));
    gdm().finishStill(5);
    EXPECT_EQ(mm(5).answeredCount, 2) << "a second call does nothing";

    // Restart the story: the still stays unlocked, so the album can replay it at once.
    gdm().switchOrRetry(5);
    ASSERT_TRUE(deliver(5));
    gdm().finishStill(5);
    EXPECT_FALSE(mm(5).isAnswered) << "the open question stays open";
    EXPECT_EQ(mm(5).answeredCount, 0);
    gdm().checkAnswer(5, 0);
    ASSERT_TRUE(deliver(5));
    gdm().finishStill(5);
    EXPECT_EQ(mm(5).answeredCount, 2) << "the still message closes from its own viewer";
}

TEST_F(Answers, VideoClosesOnlyAVideoMessage) {
    prepare(5, 2, 50);
    ASSERT_TRUE(deliver(5));
    gdm().finishVideo(5);  // the player closed after a "showVideo" answer
    EXPECT_FALSE(mm(5).isAnswered);
    EXPECT_FALSE(loadBool("videoWatched_M_5", false));
    gdm().checkAnswer(5, 0);
    ASSERT_TRUE(deliver(5));
    ASSERT_EQ(gdm().getMessageStatus(5), "video");
    gdm().finishVideo(5);
    EXPECT_EQ(mm(5).answeredCount, 4);
    EXPECT_TRUE(loadBool("videoWatched_M_5", false));
}

TEST_F(Answers, PopupCountClosesNothing) {
    prepare(0, 6, 50);  // "popup1|Look at this photo!"
    ASSERT_TRUE(deliver(0));
    gdm().finishPopup(0, 2);
    EXPECT_EQ(gdm().getPopupNum(0), 3);
    EXPECT_FALSE(mm(0).isAnswered);
    EXPECT_EQ(mm(0).answeredCount, 6);
    EXPECT_EQ(mm(0).newestAnswer, 2);
}

TEST_F(Answers, MailClosesWhenThatMailIsReadAndEveryMailIsClearedByRetry) {
    // Character 4: six mails, then a question.
    prepare(4, 0, 50);
    for (int m = 0; m < 6; ++m) {
        ASSERT_TRUE(deliver(4)) << m;
        EXPECT_EQ(gdm().readed(4, true, true, m), 0);
        EXPECT_EQ(mm(4).answeredCount, m + 1);
    }
    ASSERT_TRUE(deliver(4));
    EXPECT_EQ(gdm().readed(4, true, true, 2), 1) << "already read";
    EXPECT_FALSE(mm(4).isAnswered) << "reading an old mail closes nothing";

    gdm().switchOrRetry(4);
    for (int m = 0; m < 6; ++m) EXPECT_EQ(gdm().readed(4, false, true, m), 0) << m;
    ASSERT_TRUE(deliver(4));
    EXPECT_EQ(gdm().readed(4, true, true, 3), 0);
    EXPECT_FALSE(mm(4).isAnswered) << "mail 3 is not the open one";
    EXPECT_EQ(gdm().readed(4, false, true, 3), 0) << "and it was not marked read";
    for (int m = 0; m < 6; ++m) {
        ASSERT_TRUE(deliver(4)) << m;
        gdm().readed(4, true, true, m);
        EXPECT_EQ(mm(4).answeredCount, m + 1) << m;
    }
    EXPECT_EQ(gdm().getMailFd(4, 5), "-1");
    EXPECT_EQ(gdm().getName(gdm().getMailFd(4, 5), false), "Shop");
}

TEST_F(Answers, HeartRecoveryOnlyForAnOpenStoryAt20OrLess) {
    prepare(2, 1, 20);
    EXPECT_TRUE(gdm().motionReward(2));
    EXPECT_EQ(gdm().getMotion(2), 50);
    EXPECT_EQ(loadInt("motion_M_2", -1), 50);
    EXPECT_FALSE(gdm().motionReward(2)) << "50 is above the offer's limit";

    // The offer stays open while an automatic answer ends the story; "yes" then grants nothing.
    prepare(6, 0, 10);
    ASSERT_TRUE(deliver(6));
    order(6, 1, 0, 2);  // slot 0 shows the losing choice
    for (int i = 0; i < 15; ++i) {
        clock.advance(1);
        mm(6).process(0);
    }
    ASSERT_TRUE(gdm().isFinish(6));
    EXPECT_FALSE(gdm().motionReward(6));
    EXPECT_EQ(gdm().getMotion(6), 0);
}

TEST_F(Answers, RetryRestartsAFinishedStoryAndDeliversAtOnce) {
    prepare(8, 0, 20);
    saveInt("UNLOCKPIC_M_08", 2);
    ASSERT_TRUE(deliver(8));
    order(8, 1, 0, 2);
    EXPECT_FALSE(gdm().checkAnswer(8, 0));
    ASSERT_TRUE(gdm().isFinish(8));
    EXPECT_EQ(gdm().getLastMessage(8), "bad end M");
    gdm().unlockEnd(8);

    clock.advance(3000);
    gdm().switchOrRetry(8);
    EXPECT_FALSE(gdm().isFinish(8));
    EXPECT_EQ(gdm().getMotion(8), 50);
    EXPECT_EQ(gdm().getAnswered(8), 0);
    EXPECT_TRUE(mm(8).useNow);
    EXPECT_EQ(gdm().getUnlockNum(8), 2);
    EXPECT_TRUE(gdm().getUnlockEnd(8));
    EXPECT_EQ(loadInt("Readed_M_8", -1), 0);

    clock.advance(1);
    mm(8).process(0);
    ASSERT_TRUE(mm(8).messageReady);
    EXPECT_EQ(loadText("lastAnswerTime_M_8", "0"), std::to_string(clock.nowEpoch())) << "stamped now";
    EXPECT_EQ(gdm().getQ(8, -1, false), "First question");
}

}  // namespace
