#include "chat/Profile2Layer.h"

#include <cstdio>

#include "engine/actions/Actions.h"
#include "engine/scene/Label.h"
#include "framework/DataManager.h"
#include "home/MainLayer.h"
#include "game/Game.h"
#include "story/GameDataManager.h"
#include "game/GameWidgets.h"

Profile2Layer* Profile2Layer::_instance = nullptr;

Profile2Layer* Profile2Layer::create() {
    Profile2Layer* p = new Profile2Layer();
    return engine::autoreleasedOrNull(p, p->engine::Layer::init());
}

void Profile2Layer::init(int chara, int position) {
    setPosition(engine::Vec2(0, 0));
    _chara = chara;
    _position = position;
    _swipeEnabled = false;
    _closing = false;
    if (engine::Node* old = rootNode.get()) old->removeFromParent();
    engine::Node* root = engine::Node::create();
    addChild(root);
    rootNode = root;
    game_widgets::addCover(root, -1, "TL/bg.png", nullptr);
    if (engine::Node* back = game_widgets::makeButton("talk/btn_back.png", "", "",
                                                      [this](engine::Ref* s) { closeBtnCallback(s, 0); })) {
        back->setPosition(engine::Vec2(50, Game::SCREEN_SAFE_TOP - 50));
        root->addChild(back, 2);
    }
    setupScrollView();
    _instance = this;
}

void Profile2Layer::setupScrollView() {
    GameDataManager* data = GameDataManager::getInstance();
    DataManager* store = DataManager::getInstance();
    char key[64];
    if (_position < 0) {
        for (int p = 0; p < 8; ++p) {
            if (data->getProfile2UnlockPos(_chara, p) < 0) continue;
            std::snprintf(key, sizeof key, "PROFILE2_WATCHED_%02d_%02d", _chara, p);
            store->saveData(key, true, true);
        }
    } else {
        std::snprintf(key, sizeof key, "PROFILE2_READED_%02d_%02d", _chara, _position);
        store->saveData(key, true, true);
    }
}

void Profile2Layer::onAdsVideoReward() {
    GameDataManager* data = GameDataManager::getInstance();
    if (_position < 0 || data->getProfile2UnlockPos(_chara, _position) >= 0) return;
    data->updateProfile2(_chara, _position, data->getProfile2UnlockNum(_chara));
    if (MainLayer* home = MainLayer::getInstance()) home->_profile2Ready = false;
}

void Profile2Layer::closeBtnCallback(engine::Ref*, int code) {
    if (code != 0) return;
    _closing = true;
    runAction(engine::Sequence::create(engine::MoveBy::create(0.15f, engine::Vec2(Game::SCREEN_SIZE.width, 0)),
                                       engine::CallFunc::create([this] {
                                           setVisible(false);
                                           setPosition(engine::Vec2(0, 0));
                                           if (engine::Node* root = rootNode.get()) root->removeFromParent();
                                           _closing = false;
                                           if (MainLayer* home = MainLayer::getInstance()) home->_refreshLevel = 2;
                                       })));
}
