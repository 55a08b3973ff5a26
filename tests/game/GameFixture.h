#pragma once
// Shared set-up of the game-core tests: the engine's test harness (headless director on the
// virtual clock at UTC, the demo resource pack and its settings, an empty store in memory, a
// recording audio engine) with a portrait phone frame.
#include <gtest/gtest.h>

#include <memory>

#include "engine/director/MainQueue.h"
#include "engine/scene/Scene.h"
#include "engine/testing/TestApp.h"
#include "framework/DataManager.h"
#include "framework/LocaleManager.h"
#include "chat/Profile2Layer.h"
#include "chat/TalkLayer.h"
#include "game/LayerManager.h"
#include "story/StoryHooks.h"
#include "viewers/CompleteLayer.h"
#include "viewers/GiftLayer.h"
#include "viewers/VideoLayer.h"

class GameFixture : public testing::Test {
public:
    // 2023-11-14 22:13:20 UTC.
    static constexpr int64_t kEpoch = 1700000000;

    // The screenshot tests take a 640 x 960 frame, so that one design point is one pixel.
    static std::unique_ptr<engine::TestApp> makeApp(engine::Size frameSize = engine::Size(720, 1280)) {
        engine::TestApp::Options o;
        o.frameSize = frameSize;
        o.epoch = kEpoch;
        auto app = std::make_unique<engine::TestApp>(o);
        DataManager::getInstance()->resetLocalSaveKey();
        // The text table follows this test's store and resources, not an earlier test's.
        LocaleManager::getInstance()->reload();
        return app;
    }
    // The same set-up for a plain test that needs things made before the harness.
    struct Harness {
        std::unique_ptr<engine::TestApp> app = makeApp();
    };

protected:
    void SetUp() override { app = makeApp(); }

    // The first child of `scene` that is a T (the scene classes hang their layer there).
    template <typename T>
    static T* layerOf(engine::Scene* scene) {
        if (!scene) return nullptr;
        for (engine::Node* c : scene->getChildren())
            if (T* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }

    // The overlay screens live for the whole process; a test that used them puts them back
    // as they were made (hidden, idle, hanging on nothing) for the next test in this process.
    static void resetOverlayScreens() {
        LayerManager* lm = LayerManager::getInstance();
        engine::Node* screens[] = {lm->talkLayer(), lm->giftLayer(), lm->profile2Layer(), lm->completeLayer(),
                                   lm->videoLayer()};
        for (engine::Node* n : screens) {
            n->stopAllActions();
            n->setVisible(false);
            if (n->getParent()) n->removeFromParentAndCleanup(false);
        }
    }

    void TearDown() override {
        setStoryHooks(nullptr);
        engine::clearMainQueue();
        app.reset();
    }

    std::unique_ptr<engine::TestApp> app;
};
