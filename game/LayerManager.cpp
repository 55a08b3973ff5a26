/*
 * Opens, steps and closes the screens that lie over the home screen, and builds the review prompt
 * and the completion pop-up. Four screens hang on the main node from setMainNode on and are
 * switched by their visible flag; the profile and the video get their parent when they open.
 * Opening the chat or Profile2Layer records the character in _currentChara, which the ending, its
 * unlocking and a profile requested from the chat read later. Closing the ending's gift screen
 * leads to closeEnding, which goes on to the completion screen or back to the chat.
 */
#include "game/LayerManager.h"

#include <algorithm>
#include <cstdio>

#include "chat/Profile2Layer.h"
#include "chat/TalkLayer.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/platform/Settings.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "framework/AudioManager.h"
#include "framework/CommonFunction.h"
#include "framework/DataManager.h"
#include "framework/LocaleManager.h"
#include "home/ProfileLayer.h"
#include "game/Game.h"
#include "story/GameDataManager.h"
#include "game/GameWidgets.h"
#include "story/StoryHooks.h"
#include "viewers/CompleteLayer.h"
#include "viewers/GiftLayer.h"
#include "viewers/VideoLayer.h"

LayerManager* LayerManager::_instance = nullptr;

namespace {
// showProfileLayer, showTalkLayer, showProfile2 and the full showGiftLayer call this ahead of
// their guards, so a tap is heard even when the screen then refuses to open.
void clickSound() { AudioManager::getInstance()->playSfx("sfx_button", false); }

// What the message engine asks of the screens, answered from the overlay screens.
class OverlayStoryHooks : public StoryHooks {
public:
    bool isVideoLayer() override { return LayerManager::getInstance()->isVideoLayer(); }
    bool isGiftLayer() override { return LayerManager::getInstance()->isGiftLayer(); }
    void playSfx(const std::string& name) override { AudioManager::getInstance()->playSfx(name, false); }
    bool showVideoOverChat(int character, int item, int type) override {
        LayerManager* lm = LayerManager::getInstance();
        TalkLayer* talk = TalkLayer::getInstance();
        // An automatic answer may pick a video while the chat is closed or shows someone
        // else; the player would then hang on a node that is gone.
        if (!talk || !lm->isTalkLayer() || talk->getChara() != character) return false;
        // The video is attached to the chat's root, so a chat without a root cannot carry one.
        engine::Node* root = talk->rootNode.get();
        if (!root) return false;
        lm->showVideoLayer(character, item, root, type);
        return true;
    }
};
}  // namespace

LayerManager* LayerManager::getInstance() {
    if (!_instance) {
        engine::log("no LayerManager instance");
        // The pointer is set only after the constructor returns, so nothing that runs while the
        // screens are being created may call getInstance: it would still find null and start
        // another manager.
        _instance = new LayerManager();
    }
    return _instance;
}

LayerManager::LayerManager() {
    _profileLayer = ProfileLayer::create();
    _giftLayer = GiftLayer::create();
    _talkLayer = TalkLayer::create();
    _videoLayer = VideoLayer::create();
    _profile2Layer = Profile2Layer::create();
    _completeLayer = CompleteLayer::create();
    _giftLayer->setVisible(false);
    _talkLayer->setVisible(false);
    _videoLayer->setVisible(false);
    _profile2Layer->setVisible(false);
    _completeLayer->setVisible(false);
    // The profile is tracked by its own open flag, not by the visible flag; showProfileLayer and
    // isVideoDialog test it.
    _profileLayer->_isOpen = false;
    _currentChara = 0;
}

// Has to run before the screens are used: a screen that is visible but not attached draws nothing.
// The four attached here share depth 5, below the review prompt at 10.
void LayerManager::setMainNode(engine::Node* node) {
    // From now on the message engine asks the overlay screens what shows.
    static OverlayStoryHooks hooks;
    // The hooks object is static, so the pointer handed over stays valid after this method
    // returns, and a second call registers the same object.
    setStoryHooks(&hooks);
    _mainNode = node;
    node->addChild(_talkLayer.get(), 5);
    node->addChild(_giftLayer.get(), 5);
    node->addChild(_profile2Layer.get(), 5);
    node->addChild(_completeLayer.get(), 5);
}

bool LayerManager::isTalkLayer() const { return _talkLayer->isVisible(); }
bool LayerManager::isProfile2Layer() const { return _profile2Layer->isVisible(); }
bool LayerManager::isVideoLayer() const { return _videoLayer->isShowing(); }
bool LayerManager::isGiftLayer() const { return _giftLayer->isVisible(); }
bool LayerManager::isCompleteLayer() const { return _completeLayer->isVisible(); }

// Hidden screens get no time. The chat only raises a flag when it wants a profile opened; the flag
// is picked up here, after the chat's own step has finished.
void LayerManager::process(float dt) {
    if (_giftLayer->isVisible()) _giftLayer->process(dt);
    if (_talkLayer->isVisible()) {
        _talkLayer->process();
        if (_talkLayer->openProfileRequest) {
            // Cleared before the profile opens, so that one request opens it once and not again on
            // the next frame.
            _talkLayer->openProfileRequest = false;
            showProfileLayer(false, _currentChara);
        }
    }
    if (_profile2Layer->isVisible()) _profile2Layer->process(dt);
}

void LayerManager::showProfileLayer(bool ownPage, int chara) {
    clickSound();
    // An open profile stays as it is, even when another character is asked for.
    if (_profileLayer->_isOpen) return;
    _profileLayer->showProfile(_mainNode, ownPage, chara);
}

namespace {
// Hide, jump beyond the right edge, show, slide in over 0.15 s, then the screen's own step.
engine::Action* slideIn(std::function<void()> done) {
    // Hide and Place come before Show so that the screen is not seen jumping from its resting
    // place to the edge. The callback is last and so finds the screen at (0, 0).
    return engine::Sequence::create({engine::Hide::create(), engine::Place::create(engine::Vec2(Game::SCREEN_SIZE.width, 0)),
                                     engine::Show::create(), engine::MoveTo::create(0.15f, engine::Vec2(0, 0)),
                                     engine::CallFunc::create(std::move(done))});
}
}  // namespace

void LayerManager::showTalkLayer(int chara) {
    clickSound();
    TalkLayer* talk = _talkLayer.get();
    // Refuses while an action runs on the chat: a second tap cannot restart the slide, and the
    // delayed clearing queued by showCompleteStory cannot wipe a chat that was just filled.
    // _currentChara then keeps its old value.
    if (talk->getNumberOfRunningActions() > 0) return;
    talk->init(chara);
    talk->setVisible(true);
    // The plain pointer in the callback stays valid because this manager holds the screen for the
    // whole run.
    talk->runAction(slideIn([talk] { talk->moveOK(); }));
    _currentChara = chara;
}

void LayerManager::showProfile2(int chara, int position) {
    clickSound();
    Profile2Layer* p2 = _profile2Layer.get();
    const size_t running = p2->getNumberOfRunningActions();
    engine::log("action count %zd", running);
    // Same guard as in showTalkLayer; here it also covers the two seconds before
    // showCompleteProfile2 clears this screen.
    if (running > 0) return;
    engine::log("no Action");
    p2->init(chara, position);
    p2->setVisible(true);
    p2->runAction(slideIn([p2] { p2->moveOK(); }));
    _currentChara = chara;
}

void LayerManager::showGiftLayer(int chara, int picture, bool storyFlag, CloseCallback closeCallback, bool stillFlag,
                                 bool spare) {
    clickSound();
    // While a gift shows, the new request is dropped together with its callback, so the callback
    // of the first opener stays in place.
    if (_giftLayer->isVisible()) return;
    _giftLayer->init(chara, picture, storyFlag, stillFlag, spare);
    _giftLayer->closeCallback = std::move(closeCallback);
    _giftLayer->setVisible(true);
}

void LayerManager::showGiftLayer(bool stillFlag, bool spare) {
    // Character 8 takes picture 4 and the others picture 3. The character is the one last opened
    // through showTalkLayer or showProfile2, so one of them must have run before.
    const int picture = _currentChara == 8 ? 4 : 3;
    showGiftLayer(_currentChara, picture, true, [](engine::Ref*) { LayerManager::getInstance()->closeEnding(); },
                  stillFlag, spare);
}

// There is no guard here: a call while a video shows sets the screen up again with the new item
// and parent.
void LayerManager::showVideoLayer(int chara, int item, engine::Node* parent, int type) {
    _videoLayer->init(chara, item, parent, type);
    _videoLayer->setVisible(true);
}

// Close callback of the ending's gift screen. It reads _currentChara when it runs, not when the
// gift was opened.
void LayerManager::closeEnding() {
    GameDataManager* data = GameDataManager::getInstance();
    const bool unlocked = data->getUnlockEnd(_currentChara);
    engine::log("talkfdNum %d %s", _currentChara, unlocked ? "true" : "false");
    if (!unlocked) data->unlockEnd(_currentChara);
    // Tested after the unlocking above, so the ending just seen counts: if it was the last one
    // missing, the completion screen follows at once and the chat is not rebuilt.
    if (data->getUnlockAllEnd() && !data->unlockAllEndShown()) {
        showCompleteStory(true);
        return;
    }
    _talkLayer->setupScrollView(true);
    _talkLayer->setVisible(true);
}

// Does nothing until all endings are unlocked. With reveal set, the chat below is also emptied and
// hidden.
void LayerManager::showCompleteStory(bool reveal) {
    if (!GameDataManager::getInstance()->getUnlockAllEnd()) return;
    _completeLayer->showCompleteStory(reveal);
    _completeLayer->setVisible(true);
    if (reveal) {
        TalkLayer* talk = _talkLayer.get();
        // The chat is cleared one second later, not at once, so it stays in place behind the
        // completion screen while that one opens. The wait runs as an action on the chat, which is
        // what showTalkLayer's guard sees.
        talk->runAction(engine::Sequence::create({engine::DelayTime::create(1.0f), engine::CallFunc::create([talk] {
                                                      talk->removeAllChildren();
                                                      talk->setVisible(false);
                                                  })}));
    }
}

void LayerManager::showCompleteProfile2(int chara) {
    engine::log("completeProfile2 %d", chara);
    // With nothing complete the screen has nothing to show and stays hidden.
    if (GameDataManager::getInstance()->getUnlockAllProfile2Num() == 0) return;
    _completeLayer->showCompleteProfile2(chara);
    _completeLayer->setVisible(true);
    // Only a real character index, 0 to 9, clears the Profile2Layer below, after two seconds. With
    // -1, for example, the completion screen opens and Profile2Layer is left alone.
    if (chara >= 0 && chara <= 9) {
        Profile2Layer* p2 = _profile2Layer.get();
        p2->runAction(engine::Sequence::create({engine::DelayTime::create(2.0f), engine::CallFunc::create([p2] {
                                                    p2->removeAllChildren();
                                                    p2->setVisible(false);
                                                })}));
    }
}

void LayerManager::showPopupComplete() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return;
    engine::Node* popup = engine::Node::create();
    // closePopupCallback finds the pop-up by this name, so the two strings must stay equal.
    popup->setName("popupCompleteNode");
    scene->addChild(popup, 0);

    // The cover swallows every tap outside the close strip.
    game_widgets::addCover(popup, 0, "mypage/bg_blackout.png", nullptr);
    engine::Sprite* picture = engine::Sprite::create(game_widgets::languageFolder() + "complete/popup_complete.png");
    if (picture) {
        picture->setPosition(Game::SCREEN_CENTER);
        popup->addChild(picture);
        engine::Node* strip = game_widgets::makeButton("mypage/list_border.png", "", "",
                                                       [](engine::Ref*) { LayerManager::getInstance()->closePopupCallback(); });
        if (strip) {
            // The strip is invisible but still takes the tap; the picture itself shows where to
            // press.
            strip->setOpacity(0);
            const engine::Size ps = picture->getContentSize();
            const engine::Size ss = strip->getContentSize();
            // Guards the divisions below against an image without a size.
            if (ss.width > 0 && ss.height > 0) {
                // Stretches the strip to the picture's width and a height of 40. A 300 by 20 image
                // under a picture 600 wide gets the scales 2 and 2.
                strip->setScale(ps.width / ss.width, 40.f / ss.height);
            }
            // Half the strip's height above the picture's lower edge, so the two lower edges meet.
            // For a picture 800 high the strip's centre lies 380 below the picture's centre.
            strip->setPosition(engine::Vec2(picture->getPosition().x, picture->getPosition().y + 20 - ps.height * 0.5f));
            popup->addChild(strip);
        }
    }
}

void LayerManager::closePopupCallback() {
    engine::log("rrr close complete popup");
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return;
    // Looks in the scene running now; when the pop-up is not there, nothing happens.
    if (engine::Node* popup = scene->getChildByName("popupCompleteNode")) {
        engine::log("rrr have popup node");
        popup->removeFromParent();
    }
}

// Builds one page of the review prompt. Step 0 asks yes or no, step 1 offers the rating and any
// other step the mail to support; reviewNodeCallback decides which page follows.
void LayerManager::setupReview(int step) {
    if (!_mainNode) return;
    engine::log("zxzx");
    // Written before the images are loaded, so it is stored even when the prompt is then not
    // built, and again for each page.
    DataManager::getInstance()->saveData("reviewSee", 2, true);

    // Makes a button callback that carries its own answer code: 0 yes, 1 no, 2 rate, 3 mail, 4
    // close.
    auto answer = [](int code) {
        return [code](engine::Ref* s) { LayerManager::getInstance()->reviewNodeCallback(s, code); };
    };
    // Without its panel or its close button the prompt could not be closed again: then it
    // builds nothing rather than a cover that blocks the screen.
    engine::Sprite* panel = engine::Sprite::create("evaluation/evaluation.png");
    engine::Node* close = panel ? game_widgets::makeButton("evaluation/evaluation_close.png",
                                                           "evaluation/evaluation_close.png", "", answer(4))
                                : nullptr;
    if (!close) return;

    engine::Node* review = engine::Node::create();
    _mainNode->addChild(review, 10);
    // Remembered so that reviewNodeCallback can take the whole page down, whichever button was
    // pressed.
    _reviewNode = review;

    // The cover's callback does nothing, so a tap beside the panel leaves the prompt open.
    if (engine::Node* cover = game_widgets::addCover(
            review, 0, "mypage/bg_blackout.png", [](engine::Ref* s) { LayerManager::getInstance()->coverBtnCallback(s); },
            "mypage/bg_blackout.png")) {
        cover->setOpacity(127);
    }
    const engine::Vec2 pp(Game::SCREEN_CENTER.x, Game::SCREEN_CENTER.y + 100);
    panel->setPosition(pp);
    review->addChild(panel);
    const engine::Size ps = panel->getContentSize();

    // The button's centre lies 20 in from the panel's upper right corner: for a panel of 500 by
    // 600, 230 right of and 280 above its centre.
    close->setPosition(engine::Vec2(pp.x + ps.width * 0.5f - 20, pp.y + ps.height * 0.5f - 20));
    review->addChild(close);

    // The answer buttons stand on one row inside the panel's lower edge, the question above
    // them.
    constexpr float kInset = 24;
    const float rowBottom = pp.y - ps.height * 0.5f + kInset;
    float rowTop = rowBottom;
    // Gives the centre height for a button standing on rowBottom and raises rowTop to its upper
    // edge for the label. With a panel 400 high and a button 60 high, measured from the panel's
    // centre, rowBottom is -176, the button's centre -146 and rowTop -116.
    auto answerRowY = [&](float buttonHeight) {
        rowTop = std::max(rowTop, rowBottom + buttonHeight);
        return rowBottom + buttonHeight * 0.5f;
    };
    const std::string lang = game_widgets::languageFolder();
    if (step == 0) {
        engine::Node* yes = game_widgets::makeButton(lang + "evaluation/btn_valuation_yes_on.png",
                                                     lang + "evaluation/btn_valuation_yes_off.png", "", answer(0));
        if (yes) {
            const engine::Size ys = yes->getContentSize();
            // Yes ends at the panel's middle and No starts there when both are equally wide: at a
            // width of 160 their centres lie 80 to the left and 80 to the right.
            yes->setPosition(engine::Vec2(pp.x - ys.width * 0.5f, answerRowY(ys.height)));
            review->addChild(yes);
            if (engine::Node* no = game_widgets::makeButton(lang + "evaluation/btn_valuation_no_on.png",
                                                            lang + "evaluation/btn_valuation_no_off.png", "",
                                                            answer(1))) {
                no->setPosition(engine::Vec2(yes->getPosition().x + ys.width, yes->getPosition().y));
                review->addChild(no);
            }
        }
    } else {
        const bool rate = step == 1;
        engine::Node* b = game_widgets::makeButton(
            lang + (rate ? "evaluation/btn_valuation_on.png" : "evaluation/btn_valuation_review_on.png"),
            lang + (rate ? "evaluation/btn_valuation_off.png" : "evaluation/btn_valuation_review_off.png"), "",
            answer(rate ? 2 : 3));
        if (b) {
            b->setPosition(engine::Vec2(pp.x, answerRowY(b->getContentSize().height)));
            review->addChild(b);
        }
    }

    const std::string text = LocaleManager::getInstance()->getString("REVIEW_TXT", std::vector<int>{step}, "");
    engine::Label* label = engine::Label::createWithTTF(text, game_widgets::textFont(), 23);
    if (label) {
        label->setHorizontalAlignment(engine::TextHAlignment::Left);
        label->setVerticalAlignment(engine::TextVAlignment::Top);
        // Leaves 48 free on each side: a panel 500 wide gives lines of up to 404.
        label->setMaxLineWidth(ps.width - 4 * kInset);
        // Anchored at its lower edge, so a longer question grows upward, away from the buttons.
        label->setAnchorPoint(engine::Vec2(0.5f, 0.f));
        label->setTextColor(engine::Color4B(0, 0, 0, 255));
        label->setPosition(engine::Vec2(pp.x, rowTop + kInset));
        review->addChild(label, 3009);
    }
}

// Takes the current page down, then acts on the answer. Yes leads to the rating page and No to the
// mail page; code 4 falls to the default and just closes.
void LayerManager::reviewNodeCallback(engine::Ref*, int code) {
    if (engine::Node* review = _reviewNode.get()) {
        review->removeAllChildren();
        review->removeFromParent();
    }
    // Must come before the switch: setupReview stores the next page here, and clearing it
    // afterwards would lose that page, leaving it without a way to be closed.
    _reviewNode = nullptr;
    switch (code) {
        case 0: setupReview(1); break;
        case 1: setupReview(2); break;
        case 2: Game::getInstance()->review(); break;
        case 3: {
            CommonFunction* bridge = CommonFunction::getInstance();
            LocaleManager* locale = LocaleManager::getInstance();
            // The texts are data, never formats.
            const std::string subject =
                locale->getString("TEXT_APP_NAME_ANDROID", "") + " Android v" + bridge->getPackageVersion();
            const std::string body = locale->getString("HELP_MAIL_ENTER_CONTENT", "") + "\nOS: Android " +
                                     bridge->getOSVersion() + "\nDevice: " + bridge->getModelName() + "\n";
            bridge->setGameShareInfo(subject, body, "", "");
            bridge->showGameShareMail(engine::settings().getString("links.supportMail", ""), subject, body);
            break;
        }
        default: break;
    }
}

// More than a query: with the profile open it calls that screen's retry and answers false. With
// neither profile nor chat showing it answers true, and otherwise the chat decides.
bool LayerManager::isVideoDialog() {
    if (_profileLayer->_isOpen) {
        _profileLayer->retry();
        return false;
    }
    if (!_talkLayer->isVisible()) return true;
    return _talkLayer->isVideo();
}

// Rebuilds the chat's scroll view and shows the chat without the slide, keeping the current
// character.
void LayerManager::refreshTalkLayer(int) {
    _talkLayer->setupScrollView(true);
    _talkLayer->setVisible(true);
}

void LayerManager::motionRewardAni() { _talkLayer->showHeaderHeartAni(true, true); }

void LayerManager::closeProfile2() { engine::log("close profile2 %d", _profile2Layer->isClosing() ? 1 : 0); }
