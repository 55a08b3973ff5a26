/*
 * Opens and closes the profile pages and gathers the texts and pictures they show. Opening takes a
 * parent node, drops what is left of the last page, loads the texts, builds a fresh root with a
 * touch cover, and then hands over to the builder of either the player's page or a character's
 * page. The header made here is given the page node to hang on, so that node has to exist first,
 * and its back button tears the whole root down again. Nodes are held by weak references, so the
 * callbacks check that a node is still there before they touch it.
 */
#include "home/ProfileLayer.h"

#include <cstdio>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/director/Touch.h"
#include "engine/director/TouchDispatcher.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "framework/CommonFunction.h"
#include "framework/LocaleManager.h"
#include "game/Game.h"
#include "game/GameWidgets.h"
#include "story/GameDataManager.h"

ProfileLayer* ProfileLayer::_instance = nullptr;

ProfileLayer* ProfileLayer::create() {
    ProfileLayer* p = new ProfileLayer();
    p->setCoversView(true);  // its background and bars paint the whole screen
    return engine::autoreleasedOrNull(p, p->engine::Layer::init());
}

ProfileLayer::~ProfileLayer() {
    // Another layer may have taken over the pointer in its own showProfile, so only the layer it
    // still points to may clear it.
    if (_instance == this) _instance = nullptr;
}

std::string ProfileLayer::getProfileSpriteString(int c, int n) {
    char path[64];
    // File names count characters from 1 while the code counts from 0: c = 0 with n = 3 gives
    // illust_01_03.png.
    std::snprintf(path, sizeof path, "character/illust/illust_%02d_%02d.png", c + 1, n);
    // Probing loads the picture into the cache, so the page's later use is cheap.
    const bool exists = engine::Sprite::create(path) != nullptr;
    GameDataManager* data = GameDataManager::getInstance();
    // The count the story keeps for the data set in play.
    const int count = data->getUnlockNum(c);
    // While characters 4 and 5 still wear their first icon, their pictures stay hidden.
    if (c == 5 && data->getIconNum(5) <= 1) return "mypage/profile_top_lock.png";
    if (c == 4 && data->getIconNum(4) <= 1) return "character/illust/profile_top_05.png";
    // Both conditions must hold: with a count of 3, picture 3 is shown if its file loads, while
    // picture 4 falls through to the lock.
    if (exists && count >= n) return path;
    engine::log("unlock profile null la");
    return "mypage/profile_top_lock.png";
}

void ProfileLayer::showProfile(engine::Node* parent, bool isMine, int c) {
    // Leaves before anything changes, so a page already open stays as it is and _isOpen keeps its
    // value.
    if (!parent) return;
    _instance = this;
    _rowHeight = CommonFunction::getInstance()->isTablet() ? 80 : 100;
    _languageFolder = game_widgets::languageFolder();
    _isOpen = true;
    // Forgets the name panel of the last page, so that the next tap on the change button builds
    // one under the new page.
    _changeNameNode = nullptr;
    _gameData = GameDataManager::getInstance();
    // Has to be set before setString, which picks the side story summaries by this index.
    _characterIndex = c;
    setString();
    _fontPath = game_widgets::textFont();

    // A page still on show goes first, so one root stays whatever the order of calls.
    if (engine::Node* old = rootNode.get()) old->removeFromParent();
    engine::Node* root = engine::Node::create();
    parent->addChild(root, 0);
    rootNode = root;

    // Keeps taps from the screens beneath.
    if (SmartButton* cover = game_widgets::addCover(root, 0, "mypage/bg_blackout.png",
                                                    [this](engine::Ref* s) { coverBtnCallback(s); },
                                                    "mypage/bg_blackout.png")) {
        // Invisible, yet still there to take the taps; its callback does nothing.
        cover->setOpacity(0);
    }

    // Code 2 of closeBtnCallback acts on whatever these three point to, so they start empty for
    // each page.
    _fullPicture = nullptr;
    _fullPictureBackdrop = nullptr;
    _fullPictureCover = nullptr;
    if (isMine) {
        showMyProfile();
        return;
    }
    seeProfile(c);
    // Claims touches on the page without swallowing them.
    if (engine::Node* page = _pageNode.get()) {
        engine::TouchListenerOneByOne* l = engine::TouchListenerOneByOne::create();
        l->setSwallowTouches(false);
        l->onTouchBegan = [](engine::Touch*) { return true; };
        l->onTouchMoved = [](engine::Touch*) {};
        l->onTouchEnded = [](engine::Touch*) {};
        engine::Director::getInstance()->getTouchDispatcher()->addListener(l, page);
    }
}

// Refills every text table for the gender now in play. The tables for the ten characters do not
// depend on which page opens, but the summaries do, through _characterIndex.
void ProfileLayer::setString() {
    LocaleManager* locale = LocaleManager::getInstance();
    GameDataManager* data = GameDataManager::getInstance();
    const int g = data->genderIndex;
    for (int i = 0; i < kCharacters; ++i) {
        const std::vector<int> path{g, i};
        _commentTexts[i] = locale->getString("COMMENT", path, "");
        _nickNameTexts[i] = locale->getString("NICK_NAME", path, "");
        _ageTexts[i] = locale->getString("AGE", path, "");
        _bloodTexts[i] = locale->getString("BLOOD", path, "");
        _starTexts[i] = locale->getString("STAR", path, "");
        _heightTexts[i] = locale->getString("HEIGHT", path, "");
        _weightTexts[i] = locale->getString("WEIGHT", path, "");
        _countryTexts[i] = locale->getString("COUNTRY", path, "");
        _nameTexts[i] = data->getName(i, false);
        _hobbyTexts[i] = data->getHobbies(i);
        _jobTexts[i] = data->getJob(i);
        _incomeTexts[i] = data->getIncome(i);
        _marriageTexts[i] = data->getMerriage(i);
    }
    // The table holds one summary per side story; further keys have no place on the page.
    const int keys = locale->getStringArraySize("PROFILE2_CONTENT");
    for (int j = 0; j < keys && j < kSideStories; ++j) {
        // Looked up in two steps: entry j of the list is itself the key of a table, which is then
        // read by gender and character.
        const std::string key = locale->getString("PROFILE2_CONTENT", std::vector<int>{j}, "");
        _profile2Texts[j] = locale->getString(key, std::vector<int>{g, _characterIndex}, "");
    }
}

void ProfileLayer::closeBtnCallback(engine::Ref*, int code) {
    switch (code) {
        case 0:
            if (engine::Node* root = rootNode.get()) {
                root->removeAllChildren();
                root->removeFromParent();
            }
            // The reference and the open flag are cleared even if the root was already gone, so a
            // later opening is not refused.
            rootNode = nullptr;
            _isOpen = false;
            break;
        case 2:
            // The page stays on show, so it stays open: a second opening would stack a page.
            if (SmartButton* pic = _fullPicture.get()) {
                pic->setEnabled(false);
                pic->setVisible(false);
            }
            if (engine::LayerColor* backdrop = _fullPictureBackdrop.get()) backdrop->setVisible(false);
            // The three parts are hidden or disabled but stay in the tree, unlike the root in case
            // 0.
            if (SmartButton* cover = _fullPictureCover.get()) cover->setEnabled(false);
            break;
        case 3:
            if (engine::Node* page = _pageNode.get()) {
                if (engine::Node* dialog = page->getChildByName("YNNode")) dialog->removeFromParent();
            }
            break;
        default: break;
    }
}

// Returns the height the bar takes up, 0 when its picture is missing, so that the caller can start
// its content right below. Needs _pageNode and _fontPath to be set.
float ProfileLayer::addHeader(const std::string& title, int z) {
    engine::Node* page = _pageNode.get();
    const engine::Size S = Game::SCREEN_SIZE;
    const float inset = Game::getInstance()->safeTopInset;
    float headerH = 0, headerY = S.height;
    if (engine::Sprite* header = engine::Sprite::create("mypage/header_bg.png")) {
        const engine::Size hs = header->getContentSize();
        if (hs.width > 0 && hs.height > 0) {
            // With an inset above 30 the bar is the inset plus 49 high; otherwise it keeps the
            // picture's proportions and adds the inset. An inset of 44 gives 93; a 320 by 44
            // picture on a 640 wide screen without inset gives 88.
            const float target = inset > 30 ? inset + 49 : hs.height * S.width / hs.width + inset;
            header->setScale(S.width / hs.width, target / hs.height);
            headerH = target;
        }
        headerY = S.height - headerH / 2;
        header->setPosition(engine::Vec2(Game::SCREEN_CENTER.x, headerY));
        page->addChild(header, z);
        _headerSprite = header;
    }
    // Title and back button share this height. They sit a little under the bar's middle, and lower
    // still when the inset is 90 or more.
    const float titleY = headerY - (inset >= 90 ? 40 : 8);
    if (engine::Label* label = engine::Label::createWithTTF(title, _fontPath, 30)) {
        label->setPosition(engine::Vec2(Game::SCREEN_CENTER.x, titleY));
        page->addChild(label, z);
        _titleLabel = label;
    }
    if (SmartButton* back = game_widgets::makeButton("mypage/btn_back.png", "mypage/btn_back.png", "",
                                                     [this](engine::Ref* s) { closeBtnCallback(s, 0); })) {
        back->setPosition(engine::Vec2(40, titleY));
        page->addChild(back, z);
    }
    return headerH;
}

engine::Label* ProfileLayer::makeLabel(const std::string& text, float size) const {
    return engine::Label::createWithTTF(text, _fontPath, size);
}

void ProfileLayer::editBoxEditingDidBegin(engine::ui::EditBox*) { engine::log("name edit began"); }
void ProfileLayer::editBoxEditingDidEnd(engine::ui::EditBox*) { engine::log("name edit ended"); }
// The typed text is the player's: it is never a format and never logged.
void ProfileLayer::editBoxTextChanged(engine::ui::EditBox*, const std::string&) { engine::log("name edit changed"); }
void ProfileLayer::editBoxReturn(engine::ui::EditBox*) { engine::log("name edit return"); }
void ProfileLayer::editBoxEditingDidEndWithAction(engine::ui::EditBox*, EditBoxEndAction) {
    engine::log("name edit ended with action");
}
