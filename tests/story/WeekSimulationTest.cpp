// A simulated week of play over the demo stories: the ten timelines driven one frame per
// virtual second, a seeded player who opens chats now and then and answers, reads mails and
// closes pictures and videos, a restart of the process on the third day, and a retry of
// every story that ends badly the first time.
#include <regex>

#include <rapidjson/document.h>

#include "StoryTestEnv.h"
#include "story/StoryScript.h"

namespace {

class WeekSimulation : public StoryTest {
protected:
    void SetUp() override {
        StoryTest::SetUp();
        // The assembled resource folder of the build tree, with the demo texts.
        files.setSearchPaths({std::string(RESOURCE_DIR_DEFAULT) + "/"});
        LocaleManager::getInstance()->reload();
    }

    // The ordinal of the open mail among the story's mail messages, as the chat list knows it.
    int openMailOrdinal(int c) {
        int n = 0;
        for (int k = 0; k < gdm().getAnswered(c); ++k)
            if (StoryScript::messageKind(gdm().getQScript(c, k)) == StoryScript::MessageKind::Mail) ++n;
        return n;
    }

    // The player looks at character c's chat: marks it read and deals with what is open.
    void visit(int c, bool bestAnswers) {
        GameDataManager& g = gdm();
        g.readed(c, true, false, 0);
        const std::string status = g.getMessageStatus(c);
        if (status == "ready") {
            if (g.getChoiceNum(c) == 1) {
                g.getOnlyChoice(c);
                g.checkAnswer(c, 0);
                return;
            }
            int slot = policy.uniformInt(0, 2);
            if (bestAnswers)
                for (int s = 0; s < 3; ++s)
                    if (g.getChoicePos(c, s) == 0) slot = s;
            g.checkAnswer(c, slot);
        } else if (status == "mail") {
            g.readed(c, true, true, openMailOrdinal(c));
        } else if (status == "still") {
            g.finishStill(c);
        } else if (status == "video") {
            g.finishVideo(c);
        }
    }

    engine::SeededRandom policy{2024};
};

TEST_F(WeekSimulation, EveryStoryAdvancesToAnEndingAndOnlyKnownKeysAreWritten) {
    // The demo stories must be there; the fixture would not do for this one.
    ASSERT_NE(LocaleManager::getInstance()->getString("M_Q", {9, 0}, ""), "M_Q");
    saveText("myname", "Robin");
    startGame();

    constexpr int kWeek = 7 * 24 * 3600;
    int lastCount[10], retries[10] = {};
    int64_t lastChange[10];
    bool everGood[10] = {}, everBad[10] = {};
    for (int c = 0; c < 10; ++c) {
        lastCount[c] = -1;
        lastChange[c] = clock.nowEpoch();
    }
    int64_t longestStall = 0;

    for (int t = 0; t < kWeek; ++t) {
        clock.advance(1);
        if (t == 2 * 3600 || t == 3 * 24 * 3600) restart();  // the process is started again
        GameDataManager& g = gdm();
        g.process(1.0f / 60);
        g.isNewRefresh();
        for (int c = 0; c < 10; ++c) {
            if (!g.isUnlock(c)) continue;
            const int64_t now = clock.nowEpoch();
            const int count = g.getAnswered(c) + (mm(c).messageReady ? 1000 : 0);
            if (count != lastCount[c] || g.isFinish(c)) {
                lastCount[c] = count;
                lastChange[c] = now;
            }
            longestStall = std::max(longestStall, now - lastChange[c]);
            if (g.isFinish(c)) {
                if (g.getMotion(c) >= 80) {
                    everGood[c] = true;
                } else if (!everBad[c]) {
                    everBad[c] = true;
                    ++retries[c];
                    g.switchOrRetry(c);
                }
                continue;
            }
            // The player drops by now and then (about every two minutes per character).
            if (policy.uniformInt(0, 119) == 0) visit(c, c % 2 == 0);
        }
    }

    EXPECT_LT(longestStall, 3600) << "an unfinished story stood still for an hour";
    int good = 0;
    for (int c = 0; c < 10; ++c) {
        EXPECT_TRUE(gdm().isUnlock(c)) << c;
        EXPECT_TRUE(gdm().isFinish(c)) << c;
        if (c % 2 == 0) {
            EXPECT_TRUE(everGood[c]) << "the best answers end well: " << c;
        }
        good += everGood[c] ? 1 : 0;
        EXPECT_LE(retries[c], 1);
    }
    EXPECT_GE(good, 5);

    // Every key in the store is one the engine documents.
    const std::regex known(
        "(IsAnswered|answered|motion|randomWait|randomReadWait|messageReady|lastAnswerTime|Readed|"
        "Ending_Read|Still_Read|UNLOCK_STILL|videoWatched|popupWatched|EndWatched|StillWatched)_M_\\d"
        "|(QusetionTime|anwserTime|answer|Mail_Readed)_M_\\d_\\d+"
        "|UNLOCKPIC_M_\\d\\d|UNLOCK_\\d|showNotAnswerBatch_\\d|ReadedTime_\\d"
        "|UNLOCK_(INTEREST|JOB|INCOME|MERRIAGE|FULLNAME)_\\d|UNLOCK_END_\\d\\d|ICON_IN_USE_\\d\\d"
        "|UNLOCK_PROFILE2_POS_\\d\\d_\\d\\d|myname|gender|FirstPlayTime_F|KEY_LANGUAGE");
    rapidjson::Document all;
    all.Parse(kv.exportJson().c_str());
    ASSERT_TRUE(all.IsObject());
    EXPECT_GT(all.MemberCount(), 100u);
    for (auto it = all.MemberBegin(); it != all.MemberEnd(); ++it)
        EXPECT_TRUE(std::regex_match(it->name.GetString(), known)) << it->name.GetString();
}

}  // namespace
