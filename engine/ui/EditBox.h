#pragma once
// A one-line text field over a nine-slice background, with a placeholder in its own font, a
// maximum length in code points, and the five delegate callbacks. On the desktop a click focuses
// it and typed text (with input-method composition) arrives through insertText/setComposition;
// a click elsewhere or Enter ends editing. Tests type with typeText.
#include <functional>
#include <string>

#include "engine/ui/Widget.h"

namespace engine {

class Label;
class NineSlice;

namespace ui {

class EditBox;

class EditBoxDelegate {
public:
    enum class EditBoxEndAction { UNKNOWN, TAB_TO_NEXT, TAB_TO_PREVIOUS, RETURN };
    virtual ~EditBoxDelegate() = default;
    virtual void editBoxEditingDidBegin(EditBox*) {}
    virtual void editBoxEditingDidEnd(EditBox*) {}
    virtual void editBoxTextChanged(EditBox*, const std::string&) {}
    virtual void editBoxReturn(EditBox*) = 0;
    virtual void editBoxEditingDidEndWithAction(EditBox*, EditBoxEndAction) {}
};

class EditBox : public Widget {
public:
    enum class InputMode { ANY, EMAIL_ADDRESS, NUMERIC, PHONE_NUMBER, URL, DECIMAL, SINGLE_LINE };
    enum class InputFlag { PASSWORD, SENSITIVE, INITIAL_CAPS_WORD, INITIAL_CAPS_SENTENCE, INITIAL_CAPS_ALL_CHARACTERS,
                           LOWERCASE_ALL_CHARACTERS };
    enum class KeyboardReturnType { DEFAULT, DONE, SEND, SEARCH, GO, NEXT };

    // Null when a non-empty background picture is missing.
    static EditBox* create(const Size& size, const std::string& normalBackground,
                           TextureResType type = TextureResType::LOCAL);

    // Kept exactly as given (no trimming); cut to the maximum length.
    void setText(const std::string& text);
    const std::string& getText() const { return _text; }
    void setFont(const std::string& fontName, float fontSize);
    void setFontName(const std::string& fontName);
    void setFontSize(float fontSize);
    void setFontColor(const Color3B& color);
    void setFontColor(const Color4B& color);
    void setPlaceHolder(const std::string& text);
    const std::string& getPlaceHolder() const { return _placeholder; }
    void setPlaceholderFont(const std::string& fontName, float fontSize);
    void setPlaceholderFontName(const std::string& fontName);
    void setPlaceholderFontSize(float fontSize);
    void setPlaceholderFontColor(const Color3B& color);
    void setPlaceholderFontColor(const Color4B& color);
    // Code points; below 1: no limit.
    void setMaxLength(int maxLength);
    int getMaxLength() const { return _maxLength; }
    void setInputMode(InputMode m) { _inputMode = m; }
    InputMode getInputMode() const { return _inputMode; }
    void setInputFlag(InputFlag f);
    InputFlag getInputFlag() const { return _inputFlag; }
    void setReturnType(KeyboardReturnType t) { _returnType = t; }
    KeyboardReturnType getReturnType() const { return _returnType; }
    void setDelegate(EditBoxDelegate* d) { _delegate = d; }
    EditBoxDelegate* getDelegate() const { return _delegate; }
    Label* getTextLabel() const { return _label; }
    Label* getPlaceholderLabel() const { return _placeholderLabel; }
    NineSlice* getBackground() const { return _background; }

    // ---- editing ----
    void openKeyboard();  // starts editing (began)
    void closeKeyboard() { endEditing(EditBoxDelegate::EditBoxEndAction::UNKNOWN); }
    bool isEditing() const { return _editing; }
    // Appends as far as the maximum length allows (text changed when something was added).
    void insertText(const std::string& utf8);
    // Input-method text being composed, shown after the text until committed.
    void setComposition(const std::string& utf8);
    const std::string& getComposition() const { return _composition; }
    // Removes the last code point.
    void deleteBackward();
    // Enter: return, then editing ends. Confirms nothing by itself.
    void pressReturn();
    // Begins editing if needed and types `utf8` as the keyboard would.
    void typeText(const std::string& utf8);

    // The box that receives typed text, or null.
    static EditBox* getFocused();
    // A touch began at `worldPoint`: a focused box that it misses stops editing.
    static void touchBeganAnywhere(const Vec2& worldPoint);
    // Desktop hooks for the platform's text input (start/stop with the box's screen rectangle).
    static void setTextInputHooks(std::function<void(const Rect&)> start, std::function<void()> stop);

    void setVisible(bool v) override;
    void setEnabled(bool enabled) override;
    void onExit() override;
    const char* typeName() const override { return "EditBox"; }
    std::string describeText() const override { return _text.empty() ? _placeholder : _text; }

protected:
    EditBox() = default;
    ~EditBox() override;
    bool initWith(const Size& size, const std::string& background, TextureResType type);
    void endEditing(EditBoxDelegate::EditBoxEndAction action);
    void refresh();
    void adaptRenderers() override;
    void onTouchEnded(Touch* touch) override;
    std::string cutToMax(const std::string& text) const;

    NineSlice* _background = nullptr;
    Label* _label = nullptr;
    Label* _placeholderLabel = nullptr;
    std::string _text, _placeholder, _composition;
    std::string _fontName, _placeholderFontName;
    float _fontSize = 20, _placeholderFontSize = 20;
    int _maxLength = -1;
    InputMode _inputMode = InputMode::SINGLE_LINE;
    InputFlag _inputFlag = InputFlag::INITIAL_CAPS_ALL_CHARACTERS;
    KeyboardReturnType _returnType = KeyboardReturnType::DEFAULT;
    EditBoxDelegate* _delegate = nullptr;
    bool _editing = false;
};

}  // namespace ui
}  // namespace engine
