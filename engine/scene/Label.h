#pragma once
// Text nodes of three kinds: a font file, a system font by name, and a digit atlas (ten glyphs
// of one picture, first '0'). Layout is synchronous: after every change the content size is the
// laid-out size.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Texture.h"
#include "engine/scene/FontLibrary.h"
#include "engine/scene/Node.h"
#include "engine/scene/TextLayout.h"

namespace engine {

class TextPixels;
struct TextRasterStyle;
class LabelLetter;
class Texture;

enum class LabelEffect { Normal, Outline, Shadow, Glow, Bold, All };

class Label : public Node {
public:
    enum class Type { TTF, SystemFont, CharMap };

    static Label* create();
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size::ZERO,
                                TextHAlignment hAlign = TextHAlignment::Left,
                                TextVAlignment vAlign = TextVAlignment::Top);
    static Label* createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                       const Size& dimensions = Size::ZERO,
                                       TextHAlignment hAlign = TextHAlignment::Left,
                                       TextVAlignment vAlign = TextVAlignment::Top);
    // Glyph i of the atlas shows character startChar + i, cells of itemWidth x itemHeight from the
    // left; null when the picture is missing or a cell size is not positive.
    static Label* createWithCharMap(const std::string& atlasPath, int itemWidth, int itemHeight, int startChar);

    Type getLabelType() const { return _type; }

    // ---- text and font ----
    virtual void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    // Code points of the text.
    int getStringLength() const;
    // Lines of the laid-out text (1 for a digit-atlas label with text).
    int getLineCount() const;
    int getStringNumLines() const { return getLineCount(); }

    void setTTFFont(const std::string& fontFile, float fontSize);
    void setSystemFontName(const std::string& name);
    const std::string& getSystemFontName() const { return fontName(); }
    const std::string& getFontName() const { return fontName(); }
    void setSystemFontSize(float size);
    float getSystemFontSize() const { return _fontSize; }
    void setFontSize(float size) { setSystemFontSize(size); }
    float getFontSize() const { return _fontSize; }

    // ---- box ----
    // (0, 0): the text's extent. (w, 0): wraps at w, width w. (w, h): a fixed box.
    void setDimensions(float width, float height);
    Size getDimensions() const { return _dimensions; }
    void setWidth(float w) { setDimensions(w, _dimensions.height); }
    void setHeight(float h) { setDimensions(_dimensions.width, h); }
    // Wraps at this width when no box width is set (0: off); the width is the widest line.
    void setMaxLineWidth(float w);
    float getMaxLineWidth() const { return _maxLineWidth; }
    void setAlignment(TextHAlignment h);
    void setAlignment(TextHAlignment h, TextVAlignment v);
    void setHorizontalAlignment(TextHAlignment h);
    void setVerticalAlignment(TextVAlignment v);
    TextHAlignment getHorizontalAlignment() const { return _hAlign; }
    TextVAlignment getVerticalAlignment() const { return _vAlign; }
    // Baseline distance (0: the font's own).
    void setLineHeight(float h);
    float getLineHeight() const;
    // Extra space between lines.
    void setLineSpacing(float s);
    float getLineSpacing() const { return _lineSpacing; }

    // ---- look ----
    void setTextColor(const Color4B& c);
    const Color4B& getTextColor() const { return _textColor; }
    void enableBold();
    void enableOutline(const Color4B& color, int size = -1);
    void enableShadow(const Color4B& color = Color4B(0, 0, 0, 255), const Size& offset = Size(2, -2), int blur = 0);
    // Font-file labels only; a no-op on the other kinds.
    void enableGlow(const Color4B& color);
    void disableEffect();
    void disableEffect(LabelEffect effect);
    bool isBold() const { return _bold; }
    bool isOutlineEnabled() const { return _outlineSize > 0; }
    int getOutlineSize() const { return _outlineSize; }
    const Color4B& getOutlineColor() const { return _outlineColor; }
    bool isShadowEnabled() const { return _shadow; }
    Size getShadowOffset() const { return _shadowOffset; }
    const Color4B& getShadowColor() const { return _shadowColor; }
    int getShadowBlurRadius() const { return _shadowBlur; }
    bool isGlowEnabled() const { return _glow; }
    const Color4B& getGlowColor() const { return _glowColor; }

    // ---- letters ----
    // The node of code point i (child of the label; its colour multiplies the text colour), or
    // null for blanks, line breaks and indices outside the text. Once a letter exists the text
    // is drawn letter by letter.
    Node* getLetter(int index);

    // ---- node ----
    void draw(DrawList& list, const AffineTransform& transform, uint8_t displayedOpacity) override;
    const char* typeName() const override { return "Label"; }
    std::string describeText() const override { return _text; }
    void removeAllChildrenWithCleanup(bool cleanup) override;

    // Laid-out lines (font kinds) for tests and rich text.
    const TextLayout& getLayout() const { return *_layout; }
    FontPtr getFont() const { return _font; }
    // Laid-out texts kept for reuse (most recently used ones). A chat of several thousand rows
    // must fit whole: one that does not evicts each text before its next opening reads it.
    static constexpr size_t kLayoutCacheCapacity = 16384;
    static size_t layoutCacheSize();
    static void clearLayoutCache();

protected:
    Label();
    ~Label() override;
    void relayout();
    void dropLetters();
    bool lettersAttached() const;
    // Bottom-left of the text block inside the content box.
    Vec2 blockOrigin() const;
    void rasterStyle(TextRasterStyle& style) const;

    Type _type = Type::SystemFont;
    std::string _text;
    // Labels share a handful of font files and char-map pictures: each name is held once for
    // the run (see keptName), and a label points at it instead of allocating a copy.
    const std::string* _fontName = nullptr;
    const std::string& fontName() const;
    float _fontSize = 12;
    Size _dimensions;
    float _maxLineWidth = 0;
    TextHAlignment _hAlign = TextHAlignment::Left;
    TextVAlignment _vAlign = TextVAlignment::Top;
    float _lineHeight = 0;
    float _lineSpacing = 0;
    Color4B _textColor{255, 255, 255, 255};
    bool _bold = false;
    int _outlineSize = 0;
    Color4B _outlineColor{0, 0, 0, 255};
    bool _shadow = false;
    Color4B _shadowColor{0, 0, 0, 255};
    Size _shadowOffset;
    int _shadowBlur = 0;
    bool _glow = false;
    Color4B _glowColor{0, 0, 0, 255};

    FontPtr _font;
    // Shared with the layout cache and every label of the same text and layout; never null.
    std::shared_ptr<const TextLayout> _layout;
    RefPtr<TextPixels> _pixels;  // made when first drawn

    // digit atlas
    RefPtr<Texture> _atlas;
    int _itemWidth = 0, _itemHeight = 0, _startChar = '0';

    std::vector<RefPtr<LabelLetter>> _letters;  // one per code point (null for blanks)
    bool _lettersMade = false;
};

}  // namespace engine
