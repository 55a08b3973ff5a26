#include "home/ProfileLayer.h"

#include <cstdio>

#include "engine/base/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "framework/DataManager.h"
#include "game/Game.h"
#include "story/GameDataManager.h"
#include "game/GameWidgets.h"

ProfileLayer* ProfileLayer::_instance = nullptr;

ProfileLayer* ProfileLayer::create() {
    ProfileLayer* p = new ProfileLayer();
    return engine::autoreleasedOrNull(p, p->engine::Layer::init());
}

std::string ProfileLayer::getProfileSpriteString(int c, int n) {
    char path[64];
    std::snprintf(path, sizeof path, "character/illust/illust_%02d_%02d.png", c + 1, n);
    const bool exists = engine::Sprite::create(path) != nullptr;
    char key[32];
    std::snprintf(key, sizeof key, "UNLOCKPIC_M_%02d", c);
    const int count = DataManager::getInstance()->loadData(key, 0, true);
    GameDataManager* data = GameDataManager::getInstance();
    if (c == 5 && data->getIconNum(5) <= 1) return "mypage/profile_top_lock.png";
    if (c == 4 && data->getIconNum(4) <= 1) return "character/illust/profile_top_05.png";
    if (exists && count >= n) return path;
    engine::log("unlock profile null la");
    return "mypage/profile_top_lock.png";
}

void ProfileLayer::showProfile(engine::Node* parent, bool ownPage, int chara) {
    if (!parent) return;
    _ownPage = ownPage;
    _chara = chara;
    if (engine::Node* old = rootNode.get()) old->removeFromParent();
    engine::Node* root = engine::Node::create();
    parent->addChild(root, 0);
    rootNode = root;
    isOpen = true;
    _instance = this;

    if (engine::Node* cover = game_widgets::addCover(root, 0, "mypage/bg_blackout.png", nullptr)) cover->setOpacity(200);
    GameDataManager* data = GameDataManager::getInstance();
    const std::string title = ownPage ? DataManager::getInstance()->loadData("myname", "", true) : data->getName(chara, true);
    if (engine::Label* name = engine::Label::createWithTTF(title, game_widgets::textFont(), 30)) {
        name->setPosition(Game::SCREEN_CENTER);
        root->addChild(name);
    }
    if (engine::Node* back = game_widgets::makeButton("talk/btn_back.png", "", "",
                                                      [this](engine::Ref* s) { closeBtnCallback(s); })) {
        back->setPosition(engine::Vec2(50, Game::SCREEN_SAFE_TOP - 50));
        root->addChild(back);
    }
}

void ProfileLayer::retry() {
    GameDataManager::getInstance()->switchOrRetry(_ownPage ? -1 : _chara);
    if (engine::Node* root = rootNode.get()) root->removeFromParent();
    isOpen = false;
}

void ProfileLayer::closeBtnCallback(engine::Ref*) {
    if (engine::Node* root = rootNode.get()) root->removeFromParent();
    isOpen = false;
}
