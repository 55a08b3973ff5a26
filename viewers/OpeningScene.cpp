#include "viewers/OpeningScene.h"

#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "framework/LocaleManager.h"
#include "story/Game.h"
#include "story/GameWidgets.h"
#include "story/MainScene.h"

OpeningScene* OpeningScene::_instance = nullptr;

engine::Scene* OpeningScene::scene(bool replay, CloseCallback callback) {
    engine::Scene* scene = engine::Scene::create();
    OpeningScene* layer = new OpeningScene();
    if (!layer->engine::Layer::init() || !layer->init(replay, std::move(callback))) {
        delete layer;
        return scene;
    }
    layer->autorelease();
    scene->addChild(layer);
    return scene;
}

bool OpeningScene::init(bool replay, CloseCallback callback) {
    _replay = replay;
    _closeCallback = std::move(callback);
    _instance = this;
    if (engine::Node* bg = game_widgets::makeButton("mypage/bg_blackout.png", "", "",
                                                    [this](engine::Ref* s) { confirmBtnCallback(s); })) {
        bg->setScale(Game::SCREEN_SIZE.width, Game::SCREEN_SIZE.height);
        bg->setPosition(Game::SCREEN_CENTER);
        addChild(bg);
    }
    const std::string text = LocaleManager::getInstance()->getString("TEXT_APP_NAME_ANDROID", "");
    if (engine::Label* title = engine::Label::createWithTTF(text, game_widgets::textFont(), 36)) {
        title->setPosition(Game::SCREEN_CENTER);
        addChild(title);
    }
    return true;
}

void OpeningScene::confirmBtnCallback(engine::Ref*) { finish(); }

void OpeningScene::finish() {
    if (_finished) return;
    _finished = true;
    if (_replay) {
        engine::Director::getInstance()->popScene();
        return;
    }
    engine::Director::getInstance()->replaceScene(MainScene::scene(), 0.5f);
}
