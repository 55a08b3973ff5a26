#pragma once
// Shared set-up of the game-core tests: the engine's test harness (headless director on the
// virtual clock at UTC, the demo resource pack and its settings, an empty store in memory, a
// recording audio engine) with a portrait phone frame.
#include <gtest/gtest.h>

#include <memory>

#include "engine/director/MainQueue.h"
#include "engine/testing/TestApp.h"
#include "framework/DataManager.h"
#include "story/StoryHooks.h"

class GameFixture : public testing::Test {
protected:
    void SetUp() override {
        engine::TestApp::Options o;
        o.frameSize = engine::Size(720, 1280);
        o.epoch = kEpoch;
        app = std::make_unique<engine::TestApp>(o);
        DataManager::getInstance()->resetLocalSaveKey();
    }

    void TearDown() override {
        setStoryHooks(nullptr);
        engine::clearMainQueue();
        app.reset();
    }

    // 2023-11-14 22:13:20 UTC.
    static constexpr int64_t kEpoch = 1700000000;
    std::unique_ptr<engine::TestApp> app;
};
