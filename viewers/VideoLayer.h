#pragma once
// The monologue video player: a scripted slideshow of a background picture with a text panel,
// opened and closed through black fades. One instance for the whole run, owned by
// LayerManager; the player itself is never in the tree: each opening builds its content under
// the node its opener gives.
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

class VideoLayer : public engine::Layer {
public:
    static VideoLayer* create();

    virtual void init(int chara, int item, engine::Node* parent, int type);
    void setupVideoNode(int chara, int item, engine::Node* parent);
    void setVideoString(int chara, int item);
    // Runs one page; returns its text without the command word.
    std::string videoAction(const std::string& page);
    void showLabelWithDelay(const std::string& text, float unused = 0);
    void changeString(engine::Label* label, const std::string& text);
    void nextPageBtnCallback(engine::Ref* sender);
    // Completes the video message and closes the player (once per opening).
    void close();
    void coverBtnCallback(engine::Ref*) {}

    // From the opening until the content is gone: 2 s after the close, or at once when the
    // node it hangs on is taken away first.
    bool isShowing() const;

    int getChara() const { return _chara; }
    int getItem() const { return _itemNumber; }
    int getType() const { return _videoType; }
    int getNowPage() const { return _nowPage; }
    int getMaxPage() const { return _maxPage; }
    const std::vector<std::string>& getPages() const { return _pages; }
    engine::Node* getRootNode() const { return rootNode.get(); }
    engine::Label* getTextLabel() const { return _textLabel; }
    engine::Sprite* getPictureSprite() const { return _picture; }
    engine::Sprite* getNextIndicator() const { return _nextIndicator; }
    SmartButton* getNextPageButton() const { return _nextPageButton; }
    engine::LayerColor* getCurtain() const { return _curtain; }
    engine::LayerColor* getBackdrop() const { return _backdrop; }

protected:
    VideoLayer() = default;
    std::string stepPage(int index);
    std::string nextPage() { return stepPage(_nowPage + 1); }
    void setTapEnabled(bool on);

    int _chara = 0;
    int _itemNumber = 0;
    engine::Label* _textLabel = nullptr;
    int _nowPage = 0;
    int _maxPage = 0;
    std::vector<std::string> _pages;
    GameDataManager* _gameData = nullptr;
    engine::WeakRef<engine::Node> rootNode;
    std::vector<std::string> _delayStrings;
    engine::Sprite* _nextIndicator = nullptr;
    SmartButton* _nextPageButton = nullptr;
    engine::Sprite* _picture = nullptr;
    engine::LayerColor* _curtain = nullptr;
    engine::LayerColor* _backdrop = nullptr;
    int _videoType = 0;
    int _delayIndex = 0;
    std::string _name;
    bool _closing = false;
    // Set by a page that moves on by itself ("changePic", "hidePic").
    bool _movesOn = false;
};
