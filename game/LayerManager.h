/*
 * Declares the one object through which the rest of the game opens overlay screens and asks which
 * of them shows. MainScene hands itself in through setMainNode and calls process once per frame;
 * the show methods are used between those calls. The character last opened is kept here, so later
 * steps need not be told it.
 */
#pragma once
// Owner of the six overlay screens that open over the home screen: creates them once, shows
// and hides them, runs their per-frame hooks, and hosts the review prompt and the all-complete
// pop-up.
#include <functional>

#include "engine/base/Ref.h"

namespace engine {
class Node;
}
class ProfileLayer;
class GiftLayer;
class TalkLayer;
class VideoLayer;
class Profile2Layer;
class CompleteLayer;

class LayerManager {
public:
    using CloseCallback = std::function<void(engine::Ref*)>;

    // Created on first use (main thread), never destroyed.
    static LayerManager* getInstance();

    void setMainNode(engine::Node* node);
    engine::Node* getMainNode() const { return _mainNode; }

    bool isTalkLayer() const;
    bool isProfile2Layer() const;
    bool isVideoLayer() const;
    bool isGiftLayer() const;
    bool isCompleteLayer() const;

    void process(float dt);
    void showProfileLayer(bool ownPage, int chara);
    void showTalkLayer(int chara);
    void showProfile2(int chara, int position);
    void showGiftLayer(int chara, int picture, bool storyFlag, CloseCallback closeCallback, bool stillFlag,
                       bool spare);
    // The ending story of the current character.
    void showGiftLayer(bool stillFlag, bool spare);
    void showVideoLayer(int chara, int item, engine::Node* parent, int type);
    void closeEnding();
    void showCompleteStory(bool reveal);
    void showCompleteProfile2(int chara);
    void showPopupComplete();
    void closePopupCallback();
    void setupReview(int step);
    void reviewNodeCallback(engine::Ref* sender, int code);
    // Deliberately empty: the review prompt's cover needs a callback, but a tap on it must not
    // close the prompt.
    void coverBtnCallback(engine::Ref*) {}
    bool isVideoDialog();
    void refreshTalkLayer(int);
    void motionRewardAni();
    void closeProfile2();

    int getCurrentChara() const { return _currentChara; }
    engine::Node* getReviewNode() const { return _reviewNode.get(); }

    ProfileLayer* profileLayer() const { return _profileLayer.get(); }
    GiftLayer* giftLayer() const { return _giftLayer.get(); }
    TalkLayer* talkLayer() const { return _talkLayer.get(); }
    VideoLayer* videoLayer() const { return _videoLayer.get(); }
    Profile2Layer* profile2Layer() const { return _profile2Layer.get(); }
    CompleteLayer* completeLayer() const { return _completeLayer.get(); }

private:
    LayerManager();

    // Set by showTalkLayer and showProfile2 once they really open; a refused call leaves it
    // unchanged.
    int _currentChara = 0;
    engine::RefPtr<ProfileLayer> _profileLayer;
    engine::RefPtr<GiftLayer> _giftLayer;
    engine::RefPtr<TalkLayer> _talkLayer;
    engine::RefPtr<VideoLayer> _videoLayer;
    engine::RefPtr<Profile2Layer> _profile2Layer;
    engine::RefPtr<CompleteLayer> _completeLayer;
    // Not owned. Null until setMainNode has run, which setupReview checks.
    engine::Node* _mainNode = nullptr;
    // Weak, because the page belongs to the main node: if it is destroyed along with its parent,
    // this reads null.
    engine::WeakRef<engine::Node> _reviewNode;

    static LayerManager* _instance;
};
