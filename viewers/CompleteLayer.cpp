#include "viewers/CompleteLayer.h"

#include <cstdio>

#include "framework/DataManager.h"
#include "game/Game.h"
#include "game/GameWidgets.h"
#include "game/LayerManager.h"

CompleteLayer* CompleteLayer::create() {
    CompleteLayer* c = new CompleteLayer();
    return engine::autoreleasedOrNull(c, c->engine::Layer::init());
}

void CompleteLayer::buildRoot() {
    if (engine::Node* old = rootNode.get()) old->removeFromParent();
    engine::Node* root = engine::Node::create();
    addChild(root);
    rootNode = root;
    game_widgets::addCover(root, 0, "mypage/bg_blackout.png", [this](engine::Ref* s) { closeBtnCallback(s); });
}

void CompleteLayer::showCompleteStory(bool reveal) {
    _storyMode = true;
    _reveal = reveal;
    _chara = -1;
    buildRoot();
    if (reveal) unlockCompleteAllStoryAnimation();
}

void CompleteLayer::showCompleteProfile2(int chara) {
    _storyMode = false;
    _chara = chara;
    buildRoot();
    if (chara >= 0 && chara <= 9) {
        char key[40];
        std::snprintf(key, sizeof key, "UNLOCK_PROFILE2_SHOWN_%d", chara);
        DataManager::getInstance()->saveData(key, true, true);
    }
}

void CompleteLayer::unlockCompleteAllStoryAnimation() {
    DataManager::getInstance()->saveData("UNLOCK_ALL_END_SHOWN", true, true);
}

void CompleteLayer::closeBtnCallback(engine::Ref*) {
    if (engine::Node* root = rootNode.get()) root->removeFromParent();
    setVisible(false);
    DataManager* store = DataManager::getInstance();
    if (!store->loadData("POPUP_COMPLETE_SHOWN", false, true)) {
        store->saveData("POPUP_COMPLETE_SHOWN", true, true);
        LayerManager::getInstance()->showPopupComplete();
    }
}
