#include "home/MainLayer.h"

#include "engine/scene/Label.h"
#include "framework/DataManager.h"
#include "game/Game.h"
#include "story/GameDataManager.h"
#include "game/GameWidgets.h"
#include "game/LayerManager.h"

MainLayer* MainLayer::_instance = nullptr;

MainLayer* MainLayer::create() {
    MainLayer* m = new MainLayer();
    return engine::autoreleasedOrNull(m, m->engine::Layer::init() && m->init());
}

MainLayer::~MainLayer() {
    // The home screen lives for the whole run in the game; a test may drop its scene.
    if (_instance == this) _instance = nullptr;
    DialogManager* dialogs = DialogManager::getInstance();
    if (dialogs->getDialogListener() == this) dialogs->setDialogListener(nullptr);
}

bool MainLayer::init() {
    _instance = this;
    _layerManager = LayerManager::getInstance();
    _data = GameDataManager::getInstance();
    _game = Game::getInstance();
    _refreshLevel = 0;
    _currentTab = -1;

    DataManager* store = DataManager::getInstance();
    const bool firstTime = store->loadData("isFirstTime", true, true);
    _currentTab = firstTime ? 1 : 0;

    game_widgets::addCover(this, -1, "TL/bg.png", nullptr);
    _talkPage = engine::Node::create();
    addChild(_talkPage, 1);
    rebuildTalkList();

    DialogManager::getInstance()->setDialogListener(this);
    if (firstTime) store->saveData("isFirstTime", false, true);
    _initDone = true;
    return true;
}

void MainLayer::rebuildTalkList() {
    ++_talkRebuilds;
    if (!_talkPage) return;
    _talkPage->removeAllChildren();
    // One row per unlocked character; a tap opens the chat.
    const std::string font = game_widgets::textFont();
    float y = Game::SCREEN_SAFE_TOP - 140;
    for (int c = 0; c < 10; ++c) {
        if (!_data->isUnlock(c)) continue;
        engine::Node* row = game_widgets::makeButton("TL/TL_massage_ques.jpg", "TL/TL_massage_anser.png", "",
                                                     [c](engine::Ref*) { LayerManager::getInstance()->showTalkLayer(c); });
        if (!row) continue;
        row->setPosition(engine::Vec2(Game::SCREEN_CENTER.x, y));
        _talkPage->addChild(row);
        const engine::Size rs = row->getContentSize();
        const int unread = _data->readed(c, false, false, 0);
        std::string line = _data->getName(c, true);
        if (unread > 0) line += "  (" + std::to_string(unread) + ")";
        if (engine::Label* name = engine::Label::createWithTTF(line, font, 24)) {
            name->setTextColor(engine::Color4B(51, 51, 51, 255));
            name->setAnchorPoint(engine::Vec2(0, 0.5f));
            name->setPosition(engine::Vec2(20, rs.height * 0.7f));
            row->addChild(name);
        }
        if (engine::Label* preview = engine::Label::createWithTTF(_data->getLastMessage(c), font, 18)) {
            preview->setTextColor(engine::Color4B(102, 102, 102, 255));
            preview->setAnchorPoint(engine::Vec2(0, 0.5f));
            preview->setPosition(engine::Vec2(20, rs.height * 0.3f));
            row->addChild(preview);
        }
        y -= rs.height + 10;
    }
}

void MainLayer::process(float dt) {
    _data->process(dt);
    int level = _refreshLevel;
    if (level == 0) level = _data->isNewRefresh();
    if (level > 0) rebuildTalkList();
    _refreshLevel = 0;
}

void MainLayer::onClickYes() { _yesAnswered = true; }

void MainLayer::albumBtnCallback(engine::Ref*, int chara, bool isStill) {
    if (_giftSceneOpen) return;
    // The watched flag clears the row's new mark, so it is written before the story opens.
    const std::string key = std::string(isStill ? "StillWatched_" : "EndWatched_") + _data->partnerGender + "_" +
                            std::to_string(chara);
    DataManager::getInstance()->saveData(key, true, true);
    _giftSceneOpen = true;
    const int picture = (isStill ? 2 : 3) + (chara == 8 ? 1 : 0);
    _layerManager->showGiftLayer(chara, picture, true, [this](engine::Ref* s) { closeGiftScene(s); }, isStill, true);
    // The album shows the row without its new mark.
    _refreshLevel = 2;
}

void MainLayer::closeGiftScene(engine::Ref*) { _giftSceneOpen = false; }
