#pragma once
// The side-story timeline of one character: an opening question, the lines of every side
// story the player has unlocked (in unlock order), and, when opened for one side story, its
// unlock offer or an end card. One instance for the whole run, owned by LayerManager; every
// opening rebuilds its content under a fresh root node.
#include <string>
#include <vector>

#include "chat/SwipeClose.h"
#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"

namespace engine {
class Label;
class Sprite;
class Touch;
class TouchListenerOneByOne;
namespace ui {
class ScrollView;
}
}  // namespace engine
class Game;
class GameDataManager;

class Profile2Layer : public engine::Layer {
public:
    static Profile2Layer* create();
    // The screen set up last; null until the first opening.
    static Profile2Layer* getInstance() { return _instance; }

    ~Profile2Layer() override;

    // The swipe gesture.
    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;

    // position -1 lists the unlocked side stories; 0-7 also offers that side story's unlock
    // (or shows the end card once it is unlocked).
    virtual void init(int chara, int position);
    void setuptalkNode();
    void setupScrollView(bool rebuild);
    void process(float) {}
    void moveOK() { _swipeEnabled = true; }
    // 0 close (back button, end card), 3 close the picture viewer, 5 remove the dialog.
    void closeBtnCallback(engine::Ref* sender, int code);

    // ---- rows ----
    // kind 0 the opening question, 1 a story line; position >= 0 captions the row with that
    // side story's title. Returns the next offset.
    int createQuestion(int kind, int y, std::string text, int position);
    // Every occurrence of `pattern`, left to right; inserted text is never searched again.
    static std::string replace(std::string text, const std::string& pattern, const std::string& replacement);
    // A picture post (number >= 0) or the small picture mark (number < 0).
    int createPopup(int y, int picture, bool spare);
    void popUpEditBtnCallback(engine::Ref* sender, const std::string& picture, bool spare);
    void coverBtnCallback(engine::Ref*) {}
    int createProfile2Video(int y, int position);
    void profile2VideoBtnCallback(engine::Ref* sender, int position);
    // Yes of the unlock dialog.
    void showVideo();
    // Grants the requested side story at once.
    void onAdsVideoReward();
    int createProfile2End(int y);

    // ---- state other screens and tests read ----
    int getChara() const { return _chara; }
    int getRequestedPosition() const { return _requestedPosition; }
    bool isSwipeEnabled() const { return _swipeEnabled; }
    bool isRewardReceived() const { return _rewardReceived; }
    int getPictureCardCount() const { return _pictureCardCount; }
    int getCachedListHeight() const { return _cachedListHeight; }
    // How many passes the last setupScrollView made (1 when the first measure held).
    int getLastBuildPasses() const { return _lastBuildPasses; }
    // True from a close's start until its slide-out has finished.
    bool isClosing() const { return _closing; }
    engine::ui::ScrollView* getList() const;
    engine::Node* getPictureViewer() const { return _pictureViewer.get(); }

    engine::WeakRef<engine::Node> rootNode;

protected:
    Profile2Layer() = default;

    // The row builder behind createQuestion, with the marker already split off: the marker
    // comes from the script text as it ships, the body may carry the player's name.
    int buildQuestion(int kind, int y, const std::string& marker, const std::string& body, int position);
    // One build of the rows at the cached height; returns the measured height.
    int buildRows(bool rebuild);
    // The character icon at list position (x from its width, offset o); null when missing.
    engine::Sprite* addIcon(int offset);
    // List y of offset o.
    float listY(float offset) const;
    void slideOut(float delay);

    bool _rewardReceived = false;
    Game* _game = nullptr;
    GameDataManager* _data = nullptr;
    bool _pictureCardMode = false;
    int _chara = 0;
    std::string _charaName;
    engine::WeakRef<engine::Sprite> _header;
    engine::WeakRef<engine::Node> _pictureViewer;
    engine::WeakRef<engine::ui::ScrollView> _list;
    int _cachedListHeight = 0;
    bool _swipeEnabled = false;
    chat::SwipeClose _swipe;
    int _iconVariant = 1;
    // Raised for every picture card a build makes; never reset, so it counts builds since
    // start-up (the picture viewer's close compares it with the story engine's popup count).
    int _pictureCardCount = 0;
    int _runningOffset = 0;
    int _requestedPosition = -1;
    std::vector<int> _unlockSequence;
    bool _closing = false;
    int _lastBuildPasses = 0;
    engine::RefPtr<engine::TouchListenerOneByOne> _swipeListener;

    static Profile2Layer* _instance;
};
