#include "viewers/VideoLayer.h"

#include <cstdio>

#include "engine/actions/Actions.h"
#include "engine/scene/Sprite.h"
#include "game/Game.h"
#include "story/GameDataManager.h"
#include "game/GameWidgets.h"

VideoLayer* VideoLayer::create() {
    VideoLayer* v = new VideoLayer();
    return engine::autoreleasedOrNull(v, v->engine::Layer::init());
}

void VideoLayer::init(int chara, int item, engine::Node* parent, int type) {
    _chara = chara;
    _item = item;
    _type = type;
    _parent = parent;
    stopAllActions();
    if (engine::Node* old = rootNode.get()) old->removeFromParent();
    if (getParent() != parent) {
        // Kept alive by LayerManager while it moves between parents.
        if (getParent()) removeFromParentAndCleanup(false);
        // Above everything the chat screen shows.
        if (parent) parent->addChild(this, 10000);
    }
    engine::Node* root = engine::Node::create();
    addChild(root);
    rootNode = root;
    game_widgets::addCover(root, 0, "mypage/bg_blackout.png", [this](engine::Ref*) { close(); });
    char path[64];
    std::snprintf(path, sizeof path, "TL/monologue/bg_%02d_%02d.png", chara + 1, 1);
    if (engine::Sprite* pic = engine::Sprite::create(path)) {
        pic->setPosition(Game::SCREEN_CENTER);
        root->addChild(pic);
    }
}

void VideoLayer::close() {
    GameDataManager::getInstance()->finishVideo(_chara);
    // The player counts as showing until its content goes, 2 s after the close.
    if (engine::Node* root = rootNode.get()) root->setVisible(false);
    runAction(engine::Sequence::create(engine::DelayTime::create(2.0f), engine::CallFunc::create([this] {
                                           if (engine::Node* root = rootNode.get()) root->removeFromParent();
                                           setVisible(false);
                                       })));
}
