#pragma once
// The home screen: the base layer of the main scene. A header, a footer of four tabs and the
// four pages between them (friend list, talk list, album, settings). Its per-frame upkeep
// advances the ten story timelines, rebuilds the pages other screens ask for and runs the two
// timed offers of the talk list (double speed, side-story questions). It is the one listener
// of the native yes/no dialog.
//
// The pages are spread over files by concern: MainLayer.cpp (frame, tabs, upkeep and
// offers), TalkListPage.cpp, FriendListPage.cpp, AlbumPage.cpp and SettingsPage.cpp.
#include <cstdint>
#include <string>

#include "engine/scene/Layer.h"
#include "engine/ui/ScrollView.h"
#include "game/DialogManager.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine
class Game;
class GameDataManager;
class LayerManager;
class SmartButton;

class MainLayer : public engine::Layer, public DialogListener {
public:
    static MainLayer* create();
    // The one home screen; null before the main scene is set up.
    static MainLayer* getInstance() { return _instance; }

    virtual bool init();
    void setText();
    void setupFooterNode();
    void changeNodeBtnCallback(engine::Ref* sender, int tab);
    void onClickYes() override {}
    void onClickNo() override {}

    // ---- upkeep and timed offers ----
    void process(float dt);
    void randProfile2();
    void videoBtnCallback(engine::Ref* sender);
    void videoReward2xSpeed();

    // ---- talk list ----
    void setupTalkSelectNode(bool rebuild);
    void create2xSpeedVideoBox();
    void createProfile2TalkBox(int chara);
    void createTalkBox(engine::Node* button, float y);
    void talkBtnCallback(engine::Ref* sender, int chara);
    void profile2BtnCallback(int chara, int position);
    void scrollViewCallback(engine::Ref* sender, engine::ui::ScrollView::EventType type);
    // The preview line of a talk row: a leading script marker is cut off, but a '|' that the
    // player's name brought in is text and stays.
    static std::string previewLine(const std::string& preview, const std::string& playerName);

    // ---- friend list ----
    void setupFriendNode(bool rebuild);
    void profileBtnCallback(engine::Ref* sender, int index);

    // ---- album ----
    void setupGiftNode(bool rebuild);
    void showOpening(engine::Ref* sender, bool rewatch);
    void showReplayDialog(int kind, int chara);
    // The replay question's yes-action: marks the story watched and opens it in the viewer.
    void albumBtnCallback(engine::Ref* sender, int chara, bool isStill);
    // The story viewer's close callback for a story opened from the album.
    void closeGiftScene(engine::Ref* sender);

    // ---- settings ----
    void setupOtherNode();
    void tweetBtnCallback(engine::Ref* sender);
    void reviewBtnCallback(engine::Ref* sender);
    void emailBtnCallback(engine::Ref* sender);
    void fbBtnCallback(engine::Ref* sender);
    void pushBtnCallback(engine::Ref* sender);
    void soundBtnCallback(engine::Ref* sender, const std::string& kind);
    void languageBtnCallback(engine::Ref* sender, int index);
    void closeBtnCallback(engine::Ref* sender, int code);
    void slBtnCallback(engine::Ref* sender, int n);

    // ---- members other screens read or write ----
    // A drawn side-story question waits as a row at the head of the talk list.
    bool _profile2Ready = false;
    // Pending page rebuild: 0 none, 1 talk list, 2 also the album, 3 also the friend list.
    int _refreshLevel = 0;
    float _footerTop = 0;

    // ---- read by tests and the benchmark ----
    int currentTab() const { return _currentTab; }
    bool isSpeedOfferShown() const { return _speedOfferShown; }
    bool isSpeedActive() const { return _speedActive; }
    bool isGiftSceneOpen() const { return _giftSceneOpen; }
    int questionChara() const { return _questionChara; }
    int questionPos() const { return _questionPos; }
    float questionInterval() const { return _questionInterval; }
    float talkScrollPercent() const { return _talkScrollPercent; }
    const std::string& languagePrefix() const { return _languagePrefix; }
    engine::Label* headerTitle() const { return _headerTitle; }
    engine::Sprite* headerBg() const { return _headerBg; }
    SmartButton* tabButton(int tab) const { return tab >= 0 && tab < 4 ? _tabButtons[tab] : nullptr; }
    // 0: the talk tab's badge, 1: the album tab's.
    engine::Sprite* tabBadge(int i) const { return i >= 0 && i < 2 ? _tabBadges[i] : nullptr; }
    engine::Label* tabBadgeNumber(int i) const { return i >= 0 && i < 2 ? _tabBadgeNumbers[i] : nullptr; }
    engine::Node* page(int tab) const;
    engine::ui::ScrollView* talkScroll() const { return _talkScroll; }
    engine::ui::ScrollView* friendScroll() const { return _friendScroll; }
    engine::ui::ScrollView* albumScroll() const { return _albumScroll; }
    engine::ui::ScrollView* otherScrollView() const { return _otherScrollView; }
    SmartButton* languageButton(int i) const { return i >= 0 && i < 3 ? _languageButtons[i] : nullptr; }
    SmartButton* pushButton() const { return _pushButton; }
    SmartButton* seButton() const { return _seButton; }
    SmartButton* bgmButton() const { return _bgmButton; }
    // How many times each page has been built (talk, friend, album).
    int talkRebuilds() const { return _talkBuilds; }
    int friendBuilds() const { return _friendBuilds; }
    int albumBuilds() const { return _albumBuilds; }

    ~MainLayer() override;

protected:
    MainLayer() = default;

    // Every node pointer below belongs to a child of the home screen; a rebuild of the whole
    // screen (language change) forgets them all before the children go.
    void forgetNodes();
    void setTalkTitle();
    void setTabBadge(int i, int count);
    // The stored offer time of `key`, or the first-play time while it is "0"; an unreadable
    // text counts as 0.
    int64_t offerTime(const char* key);
    float listBottom() const;
    bool isTablet() const;

    LayerManager* _layerManager = nullptr;
    GameDataManager* _data = nullptr;
    Game* _game = nullptr;
    int _currentTab = -1;
    engine::Sprite* _headerBg = nullptr;
    engine::Label* _headerTitle = nullptr;
    engine::Node* _footerNode = nullptr;
    SmartButton* _tabButtons[4] = {};
    engine::Label* _tabBadgeNumbers[2] = {};
    engine::Sprite* _tabBadges[2] = {};
    engine::Node* _friendPage = nullptr;
    engine::ui::ScrollView* _friendScroll = nullptr;
    engine::Node* _talkPage = nullptr;
    engine::ui::ScrollView* _talkScroll = nullptr;
    int _talkCursor = 0;
    engine::Node* _albumPage = nullptr;
    engine::ui::ScrollView* _albumScroll = nullptr;
    engine::Node* _settingsPage = nullptr;
    engine::ui::ScrollView* _otherScrollView = nullptr;
    SmartButton* _pushButton = nullptr;
    SmartButton* _bgmButton = nullptr;
    SmartButton* _seButton = nullptr;
    SmartButton* _languageButtons[3] = {};
    bool _speedOfferShown = false;
    bool _speedActive = false;
    bool _offerRowPlaced = false;
    bool _questionRowPlaced = false;
    int _questionChara = -1;
    int _questionPos = -1;
    std::string _nickNames[12];
    bool _moreAppsShowing = false;
    float _speedCountdown = -1;
    std::string _languagePrefix;
    bool _initDone = false;
    float _questionInterval = 180;
    float _talkScrollPercent = 0;
    bool _muteNextTabSound = false;
    bool _giftSceneOpen = false;
    // The list height of the last talk list build.
    float _talkListHeight = 0;

    int _talkBuilds = 0;
    int _friendBuilds = 0;
    int _albumBuilds = 0;

    static MainLayer* _instance;
};
