#pragma once
// Text and picture elements flowed into lines at a wrap width. formatText lays out at once: the
// laid-out size is (wrap width, total height). A later setContentSize changes only the box used
// for anchoring and placement (no re-wrap); lines are drawn from the box's top-left.
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Texture.h"
#include "engine/scene/FontLibrary.h"
#include "engine/ui/Widget.h"

namespace engine {

class Texture;
class TextPixels;

namespace ui {

class RichElement : public Ref {
public:
    enum class Type { TEXT, IMAGE, NEWLINE };
    Type getType() const { return _type; }
    int getTag() const { return _tag; }
    const Color3B& getColor() const { return _color; }
    uint8_t getOpacity() const { return _opacity; }

protected:
    explicit RichElement(Type t) : _type(t) {}
    Type _type;
    int _tag = 0;
    Color3B _color;
    uint8_t _opacity = 255;
};

class RichElementText : public RichElement {
public:
    enum {
        ITALICS_FLAG = 1 << 0,
        BOLD_FLAG = 1 << 1,
        UNDERLINE_FLAG = 1 << 2,
        STRIKETHROUGH_FLAG = 1 << 3,
        URL_FLAG = 1 << 4,
        OUTLINE_FLAG = 1 << 5,
        SHADOW_FLAG = 1 << 6,
        GLOW_FLAG = 1 << 7
    };
    static RichElementText* create(int tag, const Color3B& color, uint8_t opacity, const std::string& text,
                                   const std::string& fontName, float fontSize, uint32_t flags = 0,
                                   const std::string& url = std::string(),
                                   const Color3B& outlineColor = Color3B::WHITE, int outlineSize = -1,
                                   const Color3B& shadowColor = Color3B::BLACK, const Size& shadowOffset = Size(2, -2),
                                   int shadowBlurRadius = 0, const Color3B& glowColor = Color3B::WHITE);
    const std::string& getText() const { return _text; }
    const std::string& getFontName() const { return _fontName; }
    float getFontSize() const { return _fontSize; }
    uint32_t getFlags() const { return _flags; }
    const Color3B& getOutlineColor() const { return _outlineColor; }
    int getOutlineSize() const { return _outlineSize; }

private:
    RichElementText() : RichElement(Type::TEXT) {}
    std::string _text, _fontName, _url;
    float _fontSize = 12;
    uint32_t _flags = 0;
    Color3B _outlineColor;
    int _outlineSize = -1;
    Color3B _shadowColor;
    Size _shadowOffset;
    int _shadowBlur = 0;
    Color3B _glowColor;
    friend class RichText;
};

class RichElementImage : public RichElement {
public:
    // Null when the picture is missing.
    static RichElementImage* create(int tag, const Color3B& color, uint8_t opacity, const std::string& filePath,
                                    const std::string& url = std::string(),
                                    Widget::TextureResType type = Widget::TextureResType::LOCAL);
    void setWidth(int w) { _width = w; }
    void setHeight(int h) { _height = h; }
    const std::string& getFilePath() const { return _path; }

private:
    RichElementImage() : RichElement(Type::IMAGE) {}
    std::string _path;
    RefPtr<Texture> _texture;
    Rect _rect;  // the picture's part (frame-cache pictures)
    int _width = -1, _height = -1;
    friend class RichText;
};

class RichElementNewLine : public RichElement {
public:
    static RichElementNewLine* create(int tag, const Color3B& color, uint8_t opacity);

private:
    RichElementNewLine() : RichElement(Type::NEWLINE) {}
};

class RichText : public Widget {
public:
    static RichText* create();
    bool init() override;

    void pushBackElement(RichElement* element);
    void insertElement(RichElement* element, int index);
    void removeElement(int index);
    void removeElement(RichElement* element);
    const std::vector<RefPtr<RichElement>>& getElements() const { return _elements; }
    // Extra space between lines.
    void setVerticalSpace(float space);
    float getVerticalSpace() const { return _verticalSpace; }

    // Lays the elements out now (only when something changed since the last layout).
    void formatText();
    // Lines of the last layout.
    int getLineCount() const { return _flow ? static_cast<int>(_flow->lines.size()) : 0; }
    // The laid-out size (wrap width or widest line, total height).
    const Size& getLaidOutSize() const { return _laidOut; }
    static void clearFlowCache();

    void visit(DrawList& list) override;
    void draw(DrawList& list, const AffineTransform& transform, uint8_t displayedOpacity) override;
    const char* typeName() const override { return "RichText"; }
    std::string describeText() const override;

    struct Run {
        size_t element = 0;
        std::string text;  // text runs
        float x = 0, width = 0;
        float height = 0, ascent = 0;  // images: height = ascent = picture height
    };
    struct Line {
        std::vector<Run> runs;
        float top = 0, height = 0, ascent = 0, width = 0;
    };
    // The flowed lines and laid-out size: the same for every rich text of the same elements at the
    // same width, so texts flowed alike share one (what is drawn per text is kept beside it).
    struct Flow {
        std::vector<Line> lines;
        Size laidOut;
    };

protected:
    RichText() = default;
    // Flows the elements at `wrap` with the fonts of `_fonts`.
    void flowElements(float wrap, Flow& flow) const;
    void placeLaidOut(const Size& laidOut);
    Widget* createCloneInstance() override { return RichText::create(); }
    void copySpecialProperties(Widget* from) override;

    std::vector<RefPtr<RichElement>> _elements;
    std::shared_ptr<const Flow> _flow;
    std::vector<FontPtr> _fonts;              // by element (text elements only)
    std::vector<RefPtr<TextPixels>> _pixels;  // by run, in line order, made on first draw
    float _verticalSpace = 0;
    bool _dirty = true;
    Size _laidOut;
};

}  // namespace ui
}  // namespace engine
