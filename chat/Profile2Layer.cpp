/*
 * Shows one character's unlocked stories as a scrolling list of question and answer rows under a
 * fixed header. After create(), init(chara, position) must run: it builds the root and header
 * first, then the list, which is placed by them. Each row builder takes the running offset and
 * returns it enlarged, and the final offset is the height that decides whether the list is laid
 * out again. A negative position shows the stories and marks them watched, while another position
 * marks that one read and ends with a video or closing row. Closing slides the layer out and
 * empties it.
 */
#include "chat/Profile2Layer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/director/Touch.h"
#include "engine/director/TouchDispatcher.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ScrollView.h"
#include "framework/DataManager.h"
#include "framework/LocaleManager.h"
#include "game/Game.h"
#include "game/GameWidgets.h"
#include "game/LayerManager.h"
#include "home/MainLayer.h"
#include "story/GameDataManager.h"

// Set at the end of init, so it names the layer opened last.
Profile2Layer* Profile2Layer::_instance = nullptr;

namespace {
// A build changes state as it goes ("unlockPic" raises the picture count, which turns on
// picture posts), so a pass may measure differently again; the list settles within a few.
constexpr int kMaxBuildPasses = 4;
// A release further right than this closes the screen.
constexpr float kSwipeCloseX = 100.f;

// For a missing entry the key itself comes back, which buildRows uses to notice the end of a
// story.
std::string text(const std::string& key, std::vector<int> path) {
    return LocaleManager::getInstance()->getString(key, path, "");
}

// Does nothing while no home screen exists.
void setRefreshLevel(int level) {
    if (MainLayer* home = MainLayer::getInstance()) home->_refreshLevel = level;
}
}  // namespace

Profile2Layer* Profile2Layer::create() {
    Profile2Layer* p = new Profile2Layer();
    p->setCoversView(true);  // its background and bars paint the whole screen
    // The qualified call is needed because init(int, int) in this class hides the base class's
    // init. Only the base part is set up here; the content comes with the later init call.
    return engine::autoreleasedOrNull(p, p->engine::Layer::init());
}

// Clears the pointer only if it still names this layer, so destroying an older one does not wipe
// out a newer one.
Profile2Layer::~Profile2Layer() {
    if (_instance == this) _instance = nullptr;
}

engine::ui::ScrollView* Profile2Layer::getList() const { return _list.get(); }

// May be called again on the same layer: it resets the position that slideOut moved, the cached
// height and the flags before building anew.
void Profile2Layer::init(int chara, int position) {
    setPosition(engine::Vec2(0, 0));
    _game = Game::getInstance();
    _data = GameDataManager::getInstance();
    _chara = chara;
    _requestedPosition = position;
    _cachedListHeight = 0;
    _rewardReceived = false;
    _closing = false;
    _charaName = _data->getName(chara, true);

    // An earlier opening's content (and its swipe listener) goes first, so one root stays.
    removeAllChildren();
    // With _list cleared, buildRows creates a new list. Were the old one still set, the first
    // pass, which runs without rebuild, would go on using a list that is no longer under the root.
    _pictureViewer = nullptr;
    _list = nullptr;

    setuptalkNode();
    setupScrollView(false);

    // The swipe rides on the list's priority and lets the touch through to the rows.
    if (engine::ui::ScrollView* list = _list.get()) {
        engine::TouchListenerOneByOne* l = engine::TouchListenerOneByOne::create();
        l->setSwallowTouches(false);
        l->onTouchBegan = [this](engine::Touch* t) { return onTouchBegan(t); };
        l->onTouchMoved = [this](engine::Touch* t) { onTouchMoved(t); };
        l->onTouchEnded = [this](engine::Touch* t) { onTouchEnded(t); };
        // A cancelled touch runs nothing: the screen stays where the finger left it.
        engine::Director::getInstance()->getTouchDispatcher()->addListener(l, list);
        _swipeListener = l;
    }
    // While this is false, onTouchBegan refuses the touch, so registering the listener does not
    // yet make the screen swipeable.
    _swipeEnabled = false;
    _instance = this;
}

// Must run before setupScrollView, because buildRows hangs the list on rootNode and measures its
// top from _header.
void Profile2Layer::setuptalkNode() {
    const engine::Size W = Game::SCREEN_SIZE;
    const float inset = _game ? _game->safeTopInset : 0.f;
    engine::Node* root = engine::Node::create();
    addChild(root, 0);
    rootNode = root;
    _iconVariant = _data->getIconNum(_chara);

    // Without a header picture the header counts as having no height at the screen's top edge, so
    // the background then starts there.
    float headerH = 0, headerY = W.height;
    if (engine::Sprite* header = engine::Sprite::create("mypage/header_bg.png")) {
        const engine::Size ps = header->getContentSize();
        if (ps.width > 0 && ps.height > 0) {
            const float sx = W.width / ps.width;
            // A top inset over 30 gives a fixed bar of 49 below it, so 44 gives 93. Otherwise the
            // picture's scaled height is added to the inset: a 320 x 40 picture on a screen 640
            // wide with an inset of 20 gives 2 * 40 + 20 = 100. The vertical scale follows this
            // height, apart from the horizontal one.
            headerH = inset > 30 ? inset + 49 : sx * ps.height + inset;
            header->setScale(sx, headerH / ps.height);
            engine::log("xxxcxx header height %f top %f", sx * ps.height, inset);
        }
        headerY = W.height - headerH / 2;
        header->setPosition(engine::Vec2(Game::SCREEN_CENTER.x, headerY));
        root->addChild(header, 0);
        _header = header;
    }
    const float headerBottom = headerY - headerH / 2;

    // The background takes taps but does nothing with them.
    if (SmartButton* bg = game_widgets::makeButton("TL/bg.png", "TL/bg.png", "", nullptr)) {
        game_widgets::scaleToSize(bg, W.width, W.height);
        bg->setAnchorPoint(engine::Vec2(0.5f, 1.f));
        bg->setPosition(engine::Vec2(Game::SCREEN_CENTER.x, headerBottom));
        root->addChild(bg, 0);
    }

    // Lowers the title and back button from the header's centre to keep them below the inset. An
    // inset of 44 gives a centre 46.5 below the top, and 8 more makes 54.5; an inset of 90 gives
    // 69.5, where 40 is needed to reach 109.5.
    const float d = inset < 90 ? 8.f : 40.f;
    if (engine::Label* name = engine::Label::createWithTTF(_charaName, game_widgets::textFont(), 25)) {
        name->enableBold();
        name->setPosition(engine::Vec2(Game::SCREEN_CENTER.x, headerY - d));
        root->addChild(name, 0);
    }
    if (SmartButton* back = game_widgets::makeButton("talk/btn_back.png", "talk/btn_back.png", "",
                                                     [this](engine::Ref* s) { closeBtnCallback(s, 0); })) {
        back->setPosition(engine::Vec2(40, headerY - d));
        root->addChild(back, 0);
    }
}

// Rows are counted downwards from the top, while the list's y grows upwards from the bottom. With
// an inner height of 1000, offset 140 becomes y 860. The result is only right if the inner height
// was set before the rows are placed.
float Profile2Layer::listY(float offset) const {
    engine::ui::ScrollView* list = _list.get();
    return (list ? list->getInnerContainerSize().height : 0.f) - offset;
}

// Rows are placed by the inner height, which is known only after they have been measured, so the
// list is built until two heights agree. From a cached 0, a first pass measuring 1400 stores it,
// and a second that also measures 1400 ends the loop. kMaxBuildPasses stops it if the height keeps
// changing.
void Profile2Layer::setupScrollView(bool rebuild) {
    int passes = 0;
    bool again = rebuild;
    while (passes < kMaxBuildPasses) {
        const int total = buildRows(again);
        ++passes;
        again = true;
        if (total == _cachedListHeight) break;
        _cachedListHeight = total;
    }
    _lastBuildPasses = passes;
}

// Builds every row once and returns their total height. Without a root it returns the cached
// height, which setupScrollView takes as settled, so its loop ends.
int Profile2Layer::buildRows(bool rebuild) {
    engine::Node* root = rootNode.get();
    if (!root) return _cachedListHeight;
    engine::ui::ScrollView* list = _list.get();
    // A rebuild empties the list but keeps the node, since the swipe listener from init is
    // registered on it.
    if (rebuild && list) {
        list->removeAllChildren();
    } else if (!list) {
        list = engine::ui::ScrollView::create();
        list->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
        root->addChild(list, 0);
        _list = list;
    }

    const engine::Size W = Game::SCREEN_SIZE;
    const float SB = Game::SCREEN_SAFE_BOTTOM;
    float headerBottom = W.height;
    if (engine::Sprite* header = _header.get()) headerBottom = header->getBoundingBox().getMinY();
    const float viewH = std::max(0.f, headerBottom - 100 - SB);
    list->setContentSize(engine::Size(W.width, viewH));
    // The inner height is never less than the view, so a short list still starts at the top
    // instead of at the bottom.
    list->setInnerContainerSize(engine::Size(W.width, std::max(static_cast<float>(_cachedListHeight), viewH)));
    list->setAnchorPoint(engine::Vec2(0.5f, 0.f));
    list->setPosition(engine::Vec2(Game::SCREEN_CENTER.x, SB + 100));
    list->setBounceEnabled(false);
    list->setSwallowTouches(false);
    // A position near 0 shows the lower end of the rows; the upper end would be at the view's
    // height minus the inner height.
    list->setInnerContainerPosition(engine::Vec2(0, -1));

    _runningOffset = 0;
    _unlockSequence = _data->getProfile2UnlockSequence(_chara);
    _runningOffset = createQuestion(0, _runningOffset, text("UNLOCK_PROFILE2_VIDEO_Q", {_chara}), -1);

    const std::string kLineKey = "UNLOCK_PROFILE2_VIDEO_A";
    for (size_t i = 0; i < _unlockSequence.size(); ++i) {
        const int p = _unlockSequence[i];
        engine::log("profile2 layer show %d %d", static_cast<int>(i), p);
        if (p < 0) continue;
        const std::string name = DataManager::getInstance()->loadData("myname", "", true);
        for (int m = 0;; ++m) {
            const std::string line = text(kLineKey, {_chara, p, m});
            // Line 0 shows even when missing (its key stands in); later lines end the story.
            if (m > 0 && line == kLineKey) break;
            // The marker is decided on the line as it ships; the name goes into the body only,
            // so a name holding '|' cannot make or change a marker.
            const size_t bar = line.find('|');
            // Only the first bar separates: "a|b|c" gives the marker "a" and the body "b|c".
            const std::string marker = bar == std::string::npos ? std::string() : line.substr(0, bar);
            const std::string body = bar == std::string::npos ? line : line.substr(bar + 1);
            // Only a story's first line carries its position p; the later ones pass -1.
            _runningOffset = buildQuestion(1, _runningOffset, marker, replace(body, "%name", name), m == 0 ? p : -1);
        }
    }

    DataManager* store = DataManager::getInstance();
    char key[64];
    if (_requestedPosition < 0) {
        for (int p : _unlockSequence) {
            if (p < 0) continue;
            // Both numbers are padded to two digits, so character 3 and position 12 give
            // PROFILE2_WATCHED_03_12. Each build pass writes the same value again, which changes
            // nothing.
            std::snprintf(key, sizeof key, "PROFILE2_WATCHED_%02d_%02d", _chara, p);
            store->saveData(key, true, true);
        }
        setRefreshLevel(2);
    } else {
        const int q = _requestedPosition;
        std::snprintf(key, sizeof key, "PROFILE2_READED_%02d_%02d", _chara, q);
        // The home screen is asked to refresh only on the first reading. A second build pass finds
        // the key already saved and skips this.
        if (!store->loadData(key, false, true)) {
            store->saveData(key, true, true);
            setRefreshLevel(2);
        }
        // The video row appears while the position is still locked and no reward has been received
        // in this opening; otherwise the closing row takes its place.
        if (!_rewardReceived && _data->getProfile2UnlockPos(_chara, q) < 0) {
            _runningOffset = createProfile2Video(_runningOffset, q);
        } else {
            _runningOffset = createProfile2End(_runningOffset);
        }
    }
    return _runningOffset;
}

// Moves the layer one screen width to the right, then empties and hides it. The layer itself is
// not removed here, so init can fill it again.
void Profile2Layer::slideOut(float delay) {
    _closing = true;
    runAction(engine::Sequence::create(engine::DelayTime::create(delay),
                                       engine::MoveBy::create(0.15f, engine::Vec2(Game::SCREEN_SIZE.width, 0)),
                                       engine::CallFunc::create([this] {
                                           removeAllChildren();
                                           setVisible(false);
                                           _closing = false;
                                       })));
}

// Code 0 leaves the screen, 3 closes the picture viewer and 5 the dialog; other codes are only
// logged.
void Profile2Layer::closeBtnCallback(engine::Ref*, int code) {
    engine::log("unlock close btn %d", code);
    switch (code) {
        case 0: {
            // Stops a slide already under way, so a second tap on the back button does not add
            // another full move to it.
            stopAllActions();
            float delay = 0;
            const int q = _requestedPosition;
            const bool unlockedHere = q >= 0 && q <= 7 && _data->getProfile2UnlockPos(_chara, q) >= 0;
            if (_rewardReceived || unlockedHere) {
                // The completion display comes up only when all stories are unlocked and it has
                // not been shown before. The slide then waits 1.2 s.
                if (_data->getUnlockAllProfile2(_chara) && !_data->unlockOneProfile2Shown(_chara)) {
                    LayerManager::getInstance()->showCompleteProfile2(_chara);
                    delay = 1.2f;
                }
                setRefreshLevel(2);
            }
            slideOut(delay);
            break;
        }
        case 3: {
            if (engine::Node* viewer = _pictureViewer.get()) viewer->removeAllChildren();
            // Compares the last card's index with the pending popup: with 3 cards and popup number
            // 2, 3 - 1 matches and popup 2 is finished.
            if (_pictureCardCount - 1 == _data->getPopupNum(_chara)) {
                engine::log("popup update true");
                _data->finishPopup(_chara, _pictureCardCount - 1);
            }
            break;
        }
        case 5: {
            engine::Node* root = rootNode.get();
            // Only the dialog's contents are removed; the named node stays under the root.
            if (engine::Node* dialog = root ? root->getChildByName("YNNode") : nullptr) dialog->removeAllChildren();
            break;
        }
        default: break;
    }
}

// ---- swipe to close ----

bool Profile2Layer::onTouchBegan(engine::Touch* touch) {
    if (!_swipeEnabled) return false;
    _swipe.began(*this, touch);
    return true;
}

void Profile2Layer::onTouchMoved(engine::Touch* touch) {
    // Checked again here and on release, as the flag may be turned off while a finger is down.
    if (!_swipeEnabled) return;
    _swipe.moved(*this, touch, _list.get());
}

void Profile2Layer::onTouchEnded(engine::Touch*) {
    if (!_swipeEnabled) return;
    // As the back button, without the completion check.
    if (_swipe.released(*this, kSwipeCloseX, _list.get())) slideOut(0);
}

void Profile2Layer::onTouchCancelled(engine::Touch*) {}
