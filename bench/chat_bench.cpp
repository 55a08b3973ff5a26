// The chat screen's cost: opening the chat of a character whose whole demo conversation is
// answered (every row kind, both list passes), and one frame with the chat open and nothing
// arriving (logic and draw-list building). Run by hand on a release build.
#include <benchmark/benchmark.h>

#include <memory>

#include "chat/TalkLayer.h"
#include "engine/director/MainQueue.h"
#include "engine/ui/ScrollView.h"
#include "viewers/GiftLayer.h"
#include "viewers/VideoLayer.h"
#include "engine/scene/Scene.h"
#include "engine/testing/TestApp.h"
#include "framework/DataManager.h"
#include "framework/LocaleManager.h"
#include "game/LayerManager.h"
#include "story/GameDataManager.h"
#include "story/MessageManager.h"
#include "story/StoryHooks.h"
#include "story/StoryScript.h"

namespace {

struct ChatWorld {
    std::unique_ptr<engine::TestApp> app;
    LayerManager* lm = nullptr;

    ChatWorld() {
        engine::TestApp::Options o;
        o.frameSize = engine::Size(640, 960);
        app = std::make_unique<engine::TestApp>(o);
        DataManager::getInstance()->resetLocalSaveKey();
        LocaleManager::getInstance()->reload();
        DataManager::getInstance()->saveData("FirstPlayTime_F", std::to_string(o.epoch - 100000), true);
        DataManager::getInstance()->saveData("myname", std::string("Mika"), true);
        GameDataManager::resetInstance();
        lm = LayerManager::getInstance();
        engine::Scene* scene = app->runEmptyScene();
        engine::Node* main = engine::Node::create();
        scene->addChild(main);
        lm->setMainNode(main);
        main->schedule(
            [](float dt) {
                LayerManager::getInstance()->process(dt);
                GameDataManager::getInstance()->process(dt);
            },
            "frame");
        app->step();
    }
    ~ChatWorld() {
        engine::Node* screens[] = {lm->talkLayer(), lm->giftLayer(), lm->videoLayer()};
        for (engine::Node* n : screens) {
            n->stopAllActions();
            n->removeAllChildren();
            n->setVisible(false);
            if (n->getParent()) n->removeFromParentAndCleanup(false);
        }
        setStoryHooks(nullptr);
        engine::clearMainQueue();
    }

    // Plays character c to its end with good answers through the story facade.
    void finishStory(int c) {
        GameDataManager& gdm = *GameDataManager::getInstance();
        int mails = 0;
        for (int i = 0; i < 400 && !gdm.isFinish(c); ++i) {
            app->advanceClock(60);
            app->advance(0.05f);
            MessageManager& m = *gdm.messageManagers[c];
            if (m.isFinished || !m.messageReady || m.isAnswered) continue;
            switch (StoryScript::messageKind(m.getQScript(-1))) {
                case StoryScript::MessageKind::Question:
                    for (int slot = 0; slot < 3; ++slot)
                        if (m.getChoiceNum() == 1 || m.getChoicePos(slot) == 0) {
                            gdm.checkAnswer(c, slot);
                            break;
                        }
                    break;
                case StoryScript::MessageKind::Mail: gdm.readed(c, true, true, mails++); break;
                case StoryScript::MessageKind::Still: gdm.finishStill(c); break;
                case StoryScript::MessageKind::Video: gdm.finishVideo(c); break;
                default: break;
            }
        }
    }
};

void BM_OpenAnsweredChat(benchmark::State& state) {
    ChatWorld world;
    world.finishStory(0);
    if (!GameDataManager::getInstance()->isFinish(0)) {
        state.SkipWithError("the story did not end (resource folder missing?)");
        return;
    }
    TalkLayer* talk = world.lm->talkLayer();
    for (auto _ : state) {
        talk->init(0);
        benchmark::DoNotOptimize(talk->getCachedListHeight());
    }
    state.counters["passes"] = talk->getLastBuildPasses();
    state.counters["rows"] = static_cast<double>(talk->getList()->getChildrenCount());
}
BENCHMARK(BM_OpenAnsweredChat)->Unit(benchmark::kMillisecond);

void BM_IdleFrameWithChatOpen(benchmark::State& state) {
    ChatWorld world;
    world.finishStory(0);
    world.lm->showTalkLayer(0);
    world.app->advance(2.0f);
    for (auto _ : state) world.app->step();
}
BENCHMARK(BM_IdleFrameWithChatOpen)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
