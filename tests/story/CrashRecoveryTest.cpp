// The process killed at random moments of a simulated week: every story step (an arrival, an
// answer, a retry) is one store commit, so each restart finds every timeline in a state the
// engine knows and every story still reaches its end.
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "StoryTestEnv.h"
#include "story/StoryScript.h"

namespace {

int g_writes = 0;
int g_killAt = 0;
void killAtTheChosenWrite() {
    if (++g_writes == g_killAt) raise(SIGKILL);
}

// What survives a kill besides the store: where the week stands and which stories were
// already retried once (the player retries a story that ended badly, once).
struct SharedWeek {
    int64_t now;
    bool retried[10];
};

class CrashRecovery : public StoryTest {
protected:
    void SetUp() override {
        StoryTest::SetUp();
        files.setSearchPaths({std::string(RESOURCE_DIR_DEFAULT) + "/"});
        LocaleManager::getInstance()->reload();
        std::random_device rd;
        _dir = std::filesystem::temp_directory_path() / ("crash-" + std::to_string(rd()) + std::to_string(getpid()));
        std::filesystem::create_directories(_dir);
        _path = (_dir / "store.db").string();
        _shared = static_cast<SharedWeek*>(
            mmap(nullptr, sizeof(SharedWeek), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
        ASSERT_NE(_shared, MAP_FAILED);
        *_shared = SharedWeek{};
    }
    void TearDown() override {
        engine::KeyValueStore::setWriteObserver(nullptr);
        kv.close();
        munmap(_shared, sizeof(SharedWeek));
        std::error_code ec;
        std::filesystem::remove_all(_dir, ec);
        StoryTest::TearDown();
    }

    // A new process over the store file.
    void startProcess() {
        kv.close();
        ASSERT_TRUE(kv.open(_path));
        clock.set(_shared->now);
        restart();
    }

    // Frames of one virtual second each until `until`; the player drops by now and then.
    void play(int64_t until, engine::SeededRandom& policy) {
        while (clock.nowEpoch() < until) {
            clock.advance(1);
            _shared->now = clock.nowEpoch();
            GameDataManager& g = gdm();
            g.process(1.0f / 60);
            g.isNewRefresh();
            for (int c = 0; c < 10; ++c) {
                if (!g.isUnlock(c)) continue;
                if (g.isFinish(c)) {
                    if (g.getMotion(c) < 80 && !_shared->retried[c]) {
                        _shared->retried[c] = true;
                        g.switchOrRetry(c);
                    }
                    continue;
                }
                if (policy.uniformInt(0, 119) == 0) visit(c, policy);
            }
        }
    }

    void visit(int c, engine::SeededRandom& policy) {
        GameDataManager& g = gdm();
        g.readed(c, true, false, 0);
        const std::string status = g.getMessageStatus(c);
        if (status == "ready") {
            if (g.getChoiceNum(c) == 1) g.getOnlyChoice(c);
            g.checkAnswer(c, g.getChoiceNum(c) == 1 ? 0 : policy.uniformInt(0, 2));
        } else if (status == "mail") {
            int n = 0;
            for (int k = 0; k < g.getAnswered(c); ++k)
                if (StoryScript::messageKind(g.getQScript(c, k)) == StoryScript::MessageKind::Mail) ++n;
            g.readed(c, true, true, n);
        } else if (status == "still") {
            g.finishStill(c);
        } else if (status == "video") {
            g.finishVideo(c);
        }
    }

    // The state a restart finds: an open message has its delivery stamp, and a timeline is
    // either waiting for its next message or holding one open, never both or neither.
    void expectResumableTimelines(int kill) {
        for (int c = 0; c < 10; ++c) {
            MessageManager& m = mm(c);
            if (!m.isUnlocked || m.isFinished) continue;
            EXPECT_NE(m.isAnswered, m.messageReady) << "kill " << kill << ", story " << c;
            if (m.messageReady) {
                const std::string stamp = loadText(
                    "QusetionTime_" + m.dataSet + "_" + std::to_string(c) + "_" + std::to_string(m.answeredCount), "");
                EXPECT_FALSE(stamp.empty()) << "kill " << kill << ", story " << c << ": open without a delivery";
            }
        }
    }

    std::filesystem::path _dir;
    std::string _path;
    SharedWeek* _shared = nullptr;
};

TEST_F(CrashRecovery, KillsAtRandomWritesLeaveEveryTimelineResumable) {
    ASSERT_NE(LocaleManager::getInstance()->getString("M_Q", {9, 0}, ""), "M_Q");
    _shared->now = clock.nowEpoch();
    startProcess();
    saveText("myname", "Robin");
    startGame();
    const int64_t weekEnd = clock.nowEpoch() + 7 * 24 * 3600;

    std::mt19937 moments(15);
    int kills = 0;
    for (int run = 0; kills < 100 && _shared->now < weekEnd; ++run) {
        kv.close();
        const int target = std::uniform_int_distribution<int>(1, 40)(moments);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The child plays on until its chosen write, where it is killed.
            startProcess();
            engine::SeededRandom policy(1000u + static_cast<uint32_t>(run));
            g_writes = 0;
            g_killAt = target;
            engine::KeyValueStore::setWriteObserver(&killAtTheChosenWrite);
            play(weekEnd, policy);
            engine::KeyValueStore::setWriteObserver(nullptr);
            kv.close();
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        ASSERT_TRUE(killed || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << "the child failed: " << status;
        startProcess();
        if (killed) {
            ++kills;
            expectResumableTimelines(kills);
            if (HasFailure()) return;
        }
    }
    EXPECT_EQ(kills, 100) << "the week ended before every kill";

    // The rest of the week and two more days, without kills: every story reaches its end.
    engine::SeededRandom policy(99);
    play(weekEnd + 2 * 24 * 3600, policy);
    for (int c = 0; c < 10; ++c) {
        EXPECT_TRUE(gdm().isUnlock(c)) << c;
        EXPECT_TRUE(gdm().isFinish(c)) << c;
    }
}

// The steps the kills aim at: each is one commit, whatever it writes.
TEST_F(CrashRecovery, AnArrivalAndAnAnswerAreOneCommitEach) {
    _shared->now = clock.nowEpoch();
    startProcess();
    startGame();
    uint64_t before = kv.commitCount();
    ASSERT_TRUE(runUntil([&] { return mm(0).messageReady; }, 100000));
    // The frame of the arrival (and the unlock a frame before it) committed once each.
    EXPECT_LE(kv.commitCount() - before, 2u);
    before = kv.commitCount();
    const std::string status = gdm().getMessageStatus(0);
    ASSERT_EQ(status, "ready");
    gdm().checkAnswer(0, 0);
    EXPECT_EQ(kv.commitCount() - before, 1u);
    before = kv.commitCount();
    gdm().switchOrRetry(0);
    EXPECT_EQ(kv.commitCount() - before, 1u);
}

}  // namespace
