#include "viewers/OpeningScene.h"

#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/EditBox.h"
#include "framework/DataManager.h"
#include "framework/LocaleManager.h"
#include "game/Game.h"
#include "game/GameWidgets.h"
#include "game/MainScene.h"

OpeningScene* OpeningScene::_instance = nullptr;

engine::Scene* OpeningScene::scene(bool replay, CloseCallback callback) {
    engine::Scene* scene = engine::Scene::create();
    OpeningScene* layer = new OpeningScene();
    if (engine::autoreleasedOrNull(layer, layer->engine::Layer::init() && layer->init(replay, std::move(callback))))
        scene->addChild(layer);
    return scene;
}

bool OpeningScene::init(bool replay, CloseCallback callback) {
    _replay = replay;
    _closeCallback = std::move(callback);
    _instance = this;
    createNameFrame();
    return true;
}

void OpeningScene::createNameFrame() {
    const std::string font = game_widgets::textFont();
    const std::string lang = game_widgets::languageFolder();
    // The cover keeps taps from what lies below; on a replay it closes the prologue.
    game_widgets::addCover(this, 0, "mypage/bg_blackout.png", [this](engine::Ref*) {
        if (_replay) finish();
    });
    engine::Vec2 plate = Game::SCREEN_CENTER;
    if (engine::Sprite* frame = engine::Sprite::create(lang + "OP_tutrial/OP/frame_player_name.png")) {
        frame->setPosition(plate);
        addChild(frame, 5);
    }
    engine::Node* confirm = game_widgets::makeButton(lang + "OP_tutrial/OP/btn_name_off.png",
                                                     lang + "OP_tutrial/OP/btn_name_on.png", "",
                                                     [this](engine::Ref* s) { confirmBtnCallback(s); });
    if (confirm) {
        confirm->setPosition(engine::Vec2(plate.x, plate.y - 1.8f * confirm->getContentSize().height));
        addChild(confirm, 5);
    }
    if (_replay) return;
    engine::ui::EditBox* box = engine::ui::EditBox::create(engine::Size(400, 65), "OP_tutrial/OP/frame_top_name.png");
    if (box) {
        box->setPosition(plate);
        box->setFont(font, 30);
        box->setFontColor(engine::Color4B(0, 0, 0, 255));
        box->setPlaceHolder(LocaleManager::getInstance()->getString("OPENING_NAME_MSG", ""));
        box->setPlaceholderFont("Ariel", 20);
        box->setPlaceholderFontColor(engine::Color4B(128, 128, 128, 255));
        box->setMaxLength(8);
        box->setInputMode(engine::ui::EditBox::InputMode::SINGLE_LINE);
        box->setReturnType(engine::ui::EditBox::KeyboardReturnType::DONE);
        addChild(box, 5);
        _nameBox = box;
    }
    _warningLabel = engine::Label::createWithTTF("", font, 20);
    if (_warningLabel) {
        _warningLabel->setTextColor(engine::Color4B(255, 0, 0, 255));
        _warningLabel->setAnchorPoint(engine::Vec2(0.5f, 0.f));
        _warningLabel->setPosition(engine::Vec2(plate.x, plate.y - (65 / 2.f + 30)));
        addChild(_warningLabel, 0);
    }
}

void OpeningScene::confirmBtnCallback(engine::Ref*) {
    if (_replay || !_nameBox) return;
    // The name is kept exactly as typed; it is only ever shown, never read as a format.
    const std::string name = _nameBox->getText();
    if (name.empty()) {
        if (_warningLabel) _warningLabel->setString(LocaleManager::getInstance()->getString("NAME_WARNING", ""));
        return;
    }
    DataManager::getInstance()->saveData("myname", name, true);
    finish();
}

void OpeningScene::finish() {
    if (_finished) return;
    _finished = true;
    if (_replay) {
        engine::Director::getInstance()->popScene();
        return;
    }
    engine::Director::getInstance()->replaceScene(MainScene::scene(), 0.5f);
}
