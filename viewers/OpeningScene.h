#pragma once
// The prologue: a page-by-page slideshow scripted by "OPENING". On the first run it asks for
// the player's name and ends in the main scene; replayed from the album it shows a skip
// button, keeps the name and pops back.
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"

namespace engine {
class Scene;
class Label;
class Sprite;
namespace ui {
class EditBox;
}
}  // namespace engine
class SmartButton;

class OpeningScene : public engine::Layer {
public:
    using CloseCallback = std::function<void(engine::Ref*)>;

    // A new scene holding a new prologue layer, which becomes `_instance`. The caller presents
    // it: replaced in on the first run, pushed on a replay.
    static engine::Scene* scene(bool replay, CloseCallback callback);
    static OpeningScene* create();
    static OpeningScene* getInstance() { return _instance; }

    void onEnter() override;
    void setupOpeningNode(bool replay);
    void setOpeningString();
    // Runs one page; returns its text without the command word.
    std::string videoAction(const std::string& page);
    void changeString(engine::Label* label, const std::string& text);
    void showLabelWithDelay(const std::string& text, float unused = 0);
    // A tap on the tap area (0) or on the skip button (`_maxPage` + 1).
    void nextPageBtnCallback(engine::Ref* sender, int value);
    void setupAlertNode();
    // The name frame: the plate, the name field (first watch only) and its confirm button.
    void createNameFrame();
    void confirmBtnCallback(engine::Ref* sender);
    void closeSetName();
    void coverBtnCallback(engine::Ref*) {}
    // Ends the prologue at once: into the main scene on the first watch, back on a replay.
    void finish();

    bool isReplay() const { return _rewatch; }
    int getNowPage() const { return _nowPage; }
    int getMaxPage() const { return _maxPage; }
    const std::vector<std::string>& getPages() const { return _pages; }
    engine::Node* getOpeningNode() const { return _openingNode; }
    engine::Label* getTextLabel() const { return _textLabel; }
    engine::Sprite* getPictureSprite() const { return _picture; }
    engine::Sprite* getNextIndicator() const { return _nextIndicator; }
    engine::Sprite* getMessageIcon() const { return _messageIcon; }
    engine::Sprite* getFlash() const { return _flash; }
    engine::Sprite* getAlertFrame() const { return _alertFrame; }
    engine::Node* getAlertNode() const { return _alertNode; }
    SmartButton* getNextPageButton() const { return _nextPageButton; }
    SmartButton* getSkipButton() const { return _skipBtn; }
    engine::Node* getNameFrame() const { return _nameFrame.get(); }
    engine::ui::EditBox* getNameBox() const { return _nameBox; }
    engine::Label* getWarningLabel() const { return _warningLabel; }
    int getPicNumber() const { return _picNumber; }
    bool isAlertArmed() const { return _isAlert; }

    ~OpeningScene() override {
        if (_instance == this) _instance = nullptr;
    }

protected:
    OpeningScene() = default;
    bool initLayer();
    std::string stepPage(int index);
    std::string nextPage() { return stepPage(_nowPage + 1); }
    // Shows a page's text; with `takesTap` the page then waits for a tap.
    void textStep(const std::string& text, bool takesTap = true);
    void setTapEnabled(bool on);
    // Letters of the text panel at `positions` take `color` where the text has them.
    void tint(const std::vector<int>& positions, bool on);

    int _delayIndex = 0;
    CloseCallback _closeCallback;
    bool _isAlert = false;
    engine::Node* _openingNode = nullptr;
    std::string _langPath;
    bool _rewatch = false;
    std::vector<std::string> _pages;
    engine::Label* _textLabel = nullptr;
    int _nowPage = 0;
    int _maxPage = 0;
    engine::WeakRef<engine::Node> _nameFrame;
    engine::ui::EditBox* _nameBox = nullptr;
    engine::Label* _warningLabel = nullptr;
    engine::Sprite* _alertFrame = nullptr;
    engine::Node* _alertNode = nullptr;
    engine::Sprite* _messageIcon = nullptr;
    engine::Sprite* _picture = nullptr;
    SmartButton* _nextPageButton = nullptr;
    engine::Sprite* _nextIndicator = nullptr;
    std::vector<std::string> _delayStrings;
    int _delayCount = 0;
    engine::Sprite* _flash = nullptr;
    int _picNumber = 1;
    SmartButton* _skipBtn = nullptr;
    // The stored name when the script was loaded ("%name"); "%s" takes the name of the moment.
    std::string _loadName;
    bool _setUp = false;
    bool _finished = false;
    // Set by a page that moves on by itself at once ("hidePic").
    bool _movesOn = false;

    static OpeningScene* _instance;
};
