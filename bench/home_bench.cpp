// The home screen's idle frame: the main scene's frame callback (the overlay screens' hooks,
// the ten timelines, the page-rebuild check and both offer timers) while all ten characters
// wait for their next message and the talk list is shown. On the real SQLite-backed store with
// the real cipher, headless. Goal: 50 us a frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/StoryBench.h"
#include "engine/director/Director.h"
#include "engine/testing/TestApp.h"
#include "framework/AudioManager.h"
#include "framework/DataManager.h"
#include "framework/LocaleManager.h"
#include "game/MainScene.h"
#include "home/MainLayer.h"
#include "story/GameDataManager.h"

namespace {

struct Home {
    std::unique_ptr<engine::TestApp> app;
    MainLayer* home = nullptr;

    Home() {
        engine::TestApp::Options o;
        o.resourceDir = RESOURCE_DIR_DEFAULT;
        o.storeOnDisk = true;
        o.seed = 11;
        app = std::make_unique<engine::TestApp>(o);
        DataManager* store = DataManager::getInstance();
        store->resetLocalSaveKey();
        LocaleManager::getInstance()->reload();
        AudioManager::getInstance()->loadConfigFile("config/config_sound.json");
        const int64_t now = app->clock().nowEpoch();
        store->saveData("myname", std::string("Robin"), true);
        store->saveData("isFirstTime", false, true);
        // Everyone started writing long ago; the offers are not due during the run.
        store->saveData("FirstPlayTime_F", std::to_string(now - 60000), true);
        store->saveData("lastVideoTime", std::to_string(now - 301), true);
        store->saveData("lastProfile2Time", std::to_string(now), true);
        GameDataManager::resetInstance();
        engine::Director::getInstance()->runWithScene(MainScene::scene());
        home = MainLayer::getInstance();
        home->changeNodeBtnCallback(nullptr, 1);

        // A few minutes of play, every message dealt with as it comes, so that all ten
        // timelines end up waiting for their next message.
        GameDataManager& g = *GameDataManager::getInstance();
        for (int t = 0; t < 240; ++t) {
            app->advanceClock(1);
            app->step();
            answerEverything(g);
        }
        answerEverything(g);
        // Let the rebuilds the answers asked for run, without moving the wall clock.
        for (int i = 0; i < 30; ++i) app->step(0);
    }
    static void answerEverything(GameDataManager& g) {
        for (int c = 0; c < 10; ++c) {
            g.readed(c, true, false, 0);
            bench::answerOpenMessage(g, c);
        }
    }
};

Home& world() {
    static Home h;
    return h;
}

// The game logic of one frame: what the main scene's frame callback runs.
void BM_HomeIdleFrame(benchmark::State& state) {
    Home& h = world();
    MainScene* scene = MainScene::getInstance();
    const int builds = h.home->talkRebuilds();
    for (auto _ : state) scene->update(1.0f / 60);
    GameDataManager& g = *GameDataManager::getInstance();
    int waiting = 0;
    for (int c = 0; c < 10; ++c) waiting += g.isUnlock(c) && g.getMessageStatus(c) == "noReady" && !g.isFinish(c);
    state.counters["waiting"] = waiting;
    state.counters["rebuilds"] = h.home->talkRebuilds() - builds;
    state.counters["tab"] = h.home->currentTab();
    if (waiting == 0) state.SkipWithError("no timeline waits: build the resource folder first");
}
BENCHMARK(BM_HomeIdleFrame);

// For comparison: one talk-list rebuild (what a new message costs the home screen).
void BM_TalkListRebuild(benchmark::State& state) {
    Home& h = world();
    for (auto _ : state) h.home->setupTalkSelectNode(true);
    h.app->step(0);
}
BENCHMARK(BM_TalkListRebuild)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
