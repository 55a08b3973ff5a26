/*
 * Plays a paged slideshow under a node supplied by the opener. Setup builds the content and starts
 * a timed fade, after which the first page runs; from then on a page either moves on by itself or
 * waits for a tap, and a tap shows the next piece, the next page or the closing fade. The raw
 * sprite, label and button pointers refer to children of the root, which is held only weakly, so
 * entry points check the root or `_closing` before touching them.
 */
#include "viewers/VideoLayer.h"

#include <cstdio>

#include "engine/actions/Actions.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "framework/CommonFunction.h"
#include "framework/DataManager.h"
#include "framework/LocaleManager.h"
#include "framework/SmartButton.h"
#include "game/Game.h"
#include "game/GameWidgets.h"
#include "story/GameDataManager.h"
#include "viewers/PageScript.h"

namespace {
// Used on the root, the node that carries the content these delayed callbacks work on.
engine::FiniteTimeAction* after(float seconds, std::function<void()> fn) {
    return engine::Sequence::create(engine::DelayTime::create(seconds), engine::CallFunc::create(std::move(fn)));
}
}  // namespace

VideoLayer* VideoLayer::create() {
    VideoLayer* v = new VideoLayer();
    // The four-argument init() of this class hides the base one, hence the qualified call.
    return engine::autoreleasedOrNull(v, v->engine::Layer::init());
}

bool VideoLayer::isShowing() const {
    // The root hangs on the opener's node and can go away with it, so it is looked up through the
    // weak reference each time.
    engine::Node* root = rootNode.get();
    return isVisible() && root && root->isRunning();
}

void VideoLayer::init(int chara, int item, engine::Node* parent, int type) {
    _chara = chara;
    _itemNumber = item;
    _videoType = type;
    // Must come before setupVideoNode(), which reads `genderIndex` through this pointer to choose
    // the script.
    _gameData = GameDataManager::getInstance();
    setupVideoNode(chara, item, parent);
}

void VideoLayer::setVideoString(int chara, int item) {
    _pages.clear();
    const std::string script = LocaleManager::getInstance()->getString(
        "VIDEO", std::vector<int>{_gameData->genderIndex, chara, item}, "");
    _name = DataManager::getInstance()->loadData("myname", "", true);
    _pages = PageScript::cutPages(script);
    // A script without pages gives -1 here, so stepPage(0) is past the end at once and closes the
    // player.
    _maxPage = static_cast<int>(_pages.size()) - 1;
}

void VideoLayer::setupVideoNode(int chara, int item, engine::Node* parent) {
    // A new opening replaces one that is still up; the pieces and the closing flag are reset as
    // well, since a leftover `_closing` would stop the first page from running.
    if (engine::Node* old = rootNode.get()) old->removeFromParent();
    rootNode = nullptr;
    _delayStrings.clear();
    _delayIndex = 0;
    _closing = false;
    // Without a parent `rootNode` stays null: isShowing() is false, and taps and close() return
    // early.
    if (!parent) return;

    engine::Node* root = engine::Node::create();
    root->setCascadeOpacityEnabled(true);
    parent->addChild(root, 10000);
    rootNode = root;

    _maxPage = 0;
    setVideoString(chara, item);

    const float W = Game::SCREEN_SIZE.width;
    const float H = Game::SCREEN_SIZE.height;
    const engine::Vec2 centre = Game::SCREEN_CENTER;
    const bool tablet = CommonFunction::getInstance()->isTablet();

    _backdrop = engine::LayerColor::create(engine::Color4B(0, 0, 0, 255), W, H);
    _backdrop->setOpacity(0);
    root->addChild(_backdrop, 1);

    // Keeps taps from the chat screen below.
    if (SmartButton* cover = game_widgets::addCover(root, 10001, "mypage/bg_blackout.png",
                                                    [this](engine::Ref* s) { coverBtnCallback(s); }))
        cover->setOpacity(0);

    _curtain = engine::LayerColor::create(engine::Color4B(0, 0, 0, 255), W, H);
    _curtain->setOpacity(0);
    // At 10001 the curtain lies over the picture and the text at 10000, so it can hide them while
    // they change; the backdrop at 1 stays beneath.
    root->addChild(_curtain, 10001);

    _nextPageButton = game_widgets::makeButton("mypage/bg_blackout.png", "", "",
                                               [this](engine::Ref* s) { nextPageBtnCallback(s); });
    if (_nextPageButton) {
        _nextPageButton->setScale(W, Game::SCREEN_SAFE_TOP);
        _nextPageButton->setPosition(centre);
        _nextPageButton->setOpacity(0);
        // Off until the first page's text is up, so no tap can step a page behind the curtain.
        _nextPageButton->setEnabled(false);
        root->addChild(_nextPageButton, 10001);
    }

    char path[64];
    // Characters count from 1 and items take the odd numbers: `chara` 2 with `item` 3 loads
    // "bg_03_07.png".
    std::snprintf(path, sizeof path, "TL/monologue/bg_%02d_%02d.png", chara + 1, 2 * item + 1);
    _picture = engine::Sprite::create(path);
    // An empty sprite stands in for a missing image, so later code can use `_picture` without a
    // null check; the width test below then avoids dividing by zero.
    if (!_picture) _picture = engine::Sprite::create();
    if (tablet && _picture->getContentSize().width > 0) _picture->setScale(W / _picture->getContentSize().width);
    _picture->setAnchorPoint(engine::Vec2(0.5f, 1));
    _picture->setPosition(engine::Vec2(centre.x, Game::SCREEN_SAFE_TOP));
    _picture->setOpacity(0);
    root->addChild(_picture, 10000);
    // Read after the tablet scaling, because the text panel is laid out from the height as
    // displayed.
    const float P = _picture->getBoundingBox().size.height;

    // The panel starts 60 below the picture and ends 40 above the safe bottom: with a safe top of
    // 1100, P 600 and a safe bottom of 50, the height is 350, the top 440 and the lower edge 90.
    _textLabel = engine::Label::createWithTTF(
        "", game_widgets::textFont(), 30,
        engine::Size(W - 60, Game::SCREEN_SAFE_TOP - P - 100 - Game::SCREEN_SAFE_BOTTOM),
        engine::TextHAlignment::Left, engine::TextVAlignment::Top);
    _textLabel->setTextColor(engine::Color4B(255, 255, 255, 255));
    _textLabel->setAnchorPoint(engine::Vec2(0.5f, 1));
    _textLabel->setPosition(engine::Vec2(centre.x, Game::SCREEN_SAFE_TOP - P - 60));
    _textLabel->setOpacity(0);
    root->addChild(_textLabel, 10000);

    _nextIndicator = engine::Sprite::create("OP_tutrial/OP/btn_next.png");
    if (!_nextIndicator) _nextIndicator = engine::Sprite::create();
    _nextIndicator->setScale(4.0f / 11.0f);
    _nextIndicator->setPosition(engine::Vec2(centre.x, Game::SCREEN_SAFE_BOTTOM + (tablet ? 120 : 200)));
    _nextIndicator->setOpacity(0);
    root->addChild(_nextIndicator, 1);

    _nowPage = 0;

    // The timed start: through black, the picture comes up behind the closed curtain, and
    // the first page follows once the curtain has opened.
    _backdrop->runAction(engine::FadeIn::create(1.0f));
    // The curtain closes during the first second, stays shut for the next and opens during the
    // third; the picture turns opaque at 1 s, when the curtain is fully black.
    _curtain->runAction(engine::Sequence::create(engine::FadeIn::create(1.0f), engine::DelayTime::create(1.0f),
                                                 engine::FadeOut::create(1.0f)));
    _picture->runAction(engine::Sequence::create(engine::DelayTime::create(1.0f), engine::SetOpacity::create(255)));
    root->runAction(after(3.0f, [this] {
        const std::string text = stepPage(0);
        // If no page stays, stepPage(0) has already called close(), and the label is left to the
        // closing fade.
        if (_textLabel && !_closing) _textLabel->setString(text);
    }));
}

void VideoLayer::setTapEnabled(bool on) {
    // Once closing has begun a request to enable is ignored, so a delayed callback cannot bring
    // taps back.
    if (_nextPageButton) _nextPageButton->setEnabled(on && !_closing);
}

std::string VideoLayer::stepPage(int index) {
    // Past the end: no pages at all, or a script that ends on a page that moves on by itself.
    return PageScript::stepPages(
        index, _maxPage, _nowPage, _movesOn, [this](int i) { return videoAction(_pages[static_cast<size_t>(i)]); },
        [this] { return _closing; }, [this] { close(); });
}

std::string VideoLayer::videoAction(const std::string& page) {
    // Each page starts with taps off and the indicator hidden; the branch of a page that stays
    // turns taps on again.
    setTapEnabled(false);
    _nextIndicator->setOpacity(0);
    const PageScript::Page parsed = PageScript::readCommand(page);
    const std::string& word = parsed.command;
    const std::string text = PageScript::fillName(parsed.text, _name);

    // A "delay" page shows its text in pieces; any other page that stays (an unknown word such
    // as "delayVideoAction" included) shows its text and waits for its tap.
    if (word == "delay") {
        // Gets the text with the name not yet filled in, because it is cut into pieces first.
        showLabelWithDelay(parsed.text);
    } else if (PageScript::contains(word, "changePic") && word.size() >= 9) {
        // Whatever follows the nine letters of "changePic" goes into the file name:
        // "changePic_01_02" loads "TL/monologue/bg_01_02.png".
        _picture->setTexture("TL/monologue/bg" + word.substr(9) + ".png");
        _movesOn = true;
        return std::string();
    } else if (word == "hidePic") {
        // The fade goes on for half a second while the next page is already running.
        _picture->runAction(engine::FadeOut::create(0.5f));
        _movesOn = true;
        return std::string();
    } else {
        engine::Label* label = _textLabel;
        // The string is set while the opacity is left alone; half a second later the label is made
        // opaque, which also reveals it on the first such page, as it is created at opacity 0.
        label->runAction(engine::Sequence::create(engine::CallFunc::create([this, label, text] { changeString(label, text); }),
                                                  engine::DelayTime::create(0.5f), engine::SetOpacity::create(255)));
        // An empty page waits for its tap like a text page: nothing else would move it on.
        rootNode.get()->runAction(after(0.5f, [this] {
            setTapEnabled(true);
            _nextIndicator->setOpacity(255);
        }));
    }
    return text;
}

void VideoLayer::changeString(engine::Label* label, const std::string& text) {
    if (label) label->setString(text);
}

void VideoLayer::showLabelWithDelay(const std::string& text, float) {
    // Pieces are cut from the script's own text; the name only fills what is shown.
    _delayStrings.clear();
    for (const std::string& piece : PageScript::videoPieces(text)) _delayStrings.push_back(PageScript::fillName(piece, _name));
    _delayIndex = 0;
    _textLabel->setString(_delayStrings[0]);
    // Taps work at once here, while the indicator stays hidden until a tap brings up the last
    // piece.
    setTapEnabled(true);
}

void VideoLayer::nextPageBtnCallback(engine::Ref*) {
    if (_closing || !rootNode.get()) return;
    // Pieces still stored mean a "delay" page is in progress. With "A\nB" the first tap shows the
    // whole text and the indicator, and the second finds no piece left and goes to the next page.
    if (!_delayStrings.empty()) {
        ++_delayIndex;
        if (_delayIndex < static_cast<int>(_delayStrings.size())) {
            _textLabel->setString(_delayStrings[static_cast<size_t>(_delayIndex)]);
            if (_delayIndex == static_cast<int>(_delayStrings.size()) - 1) _nextIndicator->setOpacity(255);
            return;
        }
        _delayIndex = 0;
        // Cleared before nextPage(), since the next page may be a "delay" page that stores its own
        // pieces.
        _delayStrings.clear();
        nextPage();
        return;
    }
    if (_nowPage < _maxPage) {
        nextPage();
    } else if (_nowPage == _maxPage) {
        // Leaves `_nowPage` one past the last page, as stepPages does when it runs off the end.
        ++_nowPage;
        close();
    }
}

void VideoLayer::close() {
    // Keeps a second call during the fade from reporting the video again or restarting the
    // actions.
    if (_closing) return;
    engine::Node* root = rootNode.get();
    if (!root) return;
    _closing = true;
    setTapEnabled(false);
    _delayStrings.clear();
    // Reported as the fade starts, so it does not depend on the root staying until the fade is
    // over.
    if (_gameData) _gameData->finishVideo(_chara);

    // The curtain is black at 1 s, when picture and text vanish behind it; curtain and backdrop
    // then fade out together until 2 s.
    _curtain->runAction(engine::Sequence::create(engine::FadeIn::create(1.0f), engine::FadeOut::create(1.0f)));
    _backdrop->runAction(engine::Sequence::create(engine::DelayTime::create(1.0f), engine::FadeOut::create(1.0f)));
    _picture->runAction(engine::Sequence::create(engine::DelayTime::create(1.0f), engine::SetOpacity::create(0)));
    _textLabel->runAction(engine::Sequence::create(engine::DelayTime::create(1.0f), engine::SetOpacity::create(0)));
    _nextIndicator->setOpacity(0);
    root->runAction(after(2.0f, [this] {
        // Only the children go, and the pointers to them are cleared with them; the emptied root
        // stays on its parent until the next opening removes it.
        if (engine::Node* r = rootNode.get()) r->removeAllChildren();
        _textLabel = nullptr;
        _nextIndicator = nullptr;
        _nextPageButton = nullptr;
        _picture = nullptr;
        _curtain = nullptr;
        _backdrop = nullptr;
        // Makes isShowing() false although the root may still be running.
        setVisible(false);
    }));
}
