#pragma once
// The side-story timeline of one character. One instance for the whole run, owned by
// LayerManager; every opening rebuilds its content.
#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"

class Profile2Layer : public engine::Layer {
public:
    static Profile2Layer* create();
    static Profile2Layer* getInstance() { return _instance; }

    // position -1 lists the unlocked side stories; a position adds its unlock prompt or end card.
    virtual void init(int chara, int position);
    void process(float) {}
    void moveOK() { _swipeEnabled = true; }
    void setupScrollView();
    void onAdsVideoReward();
    void closeBtnCallback(engine::Ref* sender, int code);

    int getChara() const { return _chara; }
    int getPosition() const { return _position; }
    bool isSwipeEnabled() const { return _swipeEnabled; }
    bool isClosing() const { return _closing; }

    engine::WeakRef<engine::Node> rootNode;

protected:
    Profile2Layer() = default;

    int _chara = 0;
    int _position = -1;
    bool _swipeEnabled = false;
    bool _closing = false;

    static Profile2Layer* _instance;
};
