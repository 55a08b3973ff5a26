// The chat's speech bubbles (the character's on the left, the player's on the right), the
// monologue rows, the markers inside a bubble's text and the heart burst after an answer.
#include <algorithm>
#include <climits>
#include <cstdio>

#include "chat/BubbleName.h"
#include "chat/TalkLayer.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Text.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/FrameAnimation.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture.h"
#include "engine/ui/RichText.h"
#include "engine/ui/ScrollView.h"
#include "framework/DataManager.h"
#include "game/Game.h"
#include "game/GameWidgets.h"
#include "home/MainLayer.h"
#include "story/GameDataManager.h"
#include "story/StoryScript.h"

namespace {
const engine::Color3B kBubbleText(51, 51, 51);

// The widest line of a text in UTF-8 characters.
int letterCount(const std::string& text) {
    int best = 0;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        best = std::max(best, static_cast<int>(engine::utf8CharCount(std::string_view(text).substr(start, end - start))));
        start = end + 1;
    }
    return best;
}

// "HH:MM" from a stored stamp "YYYYMMDDHHMMSS": its characters 8 to 11 with ":" after the
// hours, as many of the minutes as there are. Empty when the stamp is too short to hold the
// hours (only a damaged store has one).
std::string timeText(const std::string& stamp) {
    if (stamp.size() < 10) return std::string();
    return stamp.substr(8, 2) + ":" + stamp.substr(10, 2);
}

engine::ui::RichText* bubbleText(const std::string& text) {
    engine::ui::RichText* rt = engine::ui::RichText::create();
    if (!rt) return nullptr;
    rt->ignoreContentAdaptWithSize(false);
    rt->setContentSize(engine::Size(340, 0));
    if (auto* e = engine::ui::RichElementText::create(1, kBubbleText, 255, text, "", 27)) rt->pushBackElement(e);
    rt->formatText();
    return rt;
}

float safeDiv(float a, float b) { return b != 0 ? a / b : 0.f; }
}  // namespace

std::string TalkLayer::shownText(const std::string& scriptBody) const {
    return StoryScript::fillName(StoryScript::parse(scriptBody).body, _playerName);
}

int TalkLayer::createQuestion(int row, int y, std::string_view body) {
    engine::Node* list = listNode();
    if (!list) return y;
    const float T = kRowsTop;
    const int adv = row == 0 ? 100 : 120;
    const StoryScript::Entry entry = StoryScript::parse(body);
    const std::string shown = StoryScript::fillName(entry.body, _playerName);

    engine::Vec2 iconPos(10, T - (y + adv));
    engine::Size iconSize;
    if (engine::Sprite* icon = picture(iconPicture())) {
        iconSize = icon->getContentSize();
        iconPos = engine::Vec2(iconSize.width * 0.5f + 10, T - (y + adv));
        icon->setName("icon" + std::to_string(_chara));
        icon->setPosition(iconPos);
        list->addChild(icon, 0);
    }

    engine::ui::RichText* text = bubbleText(shown);
    engine::Size textSize;
    if (text) {
        textSize = text->getLaidOutSize();
        text->setContentSize(textSize);
    }

    float midH = 0, topH = 0, bottomH = 0, rootW = 0, rootScaleX = 1;
    engine::Sprite* R = picture("TL/fukidashi/fukidashi_pxle.png");
    if (R) {
        list->addChild(R, 0);
        rootW = R->getContentSize().width;
        engine::Sprite* M = picture("TL/fukidashi/fukidashi_pxle.png");
        float midW = rootW;
        if (M) {
            const engine::Size ms = M->getContentSize();
            M->setPosition(engine::Vec2(rootW * 0.5f, 0));
            M->setScale(safeDiv(rootW, ms.width), textSize.height - 30);
            R->addChild(M, 0);
            midW = ms.width * M->getScaleX();
            midH = ms.height * M->getScaleY();
        }
        if (engine::Sprite* top = picture("TL/fukidashi/tl_fukidashi_top.png")) {
            top->setScale(safeDiv(midW, top->getContentSize().width), 1);
            top->setAnchorPoint(engine::Vec2(0.5f, 0));
            top->setPosition(engine::Vec2(rootW * 0.5f, midH * 0.5f));
            R->addChild(top, 0);
            topH = top->getContentSize().height;
        }
        if (engine::Sprite* bottom = picture("TL/fukidashi/tl_fukidashi_under.png")) {
            bottom->setScale(safeDiv(midW, bottom->getContentSize().width), 1);
            bottom->setAnchorPoint(engine::Vec2(0.5f, 1));
            bottom->setPosition(engine::Vec2(rootW * 0.5f, -midH * 0.5f));
            R->addChild(bottom, 0);
            bottomH = bottom->getContentSize().height;
        }
        // A short one-line message gets a bubble only as wide as its text.
        const int n = letterCount(shown);
        if (text && textSize.height <= 40 && n <= 11 && rootW > 0) {
            const float f = n * 29.f / rootW + 0.1f;
            if (f < 1) {
                textSize = engine::Size(f * 340, textSize.height);
                text->setContentSize(textSize);
                rootScaleX = (textSize.width + 40) / rootW;
                R->setScaleX(rootScaleX);
            }
        }
        R->setPosition(engine::Vec2(iconPos.x + iconSize.width * 0.5f + 10 + rootW * rootScaleX * 0.5f,
                                    iconPos.y + iconSize.height * 0.5f - midH * 0.5f - topH));
    }
    const engine::Vec2 rp = R ? R->getPosition() : iconPos;
    if (text) {
        text->setPosition(rp + engine::Vec2(10, 0));
        list->addChild(text, 0);
    }

    const std::string time = timeText(_data->getQ(_chara, row, true));
    if (!time.empty())
        if (engine::Label* label = engine::Label::createWithTTF(time, _fontPath, 18)) {
            label->setAnchorPoint(engine::Vec2(0, 0.5f));
            label->setPosition(engine::Vec2(rp.x + rootW * rootScaleX * 0.5f + 10, rp.y));
            list->addChild(label, 0);
        }
    // The top cap sits at midH / 2 inside R, whose origin is its lower-left corner.
    chat::addBubbleName(list, _charaName, _fontPath, iconPos.x + iconSize.width * 0.5f + 30, rp.y + midH * 0.5f + topH);

    const int result = static_cast<int>(y + adv + midH * 0.5f + bottomH);
    return runBodyMarkers(entry.markers, result, true);
}

int TalkLayer::createAnswer(int a, int y) {
    engine::Node* list = listNode();
    if (!list) return y;
    const float W = Game::SCREEN_SIZE.width;
    const float T = kRowsTop;
    const StoryScript::Entry entry = StoryScript::parse(_data->getAScriptView(_chara, a));
    for (const std::string& m : entry.markers) engine::log("acttype ans search %s", m.c_str());
    const std::string shown = StoryScript::fillName(entry.body, _playerName);

    engine::ui::RichText* text = bubbleText(shown);
    engine::Size textSize;
    if (text) {
        textSize = engine::Size(340, text->getLaidOutSize().height);
        text->setContentSize(textSize);
    }

    engine::Node* N = engine::Node::create();
    list->addChild(N, 0);
    const char* mid = "TL/fukidashi/tl_fukidashi_player_pxle.png";
    const char* topPic = "TL/fukidashi/tl_fukidashi_player_top.png";
    const char* bottomPic = "TL/fukidashi/tl_fukidashi_player_under.png";
    // The bubble's width is measured on its middle picture at full width; nothing of that
    // measure is drawn, so it needs no node.
    const engine::Texture* widthPicture = pictureTexture(mid);
    const float pW = widthPicture ? widthPicture->getContentSize().width : 0.f;
    float pScaleX = 1;
    engine::Sprite* M = picture(mid);
    engine::Sprite* TL = picture(topPic);
    engine::Sprite* BL = picture(bottomPic);
    // The right-hand caps only show on a narrowed bubble.
    engine::Sprite* TR = nullptr;
    engine::Sprite* BR = nullptr;
    engine::Sprite* MR = nullptr;  // the right half of the middle strip, on a narrowed bubble
    float narrowedW = 0;           // the width of a bubble narrowed to one short line
    float midH = 0;
    if (M) {
        M->setScale(1, textSize.height - 30);
        midH = M->getContentSize().height * M->getScaleY();
    }
    auto placeTop = [midH](engine::Sprite* cap) {
        if (!cap) return;
        cap->setAnchorPoint(engine::Vec2(0.5f, 0));
        cap->setPosition(engine::Vec2(0, midH * 0.5f));
    };
    auto placeBottom = [midH](engine::Sprite* cap) {
        if (!cap) return;
        cap->setAnchorPoint(engine::Vec2(0.5f, 1));
        cap->setPosition(engine::Vec2(0, -midH * 0.5f));
    };
    placeTop(TL);
    placeBottom(BL);

    const int n = letterCount(shown);
    const float f = pW > 0 ? n * 29.f / pW + 0.1f : 1.f;
    if (f < 1 && shown.find('\n') != std::string::npos) {
        if (n >= 8 && widthPicture && M) {
            pScaleX = safeDiv(textSize.width + 50, pW);
            engine::log("scale %f %f", static_cast<double>(textSize.width),
                        static_cast<double>(M->getContentSize().width * M->getScaleX()));
            const float k = safeDiv(textSize.width + 50, M->getContentSize().width * M->getScaleX());
            for (engine::Sprite* s : {TL, M, BL})
                if (s) s->setScaleX(k);
        }
    } else if (f < 1 && text) {
        textSize = engine::Size(f * 340, textSize.height);
        text->setContentSize(textSize);
        const float B = textSize.width + 50;
        if (widthPicture) pScaleX = safeDiv(textSize.width + 50, pW);
        narrowedW = B;
        TR = picture(topPic);
        BR = picture(bottomPic);
        placeTop(TR);
        placeBottom(BR);
        // The middle strip is cut in two halves as the caps are, and each half stands where
        // its caps stand: its side borders then run on in theirs, pixel for pixel, however
        // the edges round.
        MR = M ? picture(mid) : nullptr;
        if (MR) MR->setScale(1, M->getScaleY());
        // Each cap shows the half of its picture at its own edge, so that the narrowed
        // bubble keeps both rounded ends.
        for (engine::Sprite* cap : {TL, BL, M, TR, BR, MR}) {
            if (!cap) continue;
            const engine::Size cs = cap->getTexture() ? cap->getContentSize() : engine::Size();
            const bool right = cap == TR || cap == BR || cap == MR;
            // A point more than half each, so the halves overlap and no gap shows between them.
            const float half = std::min(cs.width, B * 0.5f + 1);
            cap->setTextureRect(engine::Rect(right ? cs.width - half : 0, 0, half, cs.height));
        }
        if (TL) TL->setPosition(TL->getPosition() + engine::Vec2(-B / 4, 0));
        if (TR) TR->setPosition(TR->getPosition() + engine::Vec2(B / 4, 0));
        if (M) M->setPosition(M->getPosition() + engine::Vec2(-B / 4, 0));
        if (MR) MR->setPosition(MR->getPosition() + engine::Vec2(B / 4, 0));
        // The caps stay round the middle strip, as in a wide bubble: a one-line bubble is
        // as high as its text and its margins, centred on it.
        if (BL) BL->setPosition(BL->getPosition() + engine::Vec2(-B / 4, 0));
        if (BR) BR->setPosition(BR->getPosition() + engine::Vec2(B / 4, 0));
        if (TR) N->addChild(TR, 0);
        if (BR) N->addChild(BR, 0);
        if (MR) N->addChild(MR, 0);
    }
    if (M) N->addChild(M, 0);
    if (TL) N->addChild(TL, 0);
    if (BL) N->addChild(BL, 0);

    const float pShownW = pW * pScaleX;
    // The bubble's width, which the time label and the read mark keep their distance from.
    const float mShownW = narrowedW > 0 ? narrowedW : M ? M->getContentSize().width * M->getScaleX() : 0.f;
    const float tlH = TL ? TL->getContentSize().height * TL->getScaleY() : 0.f;
    const float blH = BL ? BL->getContentSize().height * BL->getScaleY() : 0.f;
    N->setPosition(engine::Vec2(W - 10 - pShownW * 0.5f, T - (y + 120) - (midH * 0.5f + tlH) * 0.5f));
    if (text) {
        text->setPosition(engine::Vec2(0, 0));
        N->addChild(text, 0);
    }
    const engine::Vec2 np = N->getPosition();

    const std::string time = timeText(_data->getA(_chara, a, true));
    engine::Label* timeLabel = time.empty() ? nullptr : engine::Label::createWithTTF(time, _fontPath, 18);
    if (timeLabel) {
        timeLabel->setAnchorPoint(engine::Vec2(1, 0.5f));
        timeLabel->setPosition(engine::Vec2(np.x - mShownW * 0.5f - 10, np.y));
        list->addChild(timeLabel, 0);
    }
    // Every earlier answer shows the read mark, the newest once the character has read it.
    // Counted in answer bubbles: a mail or monologue in between is no answer.
    const int newest = _answerBubblesTotal - 1;
    if (a < newest || (a == newest && _data->canShowReadLabel(_chara))) {
        const engine::Vec2 tp(np.x - mShownW * 0.5f - 10, np.y - 5);
        if (timeLabel) {
            timeLabel->setPosition(tp);
            timeLabel->setAnchorPoint(engine::Vec2(1, 1));
        }
        if (engine::Sprite* mark = picture(_readMarkPicture)) {
            mark->setAnchorPoint(engine::Vec2(1, 0.5f));
            mark->setPosition(tp + engine::Vec2(0, 15));
            list->addChild(mark, 0);
        }
    }
    _lastPlayerBubble = engine::Vec2(W - 10, np.y);
    ++_answerBubbles;

    int result = static_cast<int>(y + 120 + midH * 0.5f + blH);
    for (const std::string& m : entry.markers) engine::log("actType %s", m.c_str());
    return runBodyMarkers(entry.markers, result, false);
}

int TalkLayer::runBodyMarkers(const std::vector<std::string>& markers, int result, bool characterBubble) {
    // Only a bubble with markers reads the picture count: the rows a change of it affects.
    if (markers.empty()) return result;
    const int unlocked = pictureLevel();
    DataManager* store = DataManager::getInstance();
    for (const std::string& m : markers) {
        if (unlocked == 0) {
            if (m == "unlockPic") raisePictureLevel(1);
            continue;
        }
        // A picture marker without a number is a script error; it adds no picture.
        if (const std::optional<int> picture = StoryScript::popupNumber(m)) {
            engine::log("string to number %s", m.substr(5).c_str());
            result = createPopup(result, *picture, false);
        } else if (m == "updateIcon") {
            ++_iconVersion;
            _data->updateIcon(_chara, _iconVersion);
            _iconUpdated = true;
            if (characterBubble) {
                _iconUpdatedHome = true;
                if (MainLayer* home = MainLayer::getInstance()) home->_refreshLevel = 1;
                char path[64];
                std::snprintf(path, sizeof path, "character/icon/icon_%02d_%02d.png", _chara + 1, _iconVersion);
                const std::string name = "icon" + std::to_string(_chara);
                noteIconRetexture();
                if (engine::Node* list = listNode())
                    for (engine::Node* child : list->getChildren())
                        if (child->getName() == name)
                            if (auto* s = dynamic_cast<engine::Sprite*>(child)) s->setTexture(path);
            }
        } else if (m == "logu") {
            result = createLogu(_loguCounter++, result);
        } else if (m.size() >= 7 && m.find("UNLOCK_") != std::string::npos) {
            if (!characterBubble) engine::log("unlock %s", m.c_str());
            // The key is the script's own word: markers are read from the shipped script only.
            // Every build meets the marker again; only the first one writes.
            if (!store->loadData(m, false, true)) store->saveData(m, true, true);
        }
    }
    return result;
}

int TalkLayer::createLogu(int k, int y) {
    engine::Node* list = listNode();
    if (!list) return y;
    const float CX = Game::SCREEN_CENTER.x;
    const float T = kRowsTop;
    // 400 wide, as high as its lines.
    engine::Label* label = engine::Label::createWithSystemFont(_data->getLogu(_chara, k), _fontPath, 27,
                                                                 engine::Size(400, 0), engine::TextHAlignment::Left,
                                                                 engine::TextVAlignment::Top);
    float labelH = 0;
    if (label) {
        label->setTextColor(engine::Color4B(255, 255, 255, 255));
        labelH = label->getContentSize().height * label->getScaleY();
    }
    engine::Vec2 topPos(CX, T - (y + 100));
    float topW = 0, topH = 0;
    if (engine::Sprite* top = picture("TL/monologu/frame_monologue_top.png")) {
        top->setPosition(topPos);
        list->addChild(top, 0);
        topW = top->getContentSize().width;
        topH = top->getContentSize().height;
    }
    const engine::Vec2 midPos(topPos.x, topPos.y - topH * 0.5f);
    if (engine::Sprite* middle = picture("TL/monologu/frame_monologue.png")) {
        middle->setScale(1, labelH);
        middle->setAnchorPoint(engine::Vec2(0.5f, 1));
        middle->setPosition(midPos);
        list->addChild(middle, 0);
    }
    if (engine::Sprite* bottom = picture("TL/monologu/frame_monologue_under.png")) {
        bottom->setAnchorPoint(engine::Vec2(0.5f, 1));
        bottom->setPosition(engine::Vec2(midPos.x, midPos.y - labelH));
        list->addChild(bottom, 0);
    }
    if (label) {
        label->setAnchorPoint(engine::Vec2(0, 1));
        label->setPosition(engine::Vec2(topPos.x - topW * 0.5f + 20, topPos.y - 10));
        list->addChild(label, 0);
    }
    return static_cast<int>(y + 100 + labelH);
}

void TalkLayer::createMotionAni() {
    const char* letter = _pendingHeartBurst == 1 ? "p" : "m";
    _pendingHeartBurst = 0;
    engine::Node* list = listNode();
    if (!list) return;
    char path[48];
    std::snprintf(path, sizeof path, "TL/heart_EF/hart_%s_EF_1.png", letter);
    engine::Sprite* burst = picture(path);
    if (!burst) return;
    burst->setPosition(engine::Vec2(_lastPlayerBubble.x - burst->getContentSize().width * 0.5f, _lastPlayerBubble.y));
    burst->setName("heartBurst");
    _heartBurst = burst;
    list->addChild(burst, 100);
    std::vector<std::string> frames;
    for (int i = 1; i <= 3; ++i) {
        std::snprintf(path, sizeof path, "TL/heart_EF/hart_%s_EF_%d.png", letter, i);
        frames.emplace_back(path);
    }
    burst->runAction(engine::Sequence::create(engine::Animate::create(engine::FrameAnimation::create(frames, 0.35f, false)),
                                              engine::FadeOut::create(0.5f), engine::RemoveSelf::create()));
}
