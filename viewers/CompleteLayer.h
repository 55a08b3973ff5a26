#pragma once
// The completion screens for all endings and all side stories. One instance for the whole
// run, owned by LayerManager.
#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"

class CompleteLayer : public engine::Layer {
public:
    static CompleteLayer* create();

    // reveal true plays the unlock animation (the moment the tenth ending is unlocked).
    void showCompleteStory(bool reveal);
    // chara 0-9 plays that lock's unlock; -1 browses.
    void showCompleteProfile2(int chara);
    void unlockCompleteAllStoryAnimation();
    void closeBtnCallback(engine::Ref* sender);

    int getShownChara() const { return _chara; }
    bool isStoryMode() const { return _storyMode; }

protected:
    CompleteLayer() = default;
    void buildRoot();

    int _chara = -1;
    bool _storyMode = false;
    bool _reveal = false;
    engine::WeakRef<engine::Node> rootNode;
};
