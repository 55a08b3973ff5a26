// The chat screen's opening, frame, per-frame hook, close codes and swipe-right close.
#include "chat/TalkLayer.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/director/Touch.h"
#include "engine/director/TouchDispatcher.h"
#include "engine/scene/FrameAnimation.h"
#include "engine/scene/Label.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "framework/DataManager.h"
#include "game/Game.h"
#include "game/GameWidgets.h"
#include "story/GameDataManager.h"

// Builds the chat screen for one character, keeps it current while it is open and takes it down
// again. An opening empties what is left of the last one, then builds the frame, the message list
// and the swipe listener in that order, since each relies on the one before. The back button and
// the swipe end the same way: the layer slides out, then the rows are set aside and every kept
// node pointer is cleared. Code that may run after a close therefore tests its pointer first.
// Swipes are ignored until moveOK is called, because each opening ends with them switched off.
TalkLayer* TalkLayer::_instance = nullptr;

// The base class's init is called by its qualified name because init(int) hides it here. This
// makes only an empty layer; the content comes with init(chara).
TalkLayer* TalkLayer::create() {
    TalkLayer* t = new TalkLayer();
    t->setCoversView(true);  // its background and bars paint the whole screen
    return engine::autoreleasedOrNull(t, t->engine::Layer::init());
}

// Clears the shared pointer only if it still refers to this object, so destroying an older screen
// cannot wipe out a newer one.
TalkLayer::~TalkLayer() {
    if (_instance == this) _instance = nullptr;
}

void TalkLayer::init(int chara) {
    // Undoes the last close, which left the layer one screen width to the right.
    setPosition(engine::Vec2(0, 0));
    _game = Game::getInstance();
    _data = GameDataManager::getInstance();
    _chara = chara;
    _pendingHeartBurst = 0;
    _cachedListHeight = 0;
    _choiceOpen = false;
    openProfileRequest = false;

    // The names, like _data and _chara above, must be set before setuptalkNode, which reads them
    // for the title and the meter.
    _charaName = _data->getName(chara, true);
    _playerName = DataManager::getInstance()->loadData("myname", "", true);

    // A second opening without a close in between must not stack two screens (and two swipe
    // listeners): the old content goes first.
    stopAllActions();
    // A slide-out still running has just been stopped with the other actions; its last step would
    // otherwise hide and empty the screen built below.
    const std::vector<engine::Node*> old = emptyScreen();
    // The old screen is freed at once rather than at the end of the frame: a chat opens from
    // the home list, never from inside its own screen, so nothing up the stack points into the
    // old tree. The new rows then reuse its memory instead of two whole lists being alive (and
    // out of the processor's caches) together.
    for (engine::Node* n : old) engine::AutoreleasePool::current().releaseNow(n);

    setuptalkNode();
    setupScrollView(false);

    // The listener is tied to the list, so without a list there is no swipe. It does not swallow
    // touches, which lets the same finger still scroll the list or press a button.
    if (engine::ui::ScrollView* list = _list.get()) {
        engine::TouchListenerOneByOne* listener = engine::TouchListenerOneByOne::create();
        listener->setSwallowTouches(false);
        listener->onTouchBegan = [this](engine::Touch* t) { return onTouchBegan(t); };
        listener->onTouchMoved = [this](engine::Touch* t) { onTouchMoved(t); };
        listener->onTouchEnded = [this](engine::Touch* t) { onTouchEnded(t); };
        // A cancelled touch runs nothing: the screen stays where the finger left it.
        engine::Director::getInstance()->getTouchDispatcher()->addListener(listener, list);
        _swipeListener = listener;
    }

    // The count is taken first, with false; the call with true follows only when at least one
    // message is unread. Both come after the list has been built.
    const int unread = _data->readed(chara, false, false, 0);
    if (unread >= 1) {
        _data->readed(chara, true, false, 0);
        _readCount = static_cast<float>(unread);
    }
    engine::log("read num %f", static_cast<double>(_readCount));

    _swipeEnabled = false;
    _instance = this;
}

// Builds the fixed parts under a new root, from the header down, because the background and the
// heart are placed from the header's lower edge. A picture that cannot be loaded is skipped and
// its pointer stays empty, so the rest of the screen still appears.
void TalkLayer::setuptalkNode() {
    const float W = Game::SCREEN_SIZE.width;
    const float H = Game::SCREEN_SIZE.height;
    const float CX = Game::SCREEN_CENTER.x;
    const float SB = Game::SCREEN_SAFE_BOTTOM;
    const float inset = _game ? _game->safeTopInset : 0.f;
    _fontPath = game_widgets::textFont();

    engine::Node* root = engine::Node::create();
    addChild(root, 0);
    rootNode = root;

    // Header: as wide as the screen; on a phone with a deep notch it is as high as the inset
    // plus the title strip, otherwise the picture's own height plus the inset.
    float headerY = H, headerH = 0;
    if (engine::Sprite* header = engine::Sprite::create("mypage/header_bg.png")) {
        const engine::Size ps = header->getContentSize();
        if (ps.width > 0 && ps.height > 0) {
            const float sx = W / ps.width;
            // With a 750 by 88 picture on a screen 375 wide, sx is 0.5 and the picture is 44 high:
            // an inset of 20 gives a header of 64, while an inset of 44 gives 44 + 49 = 93. The
            // two axes are then scaled separately to fill exactly that size.
            headerH = inset > 30 ? inset + 49 : sx * ps.height + inset;
            header->setScale(sx, headerH / ps.height);
            engine::log("xxxcxx header height %f top %f", static_cast<double>(sx * ps.height),
                        static_cast<double>(inset));
        }
        headerY = H - headerH * 0.5f;
        header->setPosition(engine::Vec2(CX, headerY));
        root->addChild(header, 0);
        _header = header;
    }
    // Without a header picture this is the top of the screen, as headerY is then H and headerH is
    // 0.
    const float headerBottom = headerY - headerH * 0.5f;

    // The background is itself a button: a tap on it sends tag 0, the answer button below sends
    // tag 1. It hangs from the header by its top edge at full screen height, so its lower end runs
    // past the bottom of the screen.
    if (engine::ui::Button* bg = game_widgets::makeButton("TL/bg.png", "TL/bg.png", "",
                                                          [this](engine::Ref* s) { messageBtnCallback(s, 0); })) {
        game_widgets::scaleToSize(bg, W, H);
        bg->setAnchorPoint(engine::Vec2(0.5f, 1.f));
        bg->setPosition(engine::Vec2(CX, headerBottom));
        root->addChild(bg, 0);
    }

    // Moves the title and back button below the header's middle, clear of the notch. With an inset
    // of 44 the header is 93 high and they sit 46.5 + 8 = 54.5 below the top; with 100 it is 149
    // high and they sit at 74.5 + 40 = 114.5.
    const float d = inset < 90 ? 8.f : 40.f;
    if (engine::Label* name = engine::Label::createWithTTF(_charaName, _fontPath, 25)) {
        name->enableBold();
        name->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        name->setPosition(engine::Vec2(CX, headerY - d));
        root->addChild(name, 0);
    }
    if (engine::ui::Button* back = game_widgets::makeButton("talk/btn_back.png", "talk/btn_back.png", "",
                                                            [this](engine::Ref* s) { closeBtnCallback(s, 0); })) {
        back->setPosition(engine::Vec2(40, headerY - d));
        root->addChild(back, 0);
    }
    if (engine::Sprite* footer = engine::Sprite::create("footer/footer_bg.png")) {
        const engine::Size fs = footer->getContentSize();
        // Only the width is stretched, so the unscaled height used in the next line is still the
        // right one for standing the footer on the safe bottom edge.
        if (fs.width > 0) footer->setScale(W / fs.width, 1.f);
        footer->setPosition(engine::Vec2(CX, SB + fs.height * 0.5f));
        root->addChild(footer, 0);
        _footer = footer;
    }
    // Must be set before the read mark's path and the answer button's pictures, which are built
    // from it.
    _langPrefix = game_widgets::languageFolder();
    _readMarkPicture = _langPrefix + "TL/txt_Already_read.png";
    if (engine::ui::Button* answer = game_widgets::makeButton(_langPrefix + "TL/TL_massage_off.png",
                                                              _langPrefix + "TL/TL_massage_on.png", "",
                                                              [this](engine::Ref* s) { messageBtnCallback(s, 1); })) {
        answer->setPosition(engine::Vec2(CX - 2, SB + 140));
        root->addChild(answer, 0);
        _answerButton = answer;
    }

    // A fallback place, so the meter, its label and the end heart still have a position when the
    // frame picture is missing. With the frame, its right edge stays 30 from the screen's: at W =
    // 375 and a frame 60 wide, the centre is at 315.
    engine::Vec2 heartPos(W - 30, headerBottom + 20);
    if (engine::Sprite* frame = engine::Sprite::create("TL/heart_EF/tl_hart_frame.png")) {
        heartPos = engine::Vec2(W - 30 - frame->getContentSize().width * 0.5f, headerBottom + 20);
        frame->setPosition(heartPos);
        root->addChild(frame, 5);
        _heartFrame = frame;
    }
    const int motion = _data->getMotion(_chara);
    if (engine::ProgressTimer* meter = engine::ProgressTimer::create(engine::Sprite::create("TL/heart_EF/tl_hart_max.png"))) {
        meter->setPosition(heartPos);
        meter->setType(engine::ProgressTimer::Type::Bar);
        // The bar changes in height only and grows from the bottom edge. It fills from 0 to the
        // affection within one second, while the label shows the final number at once.
        meter->setBarChangeRate(engine::Vec2(0, 1));
        meter->setMidpoint(engine::Vec2(0, 0));
        meter->setPercentage(0);
        meter->runAction(engine::ProgressTo::create(1.0f, static_cast<float>(motion)));
        root->addChild(meter, 5);
        _meter = meter;
    }
    if (engine::Label* label = engine::Label::createWithTTF("", _fontPath, 25)) {
        label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        label->setPosition(heartPos + engine::Vec2(0, -5));
        root->addChild(label, 5);
        _meterLabel = label;
    }
    // Both calls come after the meter and label are made, since each does nothing when its node is
    // missing.
    setMeterLabel(motion);
    setMeterPicture(motion);

    if (engine::Sprite* endHeart = engine::Sprite::create("TL/heart_EF/tl_hart_frame.png")) {
        endHeart->setPosition(heartPos + engine::Vec2(-1, -10));
        std::vector<std::string> frames;
        for (int i = 1; i <= 3; ++i) {
            char path[48];
            std::snprintf(path, sizeof path, "TL/heart_EF/tl_hart_ED_0%d.png", i);
            frames.emplace_back(path);
        }
        endHeart->runAction(engine::RepeatForever::create(
            engine::Animate::create(engine::FrameAnimation::create(frames, 0.15f, true))));
        // The end heart starts hidden with its animation already running, so showing it later only
        // takes a change of visibility.
        endHeart->setVisible(false);
        root->addChild(endHeart, 5);
        _endHeart = endHeart;
        if (engine::ui::Button* tap = game_widgets::makeButton("TL/heart_EF/tl_hart_ED_01.png",
                                                               "TL/heart_EF/tl_hart_ED_01.png", "",
                                                               [this](engine::Ref* s) { endBtnCallback(s); })) {
            // A fully transparent button laid over the heart to catch taps. As a child of the
            // heart it follows its place and visibility, and half the heart's content size is the
            // heart's centre in its own coordinates.
            tap->setOpacity(0);
            const engine::Size es = endHeart->getContentSize();
            tap->setPosition(engine::Vec2(es.width * 0.5f, es.height * 0.5f));
            endHeart->addChild(tap, 5);
        }
    }
}

// Sets the rows aside before anything is removed, because they hang in the list that is about to
// go. The returned pointers are not owned: they are good only until the frame ends, so a caller
// must use them at once or ignore them, as the slide-out does.
std::vector<engine::Node*> TalkLayer::emptyScreen() {
    keepRows();
    std::vector<engine::Node*> gone;
    // The children are gathered first, as removing them inside this loop would change the
    // container being walked. The parking node stays, since it holds the rows for the next
    // opening.
    for (engine::Node* n : getChildren())
        if (n != _parking.get()) gone.push_back(n);
    // Last first, as a removal of all children goes.
    for (auto it = gone.rbegin(); it != gone.rend(); ++it) removeChild(*it, true);
    forgetNodes();
    return gone;
}

// The weak pointers would not be empty by themselves yet, so each is reset by hand. A new node
// pointer kept by this class for something on the screen needs its reset here too.
void TalkLayer::forgetNodes() {
    // Removed nodes live on until the frame ends; nothing of the old tree may be used again.
    rootNode.reset();
    _header.reset();
    _pictureNode.reset();
    _list.reset();
    _listContent.reset();
    _heartFrame.reset();
    _endHeart.reset();
    _mailNode.reset();
    _mailList.reset();
    _answerButton.reset();
    _choiceNode.reset();
    _meter.reset();
    _meterLabel.reset();
    _mailCloseButton.reset();
    for (auto& row : _choiceRows) row.reset();
    _sendButton.reset();
    _choiceBackground.reset();
    _footer.reset();
    _swipeListener = nullptr;
    _choiceOpen = false;
}

// Swaps the fill picture only and leaves the percentage alone: 49 still takes the first picture,
// 50 the second.
void TalkLayer::setMeterPicture(int motion) {
    engine::ProgressTimer* meter = _meter.get();
    if (!meter) return;
    const char* path = motion <= 49 ? "TL/heart_EF/tl_hart_M_max.png" : "TL/heart_EF/tl_hart_max.png";
    if (engine::Sprite* s = engine::Sprite::create(path)) meter->setSprite(s);
}

void TalkLayer::setMeterLabel(int motion) {
    if (engine::Label* label = _meterLabel.get()) label->setString(std::to_string(motion) + "%");
}

// The root test keeps a closed screen from marking new messages as read that nobody has seen. When
// something new has come, it is marked, the list is rebuilt and then scrolled to its lower end,
// where the new rows are.
void TalkLayer::process() {
    if (!_data || !rootNode.get()) return;
    if (!_data->isNewCome(_chara, true)) return;
    _data->readed(_chara, true, false, 0);
    setupScrollView(true);
    if (engine::ui::ScrollView* list = _list.get()) list->setInnerContainerPosition(engine::Vec2(0, -1));
}

// More than a question: for a finished story with an affection below 80 it also calls
// switchOrRetry before answering. An unfinished story gives true with no side effect; a finished
// one gives false, whether at 79 or 80.
bool TalkLayer::isVideo() {
    GameDataManager* data = GameDataManager::getInstance();
    if (!data->isFinish(_chara)) return true;
    if (data->getMotion(_chara) < 80) data->switchOrRetry(_chara);
    return false;
}

// The content is removed only after the 0.15 second slide, so it stays visible while moving out.
// The slide is an action of this layer, so callers must call stopAllActions before this and not
// after, or the screen would never be emptied.
void TalkLayer::slideOutAndEmpty() {
    runAction(engine::Sequence::create(engine::MoveBy::create(0.15f, engine::Vec2(Game::SCREEN_SIZE.width, 0)),
                                       engine::CallFunc::create([this] {
                                           setVisible(false);
                                           emptyScreen();
                                       })));
}

// Code 0 closes the whole screen and the others deal with one part of it. Codes 1, 3 and 5 remove
// only the children of their holder node, so the holder can be filled again. Codes 6 and 7 act on
// the story first and then call code 5 for the dialog; a code without a case does nothing.
void TalkLayer::closeBtnCallback(engine::Ref*, int code) {
    switch (code) {
        case 0:
            // Pending steps of this screen (a mail reveal, a slide) end with it.
            stopAllActions();
            slideOutAndEmpty();
            break;
        case 1:
            if (engine::Node* mail = _mailNode.get()) mail->removeAllChildren();
            break;
        case 3:
            if (engine::Node* picture = _pictureNode.get()) picture->removeAllChildren();
            break;
        case 4:
            if (_data) _data->finishStill(_chara);
            break;
        case 5:
            // The dialog is found by name under the root, so this is harmless when none is open or
            // the screen is already empty.
            if (engine::Node* root = rootNode.get())
                if (engine::Node* dialog = root->getChildByName("YNNode")) dialog->removeAllChildren();
            break;
        case 6:
            // The offer may have stayed open while the story moved on: the facade grants it
            // only while it still applies, and only a grant moves the meter.
            if (_data && _data->motionReward(_chara)) showHeaderHeartAni(true, true);
            // Runs whether or not the reward was granted, so the dialog does not stay open after a
            // refusal.
            closeBtnCallback(nullptr, 5);
            break;
        case 7:
            if (_data) _data->switchOrRetry(_chara);
            closeBtnCallback(nullptr, 5);
            // The remembered height belongs to the list as it was before the story changed, so it
            // is dropped, as init does at each opening.
            _cachedListHeight = 0;
            break;
        default: break;
    }
}

// ---- swipe right to close ----

bool TalkLayer::onTouchBegan(engine::Touch* touch) {
    // Returning false gives up this touch altogether, so a finger already down when moveOK is
    // called does not start a swipe.
    if (!_swipeEnabled) return false;
    _swipe.began(*this, touch);
    return true;
}

void TalkLayer::onTouchMoved(engine::Touch* touch) {
    if (!_swipeEnabled) return;
    _swipe.moved(*this, touch, _list.get());
}

void TalkLayer::onTouchEnded(engine::Touch*) {
    if (!_swipeEnabled) return;
    // The swipe helper decides from the finger's path whether to close; only a true result leads
    // to the slide-out.
    if (_swipe.released(*this, 110, _list.get())) {
        // As the back button; a mail reveal still running must not outlive the screen.
        stopAllActions();
        slideOutAndEmpty();
    }
}

// init gives the listener no cancel callback, so a cancelled touch never reaches the release step
// and cannot close the screen.
void TalkLayer::onTouchCancelled(engine::Touch*) {}
