// The story viewers' own costs: cutting and reading every demo page script, building the
// story viewer's content when it opens, and one frame while it shows a page. A page step runs
// on a tap and an opening on a tap, so both should stay well under a frame (16 ms).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "engine/testing/TestApp.h"
#include "framework/AudioManager.h"
#include "framework/DataManager.h"
#include "framework/LocaleManager.h"
#include "game/Game.h"
#include "game/LayerManager.h"
#include "story/GameDataManager.h"
#include "viewers/GiftLayer.h"
#include "viewers/PageScript.h"

namespace {

struct World {
    std::unique_ptr<engine::TestApp> app;
    World() {
        engine::TestApp::Options o;
        o.frameSize = engine::Size(640, 960);
        o.resourceDir = RESOURCE_DIR_DEFAULT;
        app = std::make_unique<engine::TestApp>(o);
        DataManager::getInstance()->resetLocalSaveKey();
        LocaleManager::getInstance()->reload();
        DataManager::getInstance()->saveData("myname", std::string("Robin"), true);
        GameDataManager::resetInstance();
        Game::getInstance();
        AudioManager::getInstance()->loadConfigFile("config/config_sound.json");
        engine::Scene* scene = app->runEmptyScene();
        LayerManager::getInstance()->setMainNode(scene);
        app->step();
    }
    static World& get() {
        static World w;
        return w;
    }
};

std::vector<std::string> demoScripts() {
    LocaleManager* locale = LocaleManager::getInstance();
    std::vector<std::string> scripts;
    for (int c = 0; c < 10; ++c) {
        scripts.push_back(locale->getString("STILL", std::vector<int>{0, c}, ""));
        scripts.push_back(locale->getString("ENDING", std::vector<int>{0, c}, ""));
        scripts.push_back(locale->getString("VIDEO", std::vector<int>{0, c, 0}, ""));
    }
    return scripts;
}

void BM_PageScriptsOfTheDemo(benchmark::State& state) {
    World::get();
    const std::vector<std::string> scripts = demoScripts();
    for (auto _ : state) {
        size_t chars = 0;
        for (const std::string& s : scripts)
            for (const std::string& page : PageScript::cutPages(s)) {
                const PageScript::Page p = PageScript::readCommand(page);
                chars += PageScript::fillName(p.text, "Robin").size() + p.command.size();
            }
        benchmark::DoNotOptimize(chars);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(scripts.size()));
}
BENCHMARK(BM_PageScriptsOfTheDemo);

void BM_StoryViewerOpening(benchmark::State& state) {
    World::get();
    GiftLayer* viewer = LayerManager::getInstance()->giftLayer();
    for (auto _ : state) viewer->init(0, 2, true, true, false);
}
BENCHMARK(BM_StoryViewerOpening)->Unit(benchmark::kMicrosecond);

void BM_StoryViewerFrame(benchmark::State& state) {
    World& w = World::get();
    LayerManager* lm = LayerManager::getInstance();
    lm->giftLayer()->setVisible(false);
    lm->showGiftLayer(0, 2, true, nullptr, true, false);
    w.app->advance(1.2f);
    for (auto _ : state) w.app->step();
}
BENCHMARK(BM_StoryViewerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
