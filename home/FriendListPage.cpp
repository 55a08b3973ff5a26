// Tab 0, the friend list: the player's own row, the contact count and one row per unlocked
// character in character order; each row opens a profile page.
#include <algorithm>
#include <cstdio>

#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "framework/DataManager.h"
#include "framework/LocaleManager.h"
#include "framework/SmartButton.h"
#include "game/Game.h"
#include "game/GameWidgets.h"
#include "game/LayerManager.h"
#include "home/MainLayer.h"
#include "story/GameDataManager.h"

namespace {

// Distance between row centres. The container height and the row positions both use it, so the
// list always fits its content.
constexpr float kPitch = 91;
const engine::Color4B kBlack(0, 0, 0, 255);
const engine::Color4B kGray(128, 128, 128, 255);

// Divides by the picture's width, so the line spans the screen exactly; scaleY stays a bare factor
// on its height.
engine::Sprite* border(float scaleY) {
    engine::Sprite* line = engine::Sprite::create("mypage/list_border.png");
    if (line) line->setScale(Game::SCREEN_SIZE.width / line->getContentSize().width, scaleY);
    return line;
}

}  // namespace

// Builds a fixed upper part, then a scroll view in the space left above the footer. Every position
// derives from the one above it, so a change near the top moves all that follows. As in the album,
// rebuild must be true when a page already exists, or the old node stays attached.
void MainLayer::setupFriendNode(bool rebuild) {
    ++_friendBuilds;
    if (rebuild && _friendPage) _friendPage->removeFromParentAndCleanup(true);
    _friendPage = nullptr;
    _friendScroll = nullptr;
    _friendPage = engine::Node::create();
    addChild(_friendPage, 5);
    _friendPage->setVisible(_currentTab == 0);

    const int N = _data->unlockedCount;
    const engine::Size S = Game::SCREEN_SIZE;
    const engine::Vec2 C = Game::SCREEN_CENTER;
    const std::string font = game_widgets::textFont();

    if (engine::Sprite* bg = engine::Sprite::create("mypage/mypage_friend_off.png")) {
        // The picture of a list row serves as the background, stretched only in height.
        bg->setScale(1, S.height / bg->getContentSize().height);
        bg->setPosition(C);
        _friendPage->addChild(bg, 0);
    }

    // The player's own row.
    const float headerH = _headerBg ? _headerBg->getBoundingBox().size.height : 0;
    // Fallback position, so the rest of the layout still works with rowH = 0 when the button
    // cannot be made.
    engine::Vec2 rowPos(C.x, S.height - headerH);
    float rowH = 0;
    if (SmartButton* mine = SmartButton::create("mypage/mypage_friend_off.png", "mypage/mypage_friend_on.png")) {
        // The height before scaling. For 90, the row grows to 135 and its centre lies 45 + 25 = 70
        // below the header, which leaves room for the scaled half of 67.5; firstY then lies
        // another 70 down.
        rowH = mine->getContentSize().height;
        mine->setScale(1, 1.5f);
        mine->addClickEventListener([this](engine::Ref* s) { profileBtnCallback(s, -1); });
        rowPos = engine::Vec2(C.x, S.height - headerH - (rowH / 2 + 25));
        mine->setPosition(rowPos);
        _friendPage->addChild(mine, 0);
    }
    char path[64];
    std::snprintf(path, sizeof path, "mypage/my_profile/icon_mypage_%02d.png", _data->getMyIconInUse());
    engine::Vec2 avatarPos(80, rowPos.y);
    if (engine::Sprite* avatar = engine::Sprite::create(path)) {
        avatar->setScale(80 / avatar->getContentSize().width);
        // The box is measured after scaling and is 80 wide, so x becomes 40 + 40 = 80, the same as
        // the fallback above.
        avatarPos = engine::Vec2(avatar->getBoundingBox().size.width / 2 + 40, rowPos.y);
        avatar->setPosition(avatarPos);
        _friendPage->addChild(avatar, 0);
    }
    const std::string myName = DataManager::getInstance()->loadData("myname", "", true);
    engine::Vec2 namePos(avatarPos.x + 70, avatarPos.y);
    if (engine::Label* name = engine::Label::createWithTTF(myName, font, 25)) {
        name->enableBold();
        name->setTextColor(kBlack);
        name->setAnchorPoint(engine::Vec2(0, 0.5f));
        // Raised by half the label's height so that the name and the profile link below it share
        // the space beside the avatar.
        namePos = engine::Vec2(avatarPos.x + 70, avatarPos.y + name->getContentSize().height / 2);
        name->setPosition(namePos);
        _friendPage->addChild(name, 0);
    }
    // The same words in every language.
    if (engine::Label* link = engine::Label::createWithTTF("my profile>", font, 20)) {
        link->setTextColor(kGray);
        link->setAnchorPoint(engine::Vec2(0, 0.5f));
        link->setPosition(engine::Vec2(namePos.x, namePos.y - 40));
        _friendPage->addChild(link, 0);
    }

    const float firstY = rowPos.y - (rowH / 2 + 25);
    if (engine::Sprite* line = border(1)) {
        line->setPosition(engine::Vec2(rowPos.x, firstY));
        _friendPage->addChild(line, 1);
    }
    char count[16];
    // Padded to three digits: 7 contacts give "(007)".
    std::snprintf(count, sizeof count, "(%03d)", N);
    // The localized text is data, never the format.
    if (engine::Label* tag =
            engine::Label::createWithTTF(LocaleManager::getInstance()->getString("FRIEND_TAG", "") + count, font, 25)) {
        tag->setTextColor(kGray);
        tag->setAnchorPoint(engine::Vec2(0, 0.5f));
        tag->setPosition(engine::Vec2(30, firstY - 25));
        _friendPage->addChild(tag, 0);
    }
    const float secondY = firstY - 51;
    if (engine::Sprite* line = border(1)) {
        line->setPosition(engine::Vec2(rowPos.x, secondY));
        _friendPage->addChild(line, 1);
    }

    // On a short or wide frame the header and the player's row can reach below the tabs: the
    // list then has no room rather than a negative height.
    const float viewH = std::max(0.f, secondY - _footerTop);
    // Never less than the view, so a short list begins at the top. Three rows need 273; in a view
    // 600 high L is 600 and the rows sit at 555, 464 and 373.
    const float L = std::max(N * kPitch, viewH);
    _friendScroll = engine::ui::ScrollView::create();
    _friendScroll->setContentSize(engine::Size(S.width, viewH));
    _friendScroll->setInnerContainerSize(engine::Size(S.width, L));
    _friendScroll->setAnchorPoint(engine::Vec2(0.5f, 0));
    _friendScroll->setPosition(engine::Vec2(C.x, listBottom()));
    _friendScroll->setBounceEnabled(false);
    _friendScroll->setSwallowTouches(false);
    _friendPage->addChild(_friendScroll, 0);

    // Starts at -1 because the search below advances before it tests.
    int c = -1;
    for (int k = 0; k < N; ++k) {
        // k counts rows while c moves on to the next unlocked character: with 0, 2 and 5 unlocked,
        // the three rows show exactly those.
        do {
            ++c;
        } while (c < GameDataManager::kCharacters && !_data->isUnlock(c));
        // Ends the list if unlockedCount is larger than the number of characters found unlocked;
        // going on would index the nicknames with c out of range.
        if (c >= GameDataManager::kCharacters) break;
        SmartButton* row = SmartButton::create("mypage/mypage_friend_off.png", "mypage/mypage_friend_on.png");
        // The position depends on k, so a row that cannot be made leaves its place empty.
        if (!row) continue;
        // A copy for this row's listener, because c has moved on by the time of a tap.
        const int chara = c;
        row->addClickEventListener([this, chara](engine::Ref* s) { profileBtnCallback(s, chara); });
        const float y = L - 45 - kPitch * k;
        row->setPosition(engine::Vec2(C.x, y));
        _friendScroll->addChild(row, 0);

        engine::Sprite* icon = game_widgets::characterIcon(c, _data->getIconNum(c));
        if (icon) {
            const engine::Size is = icon->getContentSize();
            icon->setScale(80 / is.width, 80 / is.height);
            icon->setPosition(engine::Vec2(80, y));
            _friendScroll->addChild(icon, 0);
        }
        if (engine::Label* nick = engine::Label::createWithTTF(_nickNames[c], font, 23)) {
            nick->setTextColor(kBlack);
            nick->setAnchorPoint(engine::Vec2(0, 0.5f));
            nick->setPosition(engine::Vec2(80 + 70, y));
            _friendScroll->addChild(nick, 0);
        }
        if (engine::Sprite* line = border(1)) {
            line->setPosition(engine::Vec2(C.x, y - 45));
            _friendScroll->addChild(line, 0);
        }
    }
}

// Index -1 stands for the player's own row and turns the first argument true; other values are
// character numbers.
void MainLayer::profileBtnCallback(engine::Ref*, int index) { _layerManager->showProfileLayer(index == -1, index); }
