/*
 * Lets the player choose a text language and, on the same tap, stores the keys that mark the start
 * of a game and replaces this scene with the prologue. Control runs from a button's lambda through
 * languageBtnCallback to confirmBtnCallback, so the language is stored and changed before the next
 * scene is built. The frame update does nothing but pass its time step on to the ads manager.
 */
#include "game/StartScene.h"

#include <cinttypes>
#include <cstdio>

#include "engine/base/Clock.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "framework/AudioManager.h"
#include "framework/CommonFunction.h"
#include "framework/DataManager.h"
#include "framework/LocaleManager.h"
#include "promotion/AdsManager.h"
#include "game/Game.h"
#include "story/GameDataManager.h"
#include "game/GameWidgets.h"
#include "viewers/OpeningScene.h"

engine::Scene* StartScene::scene() { return game_widgets::sceneWithLayer(new StartScene()); }

bool StartScene::init() {
    if (!engine::Layer::init()) return false;
    // Fetched before scheduleUpdate, because update uses the pointer without a null check.
    _ads = AdsManager::getInstance();
    _gender.clear();
    setupLanguageNode();
    scheduleUpdate();
    return true;
}

void StartScene::update(float dt) { _ads->update(dt, this); }

void StartScene::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    AudioManager::getInstance()->playBgm("bgm_normal", 0, 0);
}

void StartScene::setupLanguageNode() {
    _languageNode = engine::Node::create();
    addChild(_languageNode, 0);
    engine::Sprite* bg = engine::Sprite::create("OP_tutrial/start/top_language_bg.png");
    engine::Vec2 bp = Game::SCREEN_CENTER;
    if (CommonFunction::getInstance()->isTablet()) bp.y -= 76;
    if (bg) {
        bg->setPosition(bp);
        _languageNode->addChild(bg);
    }
    char normal[64], pressed[64];
    for (int i = 0; i < 3; ++i) {
        std::snprintf(normal, sizeof normal, "OP_tutrial/start/btn_language%d_off.png", i + 1);
        std::snprintf(pressed, sizeof pressed, "OP_tutrial/start/btn_language%d_on.png", i + 1);
        engine::Node* b =
            game_widgets::makeButton(normal, pressed, "", [this, i](engine::Ref* s) { languageBtnCallback(s, i); });
        // A button that cannot be made is skipped; the others keep their places, since the height
        // depends only on i.
        if (!b) continue;
        const float h = b->getContentSize().height;
        // For i = 0, 1, 2 the factor 1 - i is 1, 0, -1, so the buttons stack downwards around bp
        // with a gap of 30. They use the same bp as the background and so follow its tablet shift.
        b->setPosition(engine::Vec2(bp.x, bp.y + (h + 30) * (1 - i) - 2));
        _languageNode->addChild(b);
    }
}

void StartScene::setupStartNode() {
    _startNode = engine::Node::create();
    addChild(_startNode, 5);
}

void StartScene::languageBtnCallback(engine::Ref*, int index) {
    // The index must stay in step with the numbered button pictures: 0 stores an empty string, 1
    // stores "sh" and 2 stores "zh".
    const char* value = index == 2 ? "zh" : index == 1 ? "sh" : "";
    DataManager::getInstance()->saveData("SelectLanguage", value, true);
    LocaleManager::getInstance()->changeLanguage();
    if (_languageNode) {
        _languageNode->removeFromParent();
        // Cleared so that languageNode() returns null instead of a removed node.
        _languageNode = nullptr;
    }
    confirmBtnCallback();
}

void StartScene::confirmBtnCallback() {
    // Set first, because the keys below end in it, as in "startTime_F".
    _gender = "F";
    DataManager* data = DataManager::getInstance();
    // One clock reading feeds both the date and the 14-digit time, so the two cannot fall on
    // different sides of midnight.
    const engine::LocalTime t = engine::clock().toLocal(engine::clock().nowEpoch());
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d/%02d/%02d", t.year, t.month, t.day);
    data->saveData("startDate", std::string(buf), true);
    std::snprintf(buf, sizeof buf, "%04d%02d%02d%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
    data->saveData("startTime_" + _gender, std::string(buf), true);
    std::snprintf(buf, sizeof buf, "%" PRId64, static_cast<int64_t>(engine::clock().nowEpoch()));
    data->saveData("FirstPlayTime_" + _gender, std::string(buf), true);
    data->saveData("gender", "F", true);

    GameDataManager* story = GameDataManager::getInstance();
    story->playerGender = _gender;

    engine::Director::getInstance()->replaceScene(OpeningScene::scene(false, nullptr), 1.0f);
}
