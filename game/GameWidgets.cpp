/*
 * Builds the buttons, covers and icons that screens share, and turns the stored language into a
 * picture folder and a font. Covers are made through makeButton, so a button that cannot be
 * created comes back as null from both. The language is read from DataManager on each call and not
 * kept here, so a changed choice counts from the next call on.
 */
#include "game/GameWidgets.h"

#include <cstdio>

#include "engine/platform/FileUtils.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "framework/SmartButton.h"
#include "game/Game.h"
#include "framework/DataManager.h"

namespace game_widgets {

SmartButton* makeButton(const std::string& normal, const std::string& pressed, const std::string& disabled,
                         Click click) {
    SmartButton* b = SmartButton::create(normal, pressed, disabled, 0);
    if (!b) return nullptr;
    // Calling an empty std::function throws, so an empty click is not registered.
    if (click) b->addClickEventListener(std::move(click));
    return b;
}

std::string characterIconPath(int chara, int iconNum) {
    char path[48];
    // For chara 0 and iconNum 3 this tries icon_01.png, then falls back to icon_01_03.png without
    // checking that it exists.
    std::snprintf(path, sizeof path, "character/icon/icon_%02d.png", chara + 1);
    if (engine::fileUtils().isFileExist(path)) return path;
    std::snprintf(path, sizeof path, "character/icon/icon_%02d_%02d.png", chara + 1, iconNum);
    return path;
}

engine::Sprite* characterIcon(int chara, int iconNum) { return engine::Sprite::create(characterIconPath(chara, iconNum)); }

SmartButton* addCover(engine::Node* parent, int z, const std::string& picture, Click click,
                       const std::string& pressed) {
    SmartButton* cover = makeButton(picture, pressed, "", std::move(click));
    if (!cover || !parent) return cover;
    // The scale can equal the screen size only because the picture is one pixel; a larger picture
    // would overshoot the screen.
    cover->setScale(Game::SCREEN_SIZE.width, Game::SCREEN_SIZE.height);
    cover->setPosition(Game::SCREEN_CENTER);
    parent->addChild(cover, z);
    return cover;
}

void scaleToSize(engine::Node* node, float width, float height) {
    if (!node) return;
    const engine::Size s = node->getContentSize();
    // Computed from the unscaled content size, so an earlier scale is replaced, and the
    // proportions may change: 200 x 100 fitted to 100 x 100 gives scales 0.5 and 1.
    if (s.width > 0 && s.height > 0) node->setScale(width / s.width, height / s.height);
}

std::string languageChoice() {
    const std::string v = DataManager::getInstance()->loadData("SelectLanguage", "", true);
    return (v == "sh" || v == "zh") ? v : std::string();
}

std::string languageFolder() {
    const std::string v = languageChoice();
    return v.empty() ? v : v + "/";
}

std::string textFont() {
    // Any non-empty stored choice picks the Chinese face, whatever it holds.
    const std::string v = DataManager::getInstance()->loadData("SelectLanguage", "", true);
    return v.empty() ? "fonts/HiraPro W3.otf" : "fonts/GenSekiGothicTW-Regular.ttf";
}

}  // namespace game_widgets
