#include "engine/ui/EditBox.h"

#include "engine/base/Text.h"
#include "engine/director/Touch.h"
#include "engine/scene/Label.h"
#include "engine/scene/NineSlice.h"
#include "engine/scene/TextLayout.h"

namespace engine {
namespace ui {

namespace {
EditBox* gFocused = nullptr;
std::function<void(const Rect&)> gStartInput;
std::function<void()> gStopInput;
constexpr float kPadding = 8;

}  // namespace

EditBox* EditBox::create(const Size& size, const std::string& normalBackground, TextureResType type) {
    auto* e = new EditBox();
    return autoreleasedOrNull(e, e->initWith(size, normalBackground, type));
}

EditBox::~EditBox() {
    if (gFocused == this) gFocused = nullptr;
}

bool EditBox::initWith(const Size& size, const std::string& background, TextureResType type) {
    if (!Widget::init()) return false;
    if (!background.empty()) {
        if (type == TextureResType::PLIST) return false;  // frame-cache backgrounds are not used
        _background = NineSlice::create(background);
        if (!_background) return false;
        addProtectedChild(_background, -1);
    }
    _label = Label::createWithSystemFont("", "", _fontSize);
    _label->setAnchorPoint(Vec2(0, 0.5f));
    addProtectedChild(_label, 1);
    _placeholderLabel = Label::createWithSystemFont("", "", _placeholderFontSize);
    _placeholderLabel->setAnchorPoint(Vec2(0, 0.5f));
    _placeholderLabel->setTextColor(Color4B(128, 128, 128, 255));
    addProtectedChild(_placeholderLabel, 1);
    _ignoreSize = false;
    setContentSize(size);
    setTouchEnabled(true);
    refresh();
    return true;
}

void EditBox::adaptRenderers() {
    const Size& s = getContentSize();
    if (_background) {
        _background->setPreferredSize(s);
        _background->setPosition(Vec2(s.width / 2, s.height / 2));
    }
    _label->setPosition(Vec2(kPadding, s.height / 2));
    _placeholderLabel->setPosition(Vec2(kPadding, s.height / 2));
}

void EditBox::refresh() {
    const std::string shown = (_inputFlag == InputFlag::PASSWORD)
                                  ? [&] {
                                        std::string dots;
                                        for (size_t i = 0, n = countCodePoints(_text); i < n; ++i) dots += "\xE2\x97\x8F";
                                        return dots;
                                    }()
                                  : _text;
    _label->setString(shown + _composition);
    const bool empty = _text.empty() && _composition.empty();
    _label->setVisible(!empty);
    _placeholderLabel->setString(_placeholder);
    _placeholderLabel->setVisible(empty);
    adaptRenderers();
}

std::string EditBox::cutToMax(const std::string& text) const {
    if (_maxLength < 1) return text;
    size_t pos = 0, n = 0;
    char32_t cp;
    while (n < static_cast<size_t>(_maxLength) && nextCodePoint(text, pos, cp)) ++n;
    return text.substr(0, pos);
}

void EditBox::setText(const std::string& text) {
    _text = cutToMax(text);
    refresh();
}

void EditBox::setFont(const std::string& fontName, float fontSize) {
    _fontName = fontName;
    _fontSize = fontSize;
    _label->setSystemFontName(fontName);
    _label->setSystemFontSize(fontSize);
    refresh();
}

void EditBox::setFontName(const std::string& fontName) { setFont(fontName, _fontSize); }
void EditBox::setFontSize(float fontSize) { setFont(_fontName, fontSize); }
void EditBox::setFontColor(const Color3B& color) { _label->setTextColor(Color4B(color, 255)); }
void EditBox::setFontColor(const Color4B& color) { _label->setTextColor(color); }

void EditBox::setPlaceHolder(const std::string& text) {
    _placeholder = text;
    refresh();
}

void EditBox::setPlaceholderFont(const std::string& fontName, float fontSize) {
    _placeholderFontName = fontName;
    _placeholderFontSize = fontSize;
    _placeholderLabel->setSystemFontName(fontName);
    _placeholderLabel->setSystemFontSize(fontSize);
    refresh();
}

void EditBox::setPlaceholderFontName(const std::string& fontName) { setPlaceholderFont(fontName, _placeholderFontSize); }
void EditBox::setPlaceholderFontSize(float fontSize) { setPlaceholderFont(_placeholderFontName, fontSize); }
void EditBox::setPlaceholderFontColor(const Color3B& color) { _placeholderLabel->setTextColor(Color4B(color, 255)); }
void EditBox::setPlaceholderFontColor(const Color4B& color) { _placeholderLabel->setTextColor(color); }

void EditBox::setMaxLength(int maxLength) {
    _maxLength = maxLength;
    if (_maxLength >= 1) setText(_text);
}

void EditBox::setInputFlag(InputFlag f) {
    _inputFlag = f;
    refresh();
}

// ---- editing ----

EditBox* EditBox::getFocused() { return gFocused; }

void EditBox::setTextInputHooks(std::function<void(const Rect&)> start, std::function<void()> stop) {
    gStartInput = std::move(start);
    gStopInput = std::move(stop);
}

void EditBox::touchBeganAnywhere(const Vec2& worldPoint) {
    EditBox* f = gFocused;
    if (f && !f->hitTest(worldPoint)) f->endEditing(EditBoxDelegate::EditBoxEndAction::UNKNOWN);
}

void EditBox::openKeyboard() {
    if (_editing || !_enabled) return;
    RefPtr<EditBox> keep(this);
    if (gFocused && gFocused != this) gFocused->endEditing(EditBoxDelegate::EditBoxEndAction::UNKNOWN);
    _editing = true;
    gFocused = this;
    if (gStartInput) {
        const Size& s = getContentSize();
        gStartInput(getNodeToWorldTransform().apply(Rect(0, 0, s.width, s.height)));
    }
    if (_delegate) _delegate->editBoxEditingDidBegin(this);
}

void EditBox::endEditing(EditBoxDelegate::EditBoxEndAction action) {
    if (!_editing) return;
    RefPtr<EditBox> keep(this);
    _editing = false;
    _composition.clear();
    if (gFocused == this) {
        gFocused = nullptr;
        if (gStopInput) gStopInput();
    }
    refresh();
    if (_delegate) {
        _delegate->editBoxEditingDidEnd(this);
        _delegate->editBoxEditingDidEndWithAction(this, action);
    }
}

void EditBox::insertText(const std::string& utf8) {
    if (!_editing || utf8.empty()) return;
    std::string add;
    size_t pos = 0;
    char32_t cp;
    while (nextCodePoint(utf8, pos, cp)) {
        if (cp == '\n' || cp == '\r') continue;  // single line
        appendUtf8(add, cp);
    }
    const std::string next = cutToMax(_text + add);
    _composition.clear();
    if (next == _text) {
        refresh();
        return;
    }
    _text = next;
    refresh();
    if (_delegate) _delegate->editBoxTextChanged(this, _text);
}

void EditBox::setComposition(const std::string& utf8) {
    if (!_editing) return;
    _composition = utf8;
    refresh();
}

void EditBox::deleteBackward() {
    if (!_editing || _text.empty()) return;
    size_t pos = 0, last = 0;
    char32_t cp;
    while (pos < _text.size()) {
        last = pos;
        if (!nextCodePoint(_text, pos, cp)) break;
    }
    _text.erase(last);
    refresh();
    if (_delegate) _delegate->editBoxTextChanged(this, _text);
}

void EditBox::pressReturn() {
    if (!_editing) return;
    RefPtr<EditBox> keep(this);
    if (_delegate) _delegate->editBoxReturn(this);
    endEditing(EditBoxDelegate::EditBoxEndAction::RETURN);
}

void EditBox::typeText(const std::string& utf8) {
    openKeyboard();
    insertText(utf8);
}

void EditBox::onTouchEnded(Touch* touch) {
    const bool inside = _highlighted;
    Widget::onTouchEnded(touch);
    if (inside) openKeyboard();
}

void EditBox::setVisible(bool v) {
    Widget::setVisible(v);
    if (!v) endEditing(EditBoxDelegate::EditBoxEndAction::UNKNOWN);
}

void EditBox::setEnabled(bool enabled) {
    Widget::setEnabled(enabled);
    if (!enabled) endEditing(EditBoxDelegate::EditBoxEndAction::UNKNOWN);
}

void EditBox::onExit() {
    endEditing(EditBoxDelegate::EditBoxEndAction::UNKNOWN);
    Widget::onExit();
}

}  // namespace ui
}  // namespace engine
