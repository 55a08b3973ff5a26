// The chat's cards: mail, still, video and picture posts, the small picture mark, the end
// card and the heart-recovery card, what their taps open, and the full-screen picture viewer.
#include <cstdio>

#include "chat/TalkLayer.h"
#include "engine/base/Log.h"
#include "engine/base/Text.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "framework/DataManager.h"
#include "framework/LocaleManager.h"
#include "game/Game.h"
#include "game/GameWidgets.h"
#include "game/LayerManager.h"
#include "story/GameDataManager.h"

namespace {
std::string text(const std::string& key) { return LocaleManager::getInstance()->getString(key, ""); }
std::string text(const std::string& key, std::vector<int> path) {
    return LocaleManager::getInstance()->getString(key, path, "");
}
// Takes exactly two ints, so the format must use two int conversions and no others. The result is
// cut at 95 characters, which leaves ample room for the picture paths built here, about 33
// characters long.
std::string fmt(const char* format, int a, int b) {
    char buf[96];
    std::snprintf(buf, sizeof buf, format, a, b);
    return buf;
}
// A zero divisor gives 0, so a picture that reports no size is scaled to nothing instead of to
// infinity.
float safeDiv(float a, float b) { return b != 0 ? a / b : 0.f; }

// A card of the list that looks the same pressed: a button shows its normal picture while
// pressed when it has no pressed one, so the second sprite of the same picture is left out.
SmartButton* cardButton(const std::string& picture, game_widgets::Click click) {
    return game_widgets::makeButton(picture, "", "", std::move(click));
}

// Keys of the build's text memo for texts that are not plain table look-ups (no table key
// starts with a control character).
const std::string kPosterNameKey = "\x01poster";
// The sender is appended, which gives every sender an entry of its own. A hex escape swallows all
// hex digits after it, so the word behind \x01 must not start with a digit or a letter from a to
// f.
const std::string kMailTitlePrefix = "\x01mail:";
}  // namespace

// The memo lives for one build: between builds the language, the gender or a name may change.
template <class Read>
static const std::string& memoText(bool building, std::map<std::string, std::string, std::less<>>& memo,
                                   std::string& scratch, const std::string& key, Read read) {
    // Outside a build the text is read afresh into the scratch string, and the returned reference
    // holds only until the next call that uses the same scratch. During a build it points into the
    // map, whose entries stay put while others are added.
    if (!building) return scratch = read();
    auto it = memo.find(key);
    if (it == memo.end()) it = memo.emplace(key, read()).first;
    return it->second;
}

// Shares one scratch string with posterName and mailTitle, so outside a build use or copy one
// result before asking for the next.
const std::string& TalkLayer::rowText(const std::string& key) {
    return memoText(_cachingTextures, _buildTexts, _rowTextScratch, key, [&key] { return text(key); });
}

// The memo key does not contain the character or the gender, so both must stay the same for the
// length of a build.
const std::string& TalkLayer::posterName() {
    return memoText(_cachingTextures, _buildTexts, _rowTextScratch, kPosterNameKey,
                    [this] { return text("NICK_NAME", {GameDataManager::getInstance()->genderIndex, _chara}); });
}

const std::string& TalkLayer::mailTitle(const std::string& sender) {
    return memoText(_cachingTextures, _buildTexts, _rowTextScratch, kMailTitlePrefix + sender,
                    [this, &sender] { return _data->getName(sender, false) + text("RECEIVE_MSG"); });
}

// Like the other card builders, takes y as the distance below kRowsTop and returns the y for the
// next row. Rows grow downwards while engine coordinates grow upwards, hence T - (y + ...). The
// advance of 240 is the same when the list or a picture is missing, so later rows keep their
// places.
int TalkLayer::createMail(int k, int y, std::string_view body) {
    engine::Node* list = listNode();
    if (!list) return y + 240;
    const float CX = Game::SCREEN_CENTER.x;
    const float T = kRowsTop;
    // The sender is what stands before the first '|': "ab|cd" gives "ab". Without a '|', find
    // returns npos and substr takes the whole body.
    const std::string sender(body.substr(0, body.find('|')));

    engine::Vec2 cardPos(CX, T - (y + 180));
    engine::Size cardSize;
    if (engine::ui::Button* card = cardButton("TL/mail/tl_mail_get_frame.png",
                                              [this, k](engine::Ref* s) { mailBtnCallback(s, k); })) {
        card->setPosition(cardPos);
        card->setName("mailCard");
        list->addChild(card, 0);
        cardSize = card->getContentSize();
    }
    // First the icon's left edge, 20 inside the card; half the icon's width is added below because
    // the sprite is placed by its centre. With a card 600 wide and an icon 80 wide, the centre
    // ends up 240 left of the card's centre.
    engine::Vec2 iconPos(cardPos.x - cardSize.width * 0.5f + 20, cardPos.y);
    float iconW = 0;
    if (engine::Sprite* icon = picture("character/mail/mail_icon_" + sender + ".png")) {
        iconW = icon->getContentSize().width;
        iconPos.x += iconW * 0.5f;
        icon->setPosition(iconPos);
        list->addChild(icon, 0);
    }
    if (engine::Label* label = engine::Label::createWithTTF(mailTitle(sender),
                                                            _fontPath, 20, engine::Size(300, 0),
                                                            engine::TextHAlignment::Center,
                                                            engine::TextVAlignment::Center)) {
        label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        // Moved right by half the icon's width, which centres the title in the space the icon
        // leaves. Without an icon iconW is 0 and the title is centred on the card.
        label->setPosition(engine::Vec2(cardPos.x + iconW * 0.5f, iconPos.y + 5));
        list->addChild(label, 0);
    }
    if (engine::Label* tag = engine::Label::createWithSystemFont(rowText("CHECK_TAG"), "BabelStone Han", 20)) {
        tag->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        tag->setPosition(engine::Vec2(cardPos.x + cardSize.width * 0.5f - 30, cardPos.y - cardSize.height * 0.5f + 30));
        list->addChild(tag, 0);
    }
    return y + 240;
}

// During a build the answer is remembered per path, a "no" as well as a "yes", so a file that
// appears halfway through a build is not noticed until the memo is emptied.
bool TalkLayer::pictureFileExists(const std::string& path) {
    if (!_cachingTextures) return engine::fileUtils().isFileExist(path);
    auto it = _buildFiles.find(path);
    if (it == _buildFiles.end()) it = _buildFiles.emplace(path, engine::fileUtils().isFileExist(path)).first;
    return it->second;
}

// A negative _buildPictures means the count has not been read yet in this build; after the first
// read the kept number is returned.
int TalkLayer::pictureLevel() {
    if (!_cachingTextures) return _data->getUnlockNum(_chara);
    if (_buildPictures < 0) _buildPictures = _data->getUnlockNum(_chara);
    return _buildPictures;
}

void TalkLayer::raisePictureLevel(int level) {
    _data->setUnlockNum(_chara, level);
    // Dropping the kept count makes the next pictureLevel call read the stored value again.
    // Without this, later cards of the same build would still see the old count.
    _buildPictures = -1;
}

int TalkLayer::createStill(int y) {
    engine::Node* list = listNode();
    // The picture count a still card stands for: 3 for character 8's story, else 2.
    const int u = pictureLevel();
    // The count is raised but not lowered: for character 8 a 2 becomes 3 and a 5 stays 5; for the
    // others a 1 becomes 2. This runs before the list check, so the count is saved even when no
    // card can be drawn.
    if (_chara == 8 && u <= 2) {
        raisePictureLevel(3);
    } else if (_chara != 8 && u <= 1) {
        raisePictureLevel(2);
    }
    if (!list) return y + 360;
    const float CX = Game::SCREEN_CENTER.x;
    const float T = kRowsTop;
    engine::ui::Button* card = cardButton("TL/clear_frame.png", [this](engine::Ref* s) { stillBtnCallback(s); });
    if (!card) return y + 360;
    const engine::Size cs = card->getContentSize();
    // Here the 120 is measured to the card's top edge, so half its height is taken off to get the
    // centre: at y 0 a card 200 high has its top 120 and its centre 220 below T.
    card->setPosition(engine::Vec2(CX, T - (y + 120) - cs.height * 0.5f));
    card->setName("stillCard");
    list->addChild(card, 0);
    const engine::Vec2 cp = card->getPosition();
    // The text is data: "%s" is the one place the name goes, nothing else is a format.
    const std::string msg = engine::formatPercentS(text("STILL_HAPPENED"), _charaName);
    if (engine::Label* label = engine::Label::createWithTTF(msg, _fontPath, 21)) {
        // Anchored at the top centre, so a longer text grows downwards from just below the card's
        // middle.
        label->setAnchorPoint(engine::Vec2(0.5f, 1));
        label->setHorizontalAlignment(engine::TextHAlignment::Center);
        label->setLineSpacing(10);
        label->setPosition(engine::Vec2(cp.x, cp.y - 6));
        list->addChild(label, 0);
    }
    if (engine::Label* hint = engine::Label::createWithTTF(text("CLICK_TO_CHECK"), _fontPath, 20)) {
        hint->setAnchorPoint(engine::Vec2(1, 1));
        hint->setPosition(engine::Vec2(cp.x + cs.width * 0.5f - 30, cp.y - 60));
        list->addChild(hint, 0);
    }
    return y + 360;
}

namespace {
// What buildPost hands back so that the caller can fit its content between R and the rule.
struct PostParts {
    engine::Vec2 R;          // reference point of the content
    engine::Vec2 strip;      // strip button position
    float ruleY = 0;
    // Stays null when the icon picture could not be made.
    engine::Sprite* icon = nullptr;
};
}  // namespace

// The frame, icon, poster name, strip and rule shared by the video and picture posts.
static PostParts buildPost(TalkLayer* self, engine::Node* list, float T, int y, int drop, int chara,
                           const std::string& iconPath, const std::string& font, bool picturePost,
                           const game_widgets::Click& stripTap) {
    // Lays out from the frame inwards: icon at the top left, name beside it, strip at the bottom
    // and the rule above the strip. Positions come from fixed sizes, so a missing picture leaves a
    // gap but does not shift the rest.
    PostParts parts;
    engine::Sprite* F = self->picture("mypage/profile_frame_01.png");
    // The same centre the frame gets when it loads, since 520 / 2 + 20 is 280. fsz is the size
    // after scaling, and the later positions must use it rather than the picture's own size.
    engine::Vec2 fp(280, T - (y + drop));
    engine::Size fsz(520, 600);
    if (F) {
        const engine::Size s = F->getContentSize();
        F->setScale(safeDiv(520, s.width), safeDiv(600, s.height));
        fp = engine::Vec2(520 * 0.5f + 20, T - (y + drop));
        F->setPosition(fp);
        list->addChild(F, 0);
    }
    engine::Vec2 ip(fp.x - fsz.width * 0.5f + 10, fp.y + fsz.height * 0.5f - 10);
    // The icon is stretched to 98 by 98 whatever its own size, and this height is kept when it is
    // missing.
    float iconH = 98;
    if (engine::Sprite* I = self->picture(iconPath)) {
        const engine::Size s = I->getContentSize();
        I->setScale(safeDiv(98, s.width), safeDiv(98, s.height));
        I->setAnchorPoint(engine::Vec2(0, 1));
        I->setPosition(ip);
        I->setName("icon" + std::to_string(chara));
        list->addChild(I, 1);
        parts.icon = I;
    }
    if (engine::Label* name = engine::Label::createWithTTF(self->posterName(), font, 20)) {
        name->setTextColor(engine::Color4B(0, 0, 0, 255));
        name->setAnchorPoint(engine::Vec2(0, 1));
        name->setPosition(engine::Vec2(ip.x + 98 + 10, ip.y - 20));
        list->addChild(name, 1);
    }
    if (picturePost) {
        // A picture post puts a line of text at R itself. The content starts 35 below R, which
        // leaves room for that line.
        parts.R = engine::Vec2(ip.x, ip.y - iconH - 10);
        if (engine::Label* post = engine::Label::createWithTTF(self->rowText("PIC_CHANGED"), font, 20)) {
            post->setTextColor(engine::Color4B(0, 0, 0, 255));
            post->setAnchorPoint(engine::Vec2(0, 1));
            post->setPosition(parts.R);
            list->addChild(post, 1);
        }
    } else {
        parts.R = engine::Vec2(ip.x, ip.y - iconH);
    }
    engine::Vec2 stripPos(fp.x, fp.y - fsz.height * 0.5f + 20);
    if (engine::Label* strip = engine::Label::createWithTTF(self->rowText("CONFIRM_TAG"), font, 20)) {
        strip->setTextColor(engine::Color4B(engine::Color3B::GRAY, 255));
        // Half the label's height is added so that its lower edge, not its centre, lies 20 above
        // the frame's bottom. The button below is then centred on the same point.
        stripPos = engine::Vec2(fp.x, fp.y - fsz.height * 0.5f + strip->getContentSize().height * 0.5f + 20);
        strip->setPosition(stripPos);
        list->addChild(strip, 2);
    }
    float stripH = 50;
    // The strip button is drawn at order 1 and the label at 2, so the words stay on top of it.
    // createVideo passes no tap handler; createPopup passes the one that opens the viewer.
    if (engine::ui::Button* S = cardButton("mypage/mypage_friend_off.png", stripTap)) {
        const engine::Size s = S->getContentSize();
        S->setScale(safeDiv(fsz.width, s.width), safeDiv(50, s.height));
        S->setPosition(stripPos);
        S->setName("postStrip");
        list->addChild(S, 1);
    }
    parts.strip = stripPos;
    // The rule lies 1 above the strip's top edge: with the strip's centre at 100, that is 100 + 25
    // + 1 = 126.
    parts.ruleY = stripPos.y + stripH * 0.5f + 1;
    if (engine::Sprite* rule = self->picture("mypage/list_border.png")) {
        // This is a factor, not a width: the picture is stretched 500 times, which makes the rule
        // 500 wide only if the picture is 1 wide.
        rule->setScale(fsz.width - 20, 1);
        rule->setPosition(engine::Vec2(stripPos.x, parts.ruleY));
        list->addChild(rule, 1);
    }
    return parts;
}

// The top part of a picture, 500 wide, from 35 below R down to 10 above the rule.
static engine::Sprite* postContent(TalkLayer* self, engine::Node* list, const std::string& path, const PostParts& parts) {
    engine::Sprite* P = self->picture(path);
    if (!P) return nullptr;
    const engine::Size s = P->getContentSize();
    // Guards the division by the width on the next line.
    if (s.width <= 0) return P;
    const float scale = 500.f / s.width;
    // The 45 is the 35 left free below R plus the 10 left free above the rule. The lower limit of
    // 0 keeps the cut-out from getting a negative height.
    const float shownH = std::max(0.f, parts.R.y - 45 - parts.ruleY);
    // The rectangle is in the picture's own units, before scaling. A picture 1000 wide has scale
    // 0.5, so to show a height of 300 it must cut out 600.
    P->setTextureRect(engine::Rect(0, 0, s.width, shownH / scale));
    P->setScale(scale);
    P->setAnchorPoint(engine::Vec2(0, 1));
    P->setPosition(engine::Vec2(parts.R.x, parts.R.y - 35));
    list->addChild(P, 1);
    return P;
}

// v picks the thumbnail, and the file names use odd numbers for it: v 0 gives 01 and v 1 gives 03.
// The first number is _chara + 1, so _chara 0 with v 1 shows bg_01_03.png.
int TalkLayer::createVideo(int y, int v) {
    engine::Node* list = listNode();
    if (!list) return y + 720;
    // The frame is 600 high and centred 420 below y, so it covers 120 to 720 below y, and its
    // lower end matches the 720 this row returns.
    const PostParts parts =
        buildPost(this, list, kRowsTop, y, 420, _chara, iconPicture(), _fontPath, false, nullptr);
    // The play button sits in the middle of the thumbnail's area, also when the thumbnail is
    // missing: the video must stay playable, or its message would never close.
    engine::Vec2 c(parts.R.x + 250, (parts.R.y - 35 + parts.ruleY + 10) * 0.5f);
    // The thumbnail hangs from its top left corner, so its middle is half the shown width to the
    // right and half the shown height down.
    if (engine::Sprite* P = postContent(this, list, fmt("TL/monologue/bg_%02d_%02d.png", _chara + 1, 2 * v + 1), parts))
        c = engine::Vec2(P->getPositionX() + P->getContentSize().width * P->getScaleX() * 0.5f,
                         P->getPositionY() - P->getContentSize().height * P->getScaleY() * 0.5f);
    // Every video post plays the character's first video, whichever thumbnail it shows.
    if (engine::ui::Button* play = game_widgets::makeButton("TL/monologue/thumbnail_play.png", "", "",
                                                            [this](engine::Ref* s) { videoBtnCallback(s, 0); })) {
        play->setPosition(c);
        play->setName("playButton");
        list->addChild(play, 1);
    }
    return y + 720;
}

// A negative N makes the small mark at the right of the screen; 0 and above makes a full picture
// post with that picture number. The mode is stored first, even when nothing can be drawn.
int TalkLayer::createPopup(int y, int N, bool mode) {
    _pictureCardMode = mode;
    engine::Node* list = listNode();
    const float W = Game::SCREEN_SIZE.width;
    if (N < 0) {
        engine::Sprite* mark = picture(_langPrefix + "TL/tl_massage_pict.png");
        if (!mark || !list) return y + 60;
        const engine::Size s = mark->getContentSize();
        // The mark's right edge is 40 from the screen's right side and its top edge 60 below y.
        mark->setPosition(engine::Vec2(W - 40 - s.width * 0.5f, kRowsTop - (y + 60) - s.height * 0.5f));
        list->addChild(mark, 1);
        // Counts half of the mark's height: at y 0 a mark 100 high covers 60 to 160 and the row
        // returns 110. The cast drops a half left over from an odd height.
        return static_cast<int>(y + 60 + s.height * 0.5f);
    }
    if (!list) return y + 660;
    std::string path = fmt("character/illust/illust_%02d_%02d.png", _chara + 1, N);
    engine::log("xxx imageString %s", path.c_str());
    // A missing picture is replaced by illust_02_01.png. The path is settled before the post is
    // built, because the strip's tap keeps its own copy of it and so opens the same picture the
    // post shows.
    if (!pictureFileExists(path)) path = fmt("character/illust/illust_%02d_%02d.png", 2, 1);
    // Centred 360 below y, the 600 high frame covers 60 to 660, which matches the row's advance.
    const PostParts parts = buildPost(this, list, kRowsTop, y, 360, _chara, iconPicture(), _fontPath, true,
                                      [this, path, mode](engine::Ref* s) { popUpEditBtnCallback(s, path, mode); });
    postContent(this, list, path, parts);
    return y + 660;
}

// Swaps the running heart meter for the end heart by visibility alone. Each node is checked first,
// so this works with some of them missing and may be called again.
void TalkLayer::showEndHeart() {
    if (engine::Sprite* endHeart = _endHeart.get()) endHeart->setVisible(true);
    if (engine::Sprite* frame = _heartFrame.get()) frame->setVisible(false);
    if (engine::ProgressTimer* meter = _meter.get()) meter->setVisible(false);
    // The meter's figure goes with the meter, or it would show round the end heart.
    if (engine::Label* figure = _meterLabel.get()) figure->setVisible(false);
}

int TalkLayer::createEnd(int y) {
    engine::Node* list = listNode();
    const float CX = Game::SCREEN_CENTER.x;
    // The limit itself counts as good: 79 gives the bad end, 80 the good one.
    const bool bad = _data->getMotion(_chara) < 80;
    std::string main, hint;
    if (bad) {
        main = "BAD END\n" + text("BAD_END_" + _data->partnerGender + "_MSG");
        hint = text("RETRY_" + _data->partnerGender + "_MSG");
    } else {
        main = "Congratulations!\n" + text("GOOD_END_TXT", {_chara});
        hint = text("CLICK_TO_CHECK");
        // Comes before the list check, so the heart changes on a good end even if the card cannot
        // be made.
        showEndHeart();
    }
    if (!list) return y + 240;
    engine::ui::Button* card = cardButton("TL/end_frame.png", [this](engine::Ref* s) { endBtnCallback(s); });
    if (!card) return y + 240;
    const engine::Size cs = card->getContentSize();
    card->setPosition(engine::Vec2(CX, kRowsTop - (y + 120) - cs.height * 0.5f));
    card->setName("endCard");
    list->addChild(card, 0);
    const engine::Vec2 cp = card->getPosition();
    // Halfway between the card's centre and its top edge: 50 above the centre for a card 200 high.
    // The main text hangs down from here, and the hint is placed 100 lower.
    const engine::Vec2 mp(cp.x, cp.y + cs.height / 4);
    if (engine::Label* label = engine::Label::createWithTTF(main, _fontPath, 23)) {
        label->setAnchorPoint(engine::Vec2(0.5f, 1));
        label->setHorizontalAlignment(engine::TextHAlignment::Center);
        label->setLineSpacing(10);
        label->setPosition(mp);
        list->addChild(label, 0);
    }
    if (engine::Label* h = engine::Label::createWithTTF(hint, _fontPath, 20)) {
        h->setAnchorPoint(engine::Vec2(1, 1));
        h->setPosition(engine::Vec2(mp.x + cs.width * 0.5f - 30, mp.y - 100));
        list->addChild(h, 0);
    }
    return y + 240;
}

int TalkLayer::createRecoverVideo(int y) {
    engine::Node* list = listNode();
    if (!list) return y + 150;
    const float T = kRowsTop;
    auto tapIcon = [this](engine::Ref* s) { iconBtnCallback(s); };
    engine::ui::Button* icon = game_widgets::makeButton(iconPicture(), "", "", tapIcon);
    // The position used when there is no icon. With iconW at 0 the offer card then starts at x 20.
    engine::Vec2 ip(10, T - (y + 120));
    float iconW = 0;
    if (icon) {
        iconW = icon->getContentSize().width;
        ip = engine::Vec2(iconW * 0.5f + 10, T - (y + 120));
        icon->setName("icon" + std::to_string(_chara));
        icon->setPosition(ip);
        list->addChild(icon, 0);
    }
    if (engine::ui::Button* offer = cardButton("TL/frame_tl_movie.png",
                                               [this](engine::Ref* s) { recoverVideoBtnCallback(s); })) {
        const engine::Size os = offer->getContentSize();
        // The offer's left edge is 10 right of the icon. An icon 100 wide has its centre at 60 and
        // its right edge at 110, so the offer starts at 120.
        offer->setPosition(engine::Vec2(ip.x + iconW * 0.5f + 10 + os.width * 0.5f, ip.y - 35));
        offer->setName("recoverCard");
        list->addChild(offer, 0);
        if (engine::Sprite* label = picture(_langPrefix + "TL/btn_tl_movie.png")) {
            label->setPosition(engine::Vec2(offer->getPositionX(), offer->getPositionY() - os.height * 0.5f + 40));
            list->addChild(label, 0);
        }
    }
    return y + 150;
}

// ---- taps ----

void TalkLayer::mailBtnCallback(engine::Ref*, int k) { setupMailNode(k); }

void TalkLayer::stillBtnCallback(engine::Ref*) {
    char key[48];
    std::snprintf(key, sizeof key, "Still_Read_%s_%d", _data->partnerGender.c_str(), _chara);
    // The stored flag is read for this log line alone; the gift layer opens the same way whether
    // it is set or not.
    engine::log("hello still %d %s", _chara, DataManager::getInstance()->loadData(key, false, true) ? "true" : "false");
    // The 3 or 2 passed here is the same picture count that createStill ensures for this
    // character, so the two must be changed together.
    LayerManager::getInstance()->showGiftLayer(_chara, _chara == 8 ? 3 : 2, true,
                                               [this](engine::Ref* s) { closeBtnCallback(s, 4); }, true, false);
}

void TalkLayer::videoBtnCallback(engine::Ref*, int item) {
    LayerManager::getInstance()->showVideoLayer(_chara, item, rootNode.get(), 2);
    // Turned off here when the video layer is opened, and not turned back on by this method.
    _swipeEnabled = false;
}

// Builds the viewer under the root node in layers: the cover at 0, an opaque black sheet at 10 and
// the picture at 11. The picture is itself a button, and tapping it calls closeBtnCallback with 3,
// where the still card's layer passes 4.
void TalkLayer::popUpEditBtnCallback(engine::Ref*, const std::string& picture, bool) {
    engine::Node* root = rootNode.get();
    if (!root) return;
    const float W = Game::SCREEN_SIZE.width, H = Game::SCREEN_SIZE.height;
    engine::Node* viewer = engine::Node::create();
    viewer->setName("pictureViewer");
    root->addChild(viewer, 5);
    _pictureNode = viewer;
    if (engine::ui::Button* cover = game_widgets::addCover(viewer, 0, "mypage/bg_blackout.png",
                                                           [this](engine::Ref* s) { coverBtnCallback(s); },
                                                           "mypage/bg_blackout.png"))
        cover->setOpacity(0);
    engine::log("popUp hihi");
    if (engine::LayerColor* black = engine::LayerColor::create(engine::Color4B(0, 0, 0, 255), W, H)) {
        black->setPosition(engine::Vec2(0, 0));
        viewer->addChild(black, 10);
    }
    engine::log("popup imageString %s", picture.c_str());
    if (engine::ui::Button* pic = game_widgets::makeButton(picture, picture, "",
                                                           [this](engine::Ref* s) { closeBtnCallback(s, 3); })) {
        const engine::Size s = pic->getContentSize();
        if (s.width > 0 && s.height > 0) {
            // Pictures up to 800 high are fitted to the screen's width, taller ones to the height
            // between the safe edges. With W at 640 a picture 320 by 400 is doubled; with a safe
            // height of 1000 one 2000 high is halved.
            pic->setScale(s.height <= 800 ? W / s.width
                                          : (Game::SCREEN_SAFE_TOP - Game::SCREEN_SAFE_BOTTOM) / s.height);
        }
        pic->setPosition(Game::SCREEN_CENTER);
        pic->setName("pictureViewerPicture");
        viewer->addChild(pic, 11);
    }
}
