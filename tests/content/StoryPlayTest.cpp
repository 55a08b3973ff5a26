// Plays every demo story with the story engine itself, in every language file and both data
// sets: choice 0 at every question (an automatic question taking the bad choice) must reach
// the good end, choice 1 at every question the bad end. The stories are closed the way the
// screens close them: answers, the mail viewer, the still viewer and the video player.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "content/ContentPack.h"
#include "engine/base/Clock.h"
#include "engine/base/Random.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "framework/DataManager.h"
#include "framework/LocaleManager.h"
#include "story/GameDataManager.h"
#include "story/MessageManager.h"

using namespace content;

namespace {

// A lookup that misses shows its key: an upper-case key name or a "<code>_name" key, alone or
// inside a composed text.
bool looksLikeKey(const std::string& text) {
    static const std::regex key("\\b[A-Z0-9]+(_[A-Z0-9]+)+\\b|-?[0-9]+_name");
    return std::regex_search(text, key);
}

struct Outcome {
    bool finished = false;
    int motion = -1;
    int messages = 0;
};

class StoryPlay : public ::testing::Test {
protected:
    void SetUp() override {
        kv.openInMemory();
        engine::setKeyValueStore(&kv);
        engine::setClock(&clock);
        engine::setRandom(&rng);
        files.addSearchPath(packDir());
        engine::setFileUtils(&files);
        DataManager::getInstance()->setLocalSaveKey("content-chk1");
        GameDataManager::resetInstance();
    }
    void TearDown() override {
        GameDataManager::resetInstance();
        engine::setFileUtils(nullptr);
        engine::setRandom(nullptr);
        engine::setClock(nullptr);
        engine::setKeyValueStore(nullptr);
        LocaleManager::getInstance()->reload();
    }

    // Plays all ten stories of one data set at once; `good` picks choice 0, otherwise choice 1.
    // Every text the screens show for character c now; a key text among them is a missing text.
    void collectTexts(GameDataManager& gdm, int c, int mailsRead) {
        // The talk-list preview of the player's latest answer shows the chosen text as it
        // ships, a choice marker included ("UNLOCK_JOB_0|..."); only the text after it counts.
        std::string preview = gdm.getLastMessage(c);
        std::vector<std::string> texts = {std::string(StoryScript::afterFirstMarker(preview)), gdm.getNoti(c),
                                          gdm.getName(c, true), gdm.getName(c, false), gdm.getHobbies(c), gdm.getJob(c),
                                          gdm.getIncome(c), gdm.getMerriage(c), gdm.getFullName(c)};
        for (int m = 0; m < mailsRead; ++m) {
            for (int line = 0; line < gdm.getMailSize(c, m); ++line) texts.push_back(gdm.getMail(c, line, m));
            texts.push_back(gdm.getMailFd(c, m));
        }
        for (const std::string& t : texts)
            if (looksLikeKey(t)) keyTexts.insert(t);
    }

    std::vector<Outcome> play(int language, const std::string& playerGender, bool good) {
        DataManager& store = *DataManager::getInstance();
        store.saveData("gender", playerGender, true);
        LocaleManager::getInstance()->reload();
        LocaleManager::getInstance()->setLanguage(language);
        store.saveData("FirstPlayTime_" + playerGender, std::to_string(clock.nowEpoch()), true);
        GameDataManager::resetInstance();
        GameDataManager& gdm = *GameDataManager::getInstance();
        std::vector<Outcome> out(10);
        std::vector<int> mailsRead(10, 0), lastState(10, -1);
        // Waits are at most a few hundred seconds; every jump delivers at most one message per
        // character, stamped with its due time.
        for (int frame = 0; frame < 400; ++frame) {
            clock.advance(700);
            gdm.process(1.0f / 60);
            bool open = false;
            for (int c = 0; c < 10; ++c) {
                MessageManager& m = *gdm.messageManagers[c];
                if (m.isFinished || !m.messageReady || m.isAnswered) continue;
                open = true;
                const std::string text = m.getQScript(-1);
                switch (StoryScript::messageKind(text)) {
                case MessageKind::Question:
                    if (m.getChoiceNum() == 1) {
                        m.getOnlyChoice();
                        gdm.checkAnswer(c, 0);
                    } else {
                        for (int slot = 0; slot < 3; ++slot)
                            if (m.getChoicePos(slot) == (good ? 0 : 1)) {
                                gdm.checkAnswer(c, slot);
                                break;
                            }
                    }
                    break;
                case MessageKind::Auto:
                    // The engine answers with display slot 0; put the bad choice there.
                    for (int slot = 1; slot < 3; ++slot)
                        if (m.choicePos[slot] == 1) std::swap(m.choicePos[0], m.choicePos[slot]);
                    break;
                case MessageKind::Mail:
                    gdm.readed(c, true, true, mailsRead[c]++);
                    break;
                case MessageKind::Logu: break;
                case MessageKind::Still: gdm.finishStill(c); break;
                case MessageKind::Video: gdm.finishVideo(c); break;
                default: break;
                }
            }
            for (int c = 0; c < 10; ++c) {
                // Texts change only with the character's progress.
                const MessageManager& m = *gdm.messageManagers[c];
                const int state = m.answeredCount * 4 + m.messageReady * 2 + m.isFinished;
                if (gdm.isUnlock(c) && state != lastState[c]) collectTexts(gdm, c, mailsRead[c]);
                lastState[c] = state;
            }
            bool allDone = true;
            for (int c = 0; c < 10; ++c) allDone = allDone && gdm.messageManagers[c]->isFinished;
            if (allDone && !open) break;
        }
        for (int c = 0; c < 10; ++c) {
            MessageManager& m = *gdm.messageManagers[c];
            out[c] = {m.isFinished, m.motion, m.answeredCount};
        }
        return out;
    }

    std::set<std::string> keyTexts;
    engine::KeyValueStore kv;
    engine::VirtualClock clock{1700000000};
    engine::SeededRandom rng{11};
    engine::FileUtils files;
};

const struct {
    const char* code;
    int language;
} kLanguages[] = {{"ja", LocaleManager::kJapanese}, {"en", LocaleManager::kEnglish},
                  {"zh", LocaleManager::kTraditionalChinese}, {"sh", LocaleManager::kSimplifiedChinese}};

}  // namespace

TEST_F(StoryPlay, EveryStoryEndsWellWithGoodAnswersAndBadlyWithBadOnes) {
    // The player letter "F" plays data set "M"; "M" plays data set "F".
    for (const auto& lang : kLanguages) {
        for (const std::string player : {"F", "M"}) {
            for (bool good : {true, false}) {
                kv.openInMemory();
                std::vector<Outcome> res = play(lang.language, player, good);
                for (int c = 0; c < 10; ++c) {
                    SCOPED_TRACE(std::string(lang.code) + " player " + player + " character " + std::to_string(c) +
                                 (good ? " good run" : " bad run"));
                    EXPECT_TRUE(res[c].finished) << "stalled after " << res[c].messages << " messages";
                    if (good) EXPECT_GE(res[c].motion, 80);
                    else EXPECT_LT(res[c].motion, 80);
                }
            }
        }
    }
    // Previews, statuses, notifications, names, profile fields and mails found their texts.
    EXPECT_TRUE(keyTexts.empty()) << *keyTexts.begin();
}
