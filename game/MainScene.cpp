/*
 * Builds the home screen with the overlay manager's screens above it, and runs the game's frame
 * step. Each frame passes through the ads, the overlay screens, the home screen and the delayed
 * calls, in that order. The alert banner is made once, parked above the upper edge, and showAlert
 * slides it in and out again with a new text.
 */
#include "game/MainScene.h"

#include "engine/actions/Actions.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "framework/AudioManager.h"
#include "framework/LocaleManager.h"
#include "home/MainLayer.h"
#include "promotion/AdsManager.h"
#include "game/Game.h"
#include "game/GameWidgets.h"
#include "game/LayerManager.h"

MainScene* MainScene::_instance = nullptr;

MainScene::~MainScene() {
    // When a new main scene has already registered itself, the old one's destructor must not clear
    // that entry.
    if (_instance == this) _instance = nullptr;
}

engine::Scene* MainScene::scene() { return game_widgets::sceneWithLayer(new MainScene()); }

bool MainScene::init() {
    if (!engine::Layer::init()) return false;
    // Set before the children are built, so code they run can already find this scene.
    _instance = this;
    _ads = AdsManager::getInstance();
    _layerManager = LayerManager::getInstance();

    _mainLayer = MainLayer::create();
    addChild(_mainLayer, 0);
    _layerManager->setMainNode(this);
    setupAlertNode();
    scheduleUpdate();
    return true;
}

void MainScene::update(float dt) {
    _ads->update(dt, this);
    _layerManager->process(dt);
    _mainLayer->process(dt);
    Game::getInstance()->processDelay(dt);
}

void MainScene::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    AudioManager::getInstance()->playBgm("bgm_normal", 0, 0);
}

// Frame and texts are siblings under one node, so moving that node moves the whole banner. Without
// the frame image the node stays empty.
void MainScene::setupAlertNode() {
    _alertNode = engine::Node::create();
    addChild(_alertNode, 30000);
    _alertFrame = engine::Sprite::create("OP_tutrial/OP/frame_alert.png");
    if (!_alertFrame) return;
    const engine::Size fs = _alertFrame->getContentSize();
    // The frame's lower edge rests on the screen's upper edge, just out of sight.
    _alertFrame->setPosition(engine::Vec2(Game::SCREEN_CENTER.x, Game::SCREEN_SIZE.height + fs.height * 0.5f));
    _alertNode->addChild(_alertFrame);
    const engine::Vec2 fp = _alertFrame->getPosition();

    const std::string font = game_widgets::textFont();
    LocaleManager* locale = LocaleManager::getInstance();
    if (engine::Label* title = engine::Label::createWithTTF(locale->getString("TEXT_APP_NAME_ANDROID", ""), font, 25)) {
        title->setTextColor(engine::Color4B(83, 80, 98, 255));
        title->setAnchorPoint(engine::Vec2(0, 0.5f));
        title->setPosition(engine::Vec2(fp.x - fs.width * 0.5f + 70, fp.y + title->getContentSize().height - 5));
        _alertNode->addChild(title);
        _alertTitle = title;
    }
    _alertMessage = engine::Label::createWithTTF(locale->getString("FIRST_MESSAGE_NOTI", ""), font, 26);
    if (_alertMessage) {
        _alertMessage->setScale(1);
        _alertMessage->setTextColor(engine::Color4B(0, 0, 0, 255));
        _alertMessage->setAnchorPoint(engine::Vec2(0, 0.5f));
        // The height comes from the text set at creation; showAlert changes the string but not
        // this position.
        _alertMessage->setPosition(
            engine::Vec2(fp.x - fs.width * 0.5f + 25, fp.y - _alertMessage->getContentSize().height + 5));
        _alertNode->addChild(_alertMessage);
    }
}

void MainScene::showAlert(const std::string& message) {
    // A message that arrives during the 2.5 seconds of a running alert is dropped, not queued.
    if (_alertShowing || !_alertNode) return;
    _alertShowing = true;
    // The texts follow a language changed since the banner was made.
    if (_alertTitle) {
        _alertTitle->setTTFFont(game_widgets::textFont(), 25);
        _alertTitle->setString(LocaleManager::getInstance()->getString("TEXT_APP_NAME_ANDROID", ""));
    }
    if (_alertMessage) {
        _alertMessage->setTTFFont(game_widgets::textFont(), 26);
        _alertMessage->setString(message);
    }
    const float fh = _alertFrame ? _alertFrame->getContentSize().height : 0;
    // Brings the frame's upper edge down to the safe top. With a screen 1280 high, a safe top of
    // 1240 and a frame of 100, the way is 140 and the frame ends between 1140 and 1240.
    const float d = fh + Game::SCREEN_SIZE.height - Game::SCREEN_SAFE_TOP;
    // The two moves cancel out, so the node is back at its start before the flag allows the next
    // alert.
    _alertNode->runAction(engine::Sequence::create({engine::MoveBy::create(0.5f, engine::Vec2(0, -d)),
                                                    engine::DelayTime::create(1.5f),
                                                    engine::MoveBy::create(0.5f, engine::Vec2(0, d)),
                                                    engine::CallFunc::create([this] { _alertShowing = false; })}));
}
