#pragma once
// The story viewer: still and ending page scripts over the character's picture. One instance
// for the whole run, owned by LayerManager.
#include <functional>

#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"

class GiftLayer : public engine::Layer {
public:
    using CloseCallback = std::function<void(engine::Ref*)>;

    static GiftLayer* create();

    // storyFlag true plays the story page script (a still story when stillFlag, else the
    // ending) over picture `picture`; the fifth flag is kept and read by nothing.
    virtual void init(int chara, int picture, bool storyFlag, bool stillFlag, bool spare);
    void process(float dt);
    void closeBtnCallback(engine::Ref* sender);
    // Closing the avatar pop-up: avatars 1 to n become the player's to choose.
    void closePopup(int avatar);

    // Run when the viewer has closed, with the viewer as the argument.
    CloseCallback closeCallback;

    int getChara() const { return _chara; }
    int getPicture() const { return _picture; }
    bool isStill() const { return _still; }

protected:
    GiftLayer() = default;

    int _chara = 0;
    int _picture = 0;
    bool _story = false;
    bool _still = false;
    bool _spare = false;
    int _pagesShown = 0;
    engine::WeakRef<engine::Node> rootNode;
};
