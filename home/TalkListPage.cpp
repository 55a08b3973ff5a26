// Tab 1, the talk list: one row per unlocked character, newest message first, under the
// double-speed offer row and the side-story question row when they are offered.
#include <algorithm>
#include <cmath>

#include "engine/base/Random.h"
#include "engine/base/Text.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Layout.h"
#include "framework/DataManager.h"
#include "framework/LocaleManager.h"
#include "framework/SmartButton.h"
#include "game/Game.h"
#include "game/GameWidgets.h"
#include "game/LayerManager.h"
#include "home/MainLayer.h"
#include "story/GameDataManager.h"

namespace {

constexpr float kRowPitch = 118;
const engine::Color4B kBlack(0, 0, 0, 255);
const engine::Color4B kGray(128, 128, 128, 255);

// A digit-atlas label whose cells are a tenth of the atlas picture's width.
engine::Label* digitLabel(const std::string& atlas, int value) {
    engine::Sprite* a = engine::Sprite::create(atlas);
    if (!a) return nullptr;
    const engine::Size s = a->getContentSize();
    engine::Label* l =
        engine::Label::createWithCharMap(atlas, static_cast<int>(s.width / 10), static_cast<int>(s.height), '0');
    if (l) {
        l->setString(std::to_string(value));
        l->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    }
    return l;
}

// The separator under a row.
void addSeparator(engine::Node* parent, float x, float y) {
    engine::Sprite* line = engine::Sprite::create("mypage/list_border.png");
    if (!line) return;
    line->setScale(static_cast<float>(static_cast<int>(Game::SCREEN_SIZE.width / line->getContentSize().width)), 1);
    line->setPosition(engine::Vec2(x, y));
    parent->addChild(line, 1);
}

// Icon and the title label beside it, as every row has them; returns the title label.
engine::Label* addIconAndTitle(engine::Node* parent, int chara, float y, const std::string& title) {
    engine::Vec2 iconPos(10, y);
    float halfIcon = 0;
    if (engine::Sprite* icon = game_widgets::characterIcon(chara, GameDataManager::getInstance()->getIconNum(chara))) {
        const engine::Size is = icon->getContentSize();
        halfIcon = is.width / 2;
        icon->setScale(80 / is.width);
        iconPos = engine::Vec2(halfIcon + 10, y);
        icon->setPosition(iconPos);
        parent->addChild(icon, 0);
    }
    engine::Label* name = engine::Label::createWithTTF(title, game_widgets::textFont(), 23);
    if (name) {
        name->setTextColor(kBlack);
        name->setAnchorPoint(engine::Vec2(0, 0));
        name->setPosition(engine::Vec2(iconPos.x + halfIcon + 10, iconPos.y + 10));
        parent->addChild(name, 0);
    }
    return name;
}

// The gray two-line text under a row's title.
engine::Label* addRowText(engine::Node* parent, const engine::Label* title, const std::string& line, bool systemFont) {
    const engine::Size box(Game::SCREEN_SIZE.width - 250, 50);
    const std::string font = game_widgets::textFont();
    engine::Label* l = systemFont ? engine::Label::createWithSystemFont(line, font, 20, box, engine::TextHAlignment::Left,
                                                                        engine::TextVAlignment::Top)
                                  : engine::Label::createWithTTF(line, font, 20, box, engine::TextHAlignment::Left,
                                                                 engine::TextVAlignment::Top);
    if (!l) return nullptr;
    l->setTextColor(kGray);
    // Two lines fill the box, not more: the font's own line height would push the second
    // one onto the row's separator.
    l->setLineHeight(box.height / 2);
    l->setAnchorPoint(engine::Vec2(0, 1));
    const engine::Vec2 tp = title ? title->getPosition() : engine::Vec2();
    l->setPosition(engine::Vec2(tp.x, tp.y - 10));
    parent->addChild(l, 0);
    return l;
}

// The red count badge at the right edge of a row.
void addCountBadge(engine::Node* parent, float y, int count) {
    engine::Sprite* badge = engine::Sprite::create("talk/talk_batch.png");
    if (!badge) return;
    badge->setPosition(engine::Vec2(Game::SCREEN_SIZE.width - 30 - badge->getContentSize().width / 2, y));
    parent->addChild(badge, 0);
    if (engine::Label* n = digitLabel("talk/nam_talk_batch.png", count)) {
        n->setPosition(badge->getPosition());
        parent->addChild(n, 0);
    }
}

}  // namespace

std::string MainLayer::previewLine(const std::string& preview, const std::string& playerName) {
    const size_t bar = preview.find('|');
    if (bar == std::string::npos) return preview;
    // Script markers lead the text and never hold the name, so a '|' inside an inserted name
    // means no marker precedes it: the line is text throughout.
    if (playerName.find('|') != std::string::npos) {
        for (size_t at = preview.find(playerName); at != std::string::npos && at <= bar;
             at = preview.find(playerName, at + playerName.size())) {
            if (bar < at + playerName.size()) return preview;
        }
    }
    return preview.substr(bar + 1);
}

void MainLayer::setupTalkSelectNode(bool rebuild) {
    ++_talkBuilds;
    // The old page goes whole: its scroll view with it.
    if (_talkPage) {
        _talkPage->removeFromParentAndCleanup(true);
        _talkPage = nullptr;
    }
    _talkScroll = nullptr;
    _talkPage = engine::Node::create();
    addChild(_talkPage, 5);

    const int N = _data->unlockedCount;
    // With nobody writing yet the page stays empty and the badge as it was.
    if (N == 0) return;
    _talkPage->setVisible(_currentTab == 1);

    const engine::Size S = Game::SCREEN_SIZE;
    if (engine::Sprite* bg = engine::Sprite::create("mypage/mypage_friend_off.png")) {
        bg->setScale(1, S.height / bg->getContentSize().height);
        bg->setPosition(Game::SCREEN_CENTER);
        _talkPage->addChild(bg, 0);
    }

    const float headerH = _headerBg ? _headerBg->getBoundingBox().size.height : 0;
    const float V = static_cast<float>(static_cast<int>(S.height - headerH - _footerTop));
    float L = static_cast<float>(N + (_speedOfferShown ? 1 : 0) + (_profile2Ready ? 1 : 0)) * kRowPitch;
    if (L < V) L = V;
    _talkListHeight = L;

    _talkScroll = engine::ui::ScrollView::create();
    _talkScroll->setContentSize(engine::Size(S.width, V));
    _talkScroll->setInnerContainerSize(engine::Size(S.width, L));
    _talkScroll->setAnchorPoint(engine::Vec2(0.5f, 0));
    _talkScroll->setPosition(engine::Vec2(Game::SCREEN_CENTER.x, listBottom()));
    _talkScroll->setBounceEnabled(true);
    _talkScroll->setSwallowTouches(false);
    _talkPage->addChild(_talkScroll, 0);

    // Newest first; equal times keep the lower index first. A locked character has time 0.
    int order[GameDataManager::kCharacters];
    int64_t times[GameDataManager::kCharacters];
    for (int i = 0; i < GameDataManager::kCharacters; ++i) {
        order[i] = i;
        times[i] = engine::parseIntPrefix(_data->getNewestTime(i)).value;
    }
    std::stable_sort(order, order + GameDataManager::kCharacters, [&](int a, int b) { return times[a] > times[b]; });
    int rank[GameDataManager::kCharacters];
    for (int r = 0; r < GameDataManager::kCharacters; ++r) rank[order[r]] = r;

    _offerRowPlaced = false;
    _questionRowPlaced = false;
    _talkCursor = 0;
    int unread = 0;

    if (_speedOfferShown) {
        create2xSpeedVideoBox();
        _offerRowPlaced = true;
    }
    if (_profile2Ready) {
        createProfile2TalkBox(_questionChara);
        _questionRowPlaced = true;
    }
    for (int k = 0; k < N; ++k) {
        while (_talkCursor < GameDataManager::kCharacters && !_data->isUnlock(_talkCursor)) ++_talkCursor;
        if (_talkCursor >= GameDataManager::kCharacters) break;
        const int c = _talkCursor;
        ++_talkCursor;

        SmartButton* button = SmartButton::create("talk/talk_friend_off.png", "talk/talk_friend_on.png");
        if (!button) continue;
        const float h = button->getContentSize().height;
        button->setAnchorPoint(engine::Vec2(0, 0));
        button->setPosition(engine::Vec2(0, 0));
        engine::ui::Layout* container = engine::ui::Layout::create();
        container->setContentSize(engine::Size(S.width, h));
        container->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        const float above = (_offerRowPlaced ? 1.f : 0.f) + (_questionRowPlaced ? 1.f : 0.f);
        container->setPosition(engine::Vec2(Game::SCREEN_CENTER.x, L - (rank[c] + 0.5f + above) * h));
        _talkScroll->addChild(container, 0);
        container->addChild(button);
        addSeparator(_talkScroll, container->getPosition().x, container->getPosition().y - h / 2);
        createTalkBox(button, container->getPosition().y);
        unread += _data->readed(c, false, false, 0);
    }
    if (_questionChara >= 0 && _questionPos >= 0 && !_data->getProfile2Readed(_questionChara, _questionPos)) unread += 1;

    _talkScroll->addEventListener(
        [this](engine::Ref* s, engine::ui::ScrollView::EventType t) { scrollViewCallback(s, t); });
    setTabBadge(0, unread);

    if (rebuild) {
        _talkScroll->scrollToPercentVertical(_talkScrollPercent, 0.001f, false);
    } else {
        const float p = _talkScroll->getScrolledPercentVertical();
        if (!std::isnan(p)) _talkScrollPercent = p;
    }
}

void MainLayer::createTalkBox(engine::Node* button, float y) {
    const int c = _talkCursor - 1;
    if (auto* b = dynamic_cast<SmartButton*>(button))
        b->addClickEventListener([this, c](engine::Ref* s) { talkBtnCallback(s, c); });

    engine::Label* name = addIconAndTitle(_talkScroll, c, y, _nickNames[c]);
    const std::string playerName = DataManager::getInstance()->loadData("myname", "", true);
    engine::Label* preview = addRowText(_talkScroll, name, previewLine(_data->getLastMessage(c), playerName), true);
    const float py = preview ? preview->getPosition().y : y;

    const int unread = _data->readed(c, false, false, 0);
    if (unread >= 1) {
        addCountBadge(_talkScroll, py, unread);
    } else if (_data->getShowNotAnswerBatch(c)) {
        if (engine::Sprite* mark = engine::Sprite::create(_languagePrefix + "talk/batch_unanswered.png")) {
            mark->setPosition(engine::Vec2(Game::SCREEN_SIZE.width - 30 - mark->getContentSize().width / 2, py));
            _talkScroll->addChild(mark, 0);
        }
    }
}

void MainLayer::create2xSpeedVideoBox() {
    SmartButton* button = SmartButton::create("talk/talk_friend_off.png", "talk/talk_friend_on.png");
    if (!button) return;
    const float h = button->getContentSize().height;
    button->addClickEventListener([this](engine::Ref* s) { videoBtnCallback(s); });
    button->setPosition(engine::Vec2(Game::SCREEN_CENTER.x, _talkListHeight - h / 2));
    _talkScroll->addChild(button, 0);
    const float y = button->getPosition().y;

    std::vector<int> unlocked;
    for (int i = 0; i < GameDataManager::kCharacters; ++i)
        if (_data->isUnlock(i)) unlocked.push_back(i);
    const int c = unlocked.empty() ? 0 : unlocked[engine::random().uniformInt(0, static_cast<int>(unlocked.size()) - 1)];

    engine::Label* name = addIconAndTitle(_talkScroll, c, y, _nickNames[c]);
    addRowText(_talkScroll, name, LocaleManager::getInstance()->getString("2XSPEED_MSG", {c}, ""), false);
    if (engine::Sprite* movie = engine::Sprite::create("talk/btn_movie.png")) {
        movie->setPosition(engine::Vec2(Game::SCREEN_SIZE.width - 30 - movie->getContentSize().width / 2, y));
        _talkScroll->addChild(movie, 0);
    }
    addSeparator(_talkScroll, button->getPosition().x, y - h / 2);
}

void MainLayer::createProfile2TalkBox(int chara) {
    const int q = _questionPos;
    SmartButton* button = SmartButton::create("talk/talk_friend_off.png", "talk/talk_friend_on.png");
    if (!button) return;
    const float h = button->getContentSize().height;
    button->addClickEventListener([this, chara, q](engine::Ref*) { profile2BtnCallback(chara, q); });
    button->setPosition(engine::Vec2(Game::SCREEN_CENTER.x, _talkListHeight - (_offerRowPlaced ? 1.5f : 0.5f) * h));
    _talkScroll->addChild(button, 0);
    const float y = button->getPosition().y;

    LocaleManager* locale = LocaleManager::getInstance();
    engine::Label* title = addIconAndTitle(_talkScroll, chara, y, locale->getString("ASK_SECRET", ""));
    const std::string line =
        locale->getString("UNLOCK_PROFILE2_VIDEO_TITLE", {q}, "") + "@" + _data->getName(chara, true);
    engine::Label* message = addRowText(_talkScroll, title, line, false);
    if (!_data->getProfile2Readed(_questionChara, _questionPos))
        addCountBadge(_talkScroll, message ? message->getPosition().y : y, 1);
    addSeparator(_talkScroll, button->getPosition().x, y - h / 2);
}

void MainLayer::talkBtnCallback(engine::Ref*, int chara) {
    // A second row tap while the chat is still up opens nothing.
    if (_layerManager->isTalkLayer()) return;
    _layerManager->showTalkLayer(chara);
}

void MainLayer::profile2BtnCallback(int chara, int position) {
    if (_layerManager->isProfile2Layer()) return;
    _layerManager->showProfile2(chara, position);
}

void MainLayer::scrollViewCallback(engine::Ref* sender, engine::ui::ScrollView::EventType) {
    auto* view = dynamic_cast<engine::ui::ScrollView*>(sender);
    if (!view) return;
    const float p = view->getScrolledPercentVertical();
    if (!std::isnan(p)) _talkScrollPercent = p;
    _talkScrollPercent = std::min(100.f, std::max(0.f, _talkScrollPercent));
}
