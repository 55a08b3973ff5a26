#include "viewers/GiftLayer.h"

#include "engine/actions/Actions.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "framework/AudioManager.h"
#include "framework/DataManager.h"
#include "home/ProfileLayer.h"
#include "game/Game.h"
#include "story/GameDataManager.h"
#include "game/GameWidgets.h"
#include "game/LayerManager.h"

GiftLayer* GiftLayer::create() {
    GiftLayer* g = new GiftLayer();
    return engine::autoreleasedOrNull(g, g->engine::Layer::init());
}

void GiftLayer::init(int chara, int picture, bool storyFlag, bool stillFlag, bool spare) {
    _chara = chara;
    _picture = picture;
    _story = storyFlag;
    _still = stillFlag;
    _spare = spare;
    _pagesShown = 0;
    setOpacity(255);

    // Each new number of good endings is reported once.
    GameDataManager* data = GameDataManager::getInstance();
    int goodEnds = 0;
    for (int c = 0; c < 10; ++c)
        if (data->isFinish(c) && data->getMotion(c) >= 80) ++goodEnds;
    DataManager* store = DataManager::getInstance();
    if (goodEnds > store->loadData("SENT_TRACKING_MESSAGE_GOOD_END", 0, true)) {
        Game::getInstance()->trackEvent("complete_" + std::to_string(goodEnds));
        store->saveData("SENT_TRACKING_MESSAGE_GOOD_END", goodEnds, true);
    }
    if (engine::Node* old = rootNode.get()) old->removeFromParent();
    engine::Node* root = engine::Node::create();
    addChild(root);
    rootNode = root;

    // The whole screen is the tap area that closes the story.
    game_widgets::addCover(root, 0, "mypage/bg_blackout.png", [this](engine::Ref* s) { closeBtnCallback(s); });
    if (engine::Sprite* pic = engine::Sprite::create(ProfileLayer::getProfileSpriteString(chara, picture))) {
        pic->setPosition(Game::SCREEN_CENTER);
        root->addChild(pic);
    }
    if (storyFlag) _pagesShown = 1;
}

void GiftLayer::process(float) {}

void GiftLayer::closePopup(int avatar) { GameDataManager::getInstance()->updateMyIcon(avatar); }

void GiftLayer::closeBtnCallback(engine::Ref*) {
    DataManager* store = DataManager::getInstance();
    const int review = store->loadData("reviewSee", 0, true);
    if (_pagesShown > 0 && review == 0) store->saveData("reviewSee", 1, true);
    removeAllChildren();
    setVisible(false);
    rootNode = nullptr;
    setPosition(engine::Vec2(0, 0));
    AudioManager* audio = AudioManager::getInstance();
    audio->pauseBgm();
    audio->playBgm("bgm_normal", 0, 0);
    // The opener's step runs on the next action step, after the viewer has gone.
    runAction(engine::Sequence::create(engine::DelayTime::create(0), engine::CallFunc::create([this] {
                                           if (closeCallback) closeCallback(this);
                                       })));
    if (store->loadData("reviewSee", 0, true) == 1) {
        runAction(engine::Sequence::create(engine::DelayTime::create(1.0f), engine::CallFunc::create([] {
                                               LayerManager::getInstance()->setupReview(0);
                                           })));
    }
}
