#pragma once
// The chat screen with one character. One instance for the whole run, owned by LayerManager;
// every opening rebuilds its content under a fresh root node.
#include <string>

#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"

class Game;
class GameDataManager;

class TalkLayer : public engine::Layer {
public:
    static TalkLayer* create();
    // The screen set up last; null until the first opening.
    static TalkLayer* getInstance() { return _instance; }

    virtual void init(int chara);
    void process();
    void setupScrollView(bool rebuild);
    void moveOK() { _swipeEnabled = true; }
    void showHeaderHeartAni(bool good, bool reward);
    bool isVideo();
    void closeBtnCallback(engine::Ref* sender, int code);
    void coverBtnCallback(engine::Ref*) {}

    int getChara() const { return _chara; }
    bool isSwipeEnabled() const { return _swipeEnabled; }

    // Set when the player asks for the character's profile from the chat; LayerManager clears
    // it and opens the profile page.
    bool openProfileRequest = false;
    // Parent of everything on the screen; a new one at every opening, gone after a close.
    engine::WeakRef<engine::Node> rootNode;

protected:
    TalkLayer() = default;

    Game* _game = nullptr;
    GameDataManager* _data = nullptr;
    int _chara = 0;
    std::string _charaName;
    std::string _playerName;
    bool _choiceOpen = false;
    int _pendingHeartBurst = 0;
    int _cachedListHeight = 0;
    bool _swipeEnabled = false;
    engine::WeakRef<engine::Node> _list;

    static TalkLayer* _instance;
};
