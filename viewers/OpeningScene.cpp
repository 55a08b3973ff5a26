/*
 * Plays the prologue as a script cut into pages, with a picture above and text below, either as
 * the first watch or as a replay. The content is built when the layer first enters the stage, and
 * page 0 runs once the fade-in ends. From then on each page's command word decides whether the
 * page waits for a tap, turns itself by a timer or opens the name frame. Taps meet in one callback
 * that checks for skip, text pieces, a pending alert and page turns, in that order. The
 * `_finished` flag closes the story once: a replay pops back to the scene below, a first watch is
 * replaced by the main scene.
 */
#include "viewers/OpeningScene.h"

#include <cstdio>

#include "engine/actions/Actions.h"
#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/EditBox.h"
#include "framework/AudioManager.h"
#include "framework/CommonFunction.h"
#include "framework/DataManager.h"
#include "framework/LocaleManager.h"
#include "framework/NotificationManager.h"
#include "framework/SmartButton.h"
#include "game/Game.h"
#include "game/GameWidgets.h"
#include "game/MainScene.h"
#include "home/MainLayer.h"
#include "viewers/PageScript.h"

// Set by scene() to the layer it has just made; it stays unchanged there when create() gives null.
OpeningScene* OpeningScene::_instance = nullptr;

namespace {

// The node that runs this action decides what can cancel it: timers run on the layer end with the
// layer's stopAllActions(), while those run on `_openingNode` go on.
engine::FiniteTimeAction* after(float seconds, std::function<void()> fn) {
    return engine::Sequence::create(engine::DelayTime::create(seconds), engine::CallFunc::create(std::move(fn)));
}

// Traditional and simplified Chinese share one set of letter positions, and all other languages
// share the second.
bool chineseLanguage() {
    const int lang = LocaleManager::getInstance()->getLanguage();
    return lang == LocaleManager::kTraditionalChinese || lang == LocaleManager::kSimplifiedChinese;
}

// The letters the prologue script tints, fixed to its text on pages 2 and 6.
const std::vector<int>& page2Letters() {
    static const std::vector<int> chinese = {25, 26, 28, 29, 30};
    static const std::vector<int> other = {30, 31, 33, 34, 35, 36, 37, 38};
    return chineseLanguage() ? chinese : other;
}
const std::vector<int>& page6Letters() {
    static const std::vector<int> chinese = {8, 9, 10, 11};
    static const std::vector<int> other = {10, 11, 12, 13};
    return chineseLanguage() ? chinese : other;
}

}  // namespace

// `_rewatch` and the callback are set only after create() has returned, so initLayer() must not
// depend on them. That is why the content is built later, in onEnter(). If create() gives null,
// the caller still gets a scene, but an empty one.
engine::Scene* OpeningScene::scene(bool replay, CloseCallback callback) {
    engine::Scene* scene = engine::Scene::create();
    if (OpeningScene* layer = create()) {
        layer->_closeCallback = std::move(callback);
        layer->_rewatch = replay;
        _instance = layer;
        scene->addChild(layer);
    }
    return scene;
}

OpeningScene* OpeningScene::create() {
    OpeningScene* layer = new OpeningScene();
    return engine::autoreleasedOrNull(layer, layer->engine::Layer::init() && layer->initLayer());
}

// Tracks the first watch across openings. While "isFirstTime" holds, which is also the default for
// an empty store, "OPENING_FIRST_WATCH" is written as true. The first opening after "isFirstTime"
// has turned false finds that true, writes false and asks the home layer, if there is one, for
// refresh level 2. Openings after that change nothing.
bool OpeningScene::initLayer() {
    _langPath = game_widgets::languageFolder();
    DataManager* store = DataManager::getInstance();
    if (store->loadData("isFirstTime", true, true)) {
        store->saveData("OPENING_FIRST_WATCH", true, true);
    } else if (store->loadData("OPENING_FIRST_WATCH", true, true)) {
        store->saveData("OPENING_FIRST_WATCH", false, true);
        if (MainLayer* home = MainLayer::getInstance()) home->_refreshLevel = 2;
    }
    return true;
}

// A layer can enter more than once, for instance when a scene pushed over it is popped. The flag
// keeps the content from being built a second time and the story from starting again.
void OpeningScene::onEnter() {
    engine::Layer::onEnter();
    if (_setUp) return;
    _setUp = true;
    setupOpeningNode(_rewatch);
}

void OpeningScene::setOpeningString() {
    _pages.clear();
    const std::string script = LocaleManager::getInstance()->getString("OPENING", "");
    // Keeps the name as it stands now, because a "setName" page can store another one while the
    // story runs. fillName() is later given both this name and the current one.
    _loadName = DataManager::getInstance()->loadData("myname", "", true);
    _pages = PageScript::cutPages(script);
    // This is the index of the last page, not a count: 12 pages give 11, and an empty script gives
    // -1, so that even page 0 lies past the end.
    _maxPage = static_cast<int>(_pages.size()) - 1;
}

void OpeningScene::setupOpeningNode(bool replay) {
    const float W = Game::SCREEN_SIZE.width;
    const float H = Game::SCREEN_SIZE.height;
    const engine::Vec2 centre = Game::SCREEN_CENTER;
    const float top = Game::SCREEN_SAFE_TOP;
    const float bottom = Game::SCREEN_SAFE_BOTTOM;
    const bool tablet = CommonFunction::getInstance()->isTablet();

    _openingNode = engine::Node::create();
    _openingNode->setCascadeOpacityEnabled(true);
    // With cascading opacity, one fade on this node carries everything under it, both at the start
    // and when a replay closes.
    _openingNode->setOpacity(0);
    addChild(_openingNode, 0);

    // Must come before the skip button is made, since the button's value is taken from `_maxPage`
    // and captured by copy.
    setOpeningString();

    if (replay) {
        // One above the last index marks a skip: with 12 pages the button sends 12, while the tap
        // area sends 0.
        const int skipValue = _maxPage + 1;
        _skipBtn = game_widgets::makeButton(_langPath + "album/btn_skip.png", "", "",
                                            [this, skipValue](engine::Ref* s) { nextPageBtnCallback(s, skipValue); });
        if (_skipBtn) {
            _skipBtn->setAnchorPoint(engine::Vec2(1, 0.5f));
            _skipBtn->setPosition(engine::Vec2(W - 20, top - _skipBtn->getContentSize().height));
            _skipBtn->setOpacity(0);
            _openingNode->addChild(_skipBtn, 5);
        }
    }

    _nextPageButton = game_widgets::addCover(_openingNode, 0, "mypage/bg_blackout.png",
                                             [this](engine::Ref* s) { nextPageBtnCallback(s, 0); },
                                             "mypage/bg_blackout.png");
    if (_nextPageButton) {
        _nextPageButton->setOpacity(0);
        // Off until the first page runs, so that no tap steps a page before it.
        _nextPageButton->setEnabled(false);
    }

    _picture = engine::Sprite::create("OP_tutrial/OP/bg_op_01.png");
    // An empty sprite stands in when the image can't be loaded, so the rest of the code can use
    // `_picture` without a null check. The message icon, next indicator, alert frame and flash
    // follow the same rule.
    if (!_picture) _picture = engine::Sprite::create();
    _picture->setAnchorPoint(engine::Vec2(0.5f, 1));
    _picture->setPosition(engine::Vec2(centre.x, top));
    if (tablet && _picture->getContentSize().width > 0) _picture->setScale(W / _picture->getContentSize().width);
    _picture->setOpacity(0);
    _openingNode->addChild(_picture, 0);
    // Measured after scaling, because the icon and the text hang from the picture's lower edge as
    // it appears on screen.
    const float picH = _picture->getBoundingBox().size.height;

    _messageIcon = engine::Sprite::create("OP_tutrial/OP/Icon_Smassege.png");
    if (!_messageIcon) _messageIcon = engine::Sprite::create();
    _messageIcon->setAnchorPoint(engine::Vec2(0.5f, 0));
    _messageIcon->setPosition(engine::Vec2(centre.x, top - picH + 50));
    _openingNode->addChild(_messageIcon, 0);

    // The box starts 60 below the picture and is 100 shorter than the space down to the safe
    // bottom, so its lower edge ends 40 above that line whatever the picture's height.
    _textLabel = engine::Label::createWithTTF("", game_widgets::textFont(), 30,
                                              engine::Size(W - 60, top - picH - 100 - bottom),
                                              engine::TextHAlignment::Left, engine::TextVAlignment::Top);
    _textLabel->setTextColor(engine::Color4B(255, 255, 255, 255));
    _textLabel->setAnchorPoint(engine::Vec2(0.5f, 1));
    _textLabel->setPosition(engine::Vec2(centre.x, top - picH - 60));
    _textLabel->setOpacity(0);
    _openingNode->addChild(_textLabel, 0);

    _nextIndicator = engine::Sprite::create("OP_tutrial/OP/btn_next.png");
    if (!_nextIndicator) _nextIndicator = engine::Sprite::create();
    _nextIndicator->setScale(4.0f / 11.0f);
    _nextIndicator->setPosition(engine::Vec2(centre.x, bottom + (tablet ? 120 : 200)));
    _nextIndicator->setVisible(false);
    _openingNode->addChild(_nextIndicator, 0);

    setupAlertNode();

    _flash = engine::Sprite::create("mypage/profile_frame_01.png");
    if (!_flash) _flash = engine::Sprite::create();
    // These are scale factors, not a size, so an image of even one unit each way covers the whole
    // screen.
    _flash->setScale(W, H);
    _flash->setPosition(centre);
    _flash->setOpacity(0);
    _openingNode->addChild(_flash, 0);

    _messageIcon->setOpacity(255);
    _textLabel->runAction(engine::Sequence::create(engine::DelayTime::create(0.2f), engine::SetOpacity::create(255)));
    _nextIndicator->runAction(engine::Sequence::create(engine::DelayTime::create(0.5f), engine::Show::create()));
    // Page 0 waits for the end of the fade, and the tap area stays disabled until a page enables
    // it.
    _openingNode->runAction(engine::Sequence::create(engine::FadeIn::create(0.5f), engine::CallFunc::create([this] {
                                                         stepPage(0);
                                                     })));
    if (_skipBtn)
        _skipBtn->runAction(engine::Sequence::create(engine::DelayTime::create(1.0f), engine::SetOpacity::create(255)));
}

// Parks the alert just above the screen: the frame's centre is half its height over the top edge,
// so its lower edge touches that edge. Title and body are placed from the frame's position and
// share its parent, so moving `_alertNode` moves all three together.
void OpeningScene::setupAlertNode() {
    const float H = Game::SCREEN_SIZE.height;
    const engine::Vec2 centre = Game::SCREEN_CENTER;
    const std::string font = game_widgets::textFont();
    LocaleManager* locale = LocaleManager::getInstance();

    _alertNode = engine::Node::create();
    _openingNode->addChild(_alertNode, 10);

    _alertFrame = engine::Sprite::create("OP_tutrial/OP/frame_alert.png");
    if (!_alertFrame) _alertFrame = engine::Sprite::create();
    const engine::Size fs = _alertFrame->getContentSize();
    _alertFrame->setPosition(engine::Vec2(centre.x, H + fs.height / 2));
    _alertNode->addChild(_alertFrame);
    const engine::Vec2 fp = _alertFrame->getPosition();

    if (engine::Label* title = engine::Label::createWithTTF(locale->getString("TEXT_APP_NAME_ANDROID", ""), font, 25)) {
        title->setTextColor(engine::Color4B(83, 80, 98, 255));
        title->setAnchorPoint(engine::Vec2(0, 0.5f));
        title->setPosition(engine::Vec2(fp.x - fs.width / 2 + 70, fp.y + title->getContentSize().height - 5));
        _alertNode->addChild(title);
    }
    if (engine::Label* body = engine::Label::createWithTTF(locale->getString("FIRST_MESSAGE_NOTI", ""), font, 26)) {
        body->setTextColor(engine::Color4B(0, 0, 0, 255));
        body->setAnchorPoint(engine::Vec2(0, 0.5f));
        body->setPosition(engine::Vec2(fp.x - fs.width / 2 + 25, fp.y + 5 - body->getContentSize().height));
        _alertNode->addChild(body);
    }
}

// After the story has finished, a request to enable taps still disables them. Timers started
// earlier can fire after finish() and would otherwise bring the tap area back.
void OpeningScene::setTapEnabled(bool on) {
    if (_nextPageButton) _nextPageButton->setEnabled(on && !_finished);
}

std::string OpeningScene::stepPage(int index) {
    // Past the end: no pages, or a script that ends on a page that moves on by itself.
    return PageScript::stepPages(
        index, _maxPage, _nowPage, _movesOn, [this](int i) { return videoAction(_pages[static_cast<size_t>(i)]); },
        [this] { return _finished; }, [this] { finish(); });
}

// Runs one page. Taps are locked first, and the branch taken decides what unlocks them or turns
// the page. Words are split by length, with "delay", "flash" and "alert" as the five-letter ones.
// A word that matches nothing is shown as a plain text page, and "setName" and "alert" pages also
// go on to show their text.
std::string OpeningScene::videoAction(const std::string& page) {
    const PageScript::Page parsed = PageScript::readCommand(page);
    const std::string word = parsed.command;
    const std::string name = DataManager::getInstance()->loadData("myname", "", true);
    const std::string text = PageScript::fillName(parsed.text, _loadName, &name);

    setTapEnabled(false);
    _nextIndicator->setVisible(false);

    if (word.size() != 5) {
        // The number follows the nine letters of the command: "changePic3" leaves "3", giving
        // bg_op_03.png. When the result is not above zero, the page falls through to plain text.
        const int picture = word.size() >= 9 && PageScript::contains(word, "changePic")
                                ? PageScript::positiveNumber(word.substr(9))
                                : 0;
        if (picture > 0) {
            _picNumber = picture;
            _messageIcon->runAction(engine::FadeOut::create(0.5f));
            _textLabel->setString("");
            // The longest positive int has ten digits, which makes 35 characters with the
            // terminator, so the path fits.
            char path[64];
            std::snprintf(path, sizeof path, "OP_tutrial/OP/bg_op_%02d.png", picture);
            // Picture 3 is the one taken from the language folder; the others are shared by all
            // languages.
            _picture->setTexture((picture == 3 ? _langPath : std::string()) + path);
            _picture->runAction(engine::Sequence::create(engine::DelayTime::create(0.5f), engine::SetOpacity::create(255)));
            // On the layer itself: a name frame opened meanwhile stops it. The page moves on by
            // itself, so its text takes no tap: one tap would otherwise step two pages.
            runAction(after(0.6f, [this] { nextPage(); }));
            textStep(text, false);
            return text;
        } else if (word == "setName") {
            // Drops timers running on the layer itself, such as the 0.6 second page turn of
            // "changePic", so that none turns the page behind the name frame.
            stopAllActions();
            _picture->runAction(engine::Sequence::create(engine::FadeOut::create(0.5f),
                                                         engine::CallFunc::create([this] { createNameFrame(); })));
        } else if (word == "hidePic") {
            // The page's text is dropped and the label is left as it was. No timer is started
            // here; `_movesOn` is what stepPage() hands on to have the next page follow.
            _picture->runAction(engine::FadeOut::create(0.5f));
            _movesOn = true;
            return std::string();
        }
    } else if (word == "delay") {
        showLabelWithDelay(parsed.text);
        return text;
    } else if (word == "flash") {
        AudioManager::getInstance()->playSfx("sfx_flash", false);
        // The flash reaches full strength at 0.3 seconds, the moment the timer below shows the
        // picture and turns the page, so the change happens behind it. The text is hidden
        // meanwhile, and this page's own text is not put in the label.
        _flash->runAction(engine::Sequence::create(engine::FadeIn::create(0.3f), engine::FadeOut::create(0.1f)));
        _textLabel->setOpacity(0);
        runAction(after(0.3f, [this] {
            _picture->setOpacity(255);
            nextPage();
        }));
        return text;
    } else if (word == "alert") {
        // Nothing drops yet: the next plain tap plays the alert instead of turning the page.
        _isAlert = true;
    }
    textStep(text);
    return text;
}

// Puts the text in the label, then makes the label opaque half a second later, which also brings
// it back after a flash. The tap area and the indicator are switched on after the same half
// second, unless the page turns by itself.
void OpeningScene::textStep(const std::string& text, bool takesTap) {
    engine::Label* label = _textLabel;
    label->runAction(engine::Sequence::create(engine::CallFunc::create([this, label, text] { changeString(label, text); }),
                                              engine::DelayTime::create(0.5f), engine::SetOpacity::create(255)));
    // An empty page waits for its tap like a text page: nothing else would move it on.
    if (takesTap) {
        _openingNode->runAction(after(0.5f, [this] {
            setTapEnabled(true);
            _nextIndicator->setVisible(true);
        }));
    }
}

// Letter colours are set by position in the current string. Positions without a letter are
// skipped, so a list may be longer than a short text; switching off means white, the label's own
// colour.
void OpeningScene::tint(const std::vector<int>& positions, bool on) {
    const engine::Color3B colour = on ? engine::Color3B(153, 153, 255) : engine::Color3B(255, 255, 255);
    for (int i : positions)
        if (engine::Node* letter = _textLabel->getLetter(i)) letter->setColor(colour);
}

void OpeningScene::changeString(engine::Label* label, const std::string& text) {
    if (!label) return;
    label->setString(text);
    // tint() works on `_textLabel` alone, so another label gets its string but no colouring.
    if (label != _textLabel) return;
    if (_nowPage == 2) {
        tint(page2Letters(), true);
    } else {
        // Colours are put back to white so that page 2's tint does not carry over to the same
        // positions in later text. The page 6 letters are set and cleared in showLabelWithDelay()
        // instead.
        tint(page2Letters(), false);
        tint({33, 34, 35, 36, 37, 38}, false);
    }
}

// Starts a page whose text comes in pieces. Despite the name nothing is timed here: the first
// piece shows at once, and each tap shows the next one. There must be at least one piece, and
// `_delayIndex` must be 0 on entry, which the tap callback ensures when it leaves the previous
// set.
void OpeningScene::showLabelWithDelay(const std::string& text, float) {
    // Pieces are cut from the script's own text; the name only fills what is shown.
    const std::string name = DataManager::getInstance()->loadData("myname", "", true);
    _delayStrings.clear();
    _delayCount = 0;
    for (const std::string& piece : PageScript::openingPieces(text, _nowPage == 7)) {
        _delayStrings.push_back(PageScript::fillName(piece, _loadName, &name));
        ++_delayCount;
    }
    --_delayCount;  // the whole text is not counted as a piece of its own
    _textLabel->setString(_delayStrings[static_cast<size_t>(_delayIndex)]);
    tint(page6Letters(), _nowPage == 6);
    setTapEnabled(true);
}

// Handles both the tap area and the skip button. Order matters: text pieces come before the alert
// and the page turn, so a page is left only after its last piece has been seen.
void OpeningScene::nextPageBtnCallback(engine::Ref*, int value) {
    if (_finished) return;
    // The lower bound keeps an ordinary tap's 0 from counting as a skip when there are no pages
    // and `_maxPage` is -1.
    if (value >= 1 && value > _maxPage) {
        finish();
        return;
    }
    if (!_delayStrings.empty()) {
        // With four pieces, piece 0 is already showing. Three taps show pieces 1 to 3, the last
        // together with the indicator, and the fourth tap resets the index, empties the list and
        // turns the page. The list has to be emptied before the turn, since the next page may fill
        // it anew.
        ++_delayIndex;
        if (_delayIndex < static_cast<int>(_delayStrings.size())) {
            _textLabel->setString(_delayStrings[static_cast<size_t>(_delayIndex)]);
            if (_delayIndex == static_cast<int>(_delayStrings.size()) - 1) _nextIndicator->setVisible(true);
            return;
        }
        _delayIndex = 0;
        _delayStrings.clear();
        nextPage();
        return;
    }
    if (_isAlert) {
        const float H = Game::SCREEN_SIZE.height;
        // Brings the frame's upper edge exactly to the safe top. With a screen height of 1136, a
        // safe top of 1100 and a frame 150 high, the edge starts at 1286 and the move is 186.
        const float distance = _alertFrame->getContentSize().height + H - Game::SCREEN_SAFE_TOP;
        _alertNode->runAction(engine::Sequence::create(engine::MoveBy::create(0.5f, engine::Vec2(0, -distance)),
                                                       engine::DelayTime::create(1.5f),
                                                       engine::MoveBy::create(0.5f, engine::Vec2(0, distance))));
        setTapEnabled(false);
        // The lock lasts as long as the whole movement: 0.5 down, 1.5 waiting and 0.5 back up.
        // With the flag cleared below, the tap after that turns the page.
        _openingNode->runAction(after(2.5f, [this] { setTapEnabled(true); }));
        _isAlert = false;
        return;
    }
    NotificationManager::getInstance()->cancelNotification("Opening");
    if (_nowPage < _maxPage) {
        nextPage();
    } else if (_nowPage == _maxPage) {
        // The last page takes one more tap.
        _nowPage = _maxPage + 1;
    } else {
        setTapEnabled(false);
        if (_rewatch) {
            // Set here because this path fades out and pops the scene itself. finish() then
            // returns at once if something calls it during the fade, so the scene is popped only
            // once.
            _finished = true;
            _openingNode->runAction(engine::FadeOut::create(0.5f));
            _openingNode->runAction(after(0.5f, [] { engine::Director::getInstance()->popScene(); }));
        } else {
            finish();
        }
    }
}

// Builds the frame for typing the name. On a replay it is for show only: there is no edit box, the
// confirm button stays disabled and the stored name can't change.
void OpeningScene::createNameFrame() {
    const float W = Game::SCREEN_SIZE.width;
    const float H = Game::SCREEN_SIZE.height;
    const engine::Vec2 centre = Game::SCREEN_CENTER;
    const std::string font = game_widgets::textFont();

    if (engine::Node* old = _nameFrame.get()) old->removeFromParent();
    engine::Node* frame = engine::Node::create();
    frame->setCascadeOpacityEnabled(true);
    _openingNode->addChild(frame, 0);
    _nameFrame = frame;
    _nextIndicator->setVisible(false);
    // The page under the frame takes no taps until the page after it runs; a tap there right
    // after the frame closed would otherwise skip that page.
    setTapEnabled(false);

    // On a replay a tap anywhere closes the frame; on the first watch the cover only keeps
    // taps from the page.
    if (SmartButton* cover = game_widgets::makeButton("mypage/bg_blackout.png", "", "", [this](engine::Ref*) {
            if (_rewatch) closeSetName();
        })) {
        cover->setScale(W, H);
        cover->setPosition(centre);
        frame->addChild(cover, 0);
    }

    engine::Sprite* plate = engine::Sprite::create(_langPath + "OP_tutrial/OP/frame_player_name.png");
    if (!plate) plate = engine::Sprite::create();
    plate->setPosition(engine::Vec2(centre.x, centre.y + plate->getContentSize().height / 2));
    frame->addChild(plate, 0);
    const engine::Vec2 pp = plate->getPosition();

    SmartButton* confirm = game_widgets::makeButton(_langPath + "OP_tutrial/OP/btn_name_off.png",
                                                    _langPath + "OP_tutrial/OP/btn_name_on.png", "",
                                                    [this](engine::Ref* s) { confirmBtnCallback(s); });
    if (confirm) {
        confirm->setPosition(engine::Vec2(pp.x, pp.y - 1.8f * confirm->getContentSize().height));
        // Enabled at the end of this method, and only on a first watch, once the edit box and the
        // warning label have been set up.
        confirm->setEnabled(false);
        frame->addChild(confirm, 5);
    }
    if (_rewatch) return;

    _nameBox = engine::ui::EditBox::create(engine::Size(400, 65), "OP_tutrial/OP/frame_top_name.png");
    if (_nameBox) {
        _nameBox->setPosition(pp);
        _nameBox->setFont(font, 30);
        _nameBox->setFontColor(engine::Color4B(0, 0, 0, 255));
        _nameBox->setPlaceHolder(LocaleManager::getInstance()->getString("OPENING_NAME_MSG", ""));
        _nameBox->setPlaceholderFont("Ariel", 20);
        _nameBox->setPlaceholderFontColor(engine::Color4B(128, 128, 128, 255));
        _nameBox->setMaxLength(8);
        _nameBox->setInputMode(engine::ui::EditBox::InputMode::SINGLE_LINE);
        _nameBox->setReturnType(engine::ui::EditBox::KeyboardReturnType::DONE);
        frame->addChild(_nameBox, 5);
    }
    _warningLabel = engine::Label::createWithTTF("", font, 20);
    if (_warningLabel) {
        _warningLabel->setTextColor(engine::Color4B(255, 0, 0, 255));
        _warningLabel->setAnchorPoint(engine::Vec2(0.5f, 0.f));
        // The box is 65 high and centred on the plate, so its lower edge is 32.5 below that
        // centre; the warning's lower edge sits another 30 below it.
        _warningLabel->setPosition(engine::Vec2(pp.x, pp.y - (65 / 2.f + 30)));
        frame->addChild(_warningLabel, 0);
    }
    if (confirm) confirm->setEnabled(true);
}

void OpeningScene::confirmBtnCallback(engine::Ref*) {
    if (_rewatch || !_nameBox) return;
    // The name is kept exactly as typed; it is only ever shown, never read as a format or a
    // script.
    const std::string name = _nameBox->getText();
    // An empty name is refused: the warning appears and the frame stays open, so a first watch
    // can't pass this page without a name.
    if (name.empty()) {
        if (_warningLabel) _warningLabel->setString(LocaleManager::getInstance()->getString("NAME_WARNING", ""));
        return;
    }
    // Stored before the frame closes, because the following pages read the name from the store
    // when they fill their text.
    DataManager::getInstance()->saveData("myname", name, true);
    closeSetName();
}

// Clearing `_nameFrame` first makes a second call, such as a quick second tap on the cover, return
// without turning another page. The frame node stays under `_openingNode`, emptied and
// transparent.
void OpeningScene::closeSetName() {
    engine::Node* frame = _nameFrame.get();
    if (!frame) return;
    _nameFrame = nullptr;
    frame->setOpacity(0);
    frame->removeAllChildren();
    setTapEnabled(false);
    // Both were children of the frame and have just been removed with it, so the pointers must not
    // be used again; confirmBtnCallback() tests for null.
    _nameBox = nullptr;
    _warningLabel = nullptr;
    _openingNode->runAction(after(0.5f, [this] {
        _textLabel->setOpacity(255);
        nextPage();
    }));
}

// Ends the story once, whether by skip, last tap or running past the last page. The flag is set
// before anything else, so taps stay off and later calls return early. A replay goes back to the
// scene that was under it, while a first watch has none to return to here and moves on to the main
// scene.
void OpeningScene::finish() {
    if (_finished) return;
    _finished = true;
    setTapEnabled(false);
    _delayStrings.clear();
    if (_rewatch) {
        engine::Director::getInstance()->popScene();
        return;
    }
    _pages.clear();
    engine::Director::getInstance()->replaceScene(MainScene::scene(), 0.5f);
}
