/*
 * Builds two full-screen completion pictures, either as a timed unlock reveal or as an album view
 * with a header. showCompleteStory and showCompleteProfile2 each call init, which discards the
 * previous contents and makes a fresh root node, then hang their picture and its extras on that
 * root. A reveal is a set of independent delayed actions started together, so their times must
 * agree with each other. The back button and the end of the closing timeline both go through
 * closeBtnCallback, which removes the root and clears the raw pointers into it.
 */
#include "viewers/CompleteLayer.h"

#include <algorithm>
#include <cstdio>

#include "engine/actions/Actions.h"
#include "engine/base/Text.h"
#include "engine/platform/EffectPlayer.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "framework/CommonFunction.h"
#include "framework/DataManager.h"
#include "framework/LocaleManager.h"
#include "framework/SmartButton.h"
#include "game/Game.h"
#include "game/GameWidgets.h"
#include "game/LayerManager.h"
#include "home/MainLayer.h"
#include "story/GameDataManager.h"

namespace {

// The action belongs to the node that runs it, so fn is not called if that node is removed before
// the delay ends. This matters for callbacks that capture this and are run on the root.
engine::FiniteTimeAction* after(float seconds, std::function<void()> fn) {
    return engine::Sequence::create(engine::DelayTime::create(seconds), engine::CallFunc::create(std::move(fn)));
}

void setRefreshLevel(int level) {
    if (MainLayer* home = MainLayer::getInstance()) home->_refreshLevel = level;
}

// The first album visit of a screen clears its "new" flag; an unlock animation only writes
// it again as it is.
void markFirstShown(const char* key, bool fromAlbum) {
    DataManager* store = DataManager::getInstance();
    // The default is true, so a key never written counts as new. Once an album visit has stored
    // false, both views leave here and the home layer's refresh level stays as it is.
    if (!store->loadData(key, true, true)) return;
    store->saveData(key, !fromAlbum, true);
    setRefreshLevel(2);
}

struct LockOffset {
    float dx, dy;
};
// Entry i is the lock of character i, measured from the middle of the picture's top edge in
// unscaled units. dy counts downwards, so setupCompleteLock negates it: at scale 0.5, entry 3
// lands 105 left of and 290 below that point.
constexpr LockOffset kLockOffsets[10] = {{-210, 1025}, {-210, 355}, {0, 580},   {-210, 580}, {210, 800},
                                         {-210, 800},  {0, 800},    {210, 355}, {210, 580},  {0, 355}};

struct Letter {
    const char* picture;
    float dx, dy;
};
// Here dy is already negative for below and is added as it stands, unlike in the lock table.
constexpr Letter kLetters[8] = {{"complete/txt_C.png", -235, -185}, {"complete/txt_O.png", -167, -195},
                                {"complete/txt_M.png", -90, -185},  {"complete/txt_P.png", -20, -195},
                                {"complete/txt_L.png", 40, -185},   {"complete/txt_E.png", 105, -195},
                                {"complete/txt_T.png", 168, -185},  {"complete/txt_E.png", 227, -195}};

}  // namespace

CompleteLayer* CompleteLayer::create() {
    CompleteLayer* c = new CompleteLayer();
    // The base init is named in full because init(int) of this class hides it.
    return engine::autoreleasedOrNull(c, c->engine::Layer::init());
}

// These pointers own nothing: the nodes belong to the tree under the root and go with it. Call
// this whenever the root is removed, or the getters would hand out dead nodes.
void CompleteLayer::forgetContent() {
    _whiteFlash = nullptr;
    _fadeCover = nullptr;
    _headerBg = nullptr;
    _alertNode = nullptr;
    _headerNode = nullptr;
    _storyPicture = nullptr;
    for (auto& lock : _locks) lock = nullptr;
    _profile2Picture = nullptr;
    _letterNode = nullptr;
    _lockNode = nullptr;
    _alertLabel = nullptr;
    _cover = nullptr;
    _alertFrame = nullptr;
}

// Must run before anything else is added. It may interrupt a reveal: removing the old root also
// cancels the timed actions on it and its children, so an earlier closing timeline cannot shut the
// new screen.
void CompleteLayer::init(int chara) {
    _headerHidden = false;
    // A new opening replaces whatever an earlier one left.
    stopAllActions();
    if (engine::Node* old = rootNode.get()) old->removeFromParent();
    forgetContent();
    setOpacity(255);
    engine::Node* root = engine::Node::create();
    addChild(root, 0);
    rootNode = root;
    _langPath = game_widgets::languageFolder();

    const float W = Game::SCREEN_SIZE.width;
    const float H = Game::SCREEN_SIZE.height;
    _cover = game_widgets::addCover(root, 0, "mypage/bg_blackout.png", [this](engine::Ref* s) { coverBtnCallback(s); });
    if (_cover) _cover->setOpacity(0);
    // At z 3 the flash lies above the picture at 0 and the letters and locks at 2, and so covers
    // the moment they appear. The alert, at 30, stays visible over it.
    _whiteFlash = engine::LayerColor::create(engine::Color4B(255, 255, 255, 255), W, H);
    _whiteFlash->setOpacity(0);
    root->addChild(_whiteFlash, 3);
    _fadeCover = engine::LayerColor::create(engine::Color4B(0, 0, 0, 255), W, H);
    _fadeCover->setOpacity(0);
    root->addChild(_fadeCover, 3);

    // Only a character's side-story unlock plays an effect; one manager at most lives.
    _effectManager.reset();
    if (chara >= 0) _effectManager = engine::EffectManager::create(engine::Size(W, H));
    _chara = chara;
    scheduleUpdate();
}

void CompleteLayer::update(float dt) {
    engine::Layer::update(dt);
    if (engine::EffectManager* m = _effectManager.get()) m->update(dt);
}

void CompleteLayer::showCompleteStory(bool reveal) {
    init(-1);
    engine::Node* root = rootNode.get();
    if (reveal) {
        _headerBg = nullptr;
        markFirstShown("COMPLETE_S_FIRST_SHOWN", false);
    } else {
        setupHeader();
        markFirstShown("COMPLETE_S_FIRST_SHOWN", true);
    }

    const std::string picture = _langPath + "complete/illust_complete_01.png";
    _storyPicture = game_widgets::makeButton(picture, picture, "", nullptr);
    // An empty button stands in for a missing picture, because the code below and the animation
    // use _storyPicture without checking it.
    if (!_storyPicture) _storyPicture = SmartButton::create();
    if (CommonFunction::getInstance()->isTablet()) {
        const float h = _storyPicture->getContentSize().height;
        if (h > 0) _storyPicture->setScale(Game::SCREEN_SIZE.height / h);
        _storyPicture->setAnchorPoint(engine::Vec2(0.5f, 1));
        _storyPicture->setPosition(engine::Vec2(Game::SCREEN_CENTER.x, Game::SCREEN_SAFE_TOP));
    } else {
        _storyPicture->setPosition(Game::SCREEN_CENTER);
    }

    root->addChild(engine::LayerColor::create(engine::Color4B(0, 0, 0, 255), Game::SCREEN_SIZE.width,
                                              Game::SCREEN_SIZE.height),
                   0);
    if (SmartButton* cover = game_widgets::addCover(root, 0, "mypage/bg_blackout.png", nullptr)) cover->setOpacity(0);
    root->addChild(_storyPicture, 0);

    if (reveal) {
        _storyPicture->setOpacity(0);
        unlockCompleteAllStoryAnimation();
    } else {
        _storyPicture->addClickEventListener([this](engine::Ref*) { hideHeader(); });
    }
}

// Counted from the start, the white is full from 1.0 s to 2.0 s and gone at 3.0 s. The picture
// switches on at 1.3 s, behind full white, so the jump is not seen. The flash and the picture must
// already exist.
void CompleteLayer::unlockCompleteAllStoryAnimation() {
    DataManager::getInstance()->saveData("UNLOCK_ALL_END_SHOWN", true, true);
    _whiteFlash->runAction(engine::Sequence::create(engine::FadeIn::create(1.0f), engine::DelayTime::create(1.0f),
                                                    engine::FadeOut::create(1.0f)));
    _storyPicture->runAction(
        engine::Sequence::create(engine::DelayTime::create(1.3f), engine::SetOpacity::create(255)));
    setupAlertNode(LocaleManager::getInstance()->getString("COMPLETE_ALL_S_TXT", ""));
    slideAlert();
    runClosingTimeline();
}

// Two actions are matched by their numbers alone: the cover's delay and fade end at 12.2 s, the
// root's delay at 12.7 s, so change them together. Both run on the root or below it, and an
// earlier close cancels both.
void CompleteLayer::runClosingTimeline() {
    _fadeCover->runAction(engine::Sequence::create(engine::DelayTime::create(11.7f), engine::FadeIn::create(0.5f),
                                                   engine::CallFunc::create([this] { setVisible(false); }),
                                                   engine::FadeOut::create(0.5f)));
    rootNode.get()->runAction(after(12.7f, [this] { closeBtnCallback(nullptr); }));
}

// Returning before init leaves an already open screen untouched. After that the order is fixed:
// the picture is scaled and placed first, since letters and locks copy its position and scale, and
// the animation comes last because it uses all of them unchecked.
void CompleteLayer::showCompleteProfile2(int chara) {
    GameDataManager* data = GameDataManager::getInstance();
    if (data->getUnlockAllProfile2Num() == 0) return;
    _chara = chara;
    init(chara);
    if (chara >= 0) {
        markFirstShown("COMPLETE_Q_FIRST_SHOWN", false);
        _headerBg = nullptr;
    } else {
        setupHeader();
        markFirstShown("COMPLETE_Q_FIRST_SHOWN", true);
    }

    const std::string picture = _langPath + "complete/illust_complete_02.png";
    _profile2Picture = game_widgets::makeButton(picture, picture, "", nullptr);
    if (!_profile2Picture) _profile2Picture = SmartButton::create();
    _profile2Picture->setAnchorPoint(engine::Vec2(0.5f, 1));
    // The picture, its letters and its lock grid are drawn for a screen taller than most: the
    // picture shrinks until it fits the screen whole (never beyond its width), and the
    // letters and locks follow its scale, so that every lock stays on its portrait and on the
    // screen. The margins it leaves are black, as under the stories' completion picture.
    const engine::Size ps = _profile2Picture->getContentSize();
    // For a 750 x 1624 picture on a 640 x 1136 screen the ratios are 0.85 and 0.70. The smaller
    // wins, so the picture becomes about 525 wide and leaves some 57 free on either side.
    if (ps.width > 0 && ps.height > 0)
        _profile2Picture->setScale(std::min(Game::SCREEN_SIZE.width / ps.width, Game::SCREEN_SIZE.height / ps.height));
    // The anchor is the middle of the top edge, so half the scaled height above the centre puts
    // the picture mid-screen. Its position is then the point both offset tables are measured from.
    _profile2Picture->setPosition(engine::Vec2(
        Game::SCREEN_CENTER.x, Game::SCREEN_CENTER.y + _profile2Picture->getBoundingBox().size.height / 2));
    rootNode.get()->addChild(engine::LayerColor::create(engine::Color4B(0, 0, 0, 255), Game::SCREEN_SIZE.width,
                                                        Game::SCREEN_SIZE.height),
                             0);
    rootNode.get()->addChild(_profile2Picture, 0);

    setupCompleteTxt();
    setupCompleteLock();

    if (chara >= 0) {
        unlockComplete2Animation();
    } else {
        _profile2Picture->addClickEventListener([this](engine::Ref*) { hideHeader(); });
    }
}

void CompleteLayer::setupCompleteTxt() {
    _letterNode = engine::Node::create();
    _letterNode->setCascadeOpacityEnabled(true);
    rootNode.get()->addChild(_letterNode, 2);
    const engine::Vec2 base = _profile2Picture->getPosition();
    const float sx = _profile2Picture->getScaleX();
    const float sy = _profile2Picture->getScaleY();
    for (const Letter& l : kLetters) {
        if (engine::Sprite* letter = engine::Sprite::create(l.picture)) {
            letter->setScale(sx, sy);
            letter->setPosition(base + engine::Vec2(sx * l.dx, sy * l.dy));
            _letterNode->addChild(letter, 2);
        }
    }
}

// Fills every entry of _locks, with an empty sprite if the picture is missing, because the second
// loop, the animation and showEffect use the entries unchecked.
void CompleteLayer::setupCompleteLock() {
    _lockNode = engine::Node::create();
    _lockNode->setCascadeOpacityEnabled(true);
    rootNode.get()->addChild(_lockNode, 2);
    const engine::Vec2 base = _profile2Picture->getPosition();
    const float sx = _profile2Picture->getScaleX();
    const float sy = _profile2Picture->getScaleY();
    GameDataManager* data = GameDataManager::getInstance();
    for (int i = 0; i < 10; ++i) {
        engine::Sprite* lock = engine::Sprite::create("complete/illust_complete_lock.png");
        if (!lock) lock = engine::Sprite::create();
        lock->setScale(sx, sy);
        lock->setPosition(base + engine::Vec2(sx * kLockOffsets[i].dx, -sy * kLockOffsets[i].dy));
        _lockNode->addChild(lock);
        _locks[i] = lock;
    }
    for (int i = 0; i < 10; ++i) {
        // The unlock view still shows the lock whose completion it is about to celebrate.
        if (data->getProfile2UnlockNum(i) >= 8 && (data->unlockOneProfile2Shown(i) || _chara < 0))
            _locks[i]->setVisible(false);
    }
}

// Counted from the start, the white is full from 1.0 s to 3.0 s, and picture, letters and locks
// switch on at 1.2 s behind it. At 4.0 s it is gone, the character's lock starts a 1.5 s fade and
// showEffect runs. A character outside 0-9 returns before anything is saved or started.
void CompleteLayer::unlockComplete2Animation() {
    const int c = _chara;
    if (c < 0 || c > 9) return;
    char key[40];
    std::snprintf(key, sizeof key, "UNLOCK_PROFILE2_SHOWN_%d", c);
    DataManager::getInstance()->saveData(key, true, true);

    engine::Node* parts[] = {_profile2Picture, _letterNode, _lockNode};
    for (engine::Node* n : parts) {
        n->setOpacity(0);
        n->runAction(engine::Sequence::create(engine::DelayTime::create(1.2f), engine::SetOpacity::create(255)));
    }
    _whiteFlash->runAction(engine::Sequence::create(engine::FadeIn::create(1.0f), engine::DelayTime::create(2.0f),
                                                    engine::FadeOut::create(1.0f)));

    GameDataManager* data = GameDataManager::getInstance();
    LocaleManager* locale = LocaleManager::getInstance();
    // The name is inserted as it stands, never read as a format.
    const std::string message =
        data->getUnlockAllProfile2Num() <= 9
            ? engine::formatPercentS(locale->getString("COMPLETE_ONE_P2_TXT", ""), data->getName(c, true))
            : locale->getString("COMPLETE_ALL_P2_TXT", "");
    setupAlertNode(message);
    slideAlert();

    _locks[c]->runAction(engine::Sequence::create(engine::DelayTime::create(4.0f), engine::FadeOut::create(1.5f)));
    rootNode.get()->runAction(after(4.0f, [this] { showEffect(); }));
    runClosingTimeline();
}

void CompleteLayer::showEffect() {
    engine::Node* root = rootNode.get();
    if (!root || !_effectManager || _chara < 0 || _chara > 9) return;
    const engine::Vec2 at = _locks[_chara]->getPosition();

    // The stencil repeats the lock's picture, place and scale, which confines the effect to the
    // lock's outline.
    engine::Node* stencil = engine::Node::create();
    if (engine::Sprite* shape = engine::Sprite::create("complete/illust_complete_lock.png")) {
        shape->setScale(_locks[_chara]->getScaleX(), _locks[_chara]->getScaleY());
        shape->setPosition(at);
        stencil->addChild(shape);
    }
    engine::ClippingNode* clip = engine::ClippingNode::create(stencil);
    root->addChild(clip, 10000);

    engine::EffectEmitter* emitter = engine::EffectEmitter::create(_effectManager.get());
    emitter->setEffect("complete/unlock_effect/unlock_eff.efk", 1.0f);
    emitter->setPlayOnEnter(true);
    emitter->setPosition(at);
    emitter->setScale(60);
    emitter->setRotation3D(engine::Vec3(0, 180, 0));
    clip->addChild(emitter, 10000);
    emitter->runAction(engine::Sequence::create(engine::DelayTime::create(3.0f), engine::RemoveSelf::create()));
}

// Places the frame just above the screen, its lower edge on the screen's top edge. Title and
// message share _alertNode with it, so slideAlert moves all three at once; that method needs this
// one to have run first.
void CompleteLayer::setupAlertNode(const std::string& message) {
    const float H = Game::SCREEN_SIZE.height;
    const engine::Vec2 centre = Game::SCREEN_CENTER;
    const std::string font = game_widgets::textFont();

    _alertNode = engine::Node::create();
    rootNode.get()->addChild(_alertNode, 30);

    _alertFrame = engine::Sprite::create("OP_tutrial/OP/frame_alert.png");
    if (!_alertFrame) _alertFrame = engine::Sprite::create();
    const engine::Size fs = _alertFrame->getContentSize();
    _alertFrame->setPosition(engine::Vec2(centre.x, H + fs.height / 2));
    _alertNode->addChild(_alertFrame, 0);
    const engine::Vec2 fp = _alertFrame->getPosition();

    if (engine::Label* title = engine::Label::createWithTTF(
            LocaleManager::getInstance()->getString("TEXT_APP_NAME_ANDROID", ""), font, 25)) {
        title->setTextColor(engine::Color4B(83, 80, 98, 255));
        title->setAnchorPoint(engine::Vec2(0, 0.5f));
        title->setPosition(engine::Vec2(fp.x - fs.width / 2 + 70, fp.y + title->getContentSize().height - 5));
        _alertNode->addChild(title);
    }
    _alertLabel = engine::Label::createWithTTF(message, font, 26);
    _alertLabel->setTextColor(engine::Color4B(0, 0, 0, 255));
    _alertLabel->setAnchorPoint(engine::Vec2(0, 0.5f));
    // Subtracting half the label's height fixes the message's upper edge 5 above the frame's
    // middle, so a longer message grows downwards.
    _alertLabel->setPosition(engine::Vec2(fp.x - fs.width / 2 + 25, fp.y + 5 - _alertLabel->getContentSize().height / 2));
    _alertNode->addChild(_alertLabel);
}

void CompleteLayer::slideAlert() {
    // Brings the frame's top edge to the safe top. With a frame 150 high, a screen of 1136 and a
    // safe top of 1100 the distance is 186, and the edge moves from 1286 to 1100.
    const float distance = _alertFrame->getContentSize().height + Game::SCREEN_SIZE.height - Game::SCREEN_SAFE_TOP;
    _alertNode->runAction(engine::Sequence::create(engine::MoveBy::create(0.5f, engine::Vec2(0, -distance)),
                                                   engine::DelayTime::create(1.5f),
                                                   engine::MoveBy::create(0.5f, engine::Vec2(0, distance))));
}

void CompleteLayer::setupHeader() {
    const float W = Game::SCREEN_SIZE.width;
    const float H = Game::SCREEN_SIZE.height;
    const float inset = Game::getInstance()->safeTopInset;
    _headerNode = engine::Node::create();
    rootNode.get()->addChild(_headerNode, 3);

    _headerBg = engine::Sprite::create("mypage/header_bg.png");
    if (!_headerBg) _headerBg = engine::Sprite::create();
    const engine::Size hs = _headerBg->getContentSize();
    const float sx = hs.width > 0 ? W / hs.width : 1;
    // An inset above 30 gives a bar of inset + 49 whatever the picture's proportions: 44 gives 93.
    // Otherwise the inset is added to the picture's scaled height: a 320 x 50 picture on a 640
    // wide screen with inset 20 gives 2 * 50 + 20 = 120.
    const float height = inset > 30 ? inset + 34 + 15 : sx * hs.height + inset;
    _headerBg->setScale(sx, hs.height > 0 ? height / hs.height : 1);
    _headerBg->setPosition(engine::Vec2(Game::SCREEN_CENTER.x, H - height / 2));
    _headerNode->addChild(_headerBg, 1);

    if (SmartButton* back = game_widgets::makeButton("talk/btn_back.png", "talk/btn_back.png", "",
                                                     [this](engine::Ref* s) { closeBtnCallback(s); })) {
        const float y = _headerBg->getPositionY() - (inset < 90 ? 8 : 40);
        back->setPosition(engine::Vec2(50, y));
        _headerNode->addChild(back, 1);
    }
}

// Each call flips the state: one moves the header up by its scaled height, the next moves it back
// by the same amount. Without a header, as in the reveals, the flag does not change either.
void CompleteLayer::hideHeader() {
    if (!_headerNode || !_headerBg) return;
    _headerHidden = !_headerHidden;
    const float h = _headerBg->getBoundingBox().size.height;
    _headerNode->runAction(engine::MoveBy::create(0.1f, engine::Vec2(0, _headerHidden ? h : -h)));
}

// The closing timeline calls this with a null sender. A second call finds no root and only hides
// the layer, so the remaining steps run once per opening. Pointers are cleared after the root is
// removed, because that removal is what makes them stale.
void CompleteLayer::closeBtnCallback(engine::Ref*) {
    engine::Node* root = rootNode.get();
    if (!root) {
        setVisible(false);
        return;
    }
    _effectManager.reset();
    unscheduleUpdate();
    root->removeFromParent();
    rootNode = nullptr;
    forgetContent();
    setVisible(false);
    DataManager* store = DataManager::getInstance();
    // The flag is stored before the pop-up opens, so later closes of either screen skip it.
    if (!store->loadData("POPUP_COMPLETE_SHOWN", false, true)) {
        store->saveData("POPUP_COMPLETE_SHOWN", true, true);
        LayerManager::getInstance()->showPopupComplete();
    }
}
