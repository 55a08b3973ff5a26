#include "framework/SmartText.h"

#include <algorithm>
#include <string_view>

#include "engine/base/Text.h"
#include "engine/platform/FileUtils.h"

namespace {

using CodePoints = std::u32string;

const CodePoints kOpenMarker = U"{tag=\"";
const CodePoints kNameEnd = U"\"}";
const CodePoints kEndMarker = U"{/tag}";

// False when the text is not valid UTF-8 (the decoder turns bad bytes into U+FFFD).
bool decodeUtf8(std::string_view text, CodePoints& out) {
    size_t pos = 0;
    char32_t cp;
    while (true) {
        const size_t start = pos;
        if (!engine::nextCodePoint(text, pos, cp)) return true;
        if (cp == 0xFFFD && text.substr(start, pos - start) != "\xEF\xBF\xBD") return false;
        out.push_back(cp);
    }
}

std::string encodeUtf8(const CodePoints& cps) {
    std::string out;
    for (char32_t cp : cps) engine::appendUtf8(out, cp);
    return out;
}

// Every search starts at the beginning of the current sequence.
size_t find(const CodePoints& s, const CodePoints& marker) { return s.find(marker); }

}  // namespace

// Registered before any scene exists, so that the engine can create the widget by name.
static const bool kSmartTextRegistered = engine::ui::Widget::registerClass("SmartText", &SmartText::createInstance);

SmartText* SmartText::create() {
    auto* t = new SmartText();
    return engine::autoreleasedOrNull(t, t->init());
}

SmartText* SmartText::create(const std::string& text, const std::string& fontName, float fontSize) {
    auto* t = new SmartText();
    return engine::autoreleasedOrNull(t, t->init(text, fontName, fontSize));
}

engine::ui::Widget* SmartText::createInstance() { return create(); }

bool SmartText::init(const std::string& text, const std::string& fontName, float fontSize) {
    if (!Widget::init()) return false;
    setFontName(fontName);
    setFontSize(fontSize);
    setString(text);
    return true;
}

void SmartText::initRenderer() {
    // One label serves both font kinds; it is made as a font-file label so that the glow, which
    // only font files offer, can be shown once a font file is set. System-font texts never get it.
    _label = engine::Label::createWithTTF("", "", 12);
    addProtectedChild(_label, -1, -1);
}

// ---- text and tags ----

void SmartText::setString(const std::string& text) {
    if (text == _label->getString()) return;
    CodePoints s;
    if (!decodeUtf8(text, s)) return;
    _tagRanges.clear();

    bool ok = true;
    while (true) {
        const size_t p = find(s, kOpenMarker);
        if (p == CodePoints::npos) break;
        s.erase(p, kOpenMarker.size());
        const size_t m = find(s, kNameEnd);
        if (m == CodePoints::npos) {
            ok = false;
            break;
        }
        s.erase(m, kNameEnd.size());
        if (p > s.size()) {
            // The name end stood before the tag and its removal leaves the tag past the end
            // of the text: there is no name to take, so the text is shown as it was given.
            _tagRanges.clear();
            _label->removeAllChildrenWithCleanup(true);
            _label->setString(text);
            labelChanged();
            return;
        }
        // A name end standing before the tag takes everything from the tag on as its name.
        const size_t nameLength = m >= p ? m - p : s.size() - p;
        const CodePoints name = s.substr(p, nameLength);
        s.erase(p, nameLength);
        const size_t c = find(s, kEndMarker);
        if (c == CodePoints::npos) {
            ok = false;
            break;
        }
        s.erase(c, kEndMarker.size());
        _tagRanges.push_back(TagRange{encodeUtf8(name), static_cast<int32_t>(p), static_cast<int32_t>(c)});
    }

    // Letters made for colouring go with the old text.
    _label->removeAllChildrenWithCleanup(true);
    _label->setString(ok ? encodeUtf8(s) : std::string("ERROR"));
    labelChanged();
}

std::string SmartText::getString() const { return _label->getString(); }

int SmartText::getStringLength() const { return _label->getStringLength(); }

engine::Node* SmartText::getLetter(int index) {
    // The label answers null for indices outside its text, but ranges of nested tags reach
    // past it, so the bound is checked here as well.
    if (index < 0 || index >= _label->getStringLength()) return nullptr;
    return _label->getLetter(index);
}

void SmartText::setTextColor(const std::string& tagName, const engine::Color3B& color) {
    const int length = _label->getStringLength();
    for (const TagRange& r : _tagRanges) {
        if (r.name != tagName) continue;
        const int end = std::min(r.end, length);
        for (int i = std::max(r.first, 0); i < end; ++i) {
            if (engine::Node* letter = getLetter(i)) letter->setColor(color);
        }
    }
}

void SmartText::setTextColor(const engine::Color4B& color) {
    if (_tagRanges.empty()) {
        _label->setTextColor(color);
        return;
    }
    const engine::Color3B rgb(color.r, color.g, color.b);
    const int length = _label->getStringLength();
    for (int i = 0; i < length; ++i) {
        for (const TagRange& r : _tagRanges) {
            if (r.first <= i && i < r.end) i = r.end;
        }
        if (engine::Node* letter = getLetter(i)) letter->setColor(rgb);
    }
}

engine::Color4B SmartText::getTextColor() const { return _label->getTextColor(); }

// ---- font ----

void SmartText::setFontName(const std::string& name) {
    if (!name.empty() && engine::fileUtils().isFileExist(name)) {
        _label->setTTFFont(name, _fontSize);
        _type = 1;
    } else {
        _label->setSystemFontName(name);
        if (_type == 1) _label->setSystemFontSize(_fontSize);
        _type = 0;
    }
    _fontName = name;
    labelChanged();
}

void SmartText::setFontSize(float size) {
    if (_type == 1) {
        _label->setTTFFont(_fontName, size);
    } else {
        _label->setSystemFontSize(size);
    }
    _fontSize = size;
    labelChanged();
}

// ---- box ----

void SmartText::setTextAreaSize(const engine::Size& size) {
    _label->setDimensions(size.width, size.height);
    if (!_ignoreSize) _customSize = size;
    labelChanged();
}

engine::Size SmartText::getTextAreaSize() const { return _label->getDimensions(); }

void SmartText::setTextHorizontalAlignment(engine::TextHAlignment alignment) {
    _label->setHorizontalAlignment(alignment);
}

void SmartText::setTextVerticalAlignment(engine::TextVAlignment alignment) { _label->setVerticalAlignment(alignment); }

engine::TextHAlignment SmartText::getTextHorizontalAlignment() const { return _label->getHorizontalAlignment(); }

engine::TextVAlignment SmartText::getTextVerticalAlignment() const { return _label->getVerticalAlignment(); }

void SmartText::setLineHeight(float height) {
    _label->setLineHeight(height);
    labelChanged();
}

float SmartText::getLineHeight() const { return _label->getLineHeight(); }

// ---- effects ----

void SmartText::enableShadow(const engine::Color4B& color, const engine::Size& offset, int blurRadius) {
    _label->enableShadow(color, offset, blurRadius);
}

void SmartText::enableOutline(const engine::Color4B& color, int outlineSize) {
    _label->enableOutline(color, outlineSize);
    labelChanged();
}

void SmartText::enableGlow(const engine::Color4B& color) {
    if (_type == 1) _label->enableGlow(color);
}

void SmartText::disableEffect() {
    _label->disableEffect();
    labelChanged();
}

void SmartText::disableEffect(engine::LabelEffect effect) {
    _label->disableEffect(effect);
    if (effect == engine::LabelEffect::Outline || effect == engine::LabelEffect::All) labelChanged();
}

bool SmartText::isShadowEnabled() const { return _label->isShadowEnabled(); }

engine::Size SmartText::getShadowOffset() const { return _label->getShadowOffset(); }

float SmartText::getShadowBlurRadius() const { return static_cast<float>(_label->getShadowBlurRadius()); }

engine::Color4B SmartText::getShadowColor() const { return _label->getShadowColor(); }

engine::Color4B SmartText::getEffectColor() const {
    return _label->isGlowEnabled() && !_label->isOutlineEnabled() ? _label->getGlowColor() : _label->getOutlineColor();
}

int SmartText::getOutlineSize() const { return _label->getOutlineSize(); }

engine::LabelEffect SmartText::getLabelEffectType() const {
    if (_label->isOutlineEnabled()) return engine::LabelEffect::Outline;
    if (_label->isGlowEnabled()) return engine::LabelEffect::Glow;
    return engine::LabelEffect::Normal;
}

// ---- size ----

engine::Node* SmartText::getVirtualRenderer() { return _label; }

engine::Size SmartText::getVirtualRendererSize() const { return _label->getContentSize(); }

engine::Size SmartText::getAutoRenderSize() {
    if (_ignoreSize) return _label->getContentSize();
    _label->setDimensions(0, 0);
    const engine::Size size = _label->getContentSize();
    _label->setDimensions(_contentSize.width, _contentSize.height);
    return size;
}

void SmartText::labelChanged() {
    updateContentSizeWithTextureSize(_label->getContentSize());
    _labelAdaptPending = true;
}

void SmartText::onSizeChanged() {
    Widget::onSizeChanged();
    _labelAdaptPending = true;
}

void SmartText::adaptRenderers() {
    if (!_labelAdaptPending) return;
    labelScaleChangedWithSize();
    _labelAdaptPending = false;
}

void SmartText::labelScaleChangedWithSize() {
    if (_ignoreSize) {
        _label->setScale(1.0f);
        _normalScaleX = _normalScaleY = 1.0f;
    } else {
        _label->setDimensions(_contentSize.width, _contentSize.height);
        const engine::Size ls = _label->getContentSize();
        if (ls.width <= 0 || ls.height <= 0) {
            _label->setScale(1.0f);
        } else {
            _normalScaleX = _contentSize.width / ls.width;
            _normalScaleY = _contentSize.height / ls.height;
            _label->setScale(_normalScaleX, _normalScaleY);
        }
    }
    _label->setPosition(engine::Vec2(_contentSize.width / 2, _contentSize.height / 2));
}

// ---- press look ----

void SmartText::onPressStateChangedToPressed() {
    if (!_touchScaleEnabled) return;
    _label->setScale(_normalScaleX + _pressedScaleOffset, _normalScaleY + _pressedScaleOffset);
}

void SmartText::onPressStateChangedToNormal() {
    if (!_touchScaleEnabled) return;
    _label->setScale(_normalScaleX, _normalScaleY);
}

// ---- clone ----

void SmartText::copySpecialProperties(engine::ui::Widget* from) {
    auto* src = dynamic_cast<SmartText*>(from);
    if (!src) return;
    setFontName(src->_fontName);
    setFontSize(src->_fontSize);
    setTextColor(src->_label->getTextColor());
    setString(src->_label->getString());
    setTouchScaleChangeEnabled(src->_touchScaleEnabled);
    setTextHorizontalAlignment(src->_label->getHorizontalAlignment());
    setTextVerticalAlignment(src->_label->getVerticalAlignment());
    setTextAreaSize(src->_label->getDimensions());
    setContentSize(src->getContentSize());
    const engine::LabelEffect effect = src->getLabelEffectType();
    if (effect == engine::LabelEffect::Outline) {
        enableOutline(src->getEffectColor(), src->getOutlineSize());
    } else if (effect == engine::LabelEffect::Glow) {
        enableGlow(src->getEffectColor());
    }
    if (src->isShadowEnabled()) {
        enableShadow(src->getShadowColor(), src->getShadowOffset(), static_cast<int>(src->getShadowBlurRadius()));
    }
}
