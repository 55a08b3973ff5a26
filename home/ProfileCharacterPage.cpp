// A character's profile page: the header, then one scroll view with the pictures at the top
// (pages, thumbnails, help and reset buttons) and the name, age, share button, comment and
// the three sections of profile fields below.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/base/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Layout.h"
#include "engine/ui/PageView.h"
#include "engine/ui/ScrollView.h"
#include "framework/CommonFunction.h"
#include "framework/LocaleManager.h"
#include "framework/SmartButton.h"
#include "game/Game.h"
#include "game/GameWidgets.h"
#include "home/ProfileLayer.h"
#include "story/GameDataManager.h"

namespace {
const engine::Color4B kBlack(0, 0, 0, 255);
const engine::Color4B kGray(166, 166, 166, 255);
// The same length whatever it hides, so it gives no hint of the value.
const char* const kLocked = "??????????";
// A value at least this high spreads over more than one line; the next title then keeps a
// first title's height of room instead of a second tag height.
constexpr float kTallValue = 72;

// h and w give the unscaled size, shownH and shownW the size after scaling. All return 0 for null,
// so a label that could not be made takes no room and the layout goes on.
float h(const engine::Node* n) { return n ? n->getContentSize().height : 0.f; }
float w(const engine::Node* n) { return n ? n->getContentSize().width : 0.f; }
float shownH(const engine::Node* n) { return n ? n->getBoundingBox().size.height : 0.f; }
float shownW(const engine::Node* n) { return n ? n->getBoundingBox().size.width : 0.f; }

// Sets anchor and position together, since each position below is meant for a particular edge or
// corner. It adds nothing to a parent, and null is ignored, so callers test the pointer again
// before addChild.
void place(engine::Node* n, float x, float y, float ax, float ay) {
    if (!n) return;
    n->setAnchorPoint(engine::Vec2(ax, ay));
    n->setPosition(engine::Vec2(x, y));
}
}  // namespace

// Builds the page for character c, a zero-based index that is not checked and has to fit the text
// arrays. The labels are made first, because the height of the scroll content follows from theirs;
// only then can anything be placed, since y counts upward and every position is measured down from
// the content's top, IH. The overlays and buttons are kept in members for helpBtnCallback(),
// showFullPic() and changeSpriteBtnCallback() to use later.
void ProfileLayer::seeProfile(int c) {
    // Starts each profile on its first picture. The thumbnails rely on this: they are made for all
    // pages but page 0.
    _currentPage = 0;
    engine::Node* root = rootNode.get();
    if (!root) return;
    engine::Node* page = engine::Node::create();
    root->addChild(page, 20);
    // Full-screen pictures and the restart question are attached to this node, so it is stored
    // before any button can be tapped.
    _pageNode = page;

    const engine::Size S = Game::SCREEN_SIZE;
    const float SW = S.width, SH = S.height, CX = Game::SCREEN_CENTER.x;
    GameDataManager* data = _gameData;
    LocaleManager* locale = LocaleManager::getInstance();

    const float headerH = addHeader(_nickNameTexts[c], 5);

    engine::ui::ScrollView* scroll = engine::ui::ScrollView::create();
    scroll->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    scroll->setBounceEnabled(false);
    scroll->setSwallowTouches(false);
    // The view fills the space between the header and the safe bottom. Its top centre is the
    // anchor, so it hangs from the header's lower edge.
    scroll->setContentSize(engine::Size(SW, SH - headerH - Game::SCREEN_SAFE_BOTTOM));
    scroll->setAnchorPoint(engine::Vec2(0.5f, 1.f));
    scroll->setPosition(engine::Vec2(CX, SH - headerH));
    page->addChild(scroll, 0);
    _scrollView = scroll;

    // T: the picture area's height, measured on the lock picture at the screen's width.
    float T = 0, lockH = 0;
    // Only measured, never shown. A picture of 640 by 800 on a screen 960 wide gives T = 1200,
    // while lockH keeps the unscaled 800. Without the picture, T stays 0 and the texts start at
    // the top of the content.
    if (engine::Sprite* lock = engine::Sprite::create("mypage/profile_top_lock.png")) {
        const engine::Size ls = lock->getContentSize();
        lockH = ls.height;
        if (ls.width > 0) T = ls.height * SW / ls.width;
    }

    // ---- texts first: their heights size the scroll content ----
    const bool unlocked = data->isUnlock(c);
    auto bold = [this](const std::string& s, float size, const engine::Color4B& colour) {
        engine::Label* l = makeLabel(s, size);
        if (l) {
            l->setTextColor(colour);
            l->enableBold();
        }
        return l;
    };
    auto plain = [this](const std::string& s, float size, const engine::Color4B& colour) {
        engine::Label* l = makeLabel(s, size);
        if (l) l->setTextColor(colour);
        return l;
    };
    // With lockable set, the text is hidden while the character is locked. Section 3 passes false
    // because its stories are hidden one by one.
    auto field = [&](const std::string& s, bool lockable) {
        return plain(lockable && !unlocked ? std::string(kLocked) : "\t" + s, 23, kBlack);
    };
    // The index picks one text from the list stored under the key.
    auto title = [&](const std::string& key, int index) {
        return bold(locale->getString(key, std::vector<int>{index}, "") + " :", 24, kGray);
    };

    // The name is shown even for a locked character; only the age beside it is masked.
    engine::Label* name = bold(_nameTexts[c], 30, kBlack);
    engine::Label* age = bold(unlocked ? _ageTexts[c] + "歳" : std::string("?歳"), 30, kBlack);
    engine::Label* comment = plain(_commentTexts[c], 24, kBlack);
    _commentLabel = comment;
    engine::Label* tag1 = bold(locale->getString("PROFILE_TAG", ""), 30, kGray);
    engine::Label* tag2 = bold(locale->getString("JOB_APPEARANCE_TAG", ""), 33, kGray);
    engine::Label* tag3 = bold(locale->getString("OTHER_TAG", ""), 33, kGray);

    // The order has to match texts 0 to 6 of FRIEND_PROFILE_TXT, because titles and values are
    // paired by index alone.
    const std::string section1[7] = {_nickNameTexts[c], _ageTexts[c],     _bloodTexts[c],   _starTexts[c],
                                     _hobbyTexts[c],    _countryTexts[c], _marriageTexts[c]};
    // Goes with texts 7 to 11 of the same list, hence the 7 + i below.
    const std::string section2[5] = {_jobTexts[c], _incomeTexts[c], _heightTexts[c], _weightTexts[c],
                                     _countryTexts[c]};
    std::vector<engine::Label*> titles1, values1, titles2, values2, titles3, values3;
    for (int i = 0; i < 7; ++i) {
        titles1.push_back(title("FRIEND_PROFILE_TXT", i));
        values1.push_back(field(section1[i], true));
    }
    for (int i = 0; i < 5; ++i) {
        titles2.push_back(title("FRIEND_PROFILE_TXT", 7 + i));
        values2.push_back(field(section2[i], true));
    }
    // Each story opens by its own unlock position, whether or not the character is unlocked.
    for (int p = 0; p < kSideStories; ++p) {
        titles3.push_back(title("FRIEND_PROFILE2_TXT", p));
        const bool open = data->getProfile2UnlockPos(c, p) >= 0;
        values3.push_back(field(open ? _profile2Texts[p] : std::string(kLocked), false));
    }

    // HT, truncated after every step. The section-2 part is measured on section 1's first
    // five values, so a tall section-2 value does not enlarge the content.
    int HT = static_cast<int>(h(name) * 2.5f + 50 + h(comment) + 2 * h(tag1));
    // Each row counts its value plus one height of the first value as spacing. Seven values 30
    // high add 420.
    for (engine::Label* v : values1) HT = static_cast<int>(HT + h(v) + h(values1[0]));
    // The same 3.5 tag heights separate the section 2 tag from section 1 when it is placed below.
    HT = static_cast<int>(HT + h(tag2) * 3.5f);
    for (int i = 0; i < 5; ++i) {
        const float vh = h(values1[i]);
        // With a tag 40 high, a value of 30 adds 80 and a value of 90 adds 130.
        HT = static_cast<int>(HT + (vh < kTallValue ? 2 * h(tag2) : h(tag2) + vh));
    }
    HT = static_cast<int>(HT + h(tag3) * 3.5f);
    // Unlike section 2, this part is measured on the section's own values, so long side-story
    // texts do enlarge the content.
    for (engine::Label* v : values3) {
        const float vh = h(v);
        HT = static_cast<int>(HT + (vh < kTallValue ? 2 * h(tag3) : h(tag3) + vh));
    }
    _textHeight = HT;
    // Picture area, texts and one row height. IH is the y of the content's top edge, so any change
    // to a height above moves everything placed below.
    const float IH = T + HT + _rowHeight;
    scroll->setInnerContainerSize(engine::Size(SW, IH));

    // ---- the picture area ----
    // For characters 4 and 5 no picture counts while they wear their first icon.
    int n = data->getUnlockNum(c);
    if ((c == 4 || c == 5) && data->getIconNum(c) < 2) n = 0;

    engine::ui::PageView* pages = engine::ui::PageView::create();
    // Without pictures the one page is centred on the wider size, as the page always was.
    const engine::Size pageSize = n > 0 ? engine::Size(SW, SH) : engine::Size(852, SH);
    pages->setContentSize(pageSize);
    pages->setTag(10);
    pages->setSwallowTouches(false);
    // Hangs from the top of the content, so the pictures start right under the header when the
    // page is scrolled up.
    place(pages, CX, IH, 0.5f, 1.f);
    scroll->addChild(pages, 0);
    _pageView = pages;

    // Invisible and disabled until the help button calls helpBtnCallback() with true; a tap on the
    // cover calls it with false.
    if (SmartButton* cover = game_widgets::makeButton("mypage/bg_blackout.png", "mypage/bg_blackout.png", "",
                                                      [this](engine::Ref* s) { helpBtnCallback(s, false); })) {
        // Over the whole scroll content, so a tap anywhere dismisses the help wherever the
        // page is scrolled to (a screen-sized cover would miss the pictures at the top).
        cover->setScale(SW, std::max(IH, SH));
        cover->setPosition(engine::Vec2(CX, IH / 2));
        cover->setVisible(false);
        cover->setEnabled(false);
        // 2010 is above the pictures, frame and buttons but below the texts and help pictures at
        // 3008 and 3009, which therefore stay in view over the cover.
        scroll->addChild(cover, 2010);
        _helpCover = cover;
    }

    // The click keeps its own copy of the picture path, because it runs long after this method has
    // returned.
    auto addPage = [&](const std::string& picture, bool tappable, int index) {
        engine::ui::Layout* layout = engine::ui::Layout::create();
        layout->setContentSize(pageSize);
        SmartButton* b = game_widgets::makeButton(
            picture, picture, "", tappable ? game_widgets::Click([this, picture](engine::Ref*) { showFullPic(picture); })
                                           : game_widgets::Click());
        // Without a button the empty layout is still inserted, so page numbers keep matching
        // picture numbers.
        if (b) {
            const engine::Size bs = b->getContentSize();
            if (bs.width > 0 && bs.height > 0) {
                float s = SW / bs.width;
                // Only for the page without pictures, when its picture is lower than the lock
                // picture: it is scaled to the height of the area instead of the width. With lockH
                // 800 and T 1200, a picture 600 high gets s = 2.
                if (!tappable && bs.height < lockH) s = T / bs.height;
                b->setScale(s);
            }
            place(b, pageSize.width / 2, pageSize.height, 0.5f, 1.f);
            layout->addChild(b, 5);
        }
        pages->insertPage(layout, index);
    };
    if (n > 0) {
        // Pictures count from 1 and pages from 0; number 0 stands for the picture shown when there
        // is none to page through.
        for (int k = 0; k < n; ++k) addPage(getProfileSpriteString(c, k + 1), true, k);
    } else {
        addPage(getProfileSpriteString(c, 0), false, 0);
    }
    pages->setCurrentPageIndex(_currentPage);

    if (SmartButton* help = game_widgets::makeButton("mypage/profile/btn_help.png", "", "",
                                                     [this](engine::Ref* s) { helpBtnCallback(s, true); })) {
        help->setPosition(engine::Vec2(SW - 50, IH - h(help) / 2));
        scroll->addChild(help, 0);
    }
    // The lower edge of the picture area, which is also the height left for the texts, HT plus one
    // row height.
    const float footerY = IH - T;
    if (engine::Sprite* footer = engine::Sprite::create("mypage/profile/footer_bg_mypage_gallery.png")) {
        footer->setOpacity(127);
        place(footer, CX, footerY, 0.5f, 1.f);
        scroll->addChild(footer, 0);
        _galleryFooter = footer;
    }
    const float frameY = footerY - 1;
    if (SmartButton* frame = game_widgets::makeButton("mypage/profile_frame_01.png", "mypage/profile_frame_01.png", "",
                                                      [this](engine::Ref* s) { coverBtnCallback(s); })) {
        const engine::Size fs = frame->getContentSize();
        // Stretched over the whole text area. The extra 10 lets it end 11 below the content's
        // bottom, since its top is 1 under footerY, so no gap shows there.
        if (fs.width > 0 && fs.height > 0) frame->setScale(SW / fs.width, (IH - T + 10) / fs.height);
        place(frame, CX, frameY, 0.5f, 1.f);
        scroll->addChild(frame, 5);
        _frameButton = frame;
    }

    // Declared outside the if because the thumbnails and the help pictures use its height even
    // when the reset button is missing.
    engine::Vec2 resetPos(20, footerY + 10);
    if (SmartButton* reset = game_widgets::makeButton(_languageFolder + "mypage/profile/btn_reset.png", "", "",
                                                      [this, c](engine::Ref* s) { retryBtnCallback(s, c); })) {
        // The anchor is the middle of the lower edge, so half the width plus 20 puts the button's
        // left edge at x = 20.
        resetPos.x = w(reset) / 2 + 20;
        place(reset, resetPos.x, resetPos.y, 0.5f, 0.f);
        scroll->addChild(reset, 5);
        if (engine::Sprite* help = engine::Sprite::create(_languageFolder + "mypage/help/retry.png")) {
            help->setVisible(false);
            place(help, resetPos.x + shownW(reset), resetPos.y + shownH(reset), 0.5f, 0.f);
            scroll->addChild(help, 3009);
            _retryHelp = help;
        }
    }
    // Starts at 1 because page 0 is already on show; with one picture or none there are no
    // thumbnails.
    for (int i = 1; i < n; ++i) {
        char path[64];
        std::snprintf(path, sizeof path, "character/thumbnail_icon/illust_%02d_%02d.png", c + 1, i + 1);
        // Made without a click, because the handler needs the button's own pointer, which exists
        // only afterwards.
        SmartButton* thumb = game_widgets::makeButton(path, path, "", nullptr);
        if (!thumb) continue;
        // The tag holds the page the thumbnail brings up; each tap swaps it.
        thumb->setTag(i);
        // Reads the tag at each tap instead of capturing i, since the tag changes. Tapping tag 2
        // while page 0 shows brings up page 2 and leaves the thumbnail with tag 0 and the first
        // picture.
        thumb->addClickEventListener(
            [this, thumb](engine::Ref* s) { changeSpriteBtnCallback(s, thumb, thumb->getTag()); });
        const float tw = w(thumb);
        if (tw > 0) thumb->setScale(80 / tw);
        const float d = 80;
        // Lined up from the right, 90 apart. With three pictures and SW = 640, the last thumbnail
        // is centred on 560 and the one before it on 470.
        place(thumb, SW - 40 - d / 2 - (d + 10) * (n - 1 - i), resetPos.y, 0.5f, 0.f);
        scroll->addChild(thumb, 5);
    }
    if (engine::Sprite* help = engine::Sprite::create(_languageFolder + "mypage/help/changePicture.png")) {
        help->setVisible(false);
        // Level with the reset button's help picture when there is one, otherwise at the height of
        // the thumbnail row.
        const float y = _retryHelp ? _retryHelp->getPosition().y : resetPos.y;
        place(help, SW - 10, y, 1.f, 0.f);
        scroll->addChild(help, 3009);
        _changePictureHelp = help;
    }

    // ---- the texts, top down from the frame's top edge ----
    place(name, 40, frameY - 50, 0.f, 0.5f);
    if (name) scroll->addChild(name, 3009);
    const engine::Vec2 namePos(40, frameY - 50);
    // Follows the measured width of the name, so a long name pushes the age and the share button
    // to the right.
    const engine::Vec2 agePos(namePos.x + w(name) + 30, namePos.y);
    place(age, agePos.x, agePos.y, 0.f, 0.5f);
    if (age) scroll->addChild(age, 3009);

    CommonFunction* bridge = CommonFunction::getInstance();
    const bool weibo = bridge->isChinaRelease() || locale->getLanguage() == 2;
    const std::string sharePicture = weibo ? "mypage/profile/btn_weibo.png" : "mypage/profile/btn_twitter.png";
    const engine::Vec2 sharePos(agePos.x + w(age) + 10, agePos.y);
    // At 9 it lies above the frame, which takes taps of its own at 5, and below the help cover.
    if (SmartButton* share = game_widgets::makeButton(sharePicture, sharePicture, "",
                                                      [this](engine::Ref* s) { tweetBtnCallback(s); })) {
        place(share, sharePos.x, sharePos.y, 0.f, 0.5f);
        scroll->addChild(share, 9);
        _shareButton = share;
        if (engine::Sprite* help = engine::Sprite::create(_languageFolder + "mypage/help/tweet.png")) {
            help->setVisible(false);
            place(help, sharePos.x + w(share), sharePos.y, 0.f, 0.5f);
            scroll->addChild(help, 3009);
            _tweetHelp = help;
        }
    }
    // The mark needs both: the story finished and a motion value of at least 80.
    if (data->isFinish(c) && data->getMotion(c) >= 80) {
        if (engine::Sprite* mark = engine::Sprite::create("album/batch_complete.png")) {
            mark->setPosition(engine::Vec2(SW - 20 - w(mark) / 2, sharePos.y));
            scroll->addChild(mark, 3009);
        }
    }

    const float commentY = namePos.y - 2 * h(name);
    place(comment, 40, commentY, 0.f, 0.5f);
    if (comment) scroll->addChild(comment, 3009);
    const engine::Vec2 tag1Pos(50, commentY - 2 * h(name));
    place(tag1, tag1Pos.x, tag1Pos.y, 0.f, 0.5f);
    if (tag1) scroll->addChild(tag1, 3009);

    // Section 1: titles right-aligned on x = 221, values to their right.
    engine::Vec2 valuePos;
    for (int i = 0; i < 7; ++i) {
        engine::Label* t = titles1[i];
        // A value hangs from its title's top edge, so the next title goes below the value's full
        // height. With the tag at 1000 and 36 high, titles 28 and values 30, the first title is at
        // 928, its value's top at 956 and the second title at 870.
        const float ty = i == 0 ? tag1Pos.y - 2 * h(tag1) : valuePos.y - h(values1[i - 1]) - 2 * h(t);
        place(t, 221, ty, 1.f, 0.f);
        if (t) scroll->addChild(t, 3008);
        valuePos = engine::Vec2(221 + 25, ty + shownH(t));
        place(values1[i], valuePos.x, valuePos.y, 0.f, 1.f);
        if (values1[i]) scroll->addChild(values1[i], 3008);
    }

    // Sections 2 and 3: titles left-aligned under their tag.
    auto layoutSection = [&](std::vector<engine::Label*>& titles, std::vector<engine::Label*>& values,
                             engine::Label* tag, const engine::Vec2& first, float x) {
        // Holds the top left corner of the latest value; the next title is measured from it, and
        // the caller gets the final one.
        engine::Vec2 last;
        for (size_t i = 0; i < titles.size(); ++i) {
            engine::Label* t = titles[i];
            engine::Vec2 tp = first;
            if (i > 0) {
                const float prevH = h(values[i - 1]);
                // With a tag 40 high and titles 28, a value of 30 is followed by a gap of 80, one
                // of 90 by a gap of 68. The next title then lies 110 or 158 below the value's top.
                const float gap = prevH < kTallValue ? 2 * h(tag) : h(tag) + h(titles[0]);
                tp = engine::Vec2(x, last.y - prevH - gap);
            }
            place(t, tp.x, tp.y, 0.f, 0.f);
            if (t) scroll->addChild(t, 3008);
            // The value starts 25 right of its own title, so values here do not share a column as
            // those of section 1 do.
            last = engine::Vec2(tp.x + w(t) + 25, tp.y + h(t));
            place(values[i], last.x, last.y, 0.f, 1.f);
            if (values[i]) scroll->addChild(values[i], 3008);
        }
        return last;
    };

    // The tag's right edge is on the value column of section 1, x = 246. Its left edge, found by
    // subtracting its width, becomes the left edge of the section's titles.
    const engine::Vec2 tag2Pos(valuePos.x, valuePos.y - (shownH(values1[6]) + 3.5f * h(tag2)));
    place(tag2, tag2Pos.x, tag2Pos.y, 1.f, 0.f);
    if (tag2) scroll->addChild(tag2, 3008);
    const engine::Vec2 last2 = layoutSection(titles2, values2, tag2,
                                             engine::Vec2(tag2Pos.x - w(tag2), tag2Pos.y - 2 * h(tag2)),
                                             tag2Pos.x - w(tag2));

    // last2 is the top edge of the final section 2 value, so the 3.5 tag heights include that
    // value's own height.
    const engine::Vec2 tag3Pos(50, last2.y - 3.5f * h(tag3));
    place(tag3, tag3Pos.x, tag3Pos.y, 0.f, 0.f);
    if (tag3) scroll->addChild(tag3, 3008);
    layoutSection(titles3, values3, tag3, engine::Vec2(tag3Pos.x, tag3Pos.y - 2 * h(tag3)), tag3Pos.x);
    engine::log("profile page %d pictures %d text height %d", c, n, HT);
}
