/*
 * Plays a character's ending or still story as pages of text over a picture. init loads the pages
 * and builds the screen, and after one second stepPage brings up page 0; taps then arrive in
 * storyBtnCallback, and videoAction carries out the command of each page and decides when the next
 * tap is accepted. closeBtnCallback stores what the story unlocked, popOutLayer times the exit,
 * and teardown drops the nodes and hands control to the opener. _closing is the shared guard that
 * keeps late taps and delayed steps from acting once a close has begun.
 */
#include "viewers/GiftLayer.h"

#include <cstdio>

#include "engine/actions/Actions.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "framework/AudioManager.h"
#include "framework/CommonFunction.h"
#include "framework/DataManager.h"
#include "framework/LocaleManager.h"
#include "framework/SmartButton.h"
#include "game/Game.h"
#include "game/GameWidgets.h"
#include "game/LayerManager.h"
#include "home/MainLayer.h"
#include "home/ProfileLayer.h"
#include "story/GameDataManager.h"
#include "viewers/PageScript.h"

namespace {

engine::FiniteTimeAction* after(float seconds, std::function<void()> fn) {
    return engine::Sequence::create(engine::DelayTime::create(seconds), engine::CallFunc::create(std::move(fn)));
}

// Every fade of the picture, so that "hidePic" can stop whichever is under way.
constexpr int kPictureFadeTag = 1;

// Fades started without this wrapper carry no tag, and hidePic would not find them.
engine::Action* pictureFade(engine::Action* fade) {
    fade->setTag(kPictureFadeTag);
    return fade;
}

void setRefreshLevel(int level) {
    if (MainLayer* home = MainLayer::getInstance()) home->_refreshLevel = level;
}

}  // namespace

GiftLayer* GiftLayer::create() {
    GiftLayer* g = new GiftLayer();
    return engine::autoreleasedOrNull(g, g->engine::Layer::init());
}

// _gameData has to be set before setupStoryNode, which reads the script through it, and _closing
// has to be cleared first, or setTapEnabled would refuse to switch the tap area on.
void GiftLayer::init(int chara, int picture, bool /*storyFlag*/, bool stillFlag, bool /*spare*/) {
    _langPath = game_widgets::languageFolder();
    _chara = chara;
    _picNumber = picture;
    _gameData = GameDataManager::getInstance();
    _maxPage = 0;
    _closing = false;

    // Each new number of good endings is reported once, at the next opening.
    int goodEnds = 0;
    for (int c = 0; c < 10; ++c)
        if (_gameData->isFinish(c) && _gameData->getMotion(c) >= 80) ++goodEnds;
    DataManager* store = DataManager::getInstance();
    // Only the current number is sent: with 1 stored and 3 reached, the event is complete_3 and 3
    // is stored. An equal or lower number sends nothing.
    if (goodEnds > store->loadData("SENT_TRACKING_MESSAGE_GOOD_END", 0, true)) {
        Game::getInstance()->trackEvent("complete_" + std::to_string(goodEnds));
        store->saveData("SENT_TRACKING_MESSAGE_GOOD_END", goodEnds, true);
    }

    _isStill = stillFlag;
    setupStoryNode(stillFlag);
}

void GiftLayer::setStoryString(bool still) {
    _pages.clear();
    const std::string script = LocaleManager::getInstance()->getString(
        still ? "STILL" : "ENDING", std::vector<int>{_gameData->genderIndex, _chara}, "");
    _name = DataManager::getInstance()->loadData("myname", "", true);
    _pages = PageScript::cutPages(script);
    // This is the index of the last page, not a count: five pages give 4, and no pages give -1,
    // which stepPage answers by closing.
    _maxPage = static_cast<int>(_pages.size()) - 1;
}

// The script is cut first because the skip button below takes its value from _maxPage. Removing
// the old root also ends the timed steps that were running on it.
void GiftLayer::setupStoryNode(bool still) {
    setStoryString(still);

    if (engine::Node* old = rootNode.get()) old->removeFromParent();
    _popupNode = nullptr;
    engine::Node* root = engine::Node::create();
    addChild(root, 0);
    rootNode = root;
    // Fading the viewer fades all of it.
    setCascadeOpacityEnabled(true);
    setOpacity(255);
    setPosition(engine::Vec2(0, 0));

    AudioManager* audio = AudioManager::getInstance();
    audio->pauseBgm();
    audio->playBgm(still ? "bgm_still" : "bgm_ending", 0, 0);

    const float W = Game::SCREEN_SIZE.width;
    const float H = Game::SCREEN_SIZE.height;
    const engine::Vec2 centre = Game::SCREEN_CENTER;
    const bool tablet = CommonFunction::getInstance()->isTablet();

    if (SmartButton* cover = game_widgets::addCover(root, 2, "mypage/bg_blackout.png",
                                                    [this](engine::Ref* s) { coverBtnCallback(s); }))
        cover->setOpacity(0);

    _backdrop = engine::LayerColor::create(engine::Color4B(0, 0, 0, 255), W, H);
    _backdrop->setOpacity(0);
    root->addChild(_backdrop, 2);

    _fadeCover = engine::LayerColor::create(engine::Color4B(0, 0, 0, 255), W, H);
    _fadeCover->setOpacity(0);
    root->addChild(_fadeCover, 10);

    std::string path;
    if (_chara == 4 || _chara == 5) {
        char buf[64];
        // These two characters build their path here, with the character number counted from 1:
        // character 4 with picture 3 gives illust_05_03.png.
        std::snprintf(buf, sizeof buf, "character/illust/illust_%02d_%02d.png", _chara + 1, _picNumber);
        path = buf;
    } else {
        path = ProfileLayer::getProfileSpriteString(_chara, _picNumber);
    }
    _picture = engine::Sprite::create(path);
    if (!_picture) _picture = engine::Sprite::create();
    if (path.find("top_lock") != std::string::npos) {
        const engine::Size ps = _picture->getContentSize();
        if (ps.width > 0 && ps.height > 0) _picture->setScale(W / ps.width, H / ps.height);
    }
    if (tablet) _picture->setScale(0.9f);
    _picture->setPosition(tablet ? engine::Vec2(centre.x, centre.y - 88) : centre);
    _picture->setOpacity(0);
    root->addChild(_picture, 3);

    _textWindow = engine::Sprite::create("mypage/profile/footer_bg_mypage_gallery.png");
    if (!_textWindow) _textWindow = engine::Sprite::create();
    const float h = _textWindow->getContentSize().height;
    // Stretches the window to 3 * h + 100. With h = 100 the scale is 4 and the height 400; the
    // label, 290 high, starts 30 below the upper edge and so ends 80 above the lower one.
    if (h > 0) _textWindow->setScaleY((3 * h + 100) / h);
    _textWindow->setAnchorPoint(engine::Vec2(0.5f, 0));
    _textWindow->setPosition(engine::Vec2(centre.x, Game::SCREEN_SAFE_BOTTOM));
    _textWindow->setOpacity(0);
    root->addChild(_textWindow, 3);

    _nextPageButton = game_widgets::addCover(root, 3, "mypage/bg_blackout.png",
                                             [this](engine::Ref* s) { storyBtnCallback(s, 0); });
    if (_nextPageButton) {
        _nextPageButton->setOpacity(0);
        _nextPageButton->setEnabled(false);
    }

    _textLabel = engine::Label::createWithTTF("", game_widgets::textFont(), 25, engine::Size(W - 60, 3 * h - 10),
                                              engine::TextHAlignment::Left, engine::TextVAlignment::Top);
    _textLabel->setLineHeight(40);
    _textLabel->setAnchorPoint(engine::Vec2(0, 1));
    _textLabel->setPosition(
        engine::Vec2(30, _textWindow->getPositionY() + h * _textWindow->getScaleY() - 30));
    root->addChild(_textLabel, 3);

    _skipBtn = nullptr;
    const bool unlocked = still ? _gameData->getUnlockStill(_chara) : _gameData->getUnlockEnd(_chara);
    if (unlocked) {
        // One more than the last page index, so storyBtnCallback sees a value past the end and
        // closes at once. The button sits at z 5, above the full-screen tap area at 3, and exists
        // only if the story was unlocked before this viewing.
        const int skipValue = _maxPage + 1;
        _skipBtn = game_widgets::makeButton(_langPath + "album/btn_skip.png", "", "",
                                            [this, skipValue](engine::Ref* s) { storyBtnCallback(s, skipValue); });
        if (_skipBtn) {
            _skipBtn->setAnchorPoint(engine::Vec2(1, 0.5f));
            _skipBtn->setPosition(
                engine::Vec2(W - 20, Game::SCREEN_SAFE_TOP - _skipBtn->getContentSize().height));
            _skipBtn->setOpacity(0);
            // Like the tap area, it takes taps once the first page is up.
            _skipBtn->setEnabled(false);
            root->addChild(_skipBtn, 5);
        }
    }

    _nowPage = 0;

    // The timed start: the backdrop and the window come up, then page 0 after 1 s.
    _backdrop->runAction(engine::FadeIn::create(0.5f));
    _textWindow->runAction(engine::Sequence::create(engine::DelayTime::create(0.5f), engine::FadeTo::create(0.5f, 190)));
    // The tap area is switched on before the page is stepped, because videoAction may switch it
    // off again for a page that waits; the other order would undo that. Stepping can also close
    // the viewer, so the label is written only if it has not.
    root->runAction(after(1.0f, [this] {
        setTapEnabled(true);
        const std::string text = stepPage(0);
        if (_textLabel && !_closing) _textLabel->setString(text);
    }));
    if (_skipBtn) _skipBtn->runAction(after(1.0f, [this] {
        if (!_skipBtn) return;
        _skipBtn->setOpacity(255);
        _skipBtn->setEnabled(!_closing);
    }));
}

void GiftLayer::setTapEnabled(bool on) {
    // While a close is under way the area can be switched off but not on.
    if (_nextPageButton) _nextPageButton->setEnabled(on && !_closing);
}

std::string GiftLayer::stepPage(int index) {
    if (!_closing && _maxPage < 0) {
        // Nothing to show: the viewer closes at once.
        closeBtnCallback(nullptr);
        return std::string();
    }
    // Past the end: a script that ends on a page that moves on by itself.
    return PageScript::stepPages(
        index, _maxPage, _nowPage, _movesOn, [this](int i) { return videoAction(_pages[static_cast<size_t>(i)]); },
        [this] { return _closing; }, [this] { lastPageDone(); });
}

// Carries out one page and returns its text. Taps are blocked first, and each branch has to see to
// their return: an ordinary page restores them at the end, a deferred one through its delayed
// step, the next page or closePopup.
std::string GiftLayer::videoAction(const std::string& page) {
    setTapEnabled(false);
    const PageScript::Page parsed = PageScript::readCommand(page);
    const std::string& word = parsed.command;
    const std::string text = PageScript::fillName(parsed.text, _name);
    // Set by the commands that bring the text or the next page themselves later. Any other word
    // ("delayVideoAction" included) shows the text and takes the tap at once: otherwise nothing
    // would ever turn the tap area back on.
    bool deferred = false;
    const bool changePic = PageScript::contains(word, "changePic") && word.size() >= 9;

    // The first page brings the opening picture unless it changes it.
    if (_nowPage == 0 && !PageScript::contains(word, "changePic")) {
        _picture->runAction(pictureFade(engine::FadeIn::create(0.5f)));
    }

    if (changePic) {
        // The command is nine characters long and the rest is the file suffix: changePic_05_02
        // loads illust_05_02.png. A bare changePic has no suffix and fades the current picture
        // out.
        const std::string suffix = word.substr(9);
        if (!suffix.empty()) {
            _picture->setTexture("character/illust/illust" + suffix + ".png");
            // Clears the turn of 15 degrees and the 1.1 scale that fallDown may have left on the
            // sprite.
            _picture->setRotation(0);
            _picture->setScale(1);
            _picture->runAction(pictureFade(engine::FadeIn::create(0.5f)));
        } else {
            _picture->runAction(pictureFade(engine::FadeOut::create(0.5f)));
        }
        deferred = true;
        // After hideText the label is at 0, and this is where it comes back. The window returns to
        // 190, the same value the timed start fades it to.
        if (_textLabel->getOpacity() != 255) {
            _textLabel->runAction(after(0.5f, [this] {
                _textLabel->setOpacity(255);
                _textWindow->setOpacity(190);
            }));
        }
        rootNode.get()->runAction(after(0.5f, [this] {
            setTapEnabled(true);
            nextPage();
        }));
    } else if (word == "hidePic") {
        // Hidden means hidden, also while a fade-in is still under way (its last step would
        // write the full opacity back).
        while (_picture->getActionByTag(kPictureFadeTag)) _picture->stopActionByTag(kPictureFadeTag);
        _picture->setOpacity(0);
        _movesOn = true;
        return std::string();
    } else if (word == "sound") {
        AudioManager::getInstance()->playSfx("sfx_new_message", false);
    } else if (word.size() < 5) {
        // No command of this viewer is this short.
    } else if (PageScript::contains(word, "popup")) {
        const std::string number = word.substr(5);
        // Only a real avatar number opens the pop-up; anything else shows as plain text.
        if (PageScript::positiveNumber(number) > 0) {
            createStillPopup(number);
            deferred = true;
        }
    } else if (word.size() < 7) {
    } else if (PageScript::contains(word, "UNLOCK_")) {
        DataManager::getInstance()->saveData(word, true, true);
    } else if (word == "fallDown") {
        _picture->runAction(
            engine::Spawn::create(engine::RotateBy::create(0.3f, 15), engine::ScaleBy::create(0.3f, 1.1f)));
        // Like hidePic, this sets _movesOn and returns no text, so the page does not wait for a
        // tap. The tap area stays off and is left to the page or ending that follows.
        _movesOn = true;
        return std::string();
    } else if (word == "hideText") {
        _textLabel->runAction(engine::FadeOut::create(0.5f));
        _textWindow->runAction(engine::FadeOut::create(0.5f));
        deferred = true;
        // No setTapEnabled is needed here, since the following page settles that itself in
        // videoAction.
        rootNode.get()->runAction(after(0.5f, [this] { nextPage(); }));
    }

    if (!deferred) {
        setTapEnabled(true);
        _textLabel->setString(text);
    }
    return text;
}

// For an ending with three pages, _maxPage is 2. Taps lead up to page 2; the tap there sets
// _nowPage to 3 and calls lastPageDone, and one more tap closes. A still closes already in
// lastPageDone. The skip value, being greater than _maxPage, closes from whichever page is up.
void GiftLayer::storyBtnCallback(engine::Ref*, int value) {
    if (_closing || !rootNode.get()) return;
    if (value > _maxPage) {
        closeBtnCallback(nullptr);
        return;
    }
    if (_nowPage < _maxPage) {
        const std::string text = nextPage();
        if (_textLabel && !_closing) _textLabel->setString(text);
        return;
    }
    if (_nowPage == _maxPage) {
        ++_nowPage;
        lastPageDone();
        return;
    }
    setTapEnabled(false);
    if (!_isStill) armReview();
    closeBtnCallback(nullptr);
}

// A still ends here. An ending stays open with its closing caption, so the tap area is switched on
// again for the tap that closes it.
void GiftLayer::lastPageDone() {
    if (_isStill) {
        armReview();
        closeBtnCallback(nullptr);
        return;
    }
    _textLabel->setVisible(false);
    if (engine::Label* end = engine::Label::createWithTTF("-HAPPY END-", game_widgets::textFont(), 23)) {
        end->setAnchorPoint(engine::Vec2(0.5f, 1));
        end->setPosition(engine::Vec2(Game::SCREEN_CENTER.x, Game::SCREEN_SAFE_BOTTOM + 155));
        rootNode->addChild(end, 3);
    }
    // The unscaled height is used, so of the 3 * h + 100 the window was stretched to, h + 100
    // stays above the safe bottom. With h = 100 that is 200, and the caption's upper edge at 155
    // lies within it.
    const float h = _textWindow->getContentSize().height;
    _textWindow->runAction(engine::MoveTo::create(
        0.5f, engine::Vec2(_textWindow->getPositionX(), _textWindow->getPositionY() - 2 * h)));
    setTapEnabled(true);
}

// Moves the stored value from 0 to 1 and leaves other values alone. popOutLayer asks for the
// review only at 1, so this has to run before it.
void GiftLayer::armReview() {
    DataManager* store = DataManager::getInstance();
    if (store->loadData("reviewSee", 0, true) == 0) store->saveData("reviewSee", 1, true);
}

// The unlocks are stored before popOutLayer, because that method asks whether all endings are now
// unlocked and picks the exit accordingly. _closing is set first, so that nothing called from here
// can start a second close.
void GiftLayer::closeBtnCallback(engine::Ref*) {
    // One close per opening: later taps, skips and steps find the viewer closing.
    if (_closing || _nowPage > _maxPage + 1) return;
    _closing = true;
    setTapEnabled(false);
    if (_skipBtn) _skipBtn->setEnabled(false);

    if (_maxPage >= 1) armReview();
    if (!_isStill && _chara == 4) {
        _gameData->updateIcon(4, 2);
        DataManager* store = DataManager::getInstance();
        store->saveData("UNLOCK_FULLNAME_4", true, true);
        store->saveData("UNLOCK_INTEREST_4", true, true);
        store->saveData("UNLOCK_MERRIAGE_4", true, true);
        setRefreshLevel(3);
    }
    if (!_isStill && !_gameData->getUnlockEnd(_chara)) {
        _gameData->unlockEnd(_chara);
        setRefreshLevel(2);
    }
    if (_isStill) {
        _gameData->finishStill(_chara);
        setRefreshLevel(2);
    }
    popOutLayer(false);
}

void GiftLayer::popOutLayer(bool) {
    if (!_gameData->getUnlockAllEnd() || _gameData->unlockAllEndShown()) {
        // The picture and text go black in the first half second, the whole viewer fades in the
        // second, and teardown follows at 1.0 s.
        if (_fadeCover) _fadeCover->runAction(engine::FadeIn::create(0.5f));
        runAction(engine::Sequence::create(engine::DelayTime::create(0.5f), engine::FadeOut::create(0.5f),
                                           engine::CallFunc::create([this] { teardown(); })));
    } else {
        // The completion screen opens from the close callback; no fade before it.
        runAction(after(1.2f, [this] { teardown(); }));
    }
    // On the viewer itself, so that the teardown does not cancel it.
    if (DataManager::getInstance()->loadData("reviewSee", 0, true) == 1)
        runAction(after(1.0f, [] { LayerManager::getInstance()->setupReview(0); }));
}

// Removing the children cancels their pending steps, and the raw pointers are cleared at once
// because their nodes may be gone. The layer itself survives with its own actions, which is why
// the opener's step below can still run.
void GiftLayer::teardown() {
    removeAllChildren();
    rootNode = nullptr;
    _popupNode = nullptr;
    _textWindow = nullptr;
    _textLabel = nullptr;
    _nextPageButton = nullptr;
    _backdrop = nullptr;
    _picture = nullptr;
    _skipBtn = nullptr;
    _fadeCover = nullptr;
    setVisible(false);
    setPosition(engine::Vec2(0, 0));
    AudioManager* audio = AudioManager::getInstance();
    audio->pauseBgm();
    audio->playBgm("bgm_normal", 0, 0);
    // The opener's step runs on the next action step, after the viewer has gone.
    // The callback is the one this opening was given: a viewer opened before that step comes
    // sets its own, which must neither replace this one nor run while its story shows.
    CloseCallback done = std::move(closeCallback);
    closeCallback = nullptr;
    runAction(after(0, [this, done] {
        if (done) done(this);
    }));
}

void GiftLayer::createStillPopup(const std::string& number) {
    engine::Node* root = rootNode.get();
    if (!root) return;
    const int n = PageScript::positiveNumber(number);
    // The story waits under the pop-up; closePopup is what gives the taps back.
    setTapEnabled(false);
    if (engine::Node* old = _popupNode.get()) old->removeFromParent();
    engine::Node* popup = engine::Node::create();
    root->addChild(popup, 10);
    _popupNode = popup;

    if (SmartButton* cover = game_widgets::addCover(popup, 2, "mypage/bg_blackout.png",
                                                    [this](engine::Ref* s) { coverBtnCallback(s); }))
        cover->setOpacity(0);

    engine::Sprite* frame = engine::Sprite::create(_langPath + "TL/tl_popup_pict.png");
    if (!frame) frame = engine::Sprite::create();
    frame->setPosition(Game::SCREEN_CENTER);
    popup->addChild(frame, 10);
    const engine::Rect fb = frame->getBoundingBox();

    char path[64];
    std::snprintf(path, sizeof path, "mypage/my_profile/icon_mypage_%02d.png", n);
    if (engine::Sprite* avatar = engine::Sprite::create(path)) {
        avatar->setPosition(engine::Vec2(fb.getMinX() + 20 + avatar->getContentSize().width / 2, frame->getPositionY()));
        popup->addChild(avatar, 10);
    }

    if (SmartButton* close = game_widgets::makeButton("mypage/mypage_friend_off.png", "", "",
                                                      [this, n](engine::Ref*) { closePopup(n); })) {
        const engine::Size cs = close->getContentSize();
        // Whatever size the picture has, the button becomes 96 x 40. It is fully transparent and
        // serves as a tap area in the frame's lower right corner.
        if (cs.width > 0 && cs.height > 0) close->setScale(96 / cs.width, 40 / cs.height);
        close->setOpacity(0);
        close->setAnchorPoint(engine::Vec2(1, 0));
        close->setPosition(engine::Vec2(fb.getMaxX() - 20, fb.getMinY() + 15));
        popup->addChild(close, 10);
    }
}

// Removes the pop-up's contents but keeps its empty node, which the next pop-up or the teardown
// takes away. The number only ever rises: with 6 stored, avatar 4 changes nothing and avatar 8 is
// passed to updateMyIcon.
void GiftLayer::closePopup(int avatar) {
    setTapEnabled(true);
    if (engine::Node* popup = _popupNode.get()) popup->removeAllChildren();
    // Replaying an older story never takes avatars away again.
    GameDataManager* data = GameDataManager::getInstance();
    if (avatar > data->getMyIconNum()) data->updateMyIcon(avatar);
}

void GiftLayer::process(float) {}
