#pragma once
// A picture button: normal, pressed and disabled pictures (files, or frame-cache names), an
// optional zoom while pressed, and a title. Content size = the normal picture's size (without a
// picture: the title's). Opacity plays no part in taking touches.
#include <string>

#include "engine/ui/Widget.h"

namespace engine {

class Label;
class Sprite;

namespace ui {

class Button : public Widget {
public:
    static Button* create();
    // Null when `normal` is not empty and its picture cannot be made. Empty names mean no
    // picture for that state.
    static Button* create(const std::string& normal, const std::string& pressed = std::string(),
                          const std::string& disabled = std::string(), TextureResType type = TextureResType::LOCAL);
    virtual bool init(const std::string& normal, const std::string& pressed, const std::string& disabled,
                      TextureResType type);
    using Widget::init;

    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                      TextureResType type = TextureResType::LOCAL);
    // False (picture unchanged) when a non-empty name cannot be made; an empty name clears it.
    bool loadTextureNormal(const std::string& name, TextureResType type = TextureResType::LOCAL);
    bool loadTexturePressed(const std::string& name, TextureResType type = TextureResType::LOCAL);
    bool loadTextureDisabled(const std::string& name, TextureResType type = TextureResType::LOCAL);
    const std::string& getNormalFile() const { return _normalName; }
    const std::string& getPressedFile() const { return _pressedName; }
    const std::string& getDisabledFile() const { return _disabledName; }
    Size getNormalTextureSize() const;
    Sprite* getRendererNormal() const { return _normal; }
    Sprite* getRendererClicked() const { return _pressed; }
    Sprite* getRendererDisabled() const { return _disabled; }

    // Zoom while pressed (off by default), by 1 + zoom scale (0.1 by default).
    void setPressedActionEnabled(bool enabled);
    bool isPressedActionEnabled() const { return _zoomOnPress; }
    void setZoomScale(float scale) { _zoomScale = scale; }
    float getZoomScale() const { return _zoomScale; }

    void setTitleText(const std::string& text);
    std::string getTitleText() const;
    void setTitleFontName(const std::string& name);
    std::string getTitleFontName() const;
    void setTitleFontSize(float size);
    float getTitleFontSize() const;
    void setTitleColor(const Color3B& color);
    Color3B getTitleColor() const;
    Label* getTitleLabel() const { return _title; }

    Node* getVirtualRenderer() override;
    Size getVirtualRendererSize() const override;
    bool adaptsToRenderer() const override { return true; }
    const char* typeName() const override { return "Button"; }
    std::string describePicture() const override { return _normalName; }
    std::string describeText() const override;
    std::string describeExtra() const override;

protected:
    Button() = default;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;
    void adaptRenderers() override;
    Widget* createCloneInstance() override { return Button::create(); }
    void copySpecialProperties(Widget* from) override;
    bool loadInto(Sprite*& slot, std::string& nameSlot, const std::string& name, TextureResType type, int z);
    void ensureTitle();
    void placeRenderers();
    void showOnly(Sprite* shown, float scale);

    Sprite* _normal = nullptr;  // protected children (owned by the tree)
    Sprite* _pressed = nullptr;
    Sprite* _disabled = nullptr;
    Label* _title = nullptr;
    std::string _normalName, _pressedName, _disabledName;
    TextureResType _resType = TextureResType::LOCAL;
    bool _zoomOnPress = false;
    float _zoomScale = 0.1f;
};

}  // namespace ui
}  // namespace engine
