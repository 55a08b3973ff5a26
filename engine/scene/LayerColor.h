#pragma once
// An RGBA rectangle of its content size, positioned by its bottom-left corner.
#include "engine/scene/Layer.h"

namespace engine {

class LayerColor : public Layer {
public:
    // Default: transparent black over the visible size.
    static LayerColor* create();
    // Over the visible size.
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool initWithColor(const Color4B& color, float width, float height);

    void changeWidth(float w) { setContentSize(Size(w, _contentSize.height)); }
    void changeHeight(float h) { setContentSize(Size(_contentSize.width, h)); }
    void changeWidthAndHeight(float w, float h) { setContentSize(Size(w, h)); }

    void draw(DrawList& list, const AffineTransform& transform, uint8_t displayedOpacity) override;
    const char* typeName() const override { return "LayerColor"; }

protected:
    LayerColor() = default;
};

}  // namespace engine
