#pragma once
// The story viewer: still and ending page scripts over the character's picture, with a text
// window at the bottom. One instance for the whole run, owned by LayerManager; each opening
// rebuilds its content under a fresh root node.
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"

namespace engine {
class Label;
class LayerColor;
class Sprite;
}  // namespace engine
class GameDataManager;
class SmartButton;

class GiftLayer : public engine::Layer {
public:
    using CloseCallback = std::function<void(engine::Ref*)>;

    static GiftLayer* create();

    // storyFlag is true at every call; stillFlag picks the still story ("STILL") or the ending
    // ("ENDING") of `chara` over picture `picture`; the fifth flag is kept and read by nothing.
    virtual void init(int chara, int picture, bool storyFlag, bool stillFlag, bool spare);
    void setupStoryNode(bool still);
    void setStoryString(bool still);
    // Runs one page; returns its text without the command word.
    std::string videoAction(const std::string& page);
    // A tap on the tap area (0) or on the skip button (`_maxPage` + 1).
    void storyBtnCallback(engine::Ref* sender, int value);
    // Records the story and starts closing; only the first call of an opening acts.
    void closeBtnCallback(engine::Ref* sender);
    void popOutLayer(bool unused);
    void createStillPopup(const std::string& number);
    // Closing the avatar pop-up: avatars 1 to n become the player's to choose.
    void closePopup(int avatar);
    void coverBtnCallback(engine::Ref*) {}
    void process(float dt);

    // Run when the viewer has closed, with the viewer as the argument.
    CloseCallback closeCallback;

    int getChara() const { return _chara; }
    int getPicture() const { return _picNumber; }
    bool isStill() const { return _isStill; }
    int getNowPage() const { return _nowPage; }
    int getMaxPage() const { return _maxPage; }
    const std::vector<std::string>& getPages() const { return _pages; }
    bool isClosing() const { return _closing; }
    engine::Node* getRootNode() const { return rootNode.get(); }
    engine::Label* getTextLabel() const { return _textLabel; }
    engine::Sprite* getPictureSprite() const { return _picture; }
    engine::Sprite* getTextWindow() const { return _textWindow; }
    SmartButton* getNextPageButton() const { return _nextPageButton; }
    SmartButton* getSkipButton() const { return _skipBtn; }
    engine::Node* getPopupNode() const { return _popupNode.get(); }

protected:
    GiftLayer() = default;
    // Steps page `index`; a page past the end finishes the story as the tap on the last page
    // would.
    std::string stepPage(int index);
    std::string nextPage() { return stepPage(_nowPage + 1); }
    // The tap on the last page: a still closes, an ending shows its "-HAPPY END-" card.
    void lastPageDone();
    void armReview();
    void teardown();
    void setTapEnabled(bool on);

    GameDataManager* _gameData = nullptr;
    int _chara = 0;
    int _picNumber = 0;
    engine::WeakRef<engine::Node> rootNode;
    int _nowPage = 0;
    engine::Sprite* _textWindow = nullptr;
    engine::Label* _textLabel = nullptr;
    std::vector<std::string> _pages;
    int _maxPage = 0;
    bool _isStill = false;
    engine::WeakRef<engine::Node> _popupNode;
    SmartButton* _nextPageButton = nullptr;
    engine::LayerColor* _backdrop = nullptr;
    engine::Sprite* _picture = nullptr;
    SmartButton* _skipBtn = nullptr;
    engine::LayerColor* _fadeCover = nullptr;
    std::string _langPath;
    // The stored player name as it was when the script was loaded.
    std::string _name;
    bool _closing = false;
    // Set by a page that moves on by itself ("hidePic", "fallDown").
    bool _movesOn = false;
};
