#pragma once
// A picture widget; with nine-slice on, the picture stretches to the widget's size keeping its
// corners.
#include <string>

#include "engine/ui/Widget.h"

namespace engine {

class NineSlice;
class Sprite;

namespace ui {

class ImageView : public Widget {
public:
    static ImageView* create();
    // Null when a non-empty name cannot be made.
    static ImageView* create(const std::string& name, TextureResType type = TextureResType::LOCAL);

    bool loadTexture(const std::string& name, TextureResType type = TextureResType::LOCAL);
    const std::string& getTextureFile() const { return _file; }
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return _scale9; }
    // Picture pixels, origin top-left; zero = the middle third of each side.
    void setCapInsets(const Rect& insets);
    const Rect& getCapInsets() const { return _insets; }
    // Part of the picture in pixels (plain mode).
    void setTextureRect(const Rect& rect);

    Node* getVirtualRenderer() override;
    Size getVirtualRendererSize() const override;
    bool adaptsToRenderer() const override { return !_scale9; }
    const char* typeName() const override { return "ImageView"; }
    std::string describePicture() const override { return _file; }

protected:
    ImageView() = default;
    void adaptRenderers() override;
    Widget* createCloneInstance() override { return ImageView::create(); }
    void copySpecialProperties(Widget* from) override;
    void rebuild();

    Sprite* _sprite = nullptr;     // plain mode
    NineSlice* _slice = nullptr;   // nine-slice mode
    std::string _file;
    TextureResType _type = TextureResType::LOCAL;
    bool _scale9 = false;
    Rect _insets;
};

}  // namespace ui
}  // namespace engine
