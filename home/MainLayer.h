#pragma once
// The home screen: the base layer of the main scene. Its per-frame upkeep advances the ten
// story timelines and keeps the pages current; it is the one listener of the native dialog.
#include <functional>
#include <string>

#include "engine/scene/Layer.h"
#include "game/DialogManager.h"

class Game;
class GameDataManager;
class LayerManager;

class MainLayer : public engine::Layer, public DialogListener {
public:
    static MainLayer* create();
    // The one home screen; null before the main scene is set up.
    static MainLayer* getInstance() { return _instance; }

    virtual bool init();
    void process(float dt);
    void onClickYes() override;
    void onClickNo() override {}
    // The album's story buttons: marks the story watched and opens it in the story viewer.
    void albumBtnCallback(engine::Ref* sender, int chara, bool isStill);
    // The story viewer's close callback for a story opened from the album.
    void closeGiftScene(engine::Ref* sender);

    // A drawn side-story question waits as an offer row at the head of the talk list.
    bool _profile2Ready = false;
    // Pending page rebuild: 0 none, 1 talk list, 2 also the album, 3 also the friend list.
    int _refreshLevel = 0;
    float _footerTop = 0;
    int _currentTab = -1;
    // True while a story opened from the album is showing.
    bool _giftSceneOpen = false;

    // How many times the talk list has been built.
    int talkRebuilds() const { return _talkRebuilds; }

    ~MainLayer() override;

protected:
    MainLayer() = default;
    void rebuildTalkList();

    LayerManager* _layerManager = nullptr;
    GameDataManager* _data = nullptr;
    Game* _game = nullptr;
    bool _initDone = false;
    bool _yesAnswered = false;
    int _talkRebuilds = 0;
    engine::Node* _talkPage = nullptr;

    static MainLayer* _instance;
};
