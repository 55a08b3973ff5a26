// The timeline on the virtual clock: unlock, arrival, waits, read mark, automatic answer,
// badge, double speed, and resuming after a restart of the process.
#include "StoryTestEnv.h"

namespace {

class Timeline : public StoryTest {
protected:
    // Frames for one character only, so that scripted draws are not taken by the others.
    void runChar(int c, int seconds) {
        for (int i = 0; i < seconds; ++i) {
            clock.advance(1);
            mm(c).process(0);
        }
    }
    bool deliver(int c, int limit = 5000) {
        for (int i = 0; i < limit && !mm(c).messageReady && !mm(c).isFinished; ++i) {
            clock.advance(1);
            mm(c).process(0);
        }
        return mm(c).messageReady;
    }
    void unlockNow(int c) { saveText("UNLOCK_" + std::to_string(c), "1"); }
    // The clock at the moment character c starts writing.
    void reachStart(int c) { clock.set(kStart + MessageManager::INIT_TIME[c]); }
    int64_t lastTime(int c) {
        return std::stoll(loadText("lastAnswerTime_M_" + std::to_string(c), "0"));
    }
    std::string stamp(int64_t t) { return clock.formatLocal(t, "%Y%m%d%H%M%S"); }
};

TEST_F(Timeline, CharacterUnlocksStrictlyAfterItsStartDelayAndFirstMessageIsStampedThen) {
    startGame();
    MessageManager& m = mm(3);  // starts 720 s after the first play
    runChar(3, 720);
    EXPECT_FALSE(m.isUnlocked);
    runChar(3, 1);
    EXPECT_TRUE(m.isUnlocked);
    EXPECT_EQ(m.refreshCode, 3);
    EXPECT_FALSE(m.messageReady) << "message 0 comes in a later frame";
    EXPECT_TRUE(loadBool("UNLOCK_3", false));

    hooks.sounds.clear();
    runChar(3, 1);
    ASSERT_TRUE(m.messageReady);
    EXPECT_EQ(loadText("lastAnswerTime_M_3", "0"), std::to_string(kStart + 720));
    EXPECT_EQ(loadText("QusetionTime_M_3_0", ""), stamp(kStart + 720));
    EXPECT_EQ(loadInt("Readed_M_3", 0), 1);
    EXPECT_EQ(hooks.sounds, std::vector<std::string>{"sfx_new_message"});

    // Character 0 starts at once: one second after the first play; its first message carries
    // "unlockPic", which unlocks picture 1.
    runChar(0, 1);
    EXPECT_TRUE(mm(0).isUnlocked);
    EXPECT_EQ(mm(0).getUnlockNum(), 1);
}

TEST_F(Timeline, NoFirstPlayKeepsEveryoneLocked) {
    restart();
    run(100000);
    for (int c = 0; c < 10; ++c) EXPECT_FALSE(mm(c).isUnlocked) << c;
}

TEST_F(Timeline, WaitTableDrawsInOrder) {
    restart();
    const struct {
        int character, closing;
        bool fast, doubleTime;
        std::vector<int> draws;
        int wait, readWait;
    } cases[] = {
        {0, 0, false, false, {30, 50, 350}, 380, 30},        // every fifth message: 300-400
        {0, 4, false, false, {30, 100}, 130, 30},            // 40-120
        {0, 10, false, false, {20, 40, 200, 300}, 320, 20},  // 10 and beyond, then the fifth rule
        {0, 11, false, false, {60, 120, 300}, 360, 60},      // 100-300
        {2, 5, false, false, {20, 40, 400}, 620, 20},        // long replies: 400 x 1.5
        {2, 3, false, false, {25, 41}, 86, 25},              // 41 x 1.5 = 61
        {9, 1, false, false, {20, 120}, 200, 20},            // number 10 is a long-reply one
        {8, 1, false, false, {20, 120}, 140, 20},            // number 9 is not
        {0, 3, true, false, {30, 50}, 15, 5},                // fast: draws taken, then 10 + 5
        {0, 3, true, true, {30, 50}, 7, 2},                  // fast under double speed
        {0, 4, false, true, {31, 101}, 65, 15},              // double speed halves both
    };
    for (const auto& c : cases) {
        MessageManager& m = mm(c.character);
        m.answeredCount = c.closing;
        m.isDoubleTime = c.doubleTime;
        for (int v : c.draws) rng.push(v);
        m.randWait(c.fast);
        EXPECT_EQ(rng.pending(), 0u) << c.character << "/" << c.closing;
        EXPECT_EQ(m.randomWait, c.wait) << c.character << "/" << c.closing;
        EXPECT_EQ(m.randomReadWait, c.readWait) << c.character << "/" << c.closing;
        const std::string suffix = "_M_" + std::to_string(c.character);
        EXPECT_EQ(loadInt("randomWait" + suffix, -5), c.wait);
        EXPECT_EQ(loadInt("randomReadWait" + suffix, -5), c.readWait);
    }
    EXPECT_EQ(rng.mismatches(), 0);
}

TEST_F(Timeline, ShiftAnswerRedrawsUntilAPermutation) {
    restart();
    MessageManager& m = mm(1);
    for (int v : {2, 2, 2, 2, 0, 2, 0, 1}) rng.push(v);
    m.shiftAnswer();
    EXPECT_EQ(m.choicePos[0], 2);
    EXPECT_EQ(m.choicePos[1], 0);
    EXPECT_EQ(m.choicePos[2], 1);
    EXPECT_EQ(rng.pending(), 0u);
}

TEST_F(Timeline, NextMessageArrivesAtLastAnswerPlusWaitAndSurvivesARestart) {
    startGame();
    clock.advance(91);
    ASSERT_TRUE(deliver(1));
    for (int v : {30, 60, 320}) rng.push(v);  // read wait 30, wait 320 (message 0 is a fifth)
    gdm().checkAnswer(1, 0);
    const int64_t answered = clock.nowEpoch();
    EXPECT_EQ(mm(1).randomWait, 350);
    EXPECT_EQ(loadText("lastAnswerTime_M_1", "0"), std::to_string(answered));
    EXPECT_EQ(loadText("anwserTime_M_1_0", ""), stamp(answered));

    runChar(1, 29);
    EXPECT_FALSE(mm(1).showReadLabel);
    runChar(1, 1);
    EXPECT_TRUE(mm(1).showReadLabel);
    EXPECT_TRUE(gdm().isNewCome(1, true));
    EXPECT_FALSE(gdm().isNewCome(1, false));

    // The app is closed for a while: a new process, and the message became due meanwhile.
    restart();
    EXPECT_FALSE(mm(1).messageReady);
    EXPECT_EQ(mm(1).randomWait, 350);
    clock.set(answered + 1000);
    mm(1).process(0);
    ASSERT_TRUE(mm(1).messageReady);
    EXPECT_EQ(loadText("lastAnswerTime_M_1", "0"), std::to_string(answered + 350))
        << "stamped with its due time, not the delivery time";
    EXPECT_EQ(loadText("QusetionTime_M_1_1", ""), stamp(answered + 350));
    EXPECT_EQ(mm(1).getQ(-1), "How was your day?");
}

TEST_F(Timeline, NoAnswerClosesOnArrivalWithTheFastWait) {
    startGame();
    reachStart(7);
    ASSERT_FALSE(deliver(7, 2)) << "closed in the frame it arrived";
    const int64_t closed = clock.nowEpoch();
    EXPECT_EQ(mm(7).answeredCount, 1);
    EXPECT_EQ(mm(7).randomWait, 15);
    EXPECT_EQ(mm(7).randomReadWait, 5);
    runChar(7, 14);
    EXPECT_FALSE(mm(7).messageReady);
    runChar(7, 1);
    EXPECT_TRUE(mm(7).messageReady);
    EXPECT_EQ(loadText("lastAnswerTime_M_7", "0"), std::to_string(closed + 15));
}

TEST_F(Timeline, AutoQuestionAnswersItselfAfter15SecondsThenFastWaits) {
    startGame();
    reachStart(6);
    ASSERT_TRUE(deliver(6));
    const int64_t arrived = lastTime(6);
    EXPECT_EQ(arrived, kStart + MessageManager::INIT_TIME[6]);
    mm(6).choicePos[0] = 2;  // slot 0 shows choice 2 (+10)
    mm(6).choicePos[1] = 0;
    mm(6).choicePos[2] = 1;
    EXPECT_TRUE(mm(6).isAuto);
    clock.set(arrived + 13);
    runChar(6, 1);
    EXPECT_FALSE(mm(6).isAnswered);
    runChar(6, 1);
    EXPECT_TRUE(mm(6).isAnswered);
    EXPECT_EQ(clock.nowEpoch(), arrived + 15);
    EXPECT_EQ(mm(6).motion, 60);
    EXPECT_EQ(loadInt("answer_M_6_0", -1), 2);
    EXPECT_EQ(mm(6).randomReadWait, 5);
    EXPECT_EQ(mm(6).randomWait, 15);
    EXPECT_FALSE(mm(6).isAuto);
    runChar(6, 4);
    EXPECT_FALSE(mm(6).showReadLabel);
    runChar(6, 1);
    EXPECT_TRUE(mm(6).showReadLabel);
    runChar(6, 9);
    EXPECT_FALSE(mm(6).messageReady);
    runChar(6, 1);
    EXPECT_TRUE(mm(6).messageReady);
}

TEST_F(Timeline, BadgeRisesThreeMinutesAfterReadingAnOpenQuestion) {
    startGame();
    clock.advance(91);
    ASSERT_TRUE(deliver(1));
    EXPECT_EQ(gdm().readed(1, false, false, 0), 1) << "a query changes nothing";
    EXPECT_EQ(mm(1).readedTime, -1);
    EXPECT_EQ(gdm().readed(1, true, false, 0), 1);
    const int64_t read = clock.nowEpoch();
    EXPECT_EQ(mm(1).readedTime, 0);
    EXPECT_EQ(loadText("ReadedTime_1", "0"), std::to_string(read));
    EXPECT_EQ(loadInt("Readed_M_1", -1), 0);

    runChar(1, 100);
    EXPECT_EQ(gdm().readed(1, true, false, 0), 0);
    EXPECT_EQ(loadText("ReadedTime_1", "0"), std::to_string(read)) << "nothing unread: unchanged";
    mm(1).refreshCode = 0;
    runChar(1, 79);
    EXPECT_FALSE(gdm().getShowNotAnswerBatch(1));
    runChar(1, 1);
    EXPECT_TRUE(gdm().getShowNotAnswerBatch(1));
    EXPECT_EQ(mm(1).refreshCode, 1);
    EXPECT_EQ(mm(1).readedTime, -1);
    gdm().checkAnswer(1, 0);
    EXPECT_FALSE(gdm().getShowNotAnswerBatch(1));
}

TEST_F(Timeline, NoBadgeAfterReadingAMessageThatClosedItself) {
    startGame();
    // Character 0 up to its monologue (message 2), which closes on arrival with a normal wait.
    saveInt("answered_M_0", 2);
    saveText("lastAnswerTime_M_0", std::to_string(kStart));
    saveInt("randomWait_M_0", 15);
    saveInt("randomReadWait_M_0", 5);
    unlockNow(0);
    restart();
    // The arrival's display order, then the monologue's closing: read wait 60, wait 120.
    for (int v : {0, 1, 2, 60, 120}) rng.push(v);
    clock.set(kStart + 15);
    mm(0).process(0);
    ASSERT_EQ(mm(0).answeredCount, 3);
    EXPECT_EQ(mm(0).randomWait, 180);
    EXPECT_EQ(gdm().readed(0, true, false, 0), 1);
    EXPECT_EQ(mm(0).readedTime, -1) << "nothing is open to answer";
    runChar(0, 180);
    EXPECT_FALSE(gdm().getShowNotAnswerBatch(0));
}

TEST_F(Timeline, ClosingAVideoLeavesNoBadge) {
    // Character 5's message 3 is a video. An open video may get the badge; once its player
    // has closed it there is nothing to answer until the next message arrives 180 s later.
    enum Way { kArmedByReading, kArmedAtStartUp, kRaisedWhileOpen };
    for (Way way : {kArmedByReading, kArmedAtStartUp, kRaisedWhileOpen}) {
        SCOPED_TRACE(way);
        startGame();
        saveInt("answered_M_5", 3);
        saveText("lastAnswerTime_M_5", std::to_string(kStart));
        saveInt("randomWait_M_5", 0);
        saveInt("randomReadWait_M_5", 0);
        saveText("IsAnswered_M_5", "1");
        saveText("messageReady_M_5", "0");
        saveText("videoWatched_M_5", "0");
        saveText("showNotAnswerBatch_5", "0");
        unlockNow(5);
        restart();
        for (int v : {0, 1, 2}) rng.push(v);  // the arrival's display order
        runChar(5, 1);
        ASSERT_EQ(gdm().getMessageStatus(5), "video");
        gdm().readed(5, true, false, 0);
        if (way == kArmedAtStartUp) restart();
        EXPECT_EQ(mm(5).readedTime, 0);
        runChar(5, way == kRaisedWhileOpen ? 180 : 10);
        EXPECT_EQ(gdm().getShowNotAnswerBatch(5), way == kRaisedWhileOpen);

        for (int v : {60, 120}) rng.push(v);  // the closing's waits: 180 s in all
        gdm().finishVideo(5);
        ASSERT_EQ(mm(5).answeredCount, 4);
        EXPECT_EQ(mm(5).readedTime, -1);
        EXPECT_FALSE(gdm().getShowNotAnswerBatch(5)) << "nothing is open to answer";
        runChar(5, 179);
        EXPECT_FALSE(mm(5).messageReady);
        EXPECT_FALSE(gdm().getShowNotAnswerBatch(5)) << "a badge with nothing open";
        runChar(5, 1);
        EXPECT_TRUE(mm(5).messageReady);
        EXPECT_FALSE(gdm().getShowNotAnswerBatch(5));
    }
}

TEST_F(Timeline, DoubleSpeedHalvesTheRunningWaitAtOnce) {
    restart();
    MessageManager& m = mm(2);
    m.randomWait = 200;
    m.randomReadWait = 41;
    gdm().rewardProcess(false);
    EXPECT_EQ(m.randomWait, 100);
    EXPECT_EQ(m.randomReadWait, 20);
    EXPECT_EQ(loadInt("randomWait_M_2", 0), 100);
    gdm().rewardProcess(false);
    EXPECT_EQ(m.randomWait, 50);
    EXPECT_TRUE(m.isDoubleTime);
    gdm().rewardProcess(true);
    EXPECT_FALSE(m.isDoubleTime);
    EXPECT_EQ(m.randomWait, 50);
}

TEST_F(Timeline, ArrivalSoundIsSilentUnderTheVideoPlayerOrStoryViewer) {
    startGame();
    hooks.videoShowing = true;
    ASSERT_TRUE(deliver(0));
    EXPECT_TRUE(hooks.sounds.empty());
    gdm().checkAnswer(0, 0);
    hooks.videoShowing = false;
    hooks.giftShowing = true;
    ASSERT_TRUE(runUntil([&] { return mm(0).answeredCount >= 2; }));
    EXPECT_TRUE(hooks.sounds.empty());
}

TEST_F(Timeline, ClockSetBackDeliversNothing) {
    startGame();
    clock.advance(91);
    ASSERT_TRUE(deliver(1));
    gdm().checkAnswer(1, 0);
    clock.advance(-5000);
    runChar(1, 2000);
    EXPECT_FALSE(mm(1).messageReady);
    EXPECT_FALSE(mm(1).showReadLabel);
}

}  // namespace
