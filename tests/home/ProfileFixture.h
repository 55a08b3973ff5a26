#pragma once
// The profile pages inside a running main scene: the home screen at depth 0, the overlay
// screens above it, the profile page opened through LayerManager as the friend list does.
#include <gtest/gtest.h>

#include <string>

#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/testing/TreeQuery.h"
#include "engine/ui/PageView.h"
#include "engine/ui/ScrollView.h"
#include "framework/DataManager.h"
#include "framework/LocaleManager.h"
#include "game/GameFixture.h"
#include "game/LayerManager.h"
#include "game/MainScene.h"
#include "home/MainLayer.h"
#include "home/ProfileLayer.h"
#include "story/GameDataManager.h"

class ProfileFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        startScene();
    }
    void startScene() {
        DataManager::getInstance()->saveData("FirstPlayTime_F", std::to_string(kEpoch), true);
        GameDataManager::resetInstance();
        engine::Director::getInstance()->runWithScene(MainScene::scene());
        app->step();
        lm = LayerManager::getInstance();
        profile = lm->profileLayer();
        home = MainLayer::getInstance();
        ASSERT_NE(home, nullptr);
        data = GameDataManager::getInstance();
    }
    void TearDown() override {
        // The page object lives for the process; a test leaves it closed for the next one.
        profile->closeBtnCallback(nullptr, 0);
        resetOverlayScreens();
        GameFixture::TearDown();
    }

    void openCharacter(int c) {
        lm->showProfileLayer(false, c);
        app->step();
    }
    void openMine() {
        lm->showProfileLayer(true, -1);
        app->step();
    }
    // Profile pages hanging in the main scene's layer: nodes other than the home screen and
    // the overlay screens that hold a profile back button.
    size_t pagesInScene() {
        size_t n = 0;
        for (engine::Node* child : lm->getMainNode()->getChildren()) {
            if (child == home || dynamic_cast<engine::Layer*>(child)) continue;
            if (engine::findByPicture(child, "mypage/btn_back.png")) ++n;
        }
        return n;
    }
    engine::Node* root() { return profile->rootNode.get(); }
    bool hasText(const std::string& s) { return root() && engine::findByText(root(), s) != nullptr; }
    engine::Label* labelWithText(const std::string& s) {
        return root() ? dynamic_cast<engine::Label*>(engine::findByText(root(), s)) : nullptr;
    }
    // Brings a node of the character page's scroll content into view (clipping decides taps).
    void scrollTo(engine::Node* n) {
        engine::ui::ScrollView* s = profile->getScrollView();
        if (!s || !n) return;
        const float viewH = s->getContentSize().height;
        s->setInnerContainerPosition(engine::Vec2(0, viewH / 2 - n->getPosition().y));
    }
    std::string text(const std::string& key, std::vector<int> path) {
        return LocaleManager::getInstance()->getString(key, path, "");
    }

    LayerManager* lm = nullptr;
    ProfileLayer* profile = nullptr;
    MainLayer* home = nullptr;
    GameDataManager* data = nullptr;
};
