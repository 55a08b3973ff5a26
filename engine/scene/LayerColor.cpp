#include "engine/scene/LayerColor.h"

#include "engine/director/Director.h"
#include "engine/render/DrawList.h"

namespace engine {

LayerColor* LayerColor::create() { return create(Color4B(0, 0, 0, 0)); }

LayerColor* LayerColor::create(const Color4B& color) {
    Size v = Director::getInstance()->getVisibleSize();
    return create(color, v.width, v.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* l = new LayerColor();
    if (!l->initWithColor(color, width, height)) {
        l->release();
        return nullptr;
    }
    l->autorelease();
    return l;
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init()) return false;
    _color = Color3B(color.r, color.g, color.b);
    _opacity = color.a;
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::draw(DrawList& list, const AffineTransform& transform, uint8_t displayedOpacity) {
    if (displayedOpacity == 0 || _contentSize.width <= 0 || _contentSize.height <= 0) return;
    list.addSolidQuad(transform, Rect(Vec2::ZERO, _contentSize), Color4B(_color, displayedOpacity), this);
}

}  // namespace engine
