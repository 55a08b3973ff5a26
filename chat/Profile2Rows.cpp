// The rows of the side-story timeline: question bubbles, picture posts and their viewer, the
// unlock offer with its dialog and the unlock step, and the end card.
#include <climits>
#include <cstdio>

#include "chat/BubbleName.h"
#include "chat/Profile2Layer.h"
#include "engine/base/Log.h"
#include "engine/base/Text.h"
#include "engine/scene/Label.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/RichText.h"
#include "engine/ui/ScrollView.h"
#include "framework/LocaleManager.h"
#include "game/Game.h"
#include "game/GameWidgets.h"
#include "home/MainLayer.h"
#include "story/GameDataManager.h"
#include "story/StoryScript.h"

namespace {
// Each row builder takes a list offset y that grows downwards, adds its nodes to the list at listY
// of that offset and returns the offset where the next row starts, so a caller has to chain the
// returned values. buildQuestion makes the bubble and, where the marker asks for it, hands on to
// createPopup for a picture below it. A tap on the unlock offer runs through the dialog to
// showVideo and onAdsVideoReward, which stores the unlock and then has the list rebuilt. The
// picture viewer hangs on the root node instead of the list, so it does not scroll with the rows.
const engine::Color3B kInk(51, 51, 51);
const engine::Color4B kGrey(166, 166, 166, 255);

// Looks up one text of a nested table: the path holds the indexes below the key, so {1}, {2} and
// {3} under the same key give three different texts of the unlock dialog.
std::string text(const std::string& key, std::vector<int> path) {
    return LocaleManager::getInstance()->getString(key, path, "");
}

engine::ui::RichElementText* plainPart(const std::string& s) {
    return engine::ui::RichElementText::create(1, kInk, 255, s, "", 27);
}

// Drawn bold by a one-point outline in the text's own colour.
engine::ui::RichElementText* boldPart(const std::string& s) {
    return engine::ui::RichElementText::create(1, kInk, 255, s, "", 27,
                                               engine::ui::RichElementText::OUTLINE_FLAG, "", kInk, 1);
}

// The height after the node's own scale; a parent's scale is not counted. A null node counts as 0,
// so a picture that failed to load takes no room in the sums below.
float shownHeight(const engine::Node* n) { return n ? n->getContentSize().height * n->getScaleY() : 0.f; }
}  // namespace

std::string Profile2Layer::replace(std::string text, const std::string& pattern, const std::string& replacement) {
    // An empty pattern has no occurrence that could be replaced, so the text comes back unchanged.
    // Otherwise "aXb" with "X" replaced by "XX" gives "aXXb", as the inserted X's are not matched
    // again.
    if (pattern.empty()) return text;
    return engine::replaceAll(text, pattern, replacement);
}

engine::Sprite* Profile2Layer::addIcon(int offset) {
    engine::ui::ScrollView* list = _list.get();
    if (!list) return nullptr;
    engine::Sprite* icon = game_widgets::characterIcon(_chara, _iconVariant);
    if (!icon) return nullptr;
    // Half the width plus 10 puts the icon's left edge 10 from the list's left side. The callers
    // repeat this formula with an 80 by 80 size when the icon is missing, so the bubble keeps its
    // column.
    icon->setPosition(engine::Vec2(icon->getContentSize().width / 2 + 10, listY(static_cast<float>(offset))));
    list->addChild(icon, 0);
    return icon;
}

int Profile2Layer::createQuestion(int kind, int y, std::string line, int position) {
    // Only the first bar splits: "unlockPic|a|b" gives the marker "unlockPic" and the body "a|b".
    // A line without a bar is all body and has an empty marker.
    const size_t bar = line.find('|');
    if (bar == std::string::npos) return buildQuestion(kind, y, std::string(), line, position);
    return buildQuestion(kind, y, line.substr(0, bar), line.substr(bar + 1), position);
}

int Profile2Layer::buildQuestion(int kind, int y, const std::string& marker, const std::string& body, int position) {
    engine::ui::ScrollView* list = _list.get();
    if (!list) return y;
    // The offset of the icon's centre. The bubble is hung from the icon's top edge, so this lead
    // is also the gap to the row above.
    const int o = y + (kind == 0 ? 100 : 120);

    engine::Sprite* icon = addIcon(o);
    const engine::Size iconSize = icon ? icon->getContentSize() : engine::Size(80, 80);
    const engine::Vec2 iconPos = icon ? icon->getPosition() : engine::Vec2(iconSize.width / 2 + 10, listY(o));

    // Caption and rule only above the first line of a story.
    engine::Label* caption = nullptr;
    engine::Sprite* rule = nullptr;
    if (position >= 0) {
        // The title wraps at 340, the same width as the body, with its height left open; that
        // height is measured later to size the bubble.
        caption = engine::Label::createWithTTF(text("UNLOCK_PROFILE2_VIDEO_TITLE", {position}), game_widgets::textFont(),
                                               28);
        if (caption) {
            caption->setDimensions(340, 0);
            caption->setHorizontalAlignment(engine::TextHAlignment::Left);
            caption->setTextColor(kGrey);
        }
        rule = engine::Sprite::create("mypage/list_border.png");
        if (rule) {
            const float rw = rule->getContentSize().width;
            if (rw > 0) rule->setScale(340 / rw, 1);
        }
    }

    // The body, with the "BOLD_TEXT" phrase and everything after it drawn bold. An empty phrase
    // marks nothing; a phrase at the very start makes the whole body bold.
    engine::ui::RichText* rich = engine::ui::RichText::create();
    // The width is fixed at 340 and the height left open, so long text wraps. The height may be
    // read only after formatText, because the whole bubble is sized from it.
    rich->ignoreContentAdaptWithSize(false);
    rich->setContentSize(engine::Size(340, 0));
    const std::string phrase = LocaleManager::getInstance()->getString("BOLD_TEXT", "");
    const size_t at = phrase.empty() ? std::string::npos : body.find(phrase);
    if (at == std::string::npos) {
        rich->pushBackElement(plainPart(body));
    } else {
        // Skipped for a phrase at index 0, where it would add an empty part. With the phrase at
        // index 3, the first three bytes are plain and the rest is bold.
        if (at > 0) rich->pushBackElement(plainPart(body.substr(0, at)));
        rich->pushBackElement(boldPart(body.substr(at)));
    }
    rich->formatText();
    const float bodyH = rich->getContentSize().height;

    float contentH = bodyH;
    // Caption and rule each bring a gap of 10 below them. With a body of 100, a caption of 34 and
    // a rule of 2 the content is 156 high, which makes the n below 126. The gaps count even when
    // one of the two could not be created.
    if (position >= 0) contentH += shownHeight(caption) + 10 + shownHeight(rule) + 10;
    // The middle strip is 30 shorter than the content because the top and bottom caps, added
    // outside it, take up the rest.
    const int n = static_cast<int>(contentH - 30);

    float midH = 0, topH = 0, bottomH = 0;
    engine::Vec2 basePos;
    engine::Sprite* base = engine::Sprite::create("TL/fukidashi/fukidashi_pxle.png");
    if (base) {
        const engine::Size bs = base->getContentSize();
        engine::Sprite* middle = engine::Sprite::create("TL/fukidashi/fukidashi_pxle.png");
        if (middle) {
            // The strip picture is stretched only downwards, by n. It is a child of the base, not
            // the base itself, so that the base stays unscaled and the caps beside it keep their
            // own height.
            middle->setScale(1, static_cast<float>(n));
            middle->setPosition(engine::Vec2(bs.width / 2, 0));
            base->addChild(middle, 0);
            midH = shownHeight(middle);
        }
        const float midW = middle ? middle->getContentSize().width : bs.width;
        if (engine::Sprite* top = engine::Sprite::create("TL/fukidashi/tl_fukidashi_top.png")) {
            const float tw = top->getContentSize().width;
            if (tw > 0) top->setScale(midW / tw, 1);
            // Anchored at its lower edge and set on the strip's upper end, so the cap grows away
            // from the strip; the bottom cap mirrors this. Both are stretched to the strip's
            // width, as otherwise their side borders would not meet.
            top->setAnchorPoint(engine::Vec2(0.5f, 0.f));
            top->setPosition(engine::Vec2(bs.width / 2, midH / 2));
            base->addChild(top, 0);
            topH = shownHeight(top);
        }
        if (engine::Sprite* bottom = engine::Sprite::create("TL/fukidashi/tl_fukidashi_under.png")) {
            const float uw = bottom->getContentSize().width;
            if (uw > 0) bottom->setScale(midW / uw, 1);
            bottom->setAnchorPoint(engine::Vec2(0.5f, 1.f));
            bottom->setPosition(engine::Vec2(bs.width / 2, -midH / 2));
            base->addChild(bottom, 0);
            bottomH = shownHeight(bottom);
        }
        // The bubble starts 10 right of the icon, its top level with the icon's top.
        basePos = engine::Vec2(iconPos.x + iconSize.width / 2 + 10 + bs.width / 2,
                               iconPos.y - (midH / 2 + topH - iconSize.height / 2));
        base->setPosition(basePos);
        list->addChild(base, 0);
    }

    if (caption || rule) {
        // Added only now, after the bubble: added before it, the white bubble covers them.
        const engine::Vec2 cp(basePos.x + 10, basePos.y + n / 2);
        if (caption) {
            caption->setPosition(cp);
            list->addChild(caption, 0);
        }
        const engine::Vec2 rp(cp.x, cp.y - (shownHeight(caption) / 2 + 10));
        if (rule) {
            rule->setPosition(rp);
            list->addChild(rule, 0);
        }
        // Stacks downwards from the caption's centre. With the base at y 500, n 126, a caption of
        // 34 and a body of 100, the caption is centred at 563, the rule at 536 and the body at
        // 471, so the body's top lies 15 below the rule.
        rich->setPosition(engine::Vec2(rp.x, rp.y - (bodyH / 2 + 15)));
    } else {
        rich->setPosition(engine::Vec2(basePos.x + 10, basePos.y));
    }
    // Added after the bubble at the same z order, so the text is drawn on top of it.
    list->addChild(rich, 0);

    // The height passed here is the bubble's top edge, which is level with the icon's top.
    chat::addBubbleName(list, _charaName, game_widgets::textFont(), iconPos.x + 30 + iconSize.width / 2,
                        basePos.y + midH / 2 + topH);

    // For a story line at y 200 with a strip of 100 and a bottom cap of 20 the next row starts at
    // 200 + 120 + 100 + 20 = 440.
    int next = static_cast<int>(o + midH + bottomH);

    // Read afresh for each row. While it is 0, picture markers are passed over; an "unlockPic" row
    // raises it to 1, which can open pictures to rows built after it, but not to itself or to rows
    // already built in this pass.
    const int pictures = _data->getUnlockNum(_chara);
    // A picture marker without a number stays a plain row.
    const std::optional<int> picture = pictures != 0 ? StoryScript::popupNumber(marker) : std::nullopt;
    if (picture) {
        // The picture starts where the bubble ends, and its own end replaces the row's, so the
        // following row clears both.
        next = createPopup(next, *picture, false);
        ++_pictureCardCount;
    } else if (pictures == 0 && marker == "unlockPic") {
        _data->setUnlockNum(_chara, 1);
    }
    return next;
}

int Profile2Layer::createPopup(int y, int picture, bool) {
    engine::ui::ScrollView* list = _list.get();
    if (!list) return y;
    const float W = Game::SCREEN_SIZE.width;
    if (picture < 0) {
        if (engine::Sprite* mark = engine::Sprite::create("TL/tl_massage_pict.png")) {
            mark->setPosition(engine::Vec2(W - 40 - mark->getContentSize().width / 2, listY(y + 120)));
            list->addChild(mark, 1);
        }
        // The mark takes a fixed 120 whether or not its picture could be loaded, so the list's
        // measured height does not depend on it.
        return y + 120;
    }
    _pictureCardMode = true;

    const engine::Size frameSize(520, 600);
    // The card is 600 high after a lead of 120. For y 1000 it runs from offset 1120 to 1720 with
    // its centre at 1420, and the next row starts at 1720. These offsets, the centre below and the
    // return value have to change together.
    const float frameLeft = 20, frameTop = listY(y + 120), frameBottom = listY(y + 720);
    if (engine::Sprite* frame = engine::Sprite::create("mypage/profile_frame_01.png")) {
        const engine::Size fs = frame->getContentSize();
        if (fs.width > 0 && fs.height > 0) frame->setScale(frameSize.width / fs.width, frameSize.height / fs.height);
        frame->setPosition(engine::Vec2(frameLeft + frameSize.width / 2, listY(y + 420)));
        list->addChild(frame, 0);
    }

    const engine::Vec2 iconTopLeft(frameLeft + 10, frameTop - 10);
    engine::Sprite* icon = game_widgets::characterIcon(_chara, _iconVariant);
    if (icon) {
        const engine::Size is = icon->getContentSize();
        // Forced to 98 by 98 whatever the picture's size. The name and the edit box are placed by
        // that number, not by measuring the icon, so they stay put when it is missing.
        if (is.width > 0 && is.height > 0) icon->setScale(98 / is.width, 98 / is.height);
        icon->setAnchorPoint(engine::Vec2(0.f, 1.f));
        icon->setPosition(iconTopLeft);
        list->addChild(icon, 1);
    }

    const std::string poster = text("NICK_NAME", {_data->genderIndex, _chara});
    if (engine::Label* name = engine::Label::createWithTTF(poster, game_widgets::textFont(), 20)) {
        name->setTextColor(engine::Color4B(0, 0, 0, 255));
        name->setAnchorPoint(engine::Vec2(0.f, 1.f));
        name->setPosition(engine::Vec2(iconTopLeft.x + 98 + 10, iconTopLeft.y - 20));
        list->addChild(name, 1);
    }

    const engine::Vec2 editTopLeft(iconTopLeft.x, iconTopLeft.y - 98);
    if (engine::ui::EditBox* edit = engine::ui::EditBox::create(engine::Size(400, 100), "mypage/profile_frame_01.png")) {
        edit->setAnchorPoint(engine::Vec2(0.f, 1.f));
        edit->setPosition(editTopLeft);
        edit->setFont(game_widgets::textFont(), 20);
        edit->setFontColor(engine::Color3B(0, 0, 0));
        edit->setMaxLength(255);
        // What the player types here is not kept.
        edit->setText(poster + "写真を変更しました。");
        list->addChild(edit, 1);
    }

    engine::Vec2 editLabelPos(frameLeft + frameSize.width / 2, frameBottom + 20);
    if (engine::Label* editLabel = engine::Label::createWithTTF("編集", game_widgets::textFont(), 20)) {
        editLabel->setTextColor(kGrey);
        // Raised by half its height, so the label's lower edge is 20 above the frame's. The strip
        // button is centred on the same point and lies below the label in z order.
        editLabelPos.y += editLabel->getContentSize().height / 2;
        editLabel->setPosition(editLabelPos);
        list->addChild(editLabel, 2);
    }

    char picturePath[64];
    // Characters count from 0 but the picture files from 1: character 4 with picture 7 gives
    // illust_05_07.png.
    std::snprintf(picturePath, sizeof picturePath, "character/illust/illust_%02d_%02d.png", _chara + 1, picture);
    engine::Sprite* shown = engine::Sprite::create(picturePath);
    if (!shown) {
        // The fallback overwrites the path as well, so the viewer opened from the strip shows the
        // same picture as the card.
        std::snprintf(picturePath, sizeof picturePath, "character/illust/illust_%02d_%02d.png", 2, 1);
        shown = engine::Sprite::create(picturePath);
    }
    // The button's callback runs long after this method has returned, so it captures a string of
    // its own rather than the local buffer.
    const std::string pictureFile = picturePath;
    engine::log("xxx imageString %s", pictureFile.c_str());

    float stripTop = editLabelPos.y;
    if (SmartButton* strip = game_widgets::makeButton("mypage/mypage_friend_off.png", "mypage/mypage_friend_off.png", "",
                                                      [this, pictureFile](engine::Ref* s) {
                                                          popUpEditBtnCallback(s, pictureFile, false);
                                                      })) {
        const engine::Size ss = strip->getContentSize();
        if (ss.width > 0 && ss.height > 0) strip->setScale(frameSize.width / ss.width, 50 / ss.height);
        strip->setPosition(editLabelPos);
        list->addChild(strip, 1);
        stripTop = editLabelPos.y + shownHeight(strip) / 2;
    }
    const float ruleY = stripTop + 1;
    if (engine::Sprite* rule = engine::Sprite::create("mypage/list_border.png")) {
        rule->setScale(frameSize.width - 20, 1);
        rule->setPosition(engine::Vec2(editLabelPos.x, ruleY));
        list->addChild(rule, 1);
    }

    // The picture fills from 35 below the edit box's top down to 10 above the rule, at its
    // full width scaled to 500, cut at the bottom.
    if (shown) {
        const engine::Size ps = shown->getContentSize();
        // The picture's top is 35 below the edit box's top and its end 10 above the rule, hence
        // 45. With the edit box at 892 and the rule at 458 that leaves 389.
        const float targetH = editTopLeft.y - 45 - ruleY;
        if (ps.width > 0 && targetH > 0) {
            const float s = 500 / ps.width;
            // The cut is given in the picture's unscaled size, so the target height is divided by
            // the scale: a picture 1000 wide has scale 0.5, and a target of 389 takes its upper
            // 778.
            shown->setTextureRect(engine::Rect(0, 0, ps.width, targetH / s));
            shown->setScale(s);
        }
        shown->setAnchorPoint(engine::Vec2(0.f, 1.f));
        shown->setPosition(engine::Vec2(editTopLeft.x, editTopLeft.y - 35));
        list->addChild(shown, 1);
    }
    return y + 720;
}

void Profile2Layer::popUpEditBtnCallback(engine::Ref*, const std::string& picture, bool) {
    engine::Node* root = rootNode.get();
    if (!root) return;
    engine::log("popUp hihi");
    engine::log("popup imageString %s", picture.c_str());
    // One viewer at a time: an emptied earlier one goes with the new one's arrival.
    if (engine::Node* old = _pictureViewer.get()) old->removeFromParent();
    engine::Node* viewer = engine::Node::create();
    root->addChild(viewer, 5);
    // Set after addChild: the reference is weak, so it is the root node that keeps the viewer
    // alive, and removing the viewer from its parent is enough to end it.
    _pictureViewer = viewer;

    if (SmartButton* cover = game_widgets::addCover(viewer, 0, "mypage/bg_blackout.png",
                                                    [this](engine::Ref* s) { coverBtnCallback(s); },
                                                    "mypage/bg_blackout.png")) {
        cover->setOpacity(0);
    }
    engine::LayerColor* black =
        engine::LayerColor::create(engine::Color4B(0, 0, 0, 255), Game::SCREEN_SIZE.width, Game::SCREEN_SIZE.height);
    black->setPosition(engine::Vec2(0, 0));
    // The order 0, 10, 11 puts the black layer over the cover and the picture over both. The
    // cover's own tap does nothing; tapping the picture closes the viewer.
    viewer->addChild(black, 10);
    if (SmartButton* shown = game_widgets::makeButton(picture, picture, "",
                                                      [this](engine::Ref* s) { closeBtnCallback(s, 3); })) {
        const float w = shown->getContentSize().width;
        // Fitted to the screen's width with its proportions kept, then hung by its top edge from
        // the top of the safe area, so a tall picture may run past the bottom.
        if (w > 0) shown->setScale(Game::SCREEN_SIZE.width / w);
        shown->setAnchorPoint(engine::Vec2(0.5f, 1.f));
        shown->setPosition(engine::Vec2(Game::SCREEN_CENTER.x, Game::SCREEN_SAFE_TOP));
        viewer->addChild(shown, 11);
    }
}

int Profile2Layer::createProfile2Video(int y, int position) {
    engine::ui::ScrollView* list = _list.get();
    if (!list) return y;
    engine::Sprite* icon = addIcon(y + 120);
    const engine::Size iconSize = icon ? icon->getContentSize() : engine::Size(80, 80);
    const engine::Vec2 iconPos = icon ? icon->getPosition() : engine::Vec2(iconSize.width / 2 + 10, listY(y + 120));
    float buttonH = 0;
    if (SmartButton* card = game_widgets::makeButton("TL/frame_tl_movie.png", "TL/frame_tl_movie.png", "",
                                                     [this, position](engine::Ref* s) {
                                                         profile2VideoBtnCallback(s, position);
                                                     })) {
        const engine::Size bs = card->getContentSize();
        buttonH = bs.height;
        // The card's left edge is 10 right of the icon and its centre 35 below the icon's.
        card->setPosition(engine::Vec2(iconPos.x + bs.width / 2 + 10 + iconSize.width / 2, iconPos.y - 35));
        list->addChild(card, 0);
        if (engine::Label* label =
                engine::Label::createWithTTF(text("UNLOCK_PROFILE2_VIDEO_TXT", {0}), game_widgets::textFont(), 16)) {
            label->setTextColor(engine::Color4B(51, 51, 51, 255));
            label->setPosition(engine::Vec2(card->getPosition().x + 10, card->getPosition().y - bs.height / 2 + 40));
            list->addChild(label, 0);
        }
    }
    // With y 300 and a card 200 high the next row starts at 620; without the card's picture only
    // the lead of 120 is taken.
    return static_cast<int>(y + 120 + buttonH);
}

void Profile2Layer::profile2VideoBtnCallback(engine::Ref*, int position) {
    // The position only picks the dialog's title here. Yes leads to showVideo, which takes no
    // position: what gets unlocked is the position this opening was requested with.
    Game::getInstance()->showYNDialog(
        rootNode.get(), text("UNLOCK_PROFILE2_VIDEO_TITLE", {position}), text("UNLOCK_PROFILE2_VIDEO_TXT", {1}),
        text("UNLOCK_PROFILE2_VIDEO_TXT", {2}), text("UNLOCK_PROFILE2_VIDEO_TXT", {3}),
        [this](engine::Ref*) { showVideo(); }, [this](engine::Ref* s) { closeBtnCallback(s, 5); }, false);
}

void Profile2Layer::showVideo() {
    // One unlock per opening: a second yes only removes the dialog.
    if (!_rewardReceived) {
        engine::log("profile2 show video");
        onAdsVideoReward();
    }
    closeBtnCallback(nullptr, 5);
}

void Profile2Layer::onAdsVideoReward() {
    Game::getInstance()->trackEvent("movProfile2");
    _rewardReceived = true;
    const int q = _requestedPosition;
    // The story takes the next free slot of the unlock order.
    if (q >= 0 && q <= 7 && _data->getProfile2UnlockPos(_chara, q) < 0) {
        // Slots count from 0, so the number of unlocked stories is the next free one: with three
        // unlocked in slots 0 to 2, this story gets slot 3.
        _data->updateProfile2(_chara, q, _data->getProfile2UnlockNum(_chara));
    }
    if (MainLayer* home = MainLayer::getInstance()) home->_profile2Ready = false;
    // Comes last because the rebuilt list is to show the story just stored, with the end card in
    // place of the offer.
    setupScrollView(true);
}

int Profile2Layer::createProfile2End(int y) {
    engine::ui::ScrollView* list = _list.get();
    // Takes the fixed 240 even without a list, unlike the other rows, which then return y
    // unchanged.
    if (!list) return y + 240;
    if (SmartButton* card = game_widgets::makeButton("TL/clear_frame.png", "TL/clear_frame.png", "",
                                                     [this](engine::Ref* s) { closeBtnCallback(s, 0); })) {
        card->setAnchorPoint(engine::Vec2(0.5f, 1.f));
        // Anchored at its top edge directly at y, with no lead of 120, as this row has no icon to
        // line up with.
        card->setPosition(engine::Vec2(Game::SCREEN_CENTER.x, listY(y)));
        list->addChild(card, 0);
        const std::string words = _charaName + LocaleManager::getInstance()->getString("UNLOCK_PROFILE2_VIDEO_REWARD", "");
        if (engine::Label* label = engine::Label::createWithTTF(words, game_widgets::textFont(), 23)) {
            label->setHorizontalAlignment(engine::TextHAlignment::Center);
            label->setLineSpacing(10);
            label->setAnchorPoint(engine::Vec2(0.5f, 1.f));
            label->setPosition(engine::Vec2(card->getPosition().x, card->getPosition().y - 40));
            list->addChild(label, 0);
        }
    }
    return y + 240;
}
