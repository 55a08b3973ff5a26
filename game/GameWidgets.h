#pragma once
// Small helpers every screen of the game core shares: the one place buttons are made, the
// text font of the chosen language and the folder of localized pictures.
#include <functional>
#include <string>

#include "engine/scene/Scene.h"
#include "framework/SmartButton.h"

namespace engine {
class Ref;
class Node;
class Sprite;
}  // namespace engine


namespace game_widgets {

using Click = std::function<void(engine::Ref*)>;

// The game's image button from picture files (pressed and disabled may be empty); null when
// the normal picture cannot be made. `click` may be empty.
SmartButton* makeButton(const std::string& normal, const std::string& pressed, const std::string& disabled,
                         Click click);

// A screen-filling button of a one-pixel picture, added to `parent` at depth `z`: as a cover
// it keeps taps from what lies below; with a click it is the tap area of its screen.
SmartButton* addCover(engine::Node* parent, int z, const std::string& picture, Click click,
                       const std::string& pressed = std::string());

// Scales `node` so that its content fills `size` exactly, whatever the picture's own size; a
// node without content is left as it is.
void scaleToSize(engine::Node* node, float width, float height);

// The stored language choice as it may be used in paths: "", "sh" or "zh"; any other stored
// text counts as "" (the stored value itself is left as it is).
std::string languageChoice();
// "sh/", "zh/" or "".
std::string languageFolder();
// "fonts/HiraPro W3.otf" for Japanese, else "fonts/GenSekiGothicTW-Regular.ttf".
std::string textFont();

// The picture of character `chara`'s icon (0-based): its plain picture where the pack has one,
// else its variant picture `iconNum`. Looked up without loading, so a pack that holds only the
// variants logs no missing picture.
std::string characterIconPath(int chara, int iconNum);
// That icon as a sprite; null when it cannot be made.
engine::Sprite* characterIcon(int chara, int iconNum);

// A scene holding `layer` (just made, not yet set up); the scene stays empty when the
// layer's set-up fails.
template <class L>
engine::Scene* sceneWithLayer(L* layer) {
    engine::Scene* scene = engine::Scene::create();
    if (engine::autoreleasedOrNull(layer, layer->init())) scene->addChild(layer);
    return scene;
}

}  // namespace game_widgets
