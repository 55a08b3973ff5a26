#include "app/TestScene.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Image.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture.h"
#include "engine/ui/Button.h"

using namespace engine;

namespace {

// A w x h disc picture of the colour, for when the resource folder has no pictures.
Texture* discTexture(int w, int h, Color4B c) {
    Image* img = Image::create(w, h);
    if (!img) return nullptr;
    const float rx = w / 2.0f, ry = h / 2.0f;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float dx = (x + 0.5f - rx) / rx, dy = (y + 0.5f - ry) / ry;
            if (dx * dx + dy * dy <= 1) img->setPixel(x, y, c);
        }
    return Texture::create(img);
}

}  // namespace

Scene* createTestScene() {
    Scene* scene = Scene::create();
    const Size vs = Director::getInstance()->getVisibleSize();
    scene->addChild(LayerColor::create(Color4B(236, 240, 245, 255), vs.width, vs.height), -1);

    Sprite* sprite = Sprite::create("character/icon/icon_01.png");
    if (!sprite) sprite = Sprite::createWithTexture(discTexture(160, 160, Color4B(240, 120, 150, 255)));
    if (sprite) {
        sprite->setPosition(vs.width / 2, vs.height * 0.72f);
        sprite->setName("testSprite");
        scene->addChild(sprite);
    }

    Label* label = Label::createWithTTF("こんにちは、世界。\nテストシーンです", "fonts/HiraPro W3.otf", 40,
                                        Size::ZERO, TextHAlignment::Center);
    label->setTextColor(Color4B(51, 51, 51, 255));
    label->setPosition(vs.width / 2, vs.height * 0.5f);
    label->setName("testLabel");
    scene->addChild(label);

    ui::Button* button = ui::Button::create("OP_tutrial/OP/btn_next.png");
    if (!button) {
        button = ui::Button::create();
        button->setTitleText("ボタン");
        button->setTitleFontSize(36);
        auto* bg = Sprite::createWithTexture(discTexture(240, 90, Color4B(80, 150, 230, 255)));
        if (bg) {
            bg->setPosition(button->getContentSize().width / 2, button->getContentSize().height / 2);
            button->addChild(bg, -1);
        }
    }
    button->setPosition(vs.width / 2, vs.height * 0.28f);
    button->setName("testButton");
    button->addClickEventListener([](Ref*) { log("test scene: button tapped"); });
    scene->addChild(button);
    return scene;
}

bool TestSceneApp::didFinishLaunching() {
    Director::getInstance()->runWithScene(createTestScene());
    return true;
}

void TestSceneApp::didEnterBackground() { Director::getInstance()->stopAnimation(); }

void TestSceneApp::willEnterForeground() { Director::getInstance()->startAnimation(); }
