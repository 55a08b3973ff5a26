// The player's own page: avatar on its wall with the other avatars to choose from, the name
// with its change panel, four play statistics, restart of every story, and sharing.
#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Text.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/EditBox.h"
#include "framework/CommonFunction.h"
#include "framework/DataManager.h"
#include "framework/LocaleManager.h"
#include "framework/SmartButton.h"
#include "game/Game.h"
#include "game/GameWidgets.h"
#include "home/MainLayer.h"
#include "home/ProfileLayer.h"
#include "story/GameDataManager.h"
#include "story/MessageManager.h"

namespace {
const engine::Color4B kBlack(0, 0, 0, 255);

// The number is padded to two digits, so avatar 3 gives icon_mypage_03.png.
std::string avatarPicture(int icon) {
    char path[64];
    std::snprintf(path, sizeof path, "mypage/my_profile/icon_mypage_%02d.png", icon);
    return path;
}

void setRefreshLevel(int level) {
    // Without a home screen there is nothing to refresh, and the call does nothing.
    if (MainLayer* home = MainLayer::getInstance()) home->_refreshLevel = level;
}
}  // namespace

// Builds the page from the top down, each block placed from the edge of the one above: header,
// wall, name, border line, avatar with its choices, statistics. Only the two bottom buttons are
// measured from the safe lower edge of the screen. showProfile must have set the root, _gameData,
// _fontPath and _languageFolder before.
void ProfileLayer::showMyProfile() {
    engine::Node* root = rootNode.get();
    if (!root) return;
    engine::Node* page = engine::Node::create();
    root->addChild(page, 20);
    _pageNode = page;

    const engine::Size S = Game::SCREEN_SIZE;
    const float SW = S.width, CX = Game::SCREEN_CENTER.x, SB = Game::SCREEN_SAFE_BOTTOM;
    const bool tablet = CommonFunction::getInstance()->isTablet();
    // Shrinks texts, gaps and the avatar together on a tablet: the avatar's side of 180 becomes
    // 144.
    const float k = tablet ? 0.8f : 1.f;
    LocaleManager* locale = LocaleManager::getInstance();
    DataManager* store = DataManager::getInstance();
    GameDataManager* data = _gameData;

    const float headerH = addHeader(locale->getString("PROFILE_TAG", ""), 10);
    // The bar's centre. Without a header picture both this and the height fall back, to the
    // screen's top and 0, so the wall then starts at the very top.
    const float headerY = _headerSprite ? _headerSprite->getPosition().y : S.height;

    engine::Vec2 wallPos(CX, headerY - headerH / 2);
    float wallH = 0;
    if (engine::Sprite* wall = engine::Sprite::create("mypage/my_profile/profile_wall_player.png")) {
        const engine::Size ws = wall->getContentSize();
        if (ws.width > 0) {
            const float s = SW / ws.width;
            wall->setScale(s);
            const float D = ws.height * s;
            // A tablet keeps 176 points of the wall's height for the rows below.
            if (tablet && D > 0) wall->setScaleY((D - 176) / D);
        }
        // Read after the scaling, so that everything below follows the height really drawn.
        wallH = wall->getBoundingBox().size.height;
        wallPos.y = headerY - headerH / 2 - wallH / 2;
        wall->setPosition(wallPos);
        page->addChild(wall, 0);
    }

    // The wall's lower edge, and as y counts from the bottom also the height left beneath it. A
    // wall centred at 700 and 400 high gives 500: the frame is made 500 high and centred at 320,
    // which lifts it 70 over the wall's edge.
    const float F = wallPos.y - wallH / 2;
    if (engine::Sprite* frame = engine::Sprite::create("mypage/profile_frame_01.png")) {
        const engine::Size fs = frame->getContentSize();
        if (fs.width > 0 && fs.height > 0) frame->setScale(SW / fs.width, F / fs.height);
        frame->setPosition(engine::Vec2(CX, F / 2 + 70));
        page->addChild(frame, 0);
    }

    const engine::Vec2 namePos(wallPos.x, wallPos.y + wallH / 2 - k * 50);
    engine::Label* name = makeLabel(store->loadData("myname", "", true), k * 35);
    if (name) {
        name->setTextColor(kBlack);
        name->setPosition(namePos);
        page->addChild(name, 0);
        _playerNameLabel = name;
    }
    if (SmartButton* change = game_widgets::makeButton("mypage/my_profile/btn_name_change.png", "", "",
                                                       [this](engine::Ref* s) { changeNameBtnCallback(s); })) {
        change->setScale(k);
        // The label is centred, so half its width leads to its right end. With the centre at 320,
        // a name 120 wide and a button 60 wide, the button lands at 320 + 40 + 60 + 30 = 450.
        // confirmBtnCallback repeats this sum when the name changes.
        const float nw = name ? name->getContentSize().width : 0;
        change->setPosition(
            engine::Vec2(namePos.x + k * 40 + nw / 2 + change->getContentSize().width / 2, namePos.y));
        page->addChild(change, 5);
        _changeNameButton = change;
    }
    const engine::Vec2 borderPos(namePos.x, namePos.y - k * 50);
    if (engine::Sprite* border = engine::Sprite::create("mypage/list_border.png")) {
        border->setScale(SW, 1);
        border->setPosition(borderPos);
        page->addChild(border, 5);
    }

    // The avatar stands on the wall under the name, its left edge on the rows' margin, and the
    // avatars to choose from fill the room to its right; the statistics rows follow below
    // both, so that neither the avatar nor a button covers a row, its line or its texts.
    const float avatarSide = k * 180;
    const float avatarTop = borderPos.y - k * 20;
    const engine::Vec2 avatarPos(40 + avatarSide / 2, avatarTop - avatarSide / 2);
    _iconInUse = data->getMyIconInUse();
    if (engine::Sprite* avatar = engine::Sprite::create(avatarPicture(_iconInUse))) {
        const float aw = avatar->getContentSize().width;
        if (aw > 0) avatar->setScale(avatarSide / aw);
        avatar->setPosition(avatarPos);
        page->addChild(avatar, 5);
        _avatarSprite = avatar;
    }
    // The other avatars: right-aligned rows 90 apart, the last centre at SW - 50, as many rows
    // as the avatar's height holds; when they would not fit that way they move closer and
    // shrink alike.
    const int owned = data->getMyIconNum();
    // The avatar in use is not offered, but it is taken off only if it is among the owned ones: 5
    // owned with number 2 in use leaves 4, with number 7 in use all 5. With none owned the result
    // stays at 0 and the grid is skipped.
    const int offered = std::max(0, owned - (_iconInUse >= 1 && _iconInUse <= owned ? 1 : 0));
    if (offered > 0) {
        // On a 640 wide phone screen the avatar ends at 220, so the room starts at 240 and is 395
        // wide.
        const float roomLeft = avatarPos.x + avatarSide / 2 + 20;
        const float roomW = SW - 5 - roomLeft;
        float pitch = 0;
        int perRow = offered;
        // Tries every number of rows and keeps the one with the widest spacing. For 9 avatars in a
        // room 395 wide and 180 high, one row allows 43.9, two rows of up to 5 allow 79 and three
        // rows 60, so two rows win. On a tie the smaller number of rows stays, as only a larger
        // spacing replaces it.
        for (int rows = 1; rows <= offered; ++rows) {
            // Rounded up, so that no avatar is left without a place: 9 in 2 rows need 5 columns.
            const int cols = (offered + rows - 1) / rows;
            const float p = std::min({90.f, roomW / cols, avatarSide / rows});
            if (p > pitch) {
                pitch = p;
                perRow = cols;
            }
        }
        const int rows = (offered + perRow - 1) / perRow;
        // A button takes 80 of every 90 points of spacing; a spacing of 79 gives a side of about
        // 70.
        const float side = 80 * pitch / 90;
        // The rows stand centred on the avatar.
        const float gridBottom = avatarPos.y - pitch * rows / 2 + (pitch - side) / 2;
        // Counts the places filled, apart from i, which counts avatars and skips the one in use.
        // With number 2 in use, avatar 3 goes to place 1.
        int j = 0;
        for (int i = 1; i <= owned; ++i) {
            if (i == _iconInUse) continue;
            const int row = j / perRow, col = j % perRow;
            // The last row may be shorter: 9 avatars at 5 per row leave 4 for the second.
            const int inRow = std::min(perRow, offered - row * perRow);
            // Moves on before the button is known to exist, so a missing picture leaves a gap and
            // the others keep their places.
            ++j;
            const std::string picture = avatarPicture(i);
            // No callback yet, since it needs the button itself; it is added once the button
            // exists.
            SmartButton* b = game_widgets::makeButton(picture, picture, "", nullptr);
            if (!b) continue;
            // The tag holds the avatar the button offers; each choice swaps it.
            b->setTag(i);
            // The tag is read at the time of the tap. Capturing i instead would offer the wrong
            // avatar after the first swap.
            b->addClickEventListener([this, b](engine::Ref*) { setIcon(b, b->getTag()); });
            const float bw = b->getContentSize().width;
            if (bw > 0) b->setScale(side / bw);
            b->setAnchorPoint(engine::Vec2(0.5f, 0.f));
            // Counted back from the right, so a short row lines up with the end of the full ones:
            // at a spacing of 79 on a 640 wide screen, a row of 5 starts at 274 and a row of 4 at
            // 353. Row 0 is the top one.
            b->setPosition(engine::Vec2(SW - 50 - pitch * (inRow - 1 - col), gridBottom + pitch * (rows - 1 - row)));
            page->addChild(b, 5);
        }
    }
    // The first row's band starts under the avatar, as it would under the name border.
    const float rowsTop = avatarTop - avatarSide - k * 20;

    // Statistics: start date, contacts, pictures, play time.
    // The pictures unlocked against all the game has (a level past a character's last
    // picture counts no picture more).
    int pictures = 0;
    int allPictures = 0;
    for (int c = 0; c < GameDataManager::kCharacters; ++c) {
        const int total = MessageManager::pictureTotal(c);
        // A negative level counts as no pictures, and a level of 25 for a character with 20
        // pictures counts as 20.
        pictures += std::clamp(data->getUnlockNum(c), 0, total);
        allPictures += total;
    }
    char value[4][48];
    // The stored text goes in as an argument, so a percent sign in it is harmless, and anything
    // past 47 characters is cut off.
    std::snprintf(value[0], sizeof value[0], "%s", store->loadData("startDate", "00/00/00", true).c_str());
    std::snprintf(value[1], sizeof value[1], "%02d/%d", data->allContect(), 10);
    std::snprintf(value[2], sizeof value[2], "%02d/%d", pictures, allPictures);
    const int64_t now = engine::clock().nowEpoch();
    // Kept separately for each gender. A missing entry falls back to the present time, which makes
    // the time played 0.
    const engine::IntParse first =
        engine::parseIntPrefix(store->loadData("FirstPlayTime_" + data->playerGender, std::to_string(now), true));
    int64_t played = (first.ok() ? now - first.value : 0);
    // A first-play time ahead of the clock shows no time played rather than a wrapped number.
    if (played < 0) played = 0;
    // Hours run on past a day instead of wrapping: 93784 seconds show as 26:03:04.
    std::snprintf(value[3], sizeof value[3], "%02" PRId64 ":%02d:%02d", played / 3600,
                  static_cast<int>(played % 3600 / 60), static_cast<int>(played % 60));
    for (int r = 0; r < 4; ++r) {
        // Each row has a band of 100 points, times k, with the texts in its middle and the line at
        // its lower end. With rowsTop at 600 on a phone, row 1 has its texts at 450 and its line
        // at 400.
        const float rowY = rowsTop - k * 50 - k * 100 * r;
        engine::Label* t = makeLabel(locale->getString("PLAYER_PROFILE_TXT", std::vector<int>{r}, ""), k * 25);
        if (t) {
            t->setTextColor(kBlack);
            // Labels are placed by their centre, so half the width is added to keep all titles
            // flush at 40 from the left; the values mirror this on the right.
            t->setPosition(engine::Vec2(t->getContentSize().width / 2 + 40, rowY));
            page->addChild(t, 5);
        }
        if (engine::Sprite* border = engine::Sprite::create("mypage/list_border.png")) {
            border->setScale(SW, 1);
            border->setPosition(engine::Vec2(borderPos.x, rowsTop - k * 100 * (r + 1)));
            page->addChild(border, 5);
        }
        if (engine::Label* v = makeLabel(value[r], k * 25)) {
            v->setTextColor(kBlack);
            v->setPosition(engine::Vec2(SW - 40 - v->getContentSize().width / 2, rowY));
            page->addChild(v, 5);
        }
    }

    const std::string resetPicture = _languageFolder + "mypage/my_profile/btn_pro_rerset.png";
    if (SmartButton* reset = game_widgets::makeButton(resetPicture, resetPicture, "",
                                                      [this](engine::Ref* s) { retryBtnCallback(s, -1); })) {
        const engine::Size rs = reset->getContentSize();
        // Half a width left of the centre, as the share button is half a width right of it, so the
        // two meet in the middle whatever the size of their pictures.
        reset->setPosition(engine::Vec2(CX - rs.width / 2, rs.height + 10 + SB));
        page->addChild(reset, 5);
    }
    // Only the picture depends on this, and one of the two does not come from the language folder.
    // The tap goes to tweetBtnCallback either way.
    const bool weibo = CommonFunction::getInstance()->isChinaRelease() || locale->getLanguage() == 2;
    const std::string sharePicture =
        weibo ? std::string("mypage/my_profile/btn_pro_share.png") : _languageFolder + "mypage/my_profile/btn_pro_twitter.png";
    if (SmartButton* share = game_widgets::makeButton(sharePicture, sharePicture, "",
                                                      [this](engine::Ref* s) { tweetBtnCallback(s); })) {
        const engine::Size ss = share->getContentSize();
        share->setPosition(engine::Vec2(CX + ss.width / 2, ss.height + 10 + SB));
        page->addChild(share, 4);
        _shareButton = share;
    }
}

// Swaps the chosen avatar with the one in use, so the grid never has to be rebuilt and no avatar
// appears twice. With 1 in use and 4 tapped, the big picture becomes 4 while the button takes over
// picture and tag 1.
void ProfileLayer::setIcon(SmartButton* button, int icon) {
    // Must be read before _iconInUse is overwritten below, or the button would offer the avatar
    // just chosen.
    const int old = _iconInUse;
    if (button) {
        // The button now offers the avatar just put away.
        const std::string picture = avatarPicture(old);
        button->loadTextures(picture, picture, "");
        button->setTag(old);
    }
    if (engine::Sprite* avatar = _avatarSprite.get()) avatar->setTexture(avatarPicture(icon));
    _iconInUse = icon;
    _gameData->setMyIconInUse(icon);
    setRefreshLevel(3);
}

// Shows the panel for changing the name. It is built on the first tap and only hidden on closing,
// so later taps bring the same panel back with its field.
void ProfileLayer::changeNameBtnCallback(engine::Ref*) {
    if (engine::Node* panel = _changeNameNode.get()) {
        panel->setVisible(true);
        // Undoes what closeChangeNameNodeCallback switched off on the field itself; showing the
        // panel alone would leave the field hidden and disabled.
        if (engine::ui::EditBox* field = _nameField.get()) {
            field->setVisible(true);
            field->setEnabled(true);
        }
        return;
    }
    engine::Node* page = _pageNode.get();
    if (!page) return;
    engine::Node* panel = engine::Node::create();
    page->addChild(panel, 5);
    _changeNameNode = panel;

    // Fills the room behind the plate, and a tap on it closes the panel without saving.
    if (SmartButton* dim = game_widgets::addCover(panel, 0, "mypage/bg_blackout.png",
                                                  [this](engine::Ref* s) { closeChangeNameNodeCallback(s); },
                                                  "mypage/bg_blackout.png")) {
        dim->setOpacity(127);
    }
    engine::Vec2 framePos = Game::SCREEN_CENTER;
    float frameH = 0;
    if (engine::Sprite* frame = engine::Sprite::create(_languageFolder + "OP_tutrial/OP/frame_player_name.png")) {
        frameH = frame->getContentSize().height;
        // Raised by half its height, so the plate's lower edge lies on the screen's centre: 200
        // high around 480 puts its middle at 580.
        framePos = engine::Vec2(Game::SCREEN_CENTER.x, Game::SCREEN_CENTER.y + frameH / 2);
        frame->setPosition(framePos);
        panel->addChild(frame, 0);
    }
    engine::ui::EditBox* field = engine::ui::EditBox::create(engine::Size(400, 65), "OP_tutrial/OP/frame_top_name.png");
    engine::Vec2 fieldPos = framePos;
    float fieldH = 65;
    if (field) {
        field->setPosition(framePos);
        field->setFont(_fontPath, 30);
        field->setFontColor(engine::Color3B(0, 0, 0));
        field->setPlaceHolder(LocaleManager::getInstance()->getString("OPENING_NAME_MSG", ""));
        field->setPlaceholderFont("Ariel", 20);
        field->setPlaceholderFontColor(engine::Color3B(128, 128, 128));
        field->setMaxLength(8);
        field->setInputMode(engine::ui::EditBox::InputMode::SINGLE_LINE);
        field->setReturnType(engine::ui::EditBox::KeyboardReturnType::DONE);
        field->setDelegate(this);
        panel->addChild(field, 5);
        _nameField = field;
        fieldPos = field->getPosition();
        fieldH = field->getContentSize().height;
    }
    const std::string off = _languageFolder + "OP_tutrial/OP/btn_name_off.png";
    const std::string on = _languageFolder + "OP_tutrial/OP/btn_name_on.png";
    if (SmartButton* confirm =
            game_widgets::makeButton(off, on, "", [this](engine::Ref* s) { confirmBtnCallback(s); })) {
        // Measured by the button itself, as on the prologue's plate: by the plate's height it
        // would land far below the plate, on top of the reset and share buttons.
        confirm->setPosition(engine::Vec2(framePos.x, framePos.y - 1.8f * confirm->getContentSize().height));
        panel->addChild(confirm, 5);
    }
    // Empty until confirmBtnCallback refuses a name and fills it in.
    if (engine::Label* warning = makeLabel("", 20)) {
        warning->setTextColor(engine::Color4B(255, 0, 0, 255));
        warning->setAnchorPoint(engine::Vec2(0.5f, 0.f));
        // Its lower edge sits 30 below the field's: a field 65 high at 580 puts it at 517.5.
        warning->setPosition(engine::Vec2(fieldPos.x, fieldPos.y - (fieldH / 2 + 30)));
        panel->addChild(warning, 0);
        _nameWarningLabel = warning;
    }
}

void ProfileLayer::closeChangeNameNodeCallback(engine::Ref*) {
    if (engine::Node* panel = _changeNameNode.get()) panel->setVisible(false);
    // The field is hidden and disabled separately from the panel, and changeNameBtnCallback has to
    // reverse both.
    if (engine::ui::EditBox* field = _nameField.get()) {
        field->setVisible(false);
        field->setEnabled(false);
    }
}

void ProfileLayer::confirmBtnCallback(engine::Ref* sender) {
    engine::ui::EditBox* field = _nameField.get();
    if (!field) return;
    // Kept exactly as typed: no trimming, and never used as a format.
    const std::string name = field->getText();
    // An empty name is refused: nothing is saved and the panel stays open with the warning.
    if (name.empty()) {
        if (engine::Label* warning = _nameWarningLabel.get()) {
            warning->setString(LocaleManager::getInstance()->getString("NAME_WARNING", ""));
        }
        return;
    }
    // The same key and flag that showMyProfile reads the name with; the two must stay alike.
    DataManager::getInstance()->saveData("myname", name, true);
    if (engine::Label* label = _playerNameLabel.get()) {
        label->setString(name);
        // The new name has another width, so the button is moved to its end again. This must
        // follow setString, as the label's size is measured here. The gap of 32 or 40 matches k *
        // 40 in showMyProfile.
        if (SmartButton* change = _changeNameButton.get()) {
            const float gap = CommonFunction::getInstance()->isTablet() ? 32 : 40;
            change->setPosition(engine::Vec2(label->getPosition().x + gap + label->getContentSize().width / 2 +
                                                 change->getContentSize().width / 2,
                                             label->getPosition().y));
        }
    }
    closeChangeNameNodeCallback(sender);
    // Comes after the save, so that the new name is already stored when the home screen refreshes.
    setRefreshLevel(3);
}
