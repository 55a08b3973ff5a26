// The real game's frames, reached as a player reaches them (taps, typing and the virtual
// clock, through the play-through test's driver): the home screen's talk list, and the chat of
// a story answered to its end. Each is timed as a whole frame (story logic, the draw-list
// visit and the software renderer at 640x960) and without the renderer (the null backend), so
// that the difference is the renderer's share. Goal: a drawn frame in 8 ms at most, of which
// at most 2 ms outside the renderer. Also the cost of one simulated day of play-through.
// Build in release (-DCMAKE_BUILD_TYPE=Release -DBUILD_BENCH=ON) and run by hand.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "PlayDriver.h"
#include "engine/director/MainQueue.h"
#include "engine/render/SdlRenderer.h"
#include "engine/testing/TestApp.h"
#include "framework/DataManager.h"
#include "framework/LocaleManager.h"
#include "game/AppLifecycle.h"
#include "game/LayerManager.h"
#include "home/MainLayer.h"
#include "story/GameDataManager.h"
#include "story/StoryHooks.h"

namespace {

int answerTop() { return 0; }

// A first run to the home screen with the first hours of every unlocked chat played.
struct Game {
    std::unique_ptr<engine::TestApp> app;
    std::unique_ptr<engine::SdlRenderer> software;
    std::unique_ptr<GameHands> hands;
    std::unique_ptr<Player> player;
    std::unique_ptr<AppLifecycle> lifecycle;
    bool ready = false;

    Game() {
        engine::TestApp::Options o;
        o.frameSize = engine::Size(640, 960);
        app = std::make_unique<engine::TestApp>(o);
        DataManager::getInstance()->resetLocalSaveKey();
        LocaleManager::getInstance()->reload();
        software = engine::SdlRenderer::createOffscreen(640, 960);
        software->setViewScale(app->director().getScale(), app->director().getScale());
        hands = std::make_unique<GameHands>(*app);
        player = std::make_unique<Player>(*app, *hands);
        lifecycle = AppLifecycle::create();
        if (!lifecycle->didFinishLaunching()) return;
        hands->wait(3.5f);
        if (!player->pickLanguage(0) || !player->enterName("Robin") || !player->waitForTalkRow(0, 60)) return;
        for (int round = 0; round < 4; ++round) {
            hands->sleep(1800);
            playEveryChat(60);
        }
        ready = true;
    }
    ~Game() {
        setStoryHooks(nullptr);
        app->useRenderer(nullptr);
        engine::clearMainQueue();
        player.reset();
        hands.reset();
        app.reset();
    }
    int playEveryChat(int64_t patience) {
        int answers = 0;
        player->openTab(1);
        for (int c = 0; c < 10; ++c) {
            if (!player->talkRow(c) || !player->openTalk(c)) continue;
            answers += player->playChat(answerTop, patience).answers;
            player->closeTalk();
        }
        return answers;
    }
};

Game& game() {
    static Game g;
    return g;
}

void frames(benchmark::State& state, bool draw) {
    Game& g = game();
    if (!g.ready) {
        state.SkipWithError(("the game could not be played to this point: " + g.player->failure()).c_str());
        return;
    }
    g.app->useRenderer(draw ? g.software.get() : nullptr);
    for (auto _ : state) g.app->director().step(1.f / 60);
    g.app->useRenderer(nullptr);
    // Pixels drawn in a frame per pixel of the frame (1.0: each pixel drawn once).
    if (draw)
        state.counters["overdraw"] = static_cast<double>(g.software->pixelsDrawn()) /
                                     (static_cast<double>(g.software->frameWidth()) * g.software->frameHeight());
}

void BM_HomeTalkListFrame(benchmark::State& state) {
    Game& g = game();
    if (g.ready) g.player->openTab(1);
    state.counters["rows"] = GameDataManager::getInstance()->unlockedCount;
    frames(state, state.range(0) != 0);
}
BENCHMARK(BM_HomeTalkListFrame)->ArgName("drawn")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The chat of the first character, played through to its end.
void BM_AnsweredChatFrame(benchmark::State& state) {
    Game& g = game();
    static bool played = false;
    if (g.ready && !played) {
        played = true;
        for (int visit = 0; visit < 400 && !GameDataManager::getInstance()->isFinish(0); ++visit) {
            if (!g.player->openTalk(0)) break;
            g.player->playChat(answerTop, 3600);
            g.player->closeTalk();
        }
        if (!GameDataManager::getInstance()->isFinish(0)) g.ready = false;
        else g.player->openTalk(0);
    }
    state.counters["answered"] = GameDataManager::getInstance()->getAnswered(0);
    frames(state, state.range(0) != 0);
}
BENCHMARK(BM_AnsweredChatFrame)->ArgName("drawn")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One more simulated day of the same play (null renderer): a visit of every chat each half
// hour of the clock, as the play-through test plays.
void BM_PlayThroughDay(benchmark::State& state) {
    Game& g = game();
    if (!g.ready) {
        state.SkipWithError("the game could not be played");
        return;
    }
    if (LayerManager::getInstance()->isTalkLayer()) g.player->closeTalk();
    int answers = 0;
    for (auto _ : state) {
        for (int halfHour = 0; halfHour < 48; ++halfHour) {
            g.hands->sleep(1800);
            answers += g.playEveryChat(60);
        }
    }
    state.counters["answers"] = answers;
}
BENCHMARK(BM_PlayThroughDay)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
