/*
 * Builds a column with a title, three texts and two buttons, and passes the pressed answer on.
 * Each element is placed from the position of the one before it, so createConsentForm has to
 * create and measure them from top to bottom. Both buttons end in consentBtnCallback, which
 * differs only in the flag it receives and then leaves the scene.
 */
#include "viewers/ConsentScene.h"

#include <algorithm>

#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/ui/Button.h"
#include "framework/ConsentManager.h"
#include "framework/LocaleManager.h"
#include "game/Game.h"

ConsentScene* ConsentScene::create() {
    ConsentScene* s = new ConsentScene();
    return engine::autoreleasedOrNull(s, s->init());
}

bool ConsentScene::init() {
    if (!engine::Scene::init()) return false;
    createConsentForm();
    return true;
}

void ConsentScene::createConsentForm() {
    LocaleManager* locale = LocaleManager::getInstance();
    const std::string font = locale->getString("FONTS_SMART_TEXT", "");
    const float maxWidth = 0.8f * Game::SCREEN_SIZE.width;

    auto text = [&](const char* key, float size, bool left) {
        engine::Label* label = engine::Label::createWithTTF(locale->getString(key, ""), font, size);
        label->setMaxLineWidth(maxWidth);
        if (left) label->setHorizontalAlignment(engine::TextHAlignment::Left);
        return label;
    };

    engine::Label* title = text("TEXT_APP_NAME", 36, false);
    title->setAnchorPoint(engine::Vec2(0.5f, 1));
    title->setPosition(engine::Vec2(Game::SCREEN_CENTER.x, Game::SCREEN_SAFE_TOP - 50));
    addChild(title);

    engine::Label* reason = text("TEXT_CONSENT_WHY", 32, true);
    engine::Label* question = text("TEXT_CONSENT_ASK", 40, true);
    engine::Label* description = text("TEXT_CONSENT_DESC", 28, true);
    // The texts share one left edge: where the widest of them, centred under the title,
    // begins, so that each (wrapped at most as wide as the column) stays on the screen.
    const float widest = std::max({reason->getContentSize().width, question->getContentSize().width,
                                   description->getContentSize().width});
    // On a screen 640 wide the lines wrap at 512. If the widest text measures 480, the shared left
    // edge is 320 - 240 = 80, and the later elements copy that x from the one above.
    reason->setAnchorPoint(engine::Vec2(0, 1));
    reason->setPosition(engine::Vec2(title->getPositionX() - widest / 2,
                                     title->getPositionY() - 20 - title->getContentSize().height));
    addChild(reason);

    question->setAnchorPoint(engine::Vec2(0, 1));
    question->setPosition(
        engine::Vec2(reason->getPositionX(), reason->getPositionY() - 20 - question->getContentSize().height));
    addChild(question);

    description->setAnchorPoint(engine::Vec2(0, 1));
    description->setPosition(engine::Vec2(question->getPositionX(),
                                          question->getPositionY() - 20 - description->getContentSize().height));
    addChild(description);

    auto button = [&](const char* key, bool agreed) {
        engine::ui::Button* b = engine::ui::Button::create();
        b->setTitleText(locale->getString(key, ""));
        b->setTitleFontName(font);
        b->setTitleFontSize(36);
        b->setAnchorPoint(engine::Vec2(0, 1));
        // The listener outlives this function, so it copies agreed and the scene pointer; the
        // references held by the outer lambda would be dangling by the time of a press.
        b->addClickEventListener([this, agreed](engine::Ref* s) { consentBtnCallback(s, agreed); });
        return b;
    };
    engine::ui::Button* yes = button("TEXT_CONSENT_YES", true);
    yes->setPosition(engine::Vec2(description->getPositionX(),
                                  description->getPositionY() - 40 - description->getContentSize().height));
    addChild(yes);
    engine::ui::Button* no = button("TEXT_CONSENT_NO", false);
    // A button without a title label counts as height 0, which leaves just the gap of 40.
    const float yesTitleHeight = yes->getTitleLabel() ? yes->getTitleLabel()->getContentSize().height : 0;
    no->setPosition(engine::Vec2(yes->getPositionX(), yes->getPositionY() - 40 - yesTitleHeight));
    addChild(no);
}

void ConsentScene::consentBtnCallback(engine::Ref*, bool agreed) {
    ConsentManager* consent = ConsentManager::getInstance();
    // The answer is set before updateUserConsent runs. Popping comes last because it can release
    // this scene, and nothing after it may use the object.
    consent->setUserConsent(agreed);
    consent->updateUserConsent();
    engine::Director::getInstance()->popScene();
}
