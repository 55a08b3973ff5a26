#include "engine/scene/Label.h"

#include <SDL_surface.h>

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "engine/base/BoundedCache.h"
#include "engine/base/Text.h"
#include "engine/render/DrawList.h"
#include "engine/render/TextSource.h"
#include "engine/scene/ImageCache.h"
#include "engine/scene/LabelRaster.h"
#include "engine/scene/Texture.h"

namespace engine {

namespace {
// The one copy of a font or char-map name for the run. The names come from the game's own
// resources, so the set stays as small as the fonts the game ships.
const std::string* keptName(const std::string& name) {
    static auto* names = new std::unordered_set<std::string>();  // outlives every label
    return &*names->insert(name).first;
}
}  // namespace

const std::string& Label::fontName() const {
    static const std::string none;
    return _fontName ? *_fontName : none;
}

// One code point of a label, drawn on its own so that it can be tinted.
class LabelLetter : public Node {
public:
    static LabelLetter* create(Label* owner, TextPixels* pixels) {
        auto* l = new LabelLetter();
        l->_owner = owner;
        l->_pixels = pixels;
        l->_anchor = Vec2(0.5f, 0.5f);
        l->autorelease();
        return l;
    }
    const char* typeName() const override { return "LabelLetter"; }
    void draw(DrawList& list, const AffineTransform& transform, uint8_t) override {
        Label* label = _owner;
        if (!label || getParent() != label || !_pixels) return;
        const TextRasterRect& r = _pixels->rect();
        const float op = static_cast<float>(getOpacity()) * label->getDisplayedOpacity() / 255.0f;
        const Color3B& lc = label->getColor();
        DrawCommand cmd;
        cmd.type = DrawCommandType::TextQuad;
        DrawList::quadVertices(transform, Rect(r.offsetX, r.offsetY, static_cast<float>(r.width),
                                               static_cast<float>(r.height)), cmd.vertices);
        cmd.color = Color4B(static_cast<uint8_t>(_color.r * lc.r / 255), static_cast<uint8_t>(_color.g * lc.g / 255),
                            static_cast<uint8_t>(_color.b * lc.b / 255), static_cast<uint8_t>(std::lround(op)));
        cmd.source = _pixels.get();
        cmd.keepAlive = _pixels.get();
        cmd.node = this;
        cmd.nodeKind = typeName();
        list.add(std::move(cmd));
    }

private:
    LabelLetter() = default;
    Label* _owner = nullptr;  // the parent while attached; checked before use
    RefPtr<TextPixels> _pixels;
};

namespace {

SDL_Color sdlColor(const Color4B& c) { return SDL_Color{c.r, c.g, c.b, c.a}; }

// Labels are built again and again with the same texts (a chat's rows on every opening, a label
// set up in several steps): the lines of a text are kept by everything the breaker reads, so
// that what is reused is exactly what it returned, and the labels of one text share them.
using LayoutCache = BoundedCache<std::shared_ptr<const TextLayout>>;
LayoutCache& layoutCache() {
    static auto* cache = new LayoutCache(Label::kLayoutCacheCapacity);  // outlives every label
    return *cache;
}

// The layout of no text, which a label holds until it is first laid out.
const std::shared_ptr<const TextLayout>& emptyLayout() {
    static const auto* empty = new std::shared_ptr<const TextLayout>(std::make_shared<TextLayout>());
    return *empty;
}

std::shared_ptr<const TextLayout> cachedLayout(const std::string& text, const TextLayoutParams& p) {
    static std::string key;
    key.clear();
    appendKeyBytes(key, FontLibrary::instance().generation());
    appendKeyBytes(key, p.font ? p.font->id() : uint64_t{0});
    appendKeyBytes(key, p.maxWidth);
    appendKeyBytes(key, p.lineHeight);
    appendKeyBytes(key, p.lineSpacing);
    appendKeyBytes(key, p.align);
    appendKeyBytes(key, p.boxWidth);
    key += text;
    LayoutCache& cache = layoutCache();
    if (const std::shared_ptr<const TextLayout>* hit = cache.find(key)) return *hit;
    auto laid = std::make_shared<const TextLayout>(layoutText(text, p));
    cache.put(key, laid);
    return laid;
}

}  // namespace

size_t Label::layoutCacheSize() { return layoutCache().size(); }
void Label::clearLayoutCache() { layoutCache().clear(); }

Label::Label() : _layout(emptyLayout()) { _anchor = Vec2(0.5f, 0.5f); }

Label::~Label() = default;

Label* Label::create() {
    auto* l = new Label();
    l->relayout();
    l->autorelease();
    return l;
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    auto* l = new Label();
    l->_type = Type::TTF;
    l->_text = text;
    l->_fontName = keptName(fontFile);
    l->_fontSize = fontSize;
    l->_dimensions = dimensions;
    l->_hAlign = hAlign;
    l->_vAlign = vAlign;
    l->relayout();
    l->autorelease();
    return l;
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    Label* l = createWithTTF(text, fontName, fontSize, dimensions, hAlign, vAlign);
    l->_type = Type::SystemFont;
    return l;
}

Label* Label::createWithCharMap(const std::string& atlasPath, int itemWidth, int itemHeight, int startChar) {
    if (itemWidth <= 0 || itemHeight <= 0) return nullptr;
    Texture* atlas = ImageCache::getInstance().getTexture(atlasPath);
    if (!atlas) return nullptr;
    auto* l = new Label();
    l->_type = Type::CharMap;
    l->_atlas = atlas;
    l->_fontName = keptName(atlasPath);
    l->_itemWidth = itemWidth;
    l->_itemHeight = itemHeight;
    l->_startChar = startChar;
    l->relayout();
    l->autorelease();
    return l;
}

// ---- text and font ----

void Label::setString(const std::string& text) {
    if (text == _text) return;
    _text = text;
    relayout();
}

int Label::getStringLength() const { return static_cast<int>(countCodePoints(_text)); }

int Label::getLineCount() const {
    if (_type == Type::CharMap) return _text.empty() ? 0 : 1;
    return static_cast<int>(_layout->lines.size());
}

void Label::setTTFFont(const std::string& fontFile, float fontSize) {
    if (_type == Type::CharMap) return;
    _fontName = keptName(fontFile);
    _fontSize = fontSize;
    relayout();
}

void Label::setSystemFontName(const std::string& name) {
    if (_type == Type::CharMap || name == fontName()) return;
    _fontName = keptName(name);
    relayout();
}

void Label::setSystemFontSize(float size) {
    if (_type == Type::CharMap || size == _fontSize) return;
    _fontSize = size;
    relayout();
}

// ---- box ----

void Label::setDimensions(float width, float height) {
    _dimensions = Size(std::max(0.0f, width), std::max(0.0f, height));
    relayout();
}

void Label::setMaxLineWidth(float w) {
    _maxLineWidth = std::max(0.0f, w);
    relayout();
}

void Label::setAlignment(TextHAlignment h) { setHorizontalAlignment(h); }

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
    _hAlign = h;
    _vAlign = v;
    relayout();
}

void Label::setHorizontalAlignment(TextHAlignment h) {
    _hAlign = h;
    relayout();
}

void Label::setVerticalAlignment(TextVAlignment v) {
    _vAlign = v;
    relayout();
}

void Label::setLineHeight(float h) {
    if (_type == Type::CharMap) return;
    _lineHeight = std::max(0.0f, h);
    relayout();
}

float Label::getLineHeight() const {
    if (_type == Type::CharMap) return static_cast<float>(_itemHeight);
    return _layout->lineHeight;
}

void Label::setLineSpacing(float s) {
    _lineSpacing = s;
    relayout();
}

// ---- look ----

void Label::setTextColor(const Color4B& c) {
    if (c == _textColor) return;
    _textColor = c;
    _pixels.reset();
    dropLetters();
}

void Label::enableBold() {
    if (_bold) return;
    _bold = true;
    relayout();
}

void Label::enableOutline(const Color4B& color, int size) {
    _outlineColor = color;
    int s = size > 0 ? size : 0;
    if (s != _outlineSize) {
        _outlineSize = s;
        relayout();
    } else {
        _pixels.reset();
        dropLetters();
    }
}

void Label::enableShadow(const Color4B& color, const Size& offset, int blur) {
    _shadow = true;
    _shadowColor = color;
    _shadowOffset = offset;
    _shadowBlur = std::max(0, blur);
    _pixels.reset();
    dropLetters();
}

void Label::enableGlow(const Color4B& color) {
    if (_type != Type::TTF) return;
    _glow = true;
    _glowColor = color;
    _pixels.reset();
    dropLetters();
}

void Label::disableEffect() { disableEffect(LabelEffect::All); }

void Label::disableEffect(LabelEffect effect) {
    bool all = effect == LabelEffect::All;
    bool layout = false;
    if (all || effect == LabelEffect::Outline) {
        layout = layout || _outlineSize > 0;
        _outlineSize = 0;
    }
    if (all || effect == LabelEffect::Shadow) _shadow = false;
    if (all || effect == LabelEffect::Glow) _glow = false;
    if (all || effect == LabelEffect::Bold) {
        layout = layout || _bold;
        _bold = false;
    }
    if (layout) {
        relayout();
    } else {
        _pixels.reset();
        dropLetters();
    }
}

// ---- layout ----

void Label::relayout() {
    _pixels.reset();
    dropLetters();
    if (_type == Type::CharMap) {
        int cells = _atlas ? _atlas->getPixelsWide() / _itemWidth : 0;
        int n = 0;
        for (unsigned char c : _text) {
            int i = static_cast<int>(c) - _startChar;
            if (i >= 0 && i < cells) ++n;
        }
        setContentSize(Size(static_cast<float>(n * _itemWidth), n ? static_cast<float>(_itemHeight) : 0.0f));
        return;
    }
    _font = FontLibrary::instance().font(fontName(), _fontSize, _bold, 0);
    const float o = static_cast<float>(_outlineSize);
    TextLayoutParams p;
    p.font = _font;
    p.lineHeight = _lineHeight;
    p.lineSpacing = _lineSpacing;
    p.align = _hAlign;
    if (_dimensions.width > 0) {
        p.maxWidth = std::max(1.0f, _dimensions.width - 2 * o);
        p.boxWidth = p.maxWidth;
    } else if (_maxLineWidth > 0) {
        p.maxWidth = _maxLineWidth;
    }
    _layout = cachedLayout(_text, p);
    const float w = _dimensions.width > 0 ? _dimensions.width : (_text.empty() ? 0 : _layout->width + 2 * o);
    const float h = _dimensions.height > 0 ? _dimensions.height : (_text.empty() ? 0 : _layout->height + 2 * o);
    setContentSize(Size(w, h));
}

Vec2 Label::blockOrigin() const {
    const float o = static_cast<float>(_outlineSize);
    const float block = _layout->height + 2 * o;
    const float box = _contentSize.height;
    float y = 0;
    switch (_vAlign) {
        case TextVAlignment::Top: y = box - block; break;
        case TextVAlignment::Center: y = (box - block) * 0.5f; break;
        case TextVAlignment::Bottom: y = 0; break;
    }
    return Vec2(0, y);
}

void Label::rasterStyle(TextRasterStyle& style) const {
    style = TextRasterStyle();
    style.color = sdlColor(_textColor);
    style.outline = _outlineSize;
    style.outlineColor = sdlColor(_outlineColor);
    style.shadow = _shadow;
    style.shadowColor = sdlColor(_shadowColor);
    style.shadowDx = _shadowOffset.width;
    style.shadowDy = _shadowOffset.height;
    style.shadowBlur = _shadowBlur;
    style.glow = _glow && _type == Type::TTF;
    style.glowColor = sdlColor(_glowColor);
}

// ---- letters ----

void Label::dropLetters() {
    for (auto& l : _letters)
        if (l && l->getParent() == this) Node::removeChild(l.get(), true);
    _letters.clear();
    _lettersMade = false;
}

bool Label::lettersAttached() const {
    for (const auto& l : _letters)
        if (l && l->getParent() == this) return true;
    return false;
}

void Label::removeAllChildrenWithCleanup(bool cleanup) {
    Node::removeAllChildrenWithCleanup(cleanup);
    _letters.clear();
    _lettersMade = false;
}

Node* Label::getLetter(int index) {
    if (_type == Type::CharMap || index < 0 || !_font) return nullptr;
    if (!_lettersMade) {
        _lettersMade = true;
        std::vector<LetterBox> boxes = letterBoxes(_text, *_layout, *_font);
        _letters.assign(boxes.size(), nullptr);
        const Vec2 origin = blockOrigin();
        const float o = static_cast<float>(_outlineSize);
        const float block = _layout->height + 2 * o;
        TextRasterStyle style;
        rasterStyle(style);
        TextLayoutParams p;
        p.font = _font;
        p.lineHeight = _layout->lineHeight;
        for (size_t i = 0; i < boxes.size(); ++i) {
            const LetterBox& b = boxes[i];
            if (b.line < 0) continue;
            std::string ch = _text.substr(b.begin, b.end - b.begin);
            TextLayout one = layoutText(ch, p);
            LabelLetter* letter = LabelLetter::create(this, TextPixels::create(ch, one, _font, style));
            letter->setContentSize(Size(b.width + 2 * o, _layout->lineHeight + 2 * o));
            const TextLine& line = _layout->lines[static_cast<size_t>(b.line)];
            letter->setPosition(origin.x + o + b.x + b.width * 0.5f,
                                origin.y + block - o - line.top - _layout->lineHeight * 0.5f);
            Node::addChild(letter);
            _letters[i] = letter;
        }
    }
    if (static_cast<size_t>(index) >= _letters.size()) return nullptr;
    return _letters[static_cast<size_t>(index)].get();
}

// ---- drawing ----

void Label::draw(DrawList& list, const AffineTransform& transform, uint8_t displayedOpacity) {
    if (_text.empty()) return;
    const Color4B tint(_color, displayedOpacity);
    if (_type == Type::CharMap) {
        if (!_atlas) return;
        const int cells = _atlas->getPixelsWide() / _itemWidth;
        float x = 0;
        for (unsigned char c : _text) {
            int i = static_cast<int>(c) - _startChar;
            if (i < 0 || i >= cells) continue;
            Rect src(static_cast<float>(i * _itemWidth), 0, static_cast<float>(_itemWidth), static_cast<float>(_itemHeight));
            list.addTexturedQuad(transform, Rect(x, 0, src.size.width, src.size.height), _atlas.get(), _atlas.get(), src,
                                 tint, this);
            x += src.size.width;
        }
        return;
    }
    if (lettersAttached() || !_font) return;
    if (!_pixels) {
        TextRasterStyle style;
        rasterStyle(style);
        _pixels = TextPixels::create(_text, *_layout, _font, style);
    }
    const TextRasterRect& r = _pixels->rect();
    const Vec2 origin = blockOrigin();
    DrawCommand cmd;
    cmd.type = DrawCommandType::TextQuad;
    DrawList::quadVertices(transform,
                           Rect(origin.x + r.offsetX, origin.y + r.offsetY, static_cast<float>(r.width),
                                static_cast<float>(r.height)),
                           cmd.vertices);
    cmd.color = tint;
    cmd.source = _pixels.get();
    cmd.keepAlive = _pixels.get();
    cmd.node = this;
    cmd.nodeKind = typeName();
    list.add(std::move(cmd));
}

}  // namespace engine
