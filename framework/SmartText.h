#pragma once
// A text widget with colour tags: {tag="name"}text{/tag} marks a stretch of the text that can
// later be coloured by name. The markers are removed from what the label shows; each tag keeps
// its name and its range of character indices (code points of the shown text). Tags do not
// nest and there is no escape; broken markup shows "ERROR".
//
// Created by name through the widget factory as "SmartText".
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/scene/Label.h"
#include "engine/ui/Widget.h"

class SmartText : public engine::ui::Widget {
public:
    struct TagRange {
        std::string name;
        int32_t first = 0;  // first character index
        int32_t end = 0;    // one past the last character
    };

    static SmartText* create();
    static SmartText* create(const std::string& text, const std::string& fontName, float fontSize);
    // The function registered with the widget factory.
    static engine::ui::Widget* createInstance();

    using engine::ui::Widget::init;
    virtual bool init(const std::string& text, const std::string& fontName, float fontSize);

    void setString(const std::string& text);
    // The shown text, without markers.
    std::string getString() const;
    int getStringLength() const;
    const std::vector<TagRange>& getTagRanges() const { return _tagRanges; }

    // A name that is a file (through the file lookup) is used as a font file (type 1); any
    // other name as a system font (type 0).
    void setFontName(const std::string& name);
    const std::string& getFontName() const { return _fontName; }
    void setFontSize(float size);
    float getFontSize() const { return _fontSize; }
    int getType() const { return _type; }

    void setTextAreaSize(const engine::Size& size);
    engine::Size getTextAreaSize() const;
    void setTextHorizontalAlignment(engine::TextHAlignment alignment);
    void setTextVerticalAlignment(engine::TextVAlignment alignment);
    engine::TextHAlignment getTextHorizontalAlignment() const;
    engine::TextVAlignment getTextVerticalAlignment() const;

    // Without tags: the label's text colour. With tags: the letters outside every tagged
    // stretch take the colour (without its alpha); the tagged letters and the label's own text
    // colour stay.
    void setTextColor(const engine::Color4B& color);
    // The letters of every stretch tagged with this name.
    void setTextColor(const std::string& tagName, const engine::Color3B& color);
    engine::Color4B getTextColor() const;

    void setLineHeight(float height);
    float getLineHeight() const;
    void setTouchScaleChangeEnabled(bool on) { _touchScaleEnabled = on; }
    bool isTouchScaleChangeEnabled() const { return _touchScaleEnabled; }

    void enableShadow(const engine::Color4B& color, const engine::Size& offset, int blurRadius);
    void enableOutline(const engine::Color4B& color, int outlineSize);
    // Font files only (type 1); otherwise nothing.
    void enableGlow(const engine::Color4B& color);
    void disableEffect();
    void disableEffect(engine::LabelEffect effect);
    bool isShadowEnabled() const;
    engine::Size getShadowOffset() const;
    float getShadowBlurRadius() const;
    engine::Color4B getShadowColor() const;
    // The outline colour, or the glow colour.
    engine::Color4B getEffectColor() const;
    int getOutlineSize() const;
    // Normal, Outline or Glow; the shadow is reported on its own.
    engine::LabelEffect getLabelEffectType() const;

    // The label's letter at that index, or null (blanks, indices outside the shown text).
    virtual engine::Node* getLetter(int index);
    virtual engine::Size getAutoRenderSize();

    engine::Node* getVirtualRenderer() override;
    engine::Size getVirtualRendererSize() const override;
    bool adaptsToRenderer() const override { return true; }
    const char* typeName() const override { return "SmartText"; }
    std::string describeText() const override { return getString(); }

protected:
    SmartText() = default;
    void initRenderer() override;
    void onSizeChanged() override;
    void adaptRenderers() override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override {}
    engine::ui::Widget* createCloneInstance() override { return SmartText::create(); }
    void copySpecialProperties(engine::ui::Widget* from) override;

private:
    void labelChanged();
    void labelScaleChangedWithSize();

    bool _touchScaleEnabled = false;
    float _normalScaleX = 1.0f;
    float _normalScaleY = 1.0f;
    std::string _fontName = "Thonburi";
    float _fontSize = 10;
    float _pressedScaleOffset = 0.5f;
    engine::Label* _label = nullptr;  // protected child
    bool _labelAdaptPending = true;
    int _type = 0;
    std::vector<TagRange> _tagRanges;
};
