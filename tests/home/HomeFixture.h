#pragma once
// Shared set-up of the home-screen tests: the game harness with a scripted random source,
// helpers that seed story state in the store as an earlier run would have left it, start the
// main scene, and lay the screen metrics out for another device shape.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/testing/TestApp.h"
#include "engine/testing/TreeQuery.h"
#include "framework/AudioManager.h"
#include "framework/DataManager.h"
#include "framework/LocaleManager.h"
#include "framework/SmartButton.h"
#include "game/Game.h"
#include "game/GameFixture.h"
#include "game/LayerManager.h"
#include "game/MainScene.h"
#include "home/MainLayer.h"
#include "story/GameDataManager.h"

class HomeFixture : public GameFixture {
public:
    static std::unique_ptr<engine::TestApp> makeScriptedApp() {
        engine::TestApp::Options o;
        o.frameSize = engine::Size(720, 1280);
        o.epoch = kEpoch;
        o.scriptedRandom = true;
        auto app = std::make_unique<engine::TestApp>(o);
        DataManager::getInstance()->resetLocalSaveKey();
        LocaleManager::getInstance()->reload();
        return app;
    }

protected:
    void SetUp() override {
        app = makeScriptedApp();
        AudioManager::getInstance()->loadConfigFile("config/config_sound.json");
        savedMetrics = current();
    }
    void TearDown() override {
        // The next test in this process starts its own main scene.
        engine::Director::getInstance()->end();
        app->step();
        resetOverlayScreens();
        apply(savedMetrics);
        GameFixture::TearDown();
    }

    DataManager* store() { return DataManager::getInstance(); }
    GameDataManager* story() { return GameDataManager::getInstance(); }
    LayerManager* layers() { return LayerManager::getInstance(); }
    int64_t now() { return app->clock().nowEpoch(); }

    // A character as a later start finds it: unlocked, its newest message at `newest`, with
    // `unread` unread messages (data set "M", the default player's).
    void seedCharacter(int c, int64_t newest, int unread = 0, bool unanswered = false) {
        store()->saveData("UNLOCK_" + std::to_string(c), true, true);
        store()->saveData("lastAnswerTime_M_" + std::to_string(c), std::to_string(newest), true);
        store()->saveData("Readed_M_" + std::to_string(c), unread, true);
        store()->saveData("showNotAnswerBatch_" + std::to_string(c), unanswered, true);
        // Its first message is a question waiting for the answer, so nothing else arrives.
        store()->saveData("IsAnswered_M_" + std::to_string(c), false, true);
        store()->saveData("messageReady_M_" + std::to_string(c), true, true);
    }
    // Neither offer is due for a while: double speed was granted and ran out a moment ago
    // (offered again in 119 s), and a question was drawn just now (the next in 600 s).
    void offersQuiet() {
        store()->saveData("lastVideoTime", std::to_string(now() - 301), true);
        store()->saveData("lastProfile2Time", std::to_string(now()), true);
    }
    // Not the first start: the home screen opens on the friend list.
    void notFirstStart() { store()->saveData("isFirstTime", false, true); }

    // The main scene built over the stored state, as a new process would.
    MainLayer* startHome() {
        // A scene left running (by this or an earlier test in this process) goes first: it
        // would otherwise run one more frame over the facade dropped below.
        engine::Director::getInstance()->end();
        app->step();
        GameDataManager::resetInstance();
        engine::Director::getInstance()->runWithScene(MainScene::scene());
        home = MainLayer::getInstance();
        EXPECT_NE(home, nullptr);
        return home;
    }

    int soundCount(const std::string& file) {
        const auto& calls = app->audio().calls();
        return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const std::string& c) {
            return c.rfind("play ", 0) == 0 && c.find(file) != std::string::npos;
        }));
    }
    int clicks() { return soundCount("sfx_button"); }

    // Every label under `root` that draws (no hidden ancestor).
    static std::vector<engine::Label*> visibleLabels(engine::Node* root) {
        std::vector<engine::Label*> out;
        for (engine::Node* n : engine::findAll(root, [](engine::Node* n) { return dynamic_cast<engine::Label*>(n); })) {
            bool shown = true;
            for (engine::Node* p = n; p; p = p->getParent()) shown = shown && p->isVisible();
            if (shown) out.push_back(static_cast<engine::Label*>(n));
        }
        return out;
    }
    // The first label under `root` whose whole text is `text`.
    static engine::Label* labelWith(engine::Node* root, const std::string& text) {
        auto found = engine::findAll(root, [&](engine::Node* n) {
            auto* l = dynamic_cast<engine::Label*>(n);
            return l && l->getString() == text;
        });
        return found.empty() ? nullptr : static_cast<engine::Label*>(found.front());
    }
    static bool drawn(engine::Node* n) {
        for (engine::Node* p = n; p; p = p->getParent())
            if (!p->isVisible()) return false;
        return n != nullptr;
    }

    // ---- device shapes ----
    struct Metrics {
        engine::Size size, base, gl;
        engine::Vec2 center;
        float top, bottom, left, right, width, height, inset;
    };
    static Metrics current() {
        const float inset = Game::getInstance()->safeTopInset;  // measures the screen on first use
        return {Game::SCREEN_SIZE,       Game::SCREEN_BASE_SIZE,  Game::SCREEN_GL_SIZE,    Game::SCREEN_CENTER,
                Game::SCREEN_SAFE_TOP,   Game::SCREEN_SAFE_BOTTOM, Game::SCREEN_SAFE_LEFT, Game::SCREEN_SAFE_RIGHT,
                Game::SCREEN_SAFE_WIDTH, Game::SCREEN_SAFE_HEIGHT, inset};
    }
    static void apply(const Metrics& m) {
        Game::SCREEN_SIZE = m.size;
        Game::SCREEN_BASE_SIZE = m.base;
        Game::SCREEN_GL_SIZE = m.gl;
        Game::SCREEN_CENTER = m.center;
        Game::SCREEN_SAFE_TOP = m.top;
        Game::SCREEN_SAFE_BOTTOM = m.bottom;
        Game::SCREEN_SAFE_LEFT = m.left;
        Game::SCREEN_SAFE_RIGHT = m.right;
        Game::SCREEN_SAFE_WIDTH = m.width;
        Game::SCREEN_SAFE_HEIGHT = m.height;
        Game::getInstance()->safeTopInset = m.inset;
    }
    // The hub's metrics measured again for another frame and safe area.
    void useFrame(const engine::Size& pixels, const engine::SafeAreaInsets& insets = engine::SafeAreaInsets()) {
        app->setFrameSize(pixels);
        app->setSafeAreaInsets(insets);
        engine::Director* d = engine::Director::getInstance();
        const Game::ScreenMetrics m = Game::measureScreen(d->getVisibleOrigin(), d->getVisibleSize(),
                                                          d->getSafeAreaRect(), d->getDesignResolution(),
                                                          d->getFrameSize());
        apply({m.size, m.baseSize, m.glSize, m.center, m.safeTop, m.safeBottom, m.safeLeft, m.safeRight, m.safeWidth,
               m.safeHeight, m.safeTopInset});
    }

    MainLayer* home = nullptr;
    Metrics savedMetrics;
};
