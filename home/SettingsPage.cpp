// Tab 3, the settings: the link grid (share, rating, support mail, social page), the
// notification and sound switches, the text language and the maker's other apps. The
// language change rebuilds the whole home screen from inside the tapped button's click.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Settings.h"
#include "engine/scene/Image.h"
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
#include "home/MainLayer.h"
#include "story/GameDataManager.h"

namespace {

const engine::Color4B kBlack(0, 0, 0, 255);
const engine::Color4B kGray(128, 128, 128, 255);
// These two numbers are compared with LocaleManager::getLanguage(). They are a different scale
// from the button indexes 0 to 2 used in languageBtnCallback(), even though 2 occurs in both.
constexpr int kSimplifiedChinese = 2;
constexpr int kJapanese = 10;

const char* checkPicture(bool on) { return on ? "other/btn_other_check_on.png" : "other/btn_other_check_off.png"; }

// The pictures are numbered from 1 while the buttons count from 0, so i = 0 with on = false gives
// "other/btn_other_language1_off.png".
std::string languageButtonPicture(int i, bool on) {
    return "other/btn_other_language" + std::to_string(i + 1) + (on ? "_on.png" : "_off.png");
}

struct RecommendedApp {
    std::string picture, package, url;
};

// The maker's other apps of this edition, from the settings.
std::vector<RecommendedApp> recommendedApps(bool china) {
    // Entries are numbered from 0 without gaps: the first index that has no picture ends the list,
    // so with entries 0, 1 and 3 only the first two are found. setupOtherNode() and
    // slBtnCallback() each call this anew and match entries by position, so the order must be the
    // same in both calls.
    std::vector<RecommendedApp> apps;
    const std::string base = std::string("recommendedApps.") + (china ? "china." : "global.");
    for (int i = 0; i < 16; ++i) {
        const std::string at = base + std::to_string(i) + ".";
        if (!engine::settings().has(at + "picture")) break;
        apps.push_back({engine::settings().getString(at + "picture"), engine::settings().getString(at + "package"),
                        engine::settings().getString(at + "url")});
    }
    return apps;
}

// rfind() with position 0 can match only at the start, which makes this a prefix test. It is
// case-sensitive, and text before the scheme, even a space, makes it fail.
bool isWebAddress(const std::string& s) { return s.rfind("https://", 0) == 0 || s.rfind("http://", 0) == 0; }

// The row titles of the other languages move left to make room; a title wider than that room
// allows stops at a small margin instead of running off the screen's left edge.
float keepOnScreen(float centreX, float width) {
    // The centre may not come closer to the left edge than half the width plus the margin. A title
    // 200 wide centred at 80 would begin at -20; it is moved to 120 and begins at 20. One centred
    // at 300 stays where it is.
    constexpr float kMargin = 20;
    return std::max(centreX, width / 2 + kMargin);
}

float heightOf(const engine::Node* n) { return n ? n->getContentSize().height : 0; }
// A switch row: the switch with some room above and below, so it stays between the row's lines.
float rowHeight(const engine::Node* toggle) {
    // A 60-point switch gives a row of 80. A switch that could not be created counts as 0 and
    // still leaves a row of 20, so the rows below it keep their order.
    constexpr float kRowPadding = 10;
    return heightOf(toggle) + 2 * kRowPadding;
}
float widthOf(const engine::Node* n) { return n ? n->getContentSize().width : 0; }

}  // namespace

// Builds the page in one pass from top to bottom: first the parts whose sizes decide the content
// height, then the scroll view, then each row placed under the one before it. It runs again after
// every language change, so it must find no nodes left from an earlier build. Most pictures may be
// missing; each is tested before it is placed, and the rows below work from the computed
// positions.
void MainLayer::setupOtherNode() {
    _settingsPage = engine::Node::create();
    addChild(_settingsPage, 5);
    _settingsPage->setVisible(_currentTab == 3);

    const engine::Size S = Game::SCREEN_SIZE;
    const float W = S.width;
    const float cx = Game::SCREEN_CENTER.x;
    CommonFunction* bridge = CommonFunction::getInstance();
    LocaleManager* locale = LocaleManager::getInstance();
    AudioManager* audio = AudioManager::getInstance();
    const bool china = bridge->isChinaRelease();
    const int language = locale->getLanguage();
    const bool tablet = isTablet();
    const std::string font = game_widgets::textFont();

    if (engine::Sprite* bg = engine::Sprite::create("other/bg.jpg")) {
        // The factors are the screen's sides, so the picture covers the screen exactly only if it
        // measures one unit each way. The thin line.jpg rules further down are stretched in the
        // same manner.
        bg->setScale(S.width, S.height);
        bg->setPosition(Game::SCREEN_CENTER);
        _settingsPage->addChild(bg, 0);
    }

    // ---- what the content height needs ----
    const bool weibo = china || language == kSimplifiedChinese;
    // The same condition as in tweetBtnCallback(), where it decides on the extra tag. Change both
    // together, or the button and the shared text no longer match.
    SmartButton* share = SmartButton::create(weibo ? "other/btn_other_share.png"
                                                   : _languagePrefix + "other/btn_other_twitter.png");
    // The share button sets the cell size of the whole grid; the other buttons are placed by these
    // two values and not by their own sizes.
    const float Bw = widthOf(share), Bh = heightOf(share);
    // Read with the same arguments as in pushBtnCallback(), so that the picture shown here and the
    // state the first tap reverses agree even when nothing has been saved yet.
    const bool pushOn = DataManager::getInstance()->loadData("isPushUpOn", true, true);
    _pushButton = SmartButton::create(checkPicture(pushOn));
    _seButton = SmartButton::create(checkPicture(audio->getSfx()));
    engine::Sprite* strip = engine::Sprite::create(_languagePrefix + "other/list_border_other.png");
    // Stretches the strip to the screen's width: at W = 720 a strip 640 wide gets 1.125.
    // heightOf() gives the unscaled height, which is why it is multiplied by k wherever the
    // strip's height counts.
    const float k = strip ? W / strip->getContentSize().width : 1;
    if (strip) strip->setScale(k);
    engine::Sprite* frame = engine::Sprite::create("other/frame_other_language.png");
    const std::vector<RecommendedApp> apps = recommendedApps(china);
    std::vector<SmartButton*> appButtons;
    // A button that could not be created stays in the list as null, so index i keeps pointing to
    // the same app here, in the notices and in slBtnCallback().
    for (const RecommendedApp& a : apps) appButtons.push_back(SmartButton::create(a.picture));
    engine::Label* appsHeader = engine::Label::createWithTTF(locale->getString("TEXT_RECOMMENDED_APP", ""), font, 25);

    auto boxHeight = [](const engine::Node* n) { return n ? n->getBoundingBox().size.height : 0.f; };
    // The height must be known before anything is placed, because y counts up from the bottom of
    // the content while the layout runs down from Hc. The sums follow the rows placed below,
    // including their gaps, so a row added or resized there needs its share here too. Hc is not
    // final: startBelowTheFold() can still raise it.
    float Hc = 0;
    if (!china) {
        Hc = 3 * Bh + k * heightOf(strip) + rowHeight(_pushButton) + rowHeight(_seButton) + heightOf(frame) +
             heightOf(appsHeader) + 20 + 30 + (appButtons.empty() ? 0 : boxHeight(appButtons[0])) + 30 + 20;
    } else {
        Hc = Bh + k * heightOf(strip) + rowHeight(_pushButton) + rowHeight(_seButton) + heightOf(frame) + 50 + 60;
        for (size_t i = 0; i < appButtons.size() && i < 4; ++i) Hc += boxHeight(appButtons[i]);
    }

    const float headerH = _headerBg ? _headerBg->getBoundingBox().size.height : 0;
    _otherScrollView = engine::ui::ScrollView::create();
    // The visible part is what header and tab bar leave free: 1280 high with a header of 100 and a
    // footer top of 120 leaves 1060. The lower bound of 0 keeps the size from turning negative.
    _otherScrollView->setContentSize(engine::Size(W, std::max(0.f, S.height - headerH - _footerTop)));
    _otherScrollView->setInnerContainerSize(engine::Size(W, Hc));
    // With this anchor the position names the middle of the bottom edge, hence cx and
    // listBottom().
    _otherScrollView->setAnchorPoint(engine::Vec2(0.5f, 0));
    _otherScrollView->setPosition(engine::Vec2(cx, listBottom()));
    _otherScrollView->setBounceEnabled(false);
    _otherScrollView->setSwallowTouches(false);
    _settingsPage->addChild(_otherScrollView, 0);
    engine::ui::ScrollView* view = _otherScrollView;

    // ---- the link grid ----
    const engine::Vec2 shareAt(cx - Bw, Hc - Bh / 2);
    const engine::Vec2 mailAt = china && language != kSimplifiedChinese ? shareAt + engine::Vec2(Bw, 0)
                                                                         : shareAt - engine::Vec2(0, Bh);
    SmartButton* rating = SmartButton::create(_languagePrefix + "other/btn_other_review.png");
    SmartButton* mail = SmartButton::create(_languagePrefix + "other/btn_other_mail.png");
    SmartButton* moreApps = SmartButton::create(_languagePrefix + "other/btn_other_moreApp.png");
    // Made in every edition, since the grid lines are measured by it; shown in one.
    SmartButton* social = SmartButton::create(_languagePrefix + "other/btn_other_FB.png");
    const bool showSocial = !china && language != kSimplifiedChinese;

    if (!china) {
        // The upright lines span three rows and are centred on the second one, the mail row, so
        // they reach from the top of the grid to its bottom.
        const float lineH = 3 * heightOf(social);
        const float ys[2] = {shareAt.y - Bh / 2, mailAt.y - heightOf(mail) / 2};
        for (float y : ys) {
            if (engine::Sprite* line = engine::Sprite::create("other/line.jpg")) {
                line->setScale(W, 1);
                line->setPosition(engine::Vec2(cx, y));
                view->addChild(line, 0);
            }
        }
        const float socialY = mailAt.y;
        // The first line is the right edge of the share cell, the second the left edge of the
        // rating button. With cx = 360 and both buttons 240 wide they stand at 240 and 480.
        const float xs[2] = {shareAt.x + Bw / 2, shareAt.x + 2 * Bw - widthOf(rating) / 2};
        for (float x : xs) {
            if (engine::Sprite* line = engine::Sprite::create("other/line.jpg")) {
                line->setScale(1, lineH);
                line->setPosition(engine::Vec2(x, socialY));
                view->addChild(line, 0);
            }
        }
    } else {
        // One row of cells: only the two upright lines between them.
        const float lineH = 3 * heightOf(social);
        const float xs[2] = {shareAt.x + Bw / 2, shareAt.x + 2 * Bw - widthOf(rating) / 2};
        for (float x : xs) {
            if (engine::Sprite* line = engine::Sprite::create("other/line.jpg")) {
                line->setScale(1, lineH);
                line->setPosition(engine::Vec2(x, shareAt.y));
                view->addChild(line, 0);
            }
        }
    }
    if (share) {
        share->setPosition(shareAt);
        share->addClickEventListener([this](engine::Ref* s) { tweetBtnCallback(s); });
        view->addChild(share, 0);
    }
    if (rating) {
        rating->setPosition(shareAt + engine::Vec2(2 * Bw, 0));
        rating->addClickEventListener([this](engine::Ref* s) { reviewBtnCallback(s); });
        view->addChild(rating, 0);
    }
    if (mail) {
        mail->setPosition(mailAt);
        mail->addClickEventListener([this](engine::Ref* s) { emailBtnCallback(s); });
        view->addChild(mail, 0);
    }
    if (moreApps) {
        // The more-apps page is never opened from here.
        moreApps->setPosition(mailAt + engine::Vec2(Bw, 0));
        // The button is placed and added like the others but gets no listener, and is both hidden
        // and disabled.
        moreApps->setVisible(false);
        moreApps->setEnabled(false);
        view->addChild(moreApps, 0);
    }
    if (social && showSocial) {
        social->setPosition(mailAt + engine::Vec2(2 * Bw, 0));
        social->addClickEventListener([this](engine::Ref* s) { fbBtnCallback(s); });
        view->addChild(social, 0);
    }

    // The lower edge of the grid: one row under the top in the China edition, three rows
    // otherwise. With Hc = 1500 and Bh = 200 that is 1300 or 900.
    const float G = china ? shareAt.y - Bh / 2 : Hc - 3 * Bh;
    float stripY = G;
    if (strip) {
        stripY = G - k * strip->getContentSize().height / 2;
        strip->setPosition(engine::Vec2(cx, stripY));
        view->addChild(strip, 0);
    }

    // ---- notification row ----
    // The rows stand under the strip, one below the other, each as high as its switch and
    // its room.
    const float stripBottom = stripY - k * heightOf(strip) / 2;
    // The y value is needed even when the title picture is missing, because the switch and the
    // sound row are placed from it. The x value of 55 is only a starting value that the title
    // replaces.
    engine::Vec2 pushTitleAt(55, stripBottom - rowHeight(_pushButton) / 2);
    if (engine::Sprite* t = engine::Sprite::create(_languagePrefix + "other/txt_other_push.png")) {
        const float w = t->getContentSize().width;
        // A title 180 wide is centred at 145 in Japanese, so it begins at 55. Otherwise it moves
        // left by a third of its width to 85, and keepOnScreen() brings it back to 110, where it
        // begins at 20.
        pushTitleAt.x = keepOnScreen(w / 2 + 55 - (language != kJapanese ? w / 3 : 0), w);
        t->setPosition(pushTitleAt);
        view->addChild(t, 0);
    }
    const engine::Vec2 pushAt(W - 60, pushTitleAt.y);
    if (_pushButton) {
        _pushButton->setPosition(pushAt);
        _pushButton->addClickEventListener([this](engine::Ref* s) { pushBtnCallback(s); });
        view->addChild(_pushButton, 0);
        if (engine::Sprite* line = engine::Sprite::create("mypage/list_border.png")) {
            line->setScale(W, 2);
            line->setPosition(engine::Vec2(cx, pushAt.y - rowHeight(_pushButton) / 2));
            view->addChild(line, 0);
        }
    }

    // ---- sound row ----
    engine::Vec2 soundTitleAt(55, pushAt.y - rowHeight(_pushButton) / 2 - rowHeight(_seButton) / 2);
    if (engine::Sprite* t = engine::Sprite::create(_languagePrefix + "other/txt_other_sound.png")) {
        const float w = t->getContentSize().width;
        // Outside Japanese the centre itself is put at 55, so a title wider than 70 is caught by
        // the margin: one 180 wide ends up centred at 110.
        soundTitleAt.x = keepOnScreen(language != kJapanese ? 55 : w / 2 + 55, w);
        t->setPosition(soundTitleAt);
        view->addChild(t, 0);
    }
    const engine::Vec2 seAt(pushAt.x, soundTitleAt.y);
    if (_seButton) {
        _seButton->setPosition(seAt);
        // Both sound switches share one callback and are told apart by this text, which must match
        // the comparisons in soundBtnCallback() exactly.
        _seButton->addClickEventListener([this](engine::Ref* s) { soundBtnCallback(s, "SE"); });
        view->addChild(_seButton, 0);
    }
    // The switch captions are the same Latin letters in every language.
    engine::Label* seLabel = engine::Label::createWithTTF("SE", "fonts/HiraPro W3.otf", 30);
    float seLabelX = seAt.x - 60;
    if (seLabel) {
        seLabel->setTextColor(kBlack);
        // Anchored at its right edge, so the caption grows leftwards, away from the switch.
        seLabel->setAnchorPoint(engine::Vec2(1, 0.5f));
        seLabel->setPosition(engine::Vec2(seLabelX, seAt.y));
        view->addChild(seLabel, 0);
    }
    _bgmButton = SmartButton::create(checkPicture(audio->getBgm()));
    if (_bgmButton) {
        _bgmButton->setAnchorPoint(engine::Vec2(1, 0.5f));
        const float seW = seLabel ? seLabel->getBoundingBox().size.width : 0;
        // The right edge of this switch stands one and a half caption widths left of the caption's
        // right edge, which leaves half a width free between them. With the caption 40 wide and
        // ending at 600, it begins at 560 and the switch ends at 540.
        _bgmButton->setPosition(engine::Vec2(seLabelX - 1.5f * seW, soundTitleAt.y));
        _bgmButton->addClickEventListener([this](engine::Ref* s) { soundBtnCallback(s, "BGM"); });
        view->addChild(_bgmButton, 0);
        if (engine::Label* bgmLabel = engine::Label::createWithTTF("BGM", "fonts/HiraPro W3.otf", 30)) {
            bgmLabel->setTextColor(kBlack);
            bgmLabel->setAnchorPoint(engine::Vec2(1, 0.5f));
            bgmLabel->setPosition(
                engine::Vec2(_bgmButton->getPosition().x - widthOf(_bgmButton) / 2 - 60, seAt.y));
            view->addChild(bgmLabel, 0);
        }
    }

    // A part that the first view would cut at the tab bar goes below it instead: the page
    // grows by the gap and what stands above moves up with the page's top. The first view
    // shows the top of the page, the viewHeight points under Hc.
    const float viewHeight = view->getContentSize().height;
    // Takes the part's upper edge and its height. With Hc = 1500 and a view of 900 the fold is at
    // 600; a part from 650 down to 450 would be cut. Hc grows by 50 and the fold moves up to 650,
    // exactly the part's upper edge. The caller's y therefore stays valid and needs no correction
    // afterwards.
    auto startBelowTheFold = [&](float top, float height) {
        const float fold = Hc - viewHeight;
        // Nothing moves when the part already begins at or under the fold, with half a point
        // allowed for rounding, or when it ends at or above it.
        if (top <= fold + 0.5f || top - height >= fold) return;
        const float shift = top - fold;
        // Hc has to grow before the container is resized from it. Later calls work out the fold
        // from the new Hc, so the shifts add up.
        Hc += shift;
        view->setInnerContainerSize(engine::Size(W, Hc));
        for (engine::Node* n : view->getInnerContainer()->getChildren())
            if (n != frame) n->setPositionY(n->getPositionY() + shift);
    };

    // ---- language ----
    float belowFrame = seAt.y - rowHeight(_seButton) / 2;
    // Must run before the frame is placed, since it moves what is already on the page.
    if (frame) startBelowTheFold(belowFrame, heightOf(frame));
    if (frame) {
        const engine::Size fs = frame->getContentSize();
        frame->setPosition(engine::Vec2(cx, belowFrame - fs.height / 2));
        view->addChild(frame, 0);
        belowFrame = frame->getPosition().y - fs.height / 2;
        if (engine::Sprite* t = engine::Sprite::create(_languagePrefix + "other/txt_other_language.png")) {
            t->setAnchorPoint(engine::Vec2(0, 0.5f));
            // The title and the language buttons are children of the frame, so their positions
            // count from the frame's own corner and they move along with it.
            t->setPosition(engine::Vec2(tablet ? 80.f : 120.f, fs.height / 2));
            frame->addChild(t);
        }
        for (int i = 0; i < 3; ++i) {
            SmartButton* b = SmartButton::create(languageButtonPicture(i, false), languageButtonPicture(i, true));
            _languageButtons[i] = b;
            if (!b) continue;
            // The three buttons are lined up against the right edge, each one step apart. In a
            // frame 640 wide with buttons 100 wide the step is 120, which puts them at 250, 370
            // and 490, or 50 further right on a tablet.
            const float step = widthOf(b) * b->getScaleX() + 20;
            b->setPosition(engine::Vec2(fs.width - 30 + (tablet ? 50.f : 0.f) - step * (3 - i), fs.height / 2));
            b->addClickEventListener([this, i](engine::Ref* s) { languageBtnCallback(s, i); });
            frame->addChild(b);
        }
    }
    const std::string choice = game_widgets::languageChoice();
    // The reverse of the mapping in languageBtnCallback(); a new language needs an entry in both.
    // A choice that is neither "zh" nor "sh" selects the first button.
    const int current = choice == "zh" ? 2 : choice == "sh" ? 1 : 0;
    if (SmartButton* b = _languageButtons[current]) {
        // The active language shows its lit picture and takes no touch, so tapping it cannot set
        // off a rebuild of the home screen.
        b->setTouchEnabled(false);
        b->loadTextureNormal(languageButtonPicture(current, true));
    }

    // ---- the maker's other apps ----
    float y = belowFrame - 20;
    const std::string notice = locale->getString("TEXT_GOOGLE_DOWNLOAD_NOTICE", "");
    std::vector<engine::Label*> notices;
    // One notice for each entry, even where the button is null, so that notices[i] below is always
    // within the list.
    for (size_t i = 0; i < appButtons.size(); ++i) notices.push_back(engine::Label::createWithTTF(notice, font, 16));
    // The header with the first app and its notice stand together, on the first view or under it.
    startBelowTheFold(y, heightOf(appsHeader) + 30 + (appButtons.empty() ? 0 : boxHeight(appButtons[0]) + 2) +
                             (notices.empty() ? 0 : heightOf(notices[0])));
    if (appsHeader) {
        appsHeader->setTextColor(kGray);
        appsHeader->setAnchorPoint(engine::Vec2(0.5f, 1));
        appsHeader->setPosition(engine::Vec2(cx, y));
        view->addChild(appsHeader, 0);
        // y is the upper edge of the next part. Without a header it stays put, and the first app
        // moves up into its place.
        y -= heightOf(appsHeader) + 30;
    }
    for (size_t i = 0; i < appButtons.size(); ++i) {
        SmartButton* b = appButtons[i];
        if (!b) continue;
        const float h = b->getBoundingBox().size.height;
        b->setPosition(engine::Vec2(cx, y - h / 2));
        // slBtnCallback() counts from 1. The number is captured by value, because the loop has
        // long ended when the button is tapped.
        const int n = static_cast<int>(i) + 1;
        b->addClickEventListener([this, n](engine::Ref* s) { slBtnCallback(s, n); });
        view->addChild(b, 0);
        if (engine::Label* l = notices[i]) {
            l->setTextColor(kGray);
            l->setAnchorPoint(engine::Vec2(0.5f, 1));
            l->setPosition(engine::Vec2(cx, y - h - 2));
            view->addChild(l, 0);
        }
        // The notice hangs inside the gap of 30 between two apps. With y = 500 and a button 120
        // high, the button is centred at 440, the notice begins at 378 and the next app at 350.
        y -= h + 30;
    }
}

// Puts together a message, a link, a tag and a picture file and hands them to the platform's share
// function. If the picture cannot be read, decoded or written, it returns without sharing and
// without telling the player.
void MainLayer::tweetBtnCallback(engine::Ref*) {
    LocaleManager* locale = LocaleManager::getInstance();
    CommonFunction* bridge = CommonFunction::getInstance();
    const bool chinese = bridge->isChinaRelease() || locale->getLanguage() == kSimplifiedChinese;
    const std::string link = locale->getString("SHARE_URL_AND", "");
    const int n = 1 + engine::random().nextInt() % 4;
    const std::string message = locale->getString("SHARE_DESC_" + std::to_string(n), "") + "\n" +
                                locale->getString("SHARE_APP", "") + locale->getString("TEXT_APP_NAME_ANDROID", "");
    std::string tag = locale->getString("SHARE_DESC_END", "");
    if (chinese) tag += " #Quillnote#";

    // Shared only when the picture reached the writable folder.
    std::string bytes;
    if (!engine::fileUtils().getDataFromFile(locale->getString("SHARE_IMAGE", ""), bytes)) return;
    engine::Image* picture = engine::Image::createWithBytes(bytes.data(), bytes.size());
    // The share function is given a path and not the bytes, so the picture is first written out as
    // a PNG. The name is fixed, so every share uses the same file.
    const std::string target = engine::fileUtils().getWritablePath() + "share.png";
    if (!picture || !picture->savePng(target)) return;
    // showGameShare() takes no arguments, so the contents have to be set before it is called.
    bridge->setGameShareInfo(message, link, tag, target);
    bridge->showGameShare();
}

// The China edition opens a store page whose address comes from the settings; the other editions
// leave the rating to the game object.
void MainLayer::reviewBtnCallback(engine::Ref*) {
    if (CommonFunction::getInstance()->isChinaRelease())
        engine::device().openURL(engine::settings().getString("links.chinaStorePage", ""));
    else
        _game->review();
}

void MainLayer::emailBtnCallback(engine::Ref*) {
    CommonFunction* bridge = CommonFunction::getInstance();
    LocaleManager* locale = LocaleManager::getInstance();
    // The texts are data, never formats.
    const std::string subject = locale->getString("TEXT_APP_NAME_ANDROID", "") + " Android v" + bridge->getPackageVersion();
    // The lines for system and device are added under the text from the locale, so they come with
    // the player's mail without being typed.
    const std::string body = locale->getString("HELP_MAIL_ENTER_CONTENT", "") + "\nOS: Android " +
                             bridge->getOSVersion() + "\nDevice: " + bridge->getModelName() + "\n";
    bridge->setGameShareInfo(subject, body, "", "");
    bridge->showGameShareMail(engine::settings().getString("links.supportMail", ""), subject, body);
}

void MainLayer::fbBtnCallback(engine::Ref*) {
    const std::string address = LocaleManager::getInstance()->getString("LINK_FB", "");
    // A missing text answers its own key; only a real web address is opened.
    if (address == "LINK_FB" || !isWebAddress(address)) {
        engine::log("social page: no web address in the texts");
        return;
    }
    CommonFunction::getInstance()->showWebSite(address);
}

// The new state is worked out from the stored value and not from the picture on the button. It is
// saved first, then the picture and the notification manager follow it.
void MainLayer::pushBtnCallback(engine::Ref*) {
    AudioManager::getInstance()->playSfx("sfx_button", false);
    DataManager* store = DataManager::getInstance();
    const bool on = !store->loadData("isPushUpOn", true, true);
    store->saveData("isPushUpOn", on, true);
    if (_pushButton) _pushButton->loadTextureNormal(checkPicture(on));
    NotificationManager::getInstance()->setNotification(on);
}

// Each branch flips the state reported by the audio manager, not one kept here. A kind other than
// "SE" or "BGM" does nothing.
void MainLayer::soundBtnCallback(engine::Ref*, const std::string& kind) {
    AudioManager* audio = AudioManager::getInstance();
    if (kind == "SE") {
        if (audio->getSfx()) {
            // Switching effects off plays no click. Switching them on plays it last, after
            // setSfx(true), so the tap is confirmed with the effects already on.
            audio->setSfx(false);
            if (_seButton) _seButton->loadTextureNormal(checkPicture(false));
        } else {
            if (_seButton) _seButton->loadTextureNormal(checkPicture(true));
            audio->setSfx(true);
            audio->playSfx("sfx_button", false);
        }
    } else if (kind == "BGM") {
        audio->playSfx("sfx_button", false);
        if (audio->getBgm()) {
            // The music is paused while it still counts as on, and in the other direction
            // setBgm(true) comes before playBgm().
            audio->pauseBgm();
            audio->setBgm(false);
            if (_bgmButton) _bgmButton->loadTextureNormal(checkPicture(false));
        } else {
            if (_bgmButton) _bgmButton->loadTextureNormal(checkPicture(true));
            audio->setBgm(true);
            audio->playBgm("bgm_normal", 0, 0);
        }
    }
}

// Stores the choice, changes the locale and then builds every tab anew. The order matters:
// setupOtherNode() reads the language, the texts and the stored choice while it builds, so all of
// them must be up to date before the first setup call.
void MainLayer::languageBtnCallback(engine::Ref*, int index) {
    AudioManager::getInstance()->playSfx("sfx_button", false);
    // The tap has already played its sound, and changeNodeBtnCallback() is still to come at the
    // end, so the flag is set ahead of it.
    _muteNextTabSound = true;
    // changeLanguage() is not told which language was chosen, so the choice has to be stored
    // before that call.
    DataManager::getInstance()->saveData("SelectLanguage", std::string(index == 2 ? "zh" : index == 1 ? "sh" : ""),
                                         true);
    LocaleManager::getInstance()->changeLanguage();
    setText();
    // The tapped button is among the children removed here: the engine keeps it alive until
    // its click returns, and every pointer into the old tree is dropped before it goes.
    forgetNodes();
    removeAllChildrenWithCleanup(true);
    setupFooterNode();
    setupFriendNode(false);
    setupTalkSelectNode(false);
    setupGiftNode(false);
    setupOtherNode();
    // Reset only after the setup calls, since setupOtherNode() reads _currentTab for its
    // visibility. With -1 no tab counts as current, so the call for tab 3 is a real change and not
    // a switch to the tab already open.
    _currentTab = -1;
    changeNodeBtnCallback(nullptr, 3);
}

// Acts on code 2 alone; other codes leave the dialog as it is. Without an open dialog the lookup
// finds nothing and the call has no effect.
void MainLayer::closeBtnCallback(engine::Ref*, int code) {
    if (code != 2) return;
    // The dialog's own node stays until the next dialog replaces it.
    if (engine::Node* dialog = getChildByName("YNNode")) dialog->removeAllChildrenWithCleanup(true);
}

// Reads the list again instead of keeping the one the page was built from, so n is checked against
// its present length. n = 1 means apps[0]; 0 or a number past the end is ignored.
void MainLayer::slBtnCallback(engine::Ref*, int n) {
    CommonFunction* bridge = CommonFunction::getInstance();
    const std::vector<RecommendedApp> apps = recommendedApps(bridge->isChinaRelease());
    if (n < 1 || n > static_cast<int>(apps.size())) return;
    const RecommendedApp& app = apps[static_cast<size_t>(n - 1)];
    // An installed app is opened by its package name, any other by its address from the settings.
    if (bridge->isAppInstalled(app.package))
        bridge->openOtherApp(app.package);
    else
        engine::device().openURL(app.url);
}
