// One frame of the message engine: GameDataManager::process over the ten demo timelines
// mid-story, on the real SQLite-backed store with the real cipher. Goal: 25 us a frame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/StoryBench.h"
#include "engine/base/Clock.h"
#include "engine/base/Random.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "framework/DataManager.h"
#include "framework/LocaleManager.h"
#include "story/GameDataManager.h"
#include "story/MessageManager.h"

namespace {

struct World {
    engine::VirtualClock clock{1700000000};
    engine::SeededRandom rng{11};
    engine::SeededRandom policy{5};
    engine::FileUtils files;
    engine::KeyValueStore kv;
    std::string dir;

    World() {
        char tmpl[] = "/tmp/frame_bench_XXXXXX";
        dir = mkdtemp(tmpl) ? tmpl : "/tmp";
        kv.open(dir + "/store.db");
        engine::setKeyValueStore(&kv);
        engine::setClock(&clock);
        engine::setRandom(&rng);
        files.setSearchPaths({std::string(RESOURCE_DIR_DEFAULT) + "/"});
        engine::setFileUtils(&files);
        DataManager::getInstance()->setLocalSaveKey("bench-key-12");
        LocaleManager::getInstance()->reload();
        DataManager::getInstance()->saveData("myname", std::string("Robin"), true);
        // Everyone started writing an hour ago.
        DataManager::getInstance()->saveData("FirstPlayTime_F", std::to_string(clock.nowEpoch() - 60000), true);
        GameDataManager::resetInstance();
        GameDataManager& g = *GameDataManager::getInstance();
        // Half an hour of play with a player who answers the even characters only, so that
        // the odd ones sit on open, read questions (the badge timer runs each frame).
        for (int t = 0; t < 1800; ++t) {
            clock.advance(1);
            g.process(1.0f / 60);
            g.isNewRefresh();
            for (int c = 0; c < 10; ++c) {
                if (g.getMessageStatus(c) == "noReady") continue;
                g.readed(c, true, false, 0);
                if (c % 2 == 0 && g.getMessageStatus(c) == "ready" && policy.uniformInt(0, 30) == 0)
                    g.checkAnswer(c, policy.uniformInt(0, 2));
            }
        }
    }
    // Deals with every open message, so that all ten timelines wait for their next one (each
    // frame then reads and deciphers every stored last time).
    void answerEverything() {
        GameDataManager& g = *GameDataManager::getInstance();
        for (int c = 0; c < 10; ++c) bench::answerOpenMessage(g, c);
    }
    // Open questions with the badge timer armed: the heaviest frame (two more deciphered
    // reads and a script lookup for each such character).
    int armBadges() {
        GameDataManager& g = *GameDataManager::getInstance();
        int armed = 0;
        for (int c = 0; c < 10; ++c) {
            MessageManager& m = *g.messageManagers[c];
            if (g.getMessageStatus(c) != "ready") continue;
            DataManager::getInstance()->saveData("showNotAnswerBatch_" + std::to_string(c), false, true);
            DataManager::getInstance()->saveData("ReadedTime_" + std::to_string(c),
                                                 std::to_string(clock.nowEpoch()), true);
            m.readedTime = 0;
            ++armed;
        }
        return armed;
    }
    ~World() {
        GameDataManager::resetInstance();
        engine::setFileUtils(nullptr);
        engine::setRandom(nullptr);
        engine::setClock(nullptr);
        engine::setKeyValueStore(nullptr);
        kv.close();
        std::remove((dir + "/store.db").c_str());
        std::remove((dir + "/store.db-wal").c_str());
        std::remove((dir + "/store.db-shm").c_str());
        std::remove(dir.c_str());
    }
};

World& world() {
    static World w;
    return w;
}

// Every timeline waits for its next message, and none is due in the frame (the common case).
void BM_ProcessTenTimelines(benchmark::State& state) {
    World& w = world();
    w.answerEverything();
    GameDataManager& g = *GameDataManager::getInstance();
    for (auto _ : state) g.process(1.0f / 60);
    int open = 0, unfinished = 0;
    for (int c = 0; c < 10; ++c) {
        open += g.getMessageStatus(c) != "noReady";
        unfinished += !g.isFinish(c);
    }
    state.counters["open"] = open;
    state.counters["unfinished"] = unfinished;
    // Without the demo texts (resource folder not built) every story ends at start-up and
    // the frame would measure nothing.
    if (unfinished == 0) state.SkipWithError("no story is running: build the resource folder first");
    (void)w;
}
BENCHMARK(BM_ProcessTenTimelines);

// Open questions left unanswered after reading: the badge timer is checked every frame.
void BM_ProcessWithBadgeTimers(benchmark::State& state) {
    World& w = world();
    GameDataManager& g = *GameDataManager::getInstance();
    // Let the waits run out so that questions are open again, then read them.
    for (int t = 0; t < 700; ++t) {
        w.clock.advance(1);
        g.process(1.0f / 60);
    }
    state.counters["armed"] = w.armBadges();
    for (auto _ : state) g.process(1.0f / 60);
}
BENCHMARK(BM_ProcessWithBadgeTimers);

// A frame in which one message arrives (stamps, flags and the unread count written through
// the cipher and the SQLite store, in one commit) while the other nine wait. Aim: 40 us.
void BM_ArrivalFrame(benchmark::State& state) {
    World& w = world();
    w.answerEverything();
    GameDataManager& g = *GameDataManager::getInstance();
    MessageManager& m = *g.messageManagers[6];  // its first message is a plain question
    DataManager& store = *DataManager::getInstance();
    uint64_t commits = 0;
    for (auto _ : state) {
        state.PauseTiming();
        m.answeredCount = 0;
        m.isAnswered = true;
        m.messageReady = false;
        m.isFinished = false;
        m.randomWait = 60;
        m.randomReadWait = 20;
        store.saveData("lastAnswerTime_M_6", std::to_string(w.clock.nowEpoch() - 100), true);
        const uint64_t before = w.kv.commitCount();
        state.ResumeTiming();
        g.process(1.0f / 60);
        commits += w.kv.commitCount() - before;
    }
    state.counters["commits"] = benchmark::Counter(static_cast<double>(commits), benchmark::Counter::kAvgIterations);
    if (!m.messageReady) state.SkipWithError("no message arrived");
}
BENCHMARK(BM_ArrivalFrame);

}  // namespace

BENCHMARK_MAIN();
