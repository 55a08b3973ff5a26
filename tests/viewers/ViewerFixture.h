#pragma once
// Shared set-up of the viewer tests: the game fixture on a 640x960 frame, a plain scene holding
// a home screen (its per-frame upkeep does not run, so the refresh level a screen leaves stays
// readable) and the overlay screens hung on that scene, plus helpers for languages, taps on
// the viewers' tap areas and screenshots through the software renderer.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/SdlRenderer.h"
#include "engine/scene/Image.h"
#include "engine/scene/Scene.h"
#include "framework/AudioManager.h"
#include "framework/DataManager.h"
#include "framework/LocaleManager.h"
#include "game/Game.h"
#include "game/GameFixture.h"
#include "game/LayerManager.h"
#include "home/MainLayer.h"
#include "story/GameDataManager.h"

class ViewerFixture : public GameFixture {
public:
    // The four text files, by their language codes.
    static constexpr int kLanguages[4] = {LocaleManager::kJapanese, LocaleManager::kSimplifiedChinese,
                                          LocaleManager::kTraditionalChinese, LocaleManager::kEnglish};

protected:
    void SetUp() override {
        app = makeApp(engine::Size(640, 960));
        DataManager::getInstance()->saveData("FirstPlayTime_F", std::to_string(kEpoch - 100000), true);
        GameDataManager::resetInstance();
        Game::getInstance();
        AudioManager::getInstance()->loadConfigFile("config/config_sound.json");
        if (!withOverlayScreens()) return;
        lm = LayerManager::getInstance();
        scene = app->runEmptyScene();
        home = MainLayer::create();
        scene->addChild(home, 0);
        lm->setMainNode(scene);
        app->step();
    }
    // False: the test builds its own scenes (the prologue, the start-up scenes).
    virtual bool withOverlayScreens() const { return true; }

    void TearDown() override {
        lastShot = nullptr;
        screenshotRenderer.reset();
        app->useRenderer(nullptr);
        resetOverlayScreens();
        GameFixture::TearDown();
    }

    // Chooses a language as the player would: the first-run choice for Japanese and the two
    // Chinese texts, the settings page for English.
    void setLanguage(int code) {
        const char* choice = code == LocaleManager::kSimplifiedChinese    ? "sh"
                             : code == LocaleManager::kTraditionalChinese ? "zh"
                                                                          : "";
        DataManager::getInstance()->saveData("SelectLanguage", std::string(choice), true);
        LocaleManager::getInstance()->changeLanguage();
        if (code == LocaleManager::kEnglish) LocaleManager::getInstance()->setLanguage(code);
    }

    // Draws the next frame through the software renderer and writes it as
    // screenshots/<folder>/<name>.png in the build tree. Returns the path, empty on failure.
    std::string screenshot(const std::string& folder, const std::string& name) {
        if (!screenshotRenderer) {
            screenshotRenderer = engine::SdlRenderer::createOffscreen(640, 960);
            if (!screenshotRenderer) return std::string();
            screenshotRenderer->setViewScale(1, 1);
        }
        app->useRenderer(screenshotRenderer.get());
        app->step();
        engine::RefPtr<engine::Image> img(screenshotRenderer->readFramePixels());
        app->useRenderer(nullptr);
        lastShot = img;
        if (!img) return std::string();
        const std::filesystem::path dir = std::filesystem::current_path() / "screenshots" / folder;
        std::filesystem::create_directories(dir);
        const std::string path = (dir / (name + ".png")).string();
        return img->savePng(path) ? path : std::string();
    }

    // How often a sound of the table was started.
    int plays(const std::string& sound) const {
        int n = 0;
        for (const std::string& c : app->audio().calls())
            n += c.rfind("play ", 0) == 0 && c.find("/" + sound + ".") != std::string::npos;
        return n;
    }
    // The music started last.
    std::string lastBgm() const {
        std::string last;
        for (const std::string& c : app->audio().calls()) {
            const size_t at = c.find("/bgm_");
            if (c.rfind("play ", 0) == 0 && at != std::string::npos)
                last = c.substr(at + 1, c.find('.', at) - at - 1);
        }
        return last;
    }

    LayerManager* lm = nullptr;
    engine::Scene* scene = nullptr;
    MainLayer* home = nullptr;
    std::unique_ptr<engine::SdlRenderer> screenshotRenderer;
    // The frame the last screenshot drew.
    engine::RefPtr<engine::Image> lastShot;
};
