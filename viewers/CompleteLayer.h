#pragma once
// The completion screens: the all-endings picture and the all-side-stories picture with one
// lock per character, each as a 12.7 s unlock animation or as an album view with a header.
// One instance for the whole run, owned by LayerManager; each opening builds anew.
#include <string>

#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"

namespace engine {
class EffectManager;
class Label;
class LayerColor;
class Sprite;
}  // namespace engine
class SmartButton;

class CompleteLayer : public engine::Layer {
public:
    static CompleteLayer* create();

    void init(int chara);
    // reveal true plays the unlock animation (the moment the tenth ending is unlocked), false
    // is the album view.
    void showCompleteStory(bool reveal);
    // chara 0-9 plays that character's unlock; -1 is the album view. Builds nothing while no
    // character has all eight side stories.
    void showCompleteProfile2(int chara);
    void unlockCompleteAllStoryAnimation();
    void unlockComplete2Animation();
    void setupHeader();
    void hideHeader();
    void setupCompleteTxt();
    void setupCompleteLock();
    void setupAlertNode(const std::string& message);
    void showEffect();
    void closeBtnCallback(engine::Ref* sender);
    void coverBtnCallback(engine::Ref*) {}
    void update(float dt) override;

    int getShownChara() const { return _chara; }
    engine::Node* getRootNode() const { return rootNode.get(); }
    engine::EffectManager* getEffectManager() const { return _effectManager.get(); }
    engine::LayerColor* getWhiteFlash() const { return _whiteFlash; }
    engine::LayerColor* getFadeCover() const { return _fadeCover; }
    SmartButton* getStoryPicture() const { return _storyPicture; }
    SmartButton* getProfile2Picture() const { return _profile2Picture; }
    engine::Sprite* getLock(int chara) const { return chara >= 0 && chara < 10 ? _locks[chara] : nullptr; }
    engine::Node* getLetterNode() const { return _letterNode; }
    engine::Node* getLockNode() const { return _lockNode; }
    engine::Node* getHeaderNode() const { return _headerNode; }
    engine::Node* getAlertNode() const { return _alertNode; }
    engine::Label* getAlertLabel() const { return _alertLabel; }
    bool isHeaderHidden() const { return _headerHidden; }

protected:
    CompleteLayer() = default;
    void forgetContent();
    void slideAlert();
    // The common end of both unlock animations: black at 11.7 s, hidden at 12.2 s, closed
    // at 12.7 s.
    void runClosingTimeline();

    int _chara = -1;
    engine::LayerColor* _whiteFlash = nullptr;
    engine::LayerColor* _fadeCover = nullptr;
    engine::Sprite* _headerBg = nullptr;
    engine::Node* _alertNode = nullptr;
    engine::Node* _headerNode = nullptr;
    SmartButton* _storyPicture = nullptr;
    engine::Sprite* _locks[10] = {};
    SmartButton* _profile2Picture = nullptr;
    engine::Node* _letterNode = nullptr;
    engine::Node* _lockNode = nullptr;
    engine::RefPtr<engine::EffectManager> _effectManager;
    engine::WeakRef<engine::Node> rootNode;
    engine::Label* _alertLabel = nullptr;
    SmartButton* _cover = nullptr;
    bool _headerHidden = false;
    engine::Sprite* _alertFrame = nullptr;
    std::string _langPath;
};
