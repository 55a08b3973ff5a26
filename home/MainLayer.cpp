// The home screen's frame (header, tabs, badges), its set-up, and the per-frame upkeep with
// the two timed offers of the talk list.
#include "home/MainLayer.h"

#include <vector>

#include "engine/actions/Actions.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Text.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "framework/AudioManager.h"
#include "framework/CommonFunction.h"
#include "framework/DataManager.h"
#include "framework/LocaleManager.h"
#include "framework/NotificationManager.h"
#include "framework/SmartButton.h"
#include "game/Game.h"
#include "game/GameWidgets.h"
#include "game/LayerManager.h"
#include "game/MainScene.h"
#include "story/GameDataManager.h"

// Builds the home screen once and then keeps it current from process(), which reads the stored
// offer times anew on each call. init() needs a fixed order: language prefix and names, then
// footer and header, then the pages, then the first tab, because selecting a tab shows a page that
// must already exist. Both offers are stored as epoch seconds in DataManager, so they go on across
// restarts, and each change to them ends in a rebuild of the talk list. _speedActive,
// _speedOfferShown, _speedCountdown and _questionInterval carry their state between the button
// callbacks and process().
MainLayer* MainLayer::_instance = nullptr;

namespace {

// Both paths are relative to the language folder; _languagePrefix has to be put in front before a
// load.
struct TabPictures {
    const char* normal;
    const char* pressed;
};
// The index is the tab number, and page() and kTabTitles use the same order, so a new or moved tab
// has to change in all three.
const TabPictures kTabs[4] = {
    {"footer/btn_footer_friend_off.png", "footer/btn_footer_friend_on.png"},
    {"footer/btn_footer_talk_off.png", "footer/btn_footer_talk_on.png"},
    {"footer/btn_footer_present_off.png", "footer/btn_footer_present_on.png"},
    {"footer/btn_footer_other_off.png", "footer/btn_footer_other_on.png"},
};
const char* const kTabTitles[4] = {"PROFILE_TAG", "TALK_TAG", "GIFT_TAG", "OTHER_TAG"};
// Shown after the talk title while double speed runs; the same in every language.
const char* const kDoubleSpeedMark = "(2倍)";

// Double speed lasts this long after a grant, and is offered again this long after it.
constexpr int64_t kSpeedDuration = 300;
// Between the two limits there is neither double speed nor an offer. A grant at 1000 runs through
// 1299, ends at 1300, and the row returns at 1420.
constexpr int64_t kSpeedOfferAfter = 420;
// The talk list drops the offer row this long after a grant.
constexpr float kSpeedRowDelay = 0.8f;
// Used while no question has ever been drawn; the first successful draw switches to
// kQuestionInterval.
constexpr float kFirstQuestionInterval = 180;
constexpr float kQuestionInterval = 600;

std::string text(const std::string& key) { return LocaleManager::getInstance()->getString(key, ""); }

}  // namespace

// MainLayer::init() does not call the base init, so it is run here first; if it fails, the &&
// skips the screen's own set-up.
MainLayer* MainLayer::create() {
    MainLayer* m = new MainLayer();
    return engine::autoreleasedOrNull(m, m->engine::Layer::init() && m->init());
}

MainLayer::~MainLayer() {
    // The home screen lives for the whole run in the game; a test may drop its scene.
    if (_instance == this) _instance = nullptr;
    // init() registered this object as listener. It is taken out only while it is still the
    // registered one, so a home screen created later keeps its own registration.
    DialogManager* dialogs = DialogManager::getInstance();
    if (dialogs->getDialogListener() == this) dialogs->setDialogListener(nullptr);
}

// Returns null for a tab outside 0 to 3 and also for a page whose pointer is unset, so callers
// test the result.
engine::Node* MainLayer::page(int tab) const {
    switch (tab) {
        case 0: return _friendPage;
        case 1: return _talkPage;
        case 2: return _albumPage;
        case 3: return _settingsPage;
        default: return nullptr;
    }
}

bool MainLayer::isTablet() const { return CommonFunction::getInstance()->isTablet(); }

// On phones this is the top edge of the tab row as setupFooterNode() places it: the safe bottom
// plus 185.
float MainLayer::listBottom() const { return Game::SCREEN_SAFE_BOTTOM + (isTablet() ? 195.f : 185.f); }

bool MainLayer::init() {
    _instance = this;
    _talkScrollPercent = 0;
    // While false, changeNodeBtnCallback() plays no sound and randProfile2() shows no alert.
    _initDone = false;
    _layerManager = LayerManager::getInstance();
    _data = GameDataManager::getInstance();
    _game = Game::getInstance();
    // No tab has the number -1, so the first changeNodeBtnCallback() below is not dropped as a tap
    // on the current tab.
    _currentTab = -1;
    _speedActive = false;
    // Negative means that no countdown runs; process() advances it only from 0 up.
    _speedCountdown = -1;
    _moreAppsShowing = false;

    DataManager* store = DataManager::getInstance();
    _questionChara = store->loadData("PROFILE2_SHOW_CNUM", -1, true);
    _questionPos = store->loadData("PROFILE2_SHOW_QNUM", -1, true);
    // Nothing is offered when none was drawn, when the stored pair names no side story of the
    // cast, or when it was unlocked meanwhile (the stored pair stays until the next draw).
    const bool known = _questionChara >= 0 && _questionChara < GameDataManager::kCharacters && _questionPos >= 0 &&
                       _questionPos < 8;
    // The range test comes first, so getProfile2UnlockPos() is never asked about a pair outside
    // the cast. A result of 0 or more means the story is already unlocked.
    if (!known || _data->getProfile2UnlockPos(_questionChara, _questionPos) >= 0) {
        _questionChara = -1;
        _questionPos = -1;
    }
    // Set before the talk list is built below, so a question drawn in an earlier run is already
    // pending for that build.
    _profile2Ready = _questionChara >= 0;

    // Has to come first: the footer pictures are loaded through _languagePrefix.
    setText();
    setupFooterNode();
    setupTalkSelectNode(false);
    setupFriendNode(false);
    setupGiftNode(false);
    setupOtherNode();

    // The very first start opens on the talk list, later starts on the friend list. The flag is
    // saved at once, so the choice is made a single time.
    if (store->loadData("isFirstTime", true, true)) {
        store->saveData("isFirstTime", false, true);
        changeNodeBtnCallback(nullptr, 1);
    } else {
        changeNodeBtnCallback(nullptr, 0);
    }
    // Lets process() decide on its first call whether the offer row is due.
    _speedOfferShown = false;
    DialogManager::getInstance()->setDialogListener(this);
    _refreshLevel = 0;

    // Double speed granted in the previous run is still running when the grant is recent.
    // The waits are halved once more here, as they always were after a restart.
    if (store->loadData("lastVideoTime", "0", true) != "0") {
        // The test against "0" above matters: without a grant, offerTime() falls back to the
        // first-play time, and a new player would seem to have double speed. An age of 299 still
        // runs and 300 does not, the same limit as in process().
        if (engine::clock().nowEpoch() - offerTime("lastVideoTime") <= kSpeedDuration - 1) {
            _speedActive = true;
            _data->rewardProcess(false);
        }
    }
    const bool neverDrawn =
        store->loadData("lastProfile2Time", "0", true) == "0" && _questionChara == -1 && _questionPos == -1;
    // With no draw stored, offerTime() counts from the first play. A first play at 1000 therefore
    // makes the first question due at 1180 instead of 1600.
    _questionInterval = neverDrawn ? kFirstQuestionInterval : kQuestionInterval;

    runAction(engine::Sequence::create({engine::DelayTime::create(0.5f), engine::CallFunc::create([] {
                                            NotificationManager::getInstance()->grantPermission();
                                        })}));
    _initDone = true;
    return true;
}

void MainLayer::setText() {
    // Only "", "sh" or "zh" ever reach a path, whatever the store holds.
    _languagePrefix = game_widgets::languageFolder();
    for (int i = 0; i < 10; ++i) _nickNames[i] = _data->getName(i, true);
}

// Only clears pointers; it removes no node and leaves state such as the current tab alone. A node
// pointer added to the class has to be cleared here too, or it would dangle after a rebuild of the
// screen.
void MainLayer::forgetNodes() {
    _headerBg = nullptr;
    _headerTitle = nullptr;
    _footerNode = nullptr;
    for (auto& b : _tabButtons) b = nullptr;
    for (auto& b : _tabBadges) b = nullptr;
    for (auto& b : _tabBadgeNumbers) b = nullptr;
    _friendPage = nullptr;
    _friendScroll = nullptr;
    _talkPage = nullptr;
    _talkScroll = nullptr;
    _albumPage = nullptr;
    _albumScroll = nullptr;
    _settingsPage = nullptr;
    _otherScrollView = nullptr;
    _pushButton = nullptr;
    _bgmButton = nullptr;
    _seButton = nullptr;
    for (auto& b : _languageButtons) b = nullptr;
}

// Builds the header and the badges as well as the tabs, all under _footerNode. A picture that
// fails to load leaves its pointer null and the rest is still built, which is why other methods
// test these pointers.
void MainLayer::setupFooterNode() {
    _footerNode = engine::Node::create();
    addChild(_footerNode, 10);

    const float W = Game::SCREEN_SIZE.width;
    const bool tablet = isTablet();
    for (int i = 0; i < 4; ++i) {
        SmartButton* tab = SmartButton::create(_languagePrefix + kTabs[i].normal, _languagePrefix + kTabs[i].pressed);
        _tabButtons[i] = tab;
        if (!tab) continue;
        tab->addClickEventListener([this, i](engine::Ref* s) { changeNodeBtnCallback(s, i); });
        const engine::Size ts = tab->getContentSize();
        if (tablet) {
            // A quarter of the width each, top edge at 195 whatever the safe area.
            const float s = W * 0.25f / ts.width;
            // With W = 800 and a picture 160 wide, s is 1.25, each tab is 200 wide and tab 1 is
            // centred on x = 300.
            tab->setScale(s);
            tab->setPosition(engine::Vec2((i + 0.5f) * s * ts.width, 195 - s * ts.height / 2));
        } else {
            // Phones show the pictures unscaled, so the four fill the width only if each is a
            // quarter of it.
            tab->setPosition(engine::Vec2((i + 0.5f) * ts.width, Game::SCREEN_SAFE_BOTTOM + 185 - ts.height / 2));
        }
        _footerNode->addChild(tab, 5);
    }

    for (int b = 0; b < 2; ++b) {
        // Badge 0 belongs to tab 1 and badge 1 to tab 2; setTabBadge() takes the badge number, not
        // the tab number.
        SmartButton* tab = _tabButtons[b + 1];
        engine::Sprite* badge = engine::Sprite::create("footer/footer_batch.png");
        _tabBadges[b] = badge;
        if (badge) {
            const engine::Size bs = badge->getContentSize();
            const engine::Vec2 tp = tab ? tab->getPosition() : engine::Vec2();
            badge->setPosition(engine::Vec2(tp.x + bs.width, tp.y + 0.8f * bs.height));
            badge->setVisible(false);
            _footerNode->addChild(badge, 5);
        }
        _tabBadgeNumbers[b] = nullptr;
        // This sprite only measures the digit strip and is never added to the screen. The strip
        // holds ten digits side by side from '0', so a 200 by 30 picture gives glyphs of 20 by 30.
        if (engine::Sprite* atlas = engine::Sprite::create("footer/num_footer_batch.png")) {
            const engine::Size as = atlas->getContentSize();
            engine::Label* number = engine::Label::createWithCharMap("footer/num_footer_batch.png",
                                                                     static_cast<int>(as.width / 10),
                                                                     static_cast<int>(as.height), '0');
            _tabBadgeNumbers[b] = number;
            if (number) {
                number->setString("0");
                number->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
                if (badge) number->setPosition(badge->getPosition());
                number->setVisible(false);
                _footerNode->addChild(number, 5);
            }
        }
    }

    const float inset = _game->safeTopInset;
    _headerBg = engine::Sprite::create("mypage/header_bg.png");
    engine::Vec2 headerPos(Game::SCREEN_CENTER.x, Game::SCREEN_SIZE.height);
    if (_headerBg) {
        const engine::Size hs = _headerBg->getContentSize();
        const float sx = W / hs.width;
        // The picture is stretched to reach under the top inset. An inset of 44 gives a height of
        // 93; an inset of 20 with a scaled picture height of 88 gives 108.
        const float H = inset > 30 ? inset + 49 : hs.height * sx + inset;
        _headerBg->setScale(sx, H / hs.height);
        headerPos = engine::Vec2(Game::SCREEN_CENTER.x, Game::SCREEN_SIZE.height - H / 2);
        _headerBg->setPosition(headerPos);
        _footerNode->addChild(_headerBg, 0);
    }
    _headerTitle = engine::Label::createWithTTF("", game_widgets::textFont(), 30);
    if (_headerTitle) {
        _headerTitle->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        // The title sits below the header's centre, further down for a large inset. Without a
        // header picture, headerPos is still the top edge of the screen.
        _headerTitle->setPosition(engine::Vec2(headerPos.x, headerPos.y - (inset < 90 ? 8 : 40)));
        _footerNode->addChild(_headerTitle, 0);
    }

    _footerTop = 0;
    // The bounding box includes the tablet scale. The result is 195 on tablets and the safe bottom
    // plus 185 on phones; without the first tab it stays 0.
    if (SmartButton* tab0 = _tabButtons[0])
        _footerTop = tab0->getPosition().y + tab0->getBoundingBox().size.height / 2;
}

// Writes the title whichever tab is showing, so callers make sure that the talk tab is the current
// one.
void MainLayer::setTalkTitle() {
    if (!_headerTitle) return;
    std::string title = text("TALK_TAG");
    if (_speedActive) title += kDoubleSpeedMark;
    _headerTitle->setString(title);
}

// The sound comes before the check for the same tab, so tapping the current tab is still heard.
// The mute flag is good for one call and is used up even if that call would have been silent
// anyway.
void MainLayer::changeNodeBtnCallback(engine::Ref*, int tab) {
    if (_initDone && !_muteNextTabSound) AudioManager::getInstance()->playSfx("sfx_button", false);
    _muteNextTabSound = false;
    if (tab == _currentTab) return;

    // Everything is reset before the new tab is marked, so the previous tab need not be known.
    // Only the normal picture is swapped: the active tab shows its pressed picture as the normal
    // one.
    for (int i = 0; i < 4; ++i) {
        if (engine::Node* p = page(i)) p->setVisible(false);
        if (_tabButtons[i]) _tabButtons[i]->loadTextureNormal(_languagePrefix + kTabs[i].normal);
    }
    _currentTab = tab;
    // A tab number out of range leaves all pages hidden and the header title as it was.
    if (tab < 0 || tab > 3) return;

    if (engine::Node* p = page(tab)) p->setVisible(true);
    if (tab == 1) {
        setTalkTitle();
    } else if (_headerTitle) {
        _headerTitle->setString(text(kTabTitles[tab]));
    }
    if (_tabButtons[tab]) _tabButtons[tab]->loadTextureNormal(_languagePrefix + kTabs[tab].pressed);
}

// i must be 0 or 1 and is not checked. A count of 0 or less hides the badge and leaves the old
// number in the hidden label.
void MainLayer::setTabBadge(int i, int count) {
    const bool show = count >= 1;
    if (_tabBadgeNumbers[i]) {
        if (show) _tabBadgeNumbers[i]->setString(std::to_string(count));
        _tabBadgeNumbers[i]->setVisible(show);
    }
    if (_tabBadges[i]) _tabBadges[i]->setVisible(show);
}

// ---- upkeep ---------------------------------------------------------------------------------

int64_t MainLayer::offerTime(const char* key) {
    // "0" means that nothing is stored yet. The wait then starts at the first play of the current
    // player gender, so a new player does not get the offers at once.
    DataManager* store = DataManager::getInstance();
    std::string t = store->loadData(key, "0", true);
    if (t == "0") t = store->loadData("FirstPlayTime_" + _data->playerGender, "0", true);
    // Unreadable counts as 0: the offer is then long due (kept as the game always had it). A
    // time after now (the clock was set back since) counts as long past too: held until the
    // clock caught up, it would keep a grant running and every offer away for that long.
    const engine::IntParse p = engine::parseIntPrefix(t);
    return p.ok() && p.value <= engine::clock().nowEpoch() ? p.value : 0;
}

// The story data advances first, so a refresh it asks for is picked up by the same call. The
// offers come after the rebuilds and may build the talk list once more.
void MainLayer::process(float dt) {
    _data->process(dt);

    // A level set by another screen goes first; isNewRefresh() is asked only when none is pending.
    int level = _refreshLevel;
    if (level == 0) {
        level = _data->isNewRefresh();
        _refreshLevel = level;
    }
    if (level >= 1) {
        setupTalkSelectNode(true);
        // Levels include the lower ones: 2 rebuilds the talk list and the album, 3 the friend list
        // too.
        if (level >= 2) setupGiftNode(true);
        if (level >= 3) setupFriendNode(true);
        _refreshLevel = 0;
    }

    const int64_t now = engine::clock().nowEpoch();
    const int64_t tV = offerTime("lastVideoTime");
    const int64_t tQ = offerTime("lastProfile2Time");

    // While the side-story layer is open the draw is only put off: the stored time stays due, so
    // it happens on the first call after closing. Once ten side stories are unlocked, no more are
    // drawn.
    if (static_cast<double>(now - tQ) >= _questionInterval && !_layerManager->isProfile2Layer() &&
        _data->getUnlockAllProfile2Num() <= 9)
        randProfile2();

    const int64_t e = now - tV;
    // _speedOfferShown closes this block once the row is up; the next grant opens it again.
    if (e >= kSpeedDuration && !_speedOfferShown) {
        // Clearing the flag makes rewardProcess(true) run once per grant, the counterpart of the
        // rewardProcess(false) that started it.
        if (_speedActive) {
            _speedActive = false;
            _data->rewardProcess(true);
            if (_currentTab == 1) setTalkTitle();
        }
        // Setting the flag keeps the list from being rebuilt on every later call.
        if (e >= kSpeedOfferAfter) {
            _speedOfferShown = true;
            setupTalkSelectNode(true);
        }
    }

    // Runs from 0 after a grant. With steps of 0.5 the rebuild comes on the second call, at 1.0,
    // and -1 then stops the count.
    if (_speedCountdown >= 0) {
        _speedCountdown += dt;
        if (_speedCountdown > kSpeedRowDelay) {
            setupTalkSelectNode(true);
            _speedCountdown = -1;
        }
    }
}

void MainLayer::randProfile2() {
    DataManager* store = DataManager::getInstance();
    // The outgoing question was never unlocked, so its read mark is taken back in case it is drawn
    // again. Character 3, position 5 gives the key PROFILE2_READED_03_05.
    if (_questionChara >= 0 && _questionPos >= 0 && _data->getProfile2UnlockPos(_questionChara, _questionPos) < 0) {
        char key[40];
        std::snprintf(key, sizeof key, "PROFILE2_READED_%02d_%02d", _questionChara, _questionPos);
        store->saveData(key, false, true);
    }
    // Saved before the search for candidates; otherwise an empty result would leave the draw due,
    // and process() would repeat it on each call.
    store->saveData("lastProfile2Time", std::to_string(engine::clock().nowEpoch()), true);

    std::vector<std::pair<int, int>> eligible;
    // Each open story is one entry, so characters with more of them come up more often: with 8
    // open stories against 2, the first is picked 8 times in 10. The question just replaced can be
    // drawn again.
    for (int c = 0; c < GameDataManager::kCharacters; ++c) {
        if (!_data->isUnlock(c)) continue;
        for (int q = 0; q < 8; ++q)
            if (_data->getProfile2UnlockPos(c, q) < 0) eligible.emplace_back(c, q);
    }
    // Nothing to offer: the stored draw time puts the next try one interval later.
    if (eligible.empty()) return;
    const auto pick = eligible[engine::random().uniformInt(0, static_cast<int>(eligible.size()) - 1)];
    _questionChara = pick.first;
    _questionPos = pick.second;
    // init() reads this pair back, so the question survives a restart.
    store->saveData("PROFILE2_SHOW_CNUM", _questionChara, true);
    store->saveData("PROFILE2_SHOW_QNUM", _questionPos, true);
    _questionInterval = kQuestionInterval;
    _profile2Ready = true;
    setupTalkSelectNode(true);

    // The localized text takes the nickname in its one "%s"; it is never a printf format.
    const std::string alert = engine::formatPercentS(text("PROFILE2_NOTI"), _data->getName(_questionChara, true));
    // Under one of these layers only the sound and the banner are left out; the row has already
    // been added to the talk list.
    const bool covered = _layerManager->isCompleteLayer() || _layerManager->isGiftLayer() ||
                         _layerManager->isVideoLayer() || _moreAppsShowing || !_initDone;
    if (!covered) {
        AudioManager::getInstance()->playSfx("sfx_new_message", false);
        if (MainScene* scene = MainScene::getInstance()) scene->showAlert(alert);
    }
}

// Grants nothing itself; the reward depends on the yes button.
void MainLayer::videoBtnCallback(engine::Ref*) {
    // A grant less than a moment ago: the row is about to go.
    if (_speedCountdown >= 0) return;
    LocaleManager* locale = LocaleManager::getInstance();
    _game->showYNDialog(
        this, "", locale->getString("VIDEO_TXT", {0}, ""), locale->getString("VIDEO_TXT", {1}, ""),
        locale->getString("VIDEO_TXT", {2}, ""), [this](engine::Ref*) { videoReward2xSpeed(); },
        [this](engine::Ref* s) { closeBtnCallback(s, 2); }, false);
}

// Closes the question, stores the grant and starts double speed, then shows the reward dialog. The
// question is closed first so that the close request cannot concern the new dialog.
void MainLayer::videoReward2xSpeed() {
    _game->trackEvent("mov2xSpeed");
    closeBtnCallback(nullptr, 2);
    // Has to be stored before process() runs again: with the old time it would see the 300 seconds
    // as over and end the new double speed at once.
    DataManager::getInstance()->saveData("lastVideoTime", std::to_string(engine::clock().nowEpoch()), true);
    _speedOfferShown = false;
    _speedActive = true;
    _data->rewardProcess(false);
    if (_headerTitle) _headerTitle->setString(text("TALK_TAG") + kDoubleSpeedMark);
    // Starts the delay before the row goes; until it has run out, videoBtnCallback() ignores
    // further taps.
    _speedCountdown = 0;
    LocaleManager* locale = LocaleManager::getInstance();
    _game->showYNDialog("", locale->getString("VIDEO_REWARD", {0}, ""), "", locale->getString("VIDEO_REWARD", {1}, ""));
}
