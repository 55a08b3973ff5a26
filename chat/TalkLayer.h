#pragma once
// The chat screen with one character. One instance for the whole run, owned by LayerManager;
// every opening rebuilds its content under a fresh root node. Only the message rows may come
// from the opening before: they wait, hidden, under this layer and move into the new list, all
// of them when nothing they read has changed (see RowsStamp), or those before the first row
// whose inputs changed, the build making the rest (see RowsNode).
//
// The class is spread by concern: TalkLayer.cpp (opening, frame, per-frame hook, close codes,
// swipe), TalkList.cpp (the message list), TalkBubbles.cpp (speech bubbles, monologue rows,
// heart burst), TalkCards.cpp (mail, still, video, picture, end and recovery cards, the
// picture viewer), AnswerPanel.cpp (answer panel and heart meter), TalkEndings.cpp (ending
// and recovery dialogs) and MailViewer.cpp.
//
// Every node the screen keeps is held weakly: a close empties the whole tree (but for the
// hidden rows kept for the next opening, which take no touch), and a callback or per-frame
// step that comes after it must find nothing rather than a freed node.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "chat/SwipeClose.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"

namespace engine {
class Label;
class Texture;
class ProgressTimer;
class Sprite;
class Touch;
class TouchListenerOneByOne;
namespace ui {
class Button;
class ScrollView;
}  // namespace ui
}  // namespace engine
class Game;
class GameDataManager;

class TalkLayer : public engine::Layer {
public:
    static TalkLayer* create();
    // The screen set up last; null until the first opening.
    static TalkLayer* getInstance() { return _instance; }

    ~TalkLayer() override;
    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;

    virtual void init(int chara);
    void setuptalkNode();
    void setupScrollView(bool rebuild);
    void process();
    void moveOK() { _swipeEnabled = true; }
    void closeBtnCallback(engine::Ref* sender, int code);
    void coverBtnCallback(engine::Ref*) {}
    bool isVideo();

    // ---- list rows (each takes the running offset and returns the next one) ----
    int createQuestion(int row, int y, std::string_view body);
    int createAnswer(int answer, int y);
    int createLogu(int monologue, int y);
    void createMotionAni();
    int createMail(int mail, int y, std::string_view body);
    int createStill(int y);
    int createVideo(int y, int video);
    int createPopup(int y, int picture, bool mode);
    int createEnd(int y);
    int createRecoverVideo(int y);

    // ---- taps ----
    void mailBtnCallback(engine::Ref* sender, int mail);
    void stillBtnCallback(engine::Ref* sender);
    void videoBtnCallback(engine::Ref* sender, int item);
    void popUpEditBtnCallback(engine::Ref* sender, const std::string& picture, bool mode);
    void messageBtnCallback(engine::Ref* sender, int tag);
    void endBtnCallback(engine::Ref* sender);
    void showEnding();
    void recoverVideoBtnCallback(engine::Ref* sender);
    void iconBtnCallback(engine::Ref* sender);

    // ---- answer panel, heart meter, mail viewer ----
    void setupChoiceNode();
    void showHeaderHeartAni(bool good, bool fromReward);
    void setupMailNode(int mail);
    int calFrameSize(const std::string& text, float fontSize, const engine::Size& area);

    // A sprite of a picture (null when it cannot be made); during a list build each name is
    // looked up once.
    engine::Sprite* picture(std::string_view path);
    // Texts every row of a kind shows the same, read once a build: a text of the text table,
    // the poster name of the video and picture posts, a mail card's title by sender.
    const std::string& rowText(const std::string& key);
    const std::string& posterName();
    const std::string& mailTitle(const std::string& sender);

    int getChara() const { return _chara; }
    bool isSwipeEnabled() const { return _swipeEnabled; }
    bool isChoiceOpen() const { return _choiceOpen; }
    int getCachedListHeight() const { return _cachedListHeight; }
    // How many passes the last list build took (1 when the height was already right).
    int getLastBuildPasses() const { return _lastBuildPasses; }
    engine::ui::ScrollView* getList() const { return _list.get(); }
    // The node holding the list's rows (at the top edge of the list's content).
    engine::Node* getListContent() const { return _listContent.get(); }
    engine::ProgressTimer* getMeter() const { return _meter.get(); }
    engine::Sprite* getEndHeart() const { return _endHeart.get(); }
    engine::Node* getMailNode() const { return _mailNode.get(); }
    engine::Node* getChoiceNode() const { return _choiceNode.get(); }
    engine::Node* getHeader() const { return _header.get(); }
    engine::Node* getFooter() const { return _footer.get(); }

    // Set when the player asks for the character's profile from the chat; LayerManager clears
    // it and opens the profile page.
    bool openProfileRequest = false;
    // Parent of everything on the screen; a new one at every opening, gone after a close.
    engine::WeakRef<engine::Node> rootNode;

protected:
    TalkLayer() = default;

    // The slide to the right that ends every close, then the emptied, hidden screen.
    void slideOutAndEmpty();
    void forgetNodes();
    // Text shown for a script text: what follows its last marker, with the player's name.
    std::string shownText(const std::string& scriptBody) const;
    // The body markers of a bubble; returns the new offset.
    int runBodyMarkers(const std::vector<std::string>& markers, int result, bool characterBubble);
    // The icon picture of the build under way (worked out once at the start of each pass).
    const std::string& iconPicture() const { return _iconPath; }
    engine::Node* listNode() const;
    float listContentHeight() const;
    // The rows' top edge in the coordinates of the node that holds them. That node stands at the
    // top edge of the list's content, so the rows go down from 0, and a list that comes out
    // longer than its build assumed moves that one node instead of every row.
    static constexpr float kRowsTop = 0;
    // The node holding the rows put at the top edge of the list's content.
    void placeRowsAtTop();
    // One pass of the list build, from row `from` on (the rows before it are those of the
    // build before, kept); returns the total height it measured.
    int buildListPass(int from = 0);
    void setMeterPicture(int motion);
    void setMeterLabel(int motion);
    void mailScrollStep(int step);
    float headerBottom() const;
    // Takes the open answer panel down and lets the answer button open it again.
    void removeAnswerPanel();

    Game* _game = nullptr;
    GameDataManager* _data = nullptr;
    bool _pictureCardMode = false;
    int _chara = 0;
    std::string _charaName;
    engine::WeakRef<engine::Sprite> _header;
    engine::WeakRef<engine::Node> _pictureNode;
    engine::WeakRef<engine::ui::ScrollView> _list;
    engine::Vec2 _lastPlayerBubble;
    engine::WeakRef<engine::Sprite> _heartFrame;
    engine::WeakRef<engine::Sprite> _endHeart;
    engine::WeakRef<engine::Node> _mailNode;
    engine::WeakRef<engine::ui::ScrollView> _mailList;
    engine::WeakRef<engine::ui::Button> _answerButton;
    int _mailTextHeight = 0;
    bool _choiceOpen = false;
    engine::WeakRef<engine::Node> _choiceNode;
    engine::WeakRef<engine::ProgressTimer> _meter;
    engine::WeakRef<engine::Label> _meterLabel;
    int _pendingHeartBurst = 0;
    int _cachedListHeight = 0;
    engine::WeakRef<engine::ui::Button> _mailCloseButton;
    bool _swipeEnabled = false;
    chat::SwipeClose _swipe;
    std::string _langPrefix;
    // The read mark under the player's bubbles, in the language's picture folder.
    std::string _readMarkPicture;
    engine::WeakRef<engine::Sprite> _choiceRows[3];
    int _selectedChoice = 0;
    engine::WeakRef<engine::ui::Button> _sendButton;
    engine::WeakRef<engine::ui::Button> _choiceBackground;
    float _readCount = 0;
    int _loguCounter = 0;
    int _iconVersion = 1;
    int _iconVariant = 1;
    std::string _playerName;
    engine::WeakRef<engine::Sprite> _footer;

    // Answer bubbles placed so far in the current pass (the read mark's reference).
    int _answerBubbles = 0;
    int _answerBubblesTotal = 0;
    int _lastBuildPasses = 0;
    // Bumped by every panel build, removal and send: a send button only acts for its own panel.
    int _panelSerial = 0;
    bool _building = false;
    std::string _fontPath;
    // The icon picture of the build under way (the rule reads the file system once a build).
    std::string _iconPath;
    engine::RefPtr<engine::TouchListenerOneByOne> _swipeListener;
    engine::WeakRef<engine::Node> _listContent;
    // Names ordered by length first: most names of a build share a long folder prefix, and
    // names of different lengths are told apart without comparing their letters.
    struct ShorterName {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const {
            return a.size() != b.size() ? a.size() < b.size() : a < b;
        }
    };
    // Pictures looked up during the build under way, so that each name is resolved once.
    std::map<std::string, engine::RefPtr<engine::Texture>, ShorterName> _buildTextures;
    // The texture behind picture(): the build's own look-up while a build runs.
    engine::Texture* pictureTexture(std::string_view path);
    bool _cachingTextures = false;
    // The picture count every row asks for, read once a build (-1: not yet); the build's own
    // raises of it keep it current.
    int _buildPictures = -1;
    // Whether a picture file is there, asked once a build for each name.
    std::map<std::string, bool> _buildFiles;
    bool pictureFileExists(const std::string& path);
    // Texts every row of a kind shows the same: read once a build (at every call outside one).
    std::map<std::string, std::string, std::less<>> _buildTexts;
    std::string _rowTextScratch;
    int pictureLevel();
    void raisePictureLevel(int level);

    // ---- rows kept from one opening to the next ----
    // Everything a list build reads beyond the shipped script. A build whose stamp is the same
    // as that of the rows on hand would make those rows again, so an opening takes them instead.
    struct RowsStamp {
        int chara = -1;
        uint64_t data = 0, texts = 0, story = 0;
        float width = 0, center = 0, viewHeight = 0;
        int answered = 0, motion = 0, pictures = 0, icons = 0;
        bool finished = false, readLabel = false;
        std::string status, gender, playerName, charaName, font, language;
        bool operator==(const RowsStamp& o) const;
        // What every row reads alike: the same in two stamps, a row whose own inputs did not
        // change comes out the same in both builds.
        bool sameContext(const RowsStamp& o) const;
    };
    RowsStamp rowsStamp() const;
    // The height of the list's view, under the header.
    float listViewHeight() const;
    // The list's size and place, and the meter of a chat not yet answered; every build and
    // every opening with kept rows starts with them. Returns the answered count.
    int prepareList();
    // The end heart in place of the meter, for a story that ended well.
    void showEndHeart();
    // Before the screen is emptied: the rows are set aside when a later opening may use them
    // again (and the rows set aside before are freed when it may not).
    void keepRows();
    // The kept rows moved under `list` when `stamp` says a build would make them again; false
    // (the rows staying set aside) otherwise.
    bool useKeptRows(engine::ui::ScrollView* list, const RowsStamp& stamp);
    // The passes of a list build (one, or more when the rows come out at another height).
    void buildRows(engine::ui::ScrollView* list, const RowsStamp& stamp);
    // The build met an icon change in the character's own bubble / in any bubble.
    bool _iconUpdated = false;
    bool _iconUpdatedHome = false;
    // Frees the kept rows.
    void dropKeptRows();

    // ---- rows built again from the first one whose inputs changed ----
    // The node that holds the rows. It keeps, row by row, where each row began with the state
    // of the build there and the nodes it added, and which stored values each row read, so that
    // a later build can keep the rows before the first one whose inputs changed and build only
    // the rest (TalkList.cpp).
    class RowsNode;
    RowsNode* rowsNode() const;
    // The rows set aside at the last close (null when none).
    RowsNode* keptRows() const;
    // The heart burst taken out of `rows`, when it plays there.
    void removeHeartBurst(engine::Node* rows);
    // The row being built gave every icon above it a new picture.
    void noteIconRetexture();
    // The rows on hand that a build may go on from: those of the list (a rebuild of the open
    // chat) or those set aside at the last close; null when there are none.
    RowsNode* rowsOnHand(engine::ui::ScrollView* list) const;
    // How many rows of `rows` a build with `stamp` would make again exactly as they are (0: none).
    int rowsToKeep(const RowsNode& rows, const RowsStamp& stamp);
    // The build's state set back to where row `from` of the rows on hand began.
    void continueFrom(const RowsNode& rows, int from);
    // The screen's rows of the script, from row `from` on: their texts, and how many answer
    // bubbles the answered ones show (a card or a "noAnswer" note shows none).
    struct RowScan {
        std::vector<std::string_view> rows;
        int answerBubbles = 0;
    };
    RowScan scanRows(int from, int answered);
    // Builds that went on from kept rows (tests read it).
    int _continuedBuilds = 0;
    // A row after the kept ones gave the kept icons their picture in the build before.
    bool _keptIconsChanged = false;

public:
    // For tests: after every build that went on from kept rows and wrote nothing to the store
    // (one that wrote may read otherwise when built again), the list is built whole once more,
    // and `check` is given both sets of rows (the whole one is freed after). Null: off.
    using BuildCheck = std::function<void(const engine::Node& continued, const engine::Node& whole)>;
    static void setBuildCheck(BuildCheck check);
    int continuedBuilds() const { return _continuedBuilds; }

protected:
    static BuildCheck& buildCheck();
    // The list built whole under a node of its own, with the screen's state as it was, for the
    // build check.
    void checkContinuedBuild();
    // Everything on the screen but the kept rows goes (with clean-up); returns what went.
    std::vector<engine::Node*> emptyScreen();
    // The hidden node of this layer that holds the kept rows while no opening shows them.
    engine::WeakRef<engine::Node> _parking;
    engine::WeakRef<engine::Node> _heartBurst;

    static TalkLayer* _instance;
};
