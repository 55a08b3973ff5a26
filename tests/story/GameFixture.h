#pragma once
// Shared set-up of the game-core tests: a headless director on the virtual clock (fixed UTC
// offset, so local times are known), the demo resource folder, its settings, and an empty
// store in memory for every test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/director/MainQueue.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/Settings.h"
#include "engine/testing/TestApp.h"
#include "framework/DataManager.h"

class GameFixture : public testing::Test {
protected:
    static std::string resourceDir() {
        const char* dir = std::getenv("TEST_RESOURCE_DIR");
        return dir ? dir : RESOURCE_DIR_DEFAULT;
    }

    void SetUp() override {
        engine::TestApp::Options o;
        o.frameSize = engine::Size(720, 1280);
        o.epoch = kEpoch;
        app = std::make_unique<engine::TestApp>(o);
        engine::settings().clear();
        engine::settings().loadFile(resourceDir() + "/config/settings.json");
        engine::fileUtils().setSearchPaths({resourceDir() + "/"});
        engine::fileUtils().setWritablePath(app->writablePath());
        engine::keyValueStore().openInMemory();
        DataManager::getInstance()->resetLocalSaveKey();
    }

    void TearDown() override {
        engine::clearMainQueue();
        app.reset();
    }

    // 2023-11-14 22:13:20 UTC.
    static constexpr int64_t kEpoch = 1700000000;
    std::unique_ptr<engine::TestApp> app;
};
