// Tab 2, the album: the prologue, the side stories, stills and endings unlocked so far and the
// two completion screens, with new marks and the album tab's badge.
#include <algorithm>
#include <cstdio>

#include "engine/base/Text.h"
#include "engine/director/Director.h"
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
#include "viewers/OpeningScene.h"

namespace {

const engine::Color4B kBlack(0, 0, 0, 255);
const engine::Color4B kGray(128, 128, 128, 255);

// The kinds share one row layout; the kind selects the title, the unlock test, the tap action and
// how new items are counted.
enum class Section { SideStories, Stills, Endings };

// The factors multiply the picture's own size, so sx is not a width in screen units. Returns null
// when the picture cannot be made, which callers test for.
engine::Sprite* strip(float sx, float sy) {
    engine::Sprite* s = engine::Sprite::create("mypage/list_border.png");
    if (s) s->setScale(sx, sy);
    return s;
}

// For n = 3 and of = 80 the two-digit form adds " (03/80)"; for 1 of 2 the short form adds "
// (1/2)". The localized text is joined on afterwards and never serves as a format.
std::string counted(const std::string& key, int n, int of, bool twoDigits) {
    char buf[24];
    std::snprintf(buf, sizeof buf, twoDigits ? " (%02d/%d)" : " (%d/%d)", n, of);
    return LocaleManager::getInstance()->getString(key, "") + buf;
}

// The anchor is the top left corner, so callers position a title by its upper edge. The result can
// be null.
engine::Label* grayTitle(const std::string& text) {
    engine::Label* l = engine::Label::createWithTTF(text, game_widgets::textFont(), 27);
    if (l) {
        l->setTextColor(kGray);
        l->setAnchorPoint(engine::Vec2(0, 1));
    }
    return l;
}

}  // namespace

// Builds the whole page anew: it counts what is unlocked, derives the content height from the
// counts, then places everything from the top down. Pass rebuild as true when a page already
// exists, because otherwise the old node stays attached and only the pointers to it are dropped.
void MainLayer::setupGiftNode(bool rebuild) {
    ++_albumBuilds;
    if (rebuild && _albumPage) _albumPage->removeFromParentAndCleanup(true);
    _albumPage = nullptr;
    _albumScroll = nullptr;
    _albumPage = engine::Node::create();
    addChild(_albumPage, 5);
    // A rebuild can happen while another tab is showing, so the new page takes its visibility from
    // the current tab.
    _albumPage->setVisible(_currentTab == 2);

    const engine::Size S = Game::SCREEN_SIZE;
    const float W = S.width;
    const float cx = Game::SCREEN_CENTER.x;
    const std::string font = game_widgets::textFont();
    LocaleManager* locale = LocaleManager::getInstance();
    DataManager* store = DataManager::getInstance();

    if (engine::Sprite* bg = engine::Sprite::create("other/bg.jpg")) {
        bg->setScale(S.width, S.height);
        bg->setPosition(Game::SCREEN_CENTER);
        _albumPage->addChild(bg, 0);
    }

    // p is the number of characters with at least one side story, q the number of stories and e
    // the number of endings. Story counts of 3, 0 and 2 give p = 2 and q = 5: p sets the row
    // count, q goes into the title.
    int p = 0, q = 0, e = 0;
    for (int c = 0; c < GameDataManager::kCharacters; ++c) {
        const int n = _data->getProfile2UnlockNum(c);
        if (n > 0) ++p;
        q += n;
        if (_data->getUnlockEnd(c)) ++e;
    }
    const int s = _data->getStillUnlockNum();
    const bool allEnd = _data->getUnlockAllEnd();
    const int allSide = _data->getUnlockAllProfile2Num();
    const bool completion = allEnd || allSide >= 1;

    // Starts with the completions that are unlocked and whose first-shown flag still loads as
    // true, plus the prologue while its flag does. The sections below add their unwatched items to
    // the same counter.
    int badge = 0;
    if (allEnd && store->loadData("COMPLETE_S_FIRST_SHOWN", true, true)) ++badge;
    if (allSide >= 1 && store->loadData("COMPLETE_Q_FIRST_SHOWN", true, true)) ++badge;
    if (store->loadData("OPENING_FIRST_WATCH", true, true)) ++badge;

    engine::Label* openingTitle = grayTitle(locale->getString("OPENING_TAG", "") + " (01/01)");
    const float h0 = openingTitle ? openingTitle->getContentSize().height : 0;
    // The title with 5 above and below it, then the 90 high prologue row. Each section adds 50 for
    // its heading and 90 per row: with h0 = 30, two side-story rows and one still the sum is 130 +
    // 230 + 140 = 500. These numbers must match the offsets used when the rows are placed.
    float Hf = h0 + 5 + 5 + 90;
    if (p != 0) Hf += 50 + 90.f * p;
    if (s > 0) Hf += 50 + 90.f * s;
    if (e != 0) Hf += 50 + 90.f * e;
    int H = static_cast<int>(Hf);
    SmartButton* storyButton = nullptr;
    SmartButton* questionButton = nullptr;
    if (completion) {
        // Created this early because the button height is part of the content height, which the
        // scroll view needs before anything is placed in it.
        storyButton = SmartButton::create(_languagePrefix + "complete/btn_complete_story.png");
        questionButton = SmartButton::create(_languagePrefix + "complete/btn_complete_question.png");
        const float qh = questionButton ? questionButton->getContentSize().height : 0;
        // The 70 is the 50 down to the completion strip plus the 20 between the strip and the
        // buttons.
        H = static_cast<int>(qh + 70 + H);
    }

    const float headerH = _headerBg ? _headerBg->getBoundingBox().size.height : 0;
    // Clamped at zero for screens where the header and footer together leave no room.
    const float viewH = std::max(0.f, S.height - headerH - _footerTop);
    _albumScroll = engine::ui::ScrollView::create();
    _albumScroll->setContentSize(engine::Size(W, viewH));
    _albumScroll->setAnchorPoint(engine::Vec2(0.5f, 1));
    _albumScroll->setInnerContainerSize(engine::Size(W, static_cast<float>(H)));
    _albumScroll->setPosition(engine::Vec2(cx, S.height - headerH));
    _albumScroll->setBounceEnabled(false);
    _albumScroll->setSwallowTouches(false);
    _albumPage->addChild(_albumScroll, 0);
    // A short album starts at the top of the page, not at the bottom of a view-high container.
    const float top = std::max(static_cast<float>(H), _albumScroll->getInnerContainerSize().height);
    engine::ui::ScrollView* view = _albumScroll;

    // ---- prologue ----
    float stripY = top - 5;
    if (openingTitle) {
        openingTitle->setPosition(engine::Vec2(30, top - 5));
        view->addChild(openingTitle, 0);
        stripY = top - 5 - h0 - 5;
    }
    if (engine::Sprite* line = strip(W, 1)) {
        line->setPosition(engine::Vec2(cx, stripY));
        view->addChild(line, 5);
    }
    if (SmartButton* row = SmartButton::create("mypage/mypage_friend_off.png", "mypage/mypage_friend_on.png")) {
        row->setPosition(engine::Vec2(cx, stripY - row->getContentSize().height / 2));
        row->addClickEventListener([this](engine::Ref* sender) { showOpening(sender, true); });
        view->addChild(row, 0);
        if (engine::Sprite* replay = engine::Sprite::create(_languagePrefix + "album/btn_replay.png")) {
            replay->setAnchorPoint(engine::Vec2(1, 0.5f));
            replay->setPosition(engine::Vec2(W - 20, row->getPosition().y));
            view->addChild(replay, 0);
        }
    }
    char path[64];
    std::snprintf(path, sizeof path, "mypage/my_profile/icon_mypage_%02d.png", _data->getMyIconInUse());
    // Also the anchor point for the prologue label, so the label keeps its place when the avatar
    // picture is missing.
    engine::Vec2 avatarPos(75, stripY - 45);
    if (engine::Sprite* avatar = engine::Sprite::create(path)) {
        avatar->setScale(80 / avatar->getContentSize().width);
        avatar->setPosition(avatarPos);
        view->addChild(avatar, 0);
    }
    if (engine::Label* prologue = engine::Label::createWithTTF(locale->getString("PROLOGUE_TAG", ""), font, 27)) {
        prologue->setTextColor(kBlack);
        // The label is placed by its centre; adding half its width puts its left edge at 75 + 60 =
        // 135 whatever the length of the text.
        prologue->setPosition(
            engine::Vec2(avatarPos.x + 60 + prologue->getContentSize().width / 2, avatarPos.y));
        view->addChild(prologue, 0);
    }
    // R is the lower edge of what has been laid out so far. Each section starts from it and moves
    // it down past its own last row, and the completion block hangs from its final value.
    float R = stripY - 90;
    if (engine::Sprite* line = strip(W, 2)) {
        line->setPosition(engine::Vec2(cx, R));
        view->addChild(line, 5);
    }

    // ---- sections of character rows ----
    auto section = [&](Section kind) {
        // The lambda works on R and badge by reference, so the order of the calls below is the
        // order of the sections on the page.
        const char* key = kind == Section::SideStories ? "ASK_SECRET" : kind == Section::Stills ? "STILL_TAG" : "ENDING_TAG";
        const int n = kind == Section::SideStories ? q : kind == Section::Stills ? s : e;
        // Fixed totals that appear only in the heading; they do not limit the rows.
        const int of = kind == Section::SideStories ? 80 : 10;
        if (engine::Label* title = grayTitle(counted(key, n, of, true))) {
            title->setPosition(engine::Vec2(30, R - 10));
            view->addChild(title, kind == Section::Endings ? 0 : 5);
        }
        const float sectionY = R - 50;
        if (engine::Sprite* line = strip(W, 1)) {
            line->setPosition(engine::Vec2(cx, sectionY));
            view->addChild(line, 1);
        }
        // The cap keeps the index inside the character range even if unlockedCount is larger.
        const int last = kind == Section::Endings ? std::min(_data->unlockedCount, GameDataManager::kCharacters)
                                                  : GameDataManager::kCharacters;
        // r counts the rows laid out, not the characters visited, so skipped characters leave no
        // gaps.
        int r = 0;
        // If no row follows, R keeps its value and the next section starts at the same height.
        float rowStrip = R;
        for (int c = 0; c < last; ++c) {
            int unwatched = 0;
            bool isNew = false;
            if (kind == Section::SideStories) {
                if (_data->getProfile2UnlockNum(c) <= 0) continue;
                // Negative entries in the sequence are passed over; the rest count when they are
                // unlocked but not yet watched.
                for (int pos : _data->getProfile2UnlockSequence(c))
                    if (pos >= 0 && !_data->getProfile2Watched(c, pos)) ++unwatched;
                isNew = unwatched > 0;
                badge += unwatched;
            } else if (kind == Section::Stills) {
                if (!_data->getUnlockStill(c)) continue;
                isNew = !_data->getStillWatched(c);
            } else {
                if (!_data->getUnlockEnd(c)) continue;
                isNew = !_data->getEndWatched(c);
            }
            // A new still or ending adds one, while a side-story row has already added its number
            // of unwatched stories. Three unwatched stories and one new ending therefore add 4.
            if (kind != Section::SideStories && isNew) ++badge;

            // With sectionY at 500 the first two rows are centred at 455 and 365 and their lower
            // strips lie at 410 and 320, so the 90 high rows meet without a gap.
            const float y = sectionY - 45 - 90.f * r;
            if (SmartButton* row = SmartButton::create("mypage/mypage_friend_off.png", "mypage/mypage_friend_on.png")) {
                row->setPosition(engine::Vec2(cx, y));
                // The listeners copy c and kind, because they run long after the loop and this
                // lambda's parameters are gone.
                if (kind == Section::SideStories)
                    row->addClickEventListener([this, c](engine::Ref*) { profile2BtnCallback(c, -1); });
                else
                    row->addClickEventListener(
                        [this, c, kind](engine::Ref*) { showReplayDialog(kind == Section::Stills ? 0 : 1, c); });
                view->addChild(row, 0);
            }
            engine::Sprite* icon = game_widgets::characterIcon(c, _data->getIconNum(c));
            const engine::Vec2 iconPos(80, y);
            if (icon) {
                // Each axis is scaled on its own, so the icon fills 80 by 80 even when its picture
                // is not square.
                icon->setScale(80 / icon->getContentSize().width, 80 / icon->getContentSize().height);
                icon->setPosition(iconPos);
                view->addChild(icon, 0);
            }
            const std::string name = _data->getName(c, true);
            if (kind == Section::Endings) {
                if (engine::Label* l = engine::Label::createWithTTF(name, font, 23)) {
                    l->setTextColor(kBlack);
                    l->setAnchorPoint(engine::Vec2(0, 0.5f));
                    l->setPosition(engine::Vec2(iconPos.x + 70, iconPos.y));
                    view->addChild(l, 0);
                }
                if (engine::Sprite* line = engine::Sprite::create("mypage/list_border.png")) {
                    // Dividing by the picture's width makes this strip exactly as wide as the
                    // screen, unlike strip(), which takes a bare factor.
                    line->setScale(W / line->getContentSize().width, 2);
                    line->setPosition(engine::Vec2(cx, y - 45));
                    view->addChild(line, 5);
                }
            } else {
                if (engine::Label* l = engine::Label::createWithTTF(name, font, 27)) {
                    l->setTextColor(kBlack);
                    l->setPosition(engine::Vec2(iconPos.x + 60 + l->getContentSize().width / 2, iconPos.y));
                    view->addChild(l, 0);
                }
                if (engine::Sprite* line = strip(W, 1)) {
                    line->setPosition(engine::Vec2(cx, y - 45));
                    view->addChild(line, 1);
                }
            }
            if (isNew) {
                if (engine::Sprite* mark = engine::Sprite::create(_languagePrefix + "album/batch_new.png")) {
                    // Scaled to 25 wide whatever the picture's size, and set over the icon's upper
                    // left corner.
                    mark->setScale(25 / mark->getContentSize().width);
                    mark->setPosition(engine::Vec2(iconPos.x - 40, iconPos.y + 20));
                    view->addChild(mark, 0);
                }
            }
            if (kind != Section::SideStories) {
                if (engine::Sprite* replay = engine::Sprite::create(_languagePrefix + "album/btn_replay.png")) {
                    replay->setAnchorPoint(engine::Vec2(1, 0.5f));
                    replay->setPosition(engine::Vec2(W - 20, iconPos.y));
                    view->addChild(replay, 0);
                }
            } else if (unwatched > 0) {
                if (engine::Sprite* b = engine::Sprite::create("talk/talk_batch.png")) {
                    b->setPosition(engine::Vec2(W - 30 - b->getContentSize().width / 2, iconPos.y));
                    view->addChild(b, 0);
                    // This sprite is never added to the view; it is made only to measure the digit
                    // picture. The ten digits lie side by side, so a picture 200 wide gives
                    // characters 20 wide, starting with '0'.
                    if (engine::Sprite* atlas = engine::Sprite::create("talk/nam_talk_batch.png")) {
                        const engine::Size as = atlas->getContentSize();
                        if (engine::Label* d = engine::Label::createWithCharMap(
                                "talk/nam_talk_batch.png", static_cast<int>(as.width / 10),
                                static_cast<int>(as.height), '0')) {
                            d->setString(std::to_string(unwatched));
                            d->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
                            d->setPosition(b->getPosition());
                            view->addChild(d, 0);
                        }
                    }
                }
            }
            rowStrip = y - 45;
            ++r;
        }
        // Hands the lower edge of the last row to whatever comes next.
        R = rowStrip;
    };
    // These conditions have to agree with the ones that added to the content height; a section
    // shown without its share would run past the bottom of the container.
    if (p != 0) section(Section::SideStories);
    if (s >= 1) section(Section::Stills);
    if (e != 0) section(Section::Endings);

    // ---- completion ----
    if (completion) {
        // Each completion counts once however large its number is, so five complete side-story
        // sets and no complete endings still read 1 of 2.
        const int done = (allEnd ? 1 : 0) + (allSide > 0 ? 1 : 0);
        engine::Label* title = grayTitle(counted("COMPLETE_TAG", done, 2, false));
        if (title) {
            title->setPosition(engine::Vec2(30, R - 10));
            view->addChild(title, 0);
            if (engine::Sprite* mark = engine::Sprite::create("album/batch_complete.png")) {
                mark->setAnchorPoint(engine::Vec2(0, 1));
                mark->setPosition(engine::Vec2(30 + title->getContentSize().width + 10, R - 10));
                view->addChild(mark, 0);
            }
        }
        // The same 50 below R as in the sections, and part of the 70 reserved in the height.
        const float lineY = R - 50;
        if (engine::Sprite* line = strip(W, 1)) {
            line->setPosition(engine::Vec2(cx, lineY));
            view->addChild(line, 1);
        }
        // Both buttons answer in their locked look: the completion screens refuse on their own
        // terms until there is something to show.
        if (storyButton) {
            // The block appears as soon as either completion is reached, so the other button may
            // still need its locked picture here.
            if (!allEnd) storyButton->loadTextureNormal(_languagePrefix + "complete/btn_complete_story_lock.png");
            storyButton->setAnchorPoint(engine::Vec2(0, 1));
            storyButton->setPosition(engine::Vec2(30, lineY - 20));
            storyButton->addClickEventListener(
                [](engine::Ref*) { LayerManager::getInstance()->showCompleteStory(false); });
            view->addChild(storyButton, 1);
        }
        if (questionButton) {
            if (allSide == 0)
                questionButton->loadTextureNormal(_languagePrefix + "complete/btn_complete_question_lock.png");
            questionButton->setAnchorPoint(engine::Vec2(0, 1));
            const float bw = storyButton ? storyButton->getContentSize().width : 0;
            // Both buttons are anchored at their top left. A story button 250 wide puts this one
            // at 30 + 250 + 40 = 320; without a story button it moves left to 70.
            questionButton->setPosition(engine::Vec2(30 + bw + 40, lineY - 20));
            questionButton->addClickEventListener([this](engine::Ref*) {
                // Asks for the number again at the time of the tap instead of relying on the value
                // from when the page was built.
                if (_data->getUnlockAllProfile2Num() >= 1) _layerManager->showCompleteProfile2(-1);
            });
            view->addChild(questionButton, 1);
        }
    }

    // Must come after the sections, since they add to the count while laying out their rows.
    setTabBadge(1, badge);
}

void MainLayer::showOpening(engine::Ref*, bool rewatch) {
    // The prologue keeps the callback without running it; the album refreshes through the
    // refresh level the prologue sets on its first replay.
    engine::Director::getInstance()->pushScene(
        OpeningScene::scene(rewatch, [this](engine::Ref*) { setupGiftNode(true); }), 1.0f);
}

// Asks before a replay: kind 0 is a still, kind 1 an ending. Any other kind would still open the
// dialog, with an empty message and an empty yes callback. REPLAY_TEXT holds the two questions at
// 0 and 1 and the button texts at 2 and 3.
void MainLayer::showReplayDialog(int kind, int chara) {
    LocaleManager* locale = LocaleManager::getInstance();
    std::string message;
    Game::ButtonCallback yes;
    // The localized texts take one argument each; they are never printf formats.
    if (kind == 0) {
        // A character outside 0 to 9 gets an empty name instead of an access beyond the names.
        message = engine::formatPercentS(locale->getString("REPLAY_TEXT", {0}, ""),
                                         chara >= 0 && chara < 10 ? _nickNames[chara] : std::string());
        yes = [this, chara](engine::Ref* s) { albumBtnCallback(s, chara, true); };
    } else if (kind == 1) {
        message = engine::formatPercentS(locale->getString("REPLAY_TEXT", {1}, ""),
                                         locale->getString("GOOD_END_TXT", {chara}, ""));
        yes = [this, chara](engine::Ref* s) { albumBtnCallback(s, chara, false); };
    }
    _game->showYNDialog(this, "", message, locale->getString("REPLAY_TEXT", {2}, ""),
                        locale->getString("REPLAY_TEXT", {3}, ""), yes,
                        [this](engine::Ref* s) { closeBtnCallback(s, 2); }, false);
}

// Runs when the player confirms the replay dialog. The order matters: refuse while a story is
// open, store the watched flag, open the viewer, then rebuild the page from the stored state and
// close the dialog.
void MainLayer::albumBtnCallback(engine::Ref*, int chara, bool isStill) {
    // Stays true from just before the viewer opens until closeGiftScene runs, so a second
    // confirmation in between does nothing.
    if (_giftSceneOpen) return;
    // The viewer opens nothing while it shows another story (whose close never reaches us):
    // this one stays unwatched, with its new mark.
    if (_layerManager->isGiftLayer()) {
        closeBtnCallback(nullptr, 2);
        return;
    }
    // The watched flag clears the row's new mark, so it is written before the story opens.
    char key[40];
    std::snprintf(key, sizeof key, isStill ? "StillWatched_%s_%d" : "EndWatched_%s_%d", _data->partnerGender.c_str(),
                  chara);
    DataManager::getInstance()->saveData(key, true, true);
    // Set before the call, so that a close callback arriving during it is not overwritten
    // afterwards.
    _giftSceneOpen = true;
    // Stills use 2 and endings 3, and character 8 uses the next number up: its still is 3 and its
    // ending 4.
    const int picture = (isStill ? 2 : 3) + (chara == 8 ? 1 : 0);
    _layerManager->showGiftLayer(chara, picture, true, [this](engine::Ref* s) { closeGiftScene(s); }, isStill, true);
    // If the viewer did not open, no close callback will follow; without this reset all later
    // replays would be refused.
    if (!_layerManager->isGiftLayer()) _giftSceneOpen = false;
    // Rows are built once from the watched state, so the new mark and the badge change only
    // through a rebuild.
    setupGiftNode(true);
    closeBtnCallback(nullptr, 2);
}

// Passed to the viewer as its close callback; it makes replays possible again.
void MainLayer::closeGiftScene(engine::Ref*) { _giftSceneOpen = false; }
