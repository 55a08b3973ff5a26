#include "chat/TalkLayer.h"

#include "engine/actions/Actions.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "framework/DataManager.h"
#include "home/MainLayer.h"
#include "game/Game.h"
#include "story/GameDataManager.h"
#include "game/GameWidgets.h"

TalkLayer* TalkLayer::_instance = nullptr;

TalkLayer* TalkLayer::create() {
    TalkLayer* t = new TalkLayer();
    return engine::autoreleasedOrNull(t, t->engine::Layer::init());
}

void TalkLayer::init(int chara) {
    setPosition(engine::Vec2(0, 0));
    _game = Game::getInstance();
    _data = GameDataManager::getInstance();
    _chara = chara;
    _pendingHeartBurst = 0;
    _cachedListHeight = 0;
    _choiceOpen = false;
    openProfileRequest = false;
    _swipeEnabled = false;
    _charaName = _data->getName(chara, true);
    _playerName = DataManager::getInstance()->loadData("myname", "", true);

    if (engine::Node* old = rootNode.get()) old->removeFromParent();
    engine::Node* root = engine::Node::create();
    addChild(root, 0);
    rootNode = root;

    game_widgets::addCover(root, -1, "TL/bg.png", [this](engine::Ref* s) { coverBtnCallback(s); });
    const float top = Game::SCREEN_SAFE_TOP;
    if (engine::Label* name = engine::Label::createWithTTF(_charaName, game_widgets::textFont(), 30)) {
        name->setTextColor(engine::Color4B(51, 51, 51, 255));
        name->setPosition(engine::Vec2(Game::SCREEN_CENTER.x, top - 50));
        root->addChild(name, 2);
    }
    if (engine::Node* back = game_widgets::makeButton("talk/btn_back.png", "", "",
                                                      [this](engine::Ref* s) { closeBtnCallback(s, 0); })) {
        back->setPosition(engine::Vec2(50, top - 50));
        root->addChild(back, 2);
    }
    setupScrollView(false);
    _data->readed(chara, true, false, 0);
    _instance = this;
}

void TalkLayer::setupScrollView(bool rebuild) {
    engine::Node* root = rootNode.get();
    if (!root) return;
    if (engine::Node* old = _list.get()) {
        if (!rebuild) return;
        old->removeFromParent();
    }
    engine::Node* list = engine::Node::create();
    root->addChild(list, 1);
    _list = list;

    // The latest message and, while a question waits, its answers.
    const std::string font = game_widgets::textFont();
    const float cx = Game::SCREEN_CENTER.x;
    float y = Game::SCREEN_SAFE_TOP - 150;
    if (engine::Label* last = engine::Label::createWithTTF(_data->getLastMessage(_chara), font, 26)) {
        last->setDimensions(560, 0);
        last->setTextColor(engine::Color4B(51, 51, 51, 255));
        last->setAnchorPoint(engine::Vec2(0.5f, 1.f));
        last->setPosition(engine::Vec2(cx, y));
        list->addChild(last);
    }
    if (_data->isFinish(_chara) || _data->getMessageStatus(_chara) != "ready") return;
    const int n = _data->getChoiceNum(_chara);
    for (int i = 0; i < n; ++i) {
        const std::string text = n == 1 ? _data->getOnlyChoice(_chara) : _data->getChoice(_chara, i);
        engine::Node* row = game_widgets::makeButton("TL/TL_massage_ques.jpg", "TL/TL_massage_anser.png", "",
                                                     [this, i](engine::Ref*) {
                                                         _pendingHeartBurst = _data->checkAnswer(_chara, i) ? 1 : 2;
                                                         setupScrollView(true);
                                                         if (MainLayer* home = MainLayer::getInstance()) home->_refreshLevel = 1;
                                                     });
        if (!row) continue;
        row->setPosition(engine::Vec2(cx, Game::SCREEN_SAFE_BOTTOM + 100 + 90 * (n - 1 - i)));
        list->addChild(row);
        if (engine::Label* l = engine::Label::createWithTTF(text, font, 24)) {
            l->setTextColor(engine::Color4B(51, 51, 51, 255));
            l->setPosition(engine::Vec2(row->getContentSize().width * 0.5f, row->getContentSize().height * 0.5f));
            row->addChild(l);
        }
    }
}

void TalkLayer::process() {
    if (!_data || !_data->isNewCome(_chara, true)) return;
    _data->readed(_chara, true, false, 0);
    setupScrollView(true);
}

void TalkLayer::showHeaderHeartAni(bool, bool) {}

bool TalkLayer::isVideo() {
    GameDataManager* data = GameDataManager::getInstance();
    if (!data->isFinish(_chara)) return true;
    if (data->getMotion(_chara) < 80) data->switchOrRetry(_chara);
    return false;
}

void TalkLayer::closeBtnCallback(engine::Ref*, int code) {
    if (code == 6) {
        // The heart recovery. The offer may have stayed open while the story moved on, so the
        // state is checked again at the answer.
        if (_data && !_data->isFinish(_chara) && _data->getMotion(_chara) <= 20) _data->motionReward(_chara);
        return;
    }
    if (code != 0) return;
    // Slide out to the right, then drop the content.
    runAction(engine::Sequence::create(engine::MoveBy::create(0.15f, engine::Vec2(Game::SCREEN_SIZE.width, 0)),
                                       engine::CallFunc::create([this] {
                                           setVisible(false);
                                           setPosition(engine::Vec2(0, 0));
                                           if (engine::Node* root = rootNode.get()) root->removeFromParent();
                                           if (MainLayer* home = MainLayer::getInstance()) home->_refreshLevel = 1;
                                       })));
}
