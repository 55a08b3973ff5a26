// The chat screen's message list: rows built top-down from the character's script, one
// builder per row kind, rebuilt whole on every change.
#include <climits>
#include <string>

#include "chat/TalkLayer.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/base/Text.h"
#include "engine/scene/ImageCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Texture.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "game/Game.h"
#include "framework/DataManager.h"
#include "framework/LocaleManager.h"
#include "game/GameWidgets.h"
#include "home/MainLayer.h"
#include "story/GameDataManager.h"
#include "story/StoryScript.h"

namespace {
// A build sizes the list's content by the height it assumes (that of the build before). When
// the rows come out at another height after a build that changed what a build reads (a still
// card or "unlockPic" raises the picture count), the build runs again; the passes are capped.
constexpr int kMaxBuildPasses = 4;
}  // namespace

engine::Texture* TalkLayer::pictureTexture(std::string_view path) {
    if (!_cachingTextures) return engine::ImageCache::getInstance().getTexture(std::string(path));
    auto it = _buildTextures.find(path);
    if (it == _buildTextures.end()) {
        std::string name(path);
        engine::RefPtr<engine::Texture> texture(engine::ImageCache::getInstance().getTexture(name));
        it = _buildTextures.emplace(std::move(name), std::move(texture)).first;
    }
    return it->second.get();
}

engine::Sprite* TalkLayer::picture(std::string_view path) {
    if (!_cachingTextures) return engine::Sprite::create(std::string(path));
    engine::Texture* texture = pictureTexture(path);
    return texture ? engine::Sprite::createWithTexture(texture) : nullptr;
}

engine::Node* TalkLayer::listNode() const { return _listContent.get(); }

float TalkLayer::listContentHeight() const {
    engine::ui::ScrollView* list = _list.get();
    return list ? list->getInnerContainerSize().height : 0.f;
}

bool TalkLayer::RowsStamp::operator==(const RowsStamp& o) const {
    return chara == o.chara && data == o.data && texts == o.texts && story == o.story && width == o.width &&
           center == o.center && viewHeight == o.viewHeight && answered == o.answered && motion == o.motion &&
           pictures == o.pictures && icons == o.icons && finished == o.finished && readLabel == o.readLabel &&
           status == o.status && gender == o.gender && playerName == o.playerName && charaName == o.charaName &&
           font == o.font;
}

TalkLayer::RowsStamp TalkLayer::rowsStamp() const {
    RowsStamp s;
    s.chara = _chara;
    // Stored values (stamps, answers, picture and icon levels, read marks, the player's name),
    // the text table and the story state in memory: any change in them counts.
    s.data = DataManager::getInstance()->changeCount();
    s.texts = LocaleManager::getInstance()->tableSerial();
    s.story = _data->serial();
    s.width = Game::SCREEN_SIZE.width;
    s.center = Game::SCREEN_CENTER.x;
    s.viewHeight = listViewHeight();
    s.answered = _data->getAnswered(_chara);
    s.motion = _data->getMotion(_chara);
    s.pictures = _data->getUnlockNum(_chara);
    s.icons = _data->getIconNum(_chara);
    s.finished = _data->isFinish(_chara);
    s.readLabel = _data->canShowReadLabel(_chara);
    s.status = _data->getMessageStatus(_chara);
    s.gender = _data->partnerGender;
    s.playerName = _playerName;
    s.charaName = _charaName;
    s.font = _fontPath;
    return s;
}

void TalkLayer::keepRows() {
    engine::Node* content = _listContent.get();
    if (!content || !content->getParent()) return;  // nothing shown: the rows set aside stay
    if (!_rowsReusable) {
        dropKeptRows();
        return;
    }
    // The heart burst plays once, after the answer that raised it; a build never makes it.
    if (engine::Node* burst = _heartBurst.get())
        if (burst->getParent() == content) burst->removeFromParent();
    // The rows wait under a hidden node of this layer, so that they stay in the running scene:
    // taking them out and back would walk every node of a long list twice.
    // (A parking node that is no longer this layer's child was removed with the whole screen.)
    engine::Node* parking = _parking.get();
    if (!parking || parking->getParent() != this) {
        parking = engine::Node::create();
        parking->setName("keptRows");
        parking->setVisible(false);
        addChild(parking, 0);
        _parking = parking;
    }
    dropKeptRows();  // the rows set aside before these
    content->moveTo(parking, 0);
}

void TalkLayer::dropKeptRows() {
    engine::Node* parking = _parking.get();
    if (!parking) return;
    // Freed at once, so that new rows take their memory.
    const std::vector<engine::Node*> kept(parking->getChildren().begin(), parking->getChildren().end());
    parking->removeAllChildren();
    for (engine::Node* n : kept) engine::AutoreleasePool::current().releaseNow(n);
}

bool TalkLayer::useKeptRows(engine::ui::ScrollView* list, const RowsStamp& stamp) {
    engine::Node* parking = _parking.get();
    engine::Node* kept = parking && parking->getParent() == this && parking->getChildrenCount() == 1
                             ? parking->getChildren().front()
                             : nullptr;
    if (!kept || !_rowsReusable || !(stamp == _rowsStamp)) {
        dropKeptRows();
        return false;
    }
    if (engine::Node* old = _listContent.get()) old->removeFromParent();
    _cachedListHeight = _rowsHeight;
    prepareList();
    kept->moveTo(list, 0);
    _listContent = kept;
    placeRowsAtTop();
    _lastPlayerBubble = _rowsLastPlayerBubble;
    _iconVersion = _rowsIconVersion;
    _iconVariant = stamp.icons;
    _lastBuildPasses = 0;
    // What the build does beside its rows: the end heart, and the icon change it announces.
    if (stamp.finished && stamp.motion >= 80) showEndHeart();
    if (_iconUpdated) {
        _data->updateIcon(_chara, _iconVersion);
        if (_iconUpdatedHome)
            if (MainLayer* home = MainLayer::getInstance()) home->_refreshLevel = 1;
    }
    return true;
}

void TalkLayer::setupScrollView(bool rebuild) {
    engine::Node* root = rootNode.get();
    if (!root || !_data) return;

    if (_choiceOpen) removeAnswerPanel();

    engine::ui::ScrollView* list = rebuild ? _list.get() : nullptr;
    if (!list) {
        if (engine::Node* old = _list.get()) old->removeFromParent();
        list = engine::ui::ScrollView::create();
        if (!list) return;
        root->addChild(list, 0);
        _list = list;
    }
    const RowsStamp stamp = rowsStamp();
    if (rebuild || !useKeptRows(list, stamp)) buildRows(list, rebuild, stamp);

    // Only the settled build plays the burst and sets the meter.
    if (_pendingHeartBurst >= 1) createMotionAni();
    const int motion = _data->getMotion(_chara);
    setMeterPicture(motion);
    setMeterLabel(motion);
    list->setInnerContainerPosition(engine::Vec2(0, -1));
}

void TalkLayer::buildRows(engine::ui::ScrollView* list, bool rebuild, const RowsStamp& stamp) {
    // The rows hang on one plain node at the top edge of the list's content (placeRowsAtTop),
    // without the widget bookkeeping that every direct child of the list costs. A rebuild
    // throws the old rows away with their node.
    auto freshContent = [this, list] {
        if (engine::Node* old = _listContent.get()) old->removeFromParent();
        engine::Node* content = engine::Node::create();
        content->setName("listContent");
        list->addChild(content, 0);
        _listContent = content;
    };
    const engine::Node* content = _listContent.get();
    if (rebuild || !content || content->getParent() != list->getInnerContainer()) freshContent();

    _lastBuildPasses = 0;
    _iconUpdated = _iconUpdatedHome = false;
    _cachingTextures = true;
    _data->holdName(_chara, true);
    bool settled = false;
    for (int pass = 1; pass <= kMaxBuildPasses; ++pass) {
        if (pass > 1) freshContent();
        _lastBuildPasses = pass;
        const int pictures = _data->getUnlockNum(_chara);
        const int icons = _data->getIconNum(_chara);
        const int total = buildListPass();
        _iconPath.clear();
        if (total == _cachedListHeight) {
            settled = true;
            break;
        }
        _cachedListHeight = total;
        if (pass == kMaxBuildPasses) {
            engine::log("list height not stable after %d passes", pass);
            break;
        }
        // When the build changed nothing it reads (picture count, icon variant), a second
        // build would make the same rows, only under a content of the new height: the rows
        // hang from the content's top edge, so only their node moves.
        if (_data->getUnlockNum(_chara) == pictures && _data->getIconNum(_chara) == icons) {
            list->setInnerContainerSize(
                engine::Size(list->getContentSize().width,
                             std::max(static_cast<float>(total), list->getContentSize().height)));
            placeRowsAtTop();
            _lastBuildPasses = pass + 1;
            settled = true;
            break;
        }
    }
    _cachingTextures = false;
    _buildTextures.clear();
    _buildFiles.clear();
    _buildTexts.clear();
    _buildPictures = -1;
    _data->holdName(_chara, false);

    // A build that read the same from its start to its end made what any build with that stamp
    // makes: the rows may serve a later opening.
    _rowsStamp = stamp;
    _rowsReusable = settled && rowsStamp() == stamp;
    _rowsHeight = _cachedListHeight;
    _rowsLastPlayerBubble = _lastPlayerBubble;
    _rowsIconVersion = _iconVersion;
}

void TalkLayer::placeRowsAtTop() {
    if (engine::Node* content = listNode()) content->setPosition(engine::Vec2(0, listContentHeight()));
}

float TalkLayer::listViewHeight() const { return headerBottom() - 185 - Game::SCREEN_SAFE_BOTTOM; }

int TalkLayer::prepareList() {
    engine::ui::ScrollView* list = _list.get();
    const float W = Game::SCREEN_SIZE.width;
    const float viewH = listViewHeight();
    list->setContentSize(engine::Size(W, viewH));
    list->setInnerContainerSize(engine::Size(W, std::max(static_cast<float>(_cachedListHeight), viewH)));
    list->setAnchorPoint(engine::Vec2(0.5f, 0.f));
    list->setPosition(engine::Vec2(Game::SCREEN_CENTER.x, Game::SCREEN_SAFE_BOTTOM + 185));
    list->setBounceEnabled(false);
    list->setSwallowTouches(false);

    const int answered = _data->getAnswered(_chara);
    if (answered == 0) {
        if (engine::Sprite* endHeart = _endHeart.get()) endHeart->setVisible(false);
        if (engine::Sprite* frame = _heartFrame.get()) frame->setVisible(true);
        if (engine::Label* figure = _meterLabel.get()) figure->setVisible(true);
        if (engine::ProgressTimer* meter = _meter.get()) {
            meter->setVisible(true);
            if (meter->getNumberOfRunningActions() == 0)
                meter->runAction(engine::ProgressTo::create(0.5f, static_cast<float>(_data->getMotion(_chara))));
        }
    }
    return answered;
}

int TalkLayer::buildListPass() {
    const int answered = prepareList();
    placeRowsAtTop();
    _loguCounter = 0;
    _iconVersion = 1;
    _iconVariant = _data->getIconNum(_chara);
    _iconPath = game_widgets::characterIconPath(_chara, _iconVariant);

    const int n = _data->getMessageStatus(_chara) != "noReady" ? answered + 1 : answered;
    const std::string endKey = _data->partnerGender + "_Q";

    // Row texts come from the script as it ships: the player's name goes only into what is
    // shown, so a name holding '|' or a marker word cannot change what a row is.
    std::vector<std::string_view> rows;
    rows.reserve(n);
    _answerBubblesTotal = 0;
    for (int i = 0; i < n; ++i) {
        std::string_view raw = _data->getQScriptView(_chara, i);
        if (raw == endKey) break;
        const std::string_view marker(StoryScript::firstMarker(raw));
        const bool card = marker == "mail" || marker == "logu" || marker == "video" || marker == "still";
        if (!card && i < answered && marker != "noAnswer") ++_answerBubblesTotal;
        rows.push_back(raw);
    }

    _answerBubbles = 0;
    int mailIndex = 0, videoIndex = 0, answerIndex = 0;
    int y = 0;
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const std::string_view raw = rows[i];
        const std::string_view marker = StoryScript::firstMarker(raw);
        const std::string_view body = StoryScript::afterFirstMarker(raw);
        if (marker == "mail") {
            y = createMail(mailIndex++, y, body);
        } else if (marker == "logu") {
            y = createLogu(_loguCounter++, y);
        } else if (marker == "video") {
            y = createVideo(y, videoIndex++);
        } else if (marker == "still") {
            y = createStill(y);
        } else {
            // A picture marker without a number is a script error: the row stays a plain question.
            if (const std::optional<int> picture = StoryScript::popupNumber(marker)) {
                engine::log("string to number %s", std::string(marker.substr(5)).c_str());
                y = createPopup(y, *picture, false);
            }
            if (!body.empty()) y = createQuestion(i, y, body);
            if (i < answered && marker != "noAnswer") y = createAnswer(answerIndex++, y);
        }
        y += 20;
    }

    if (_data->isFinish(_chara)) {
        y = createEnd(y);
    } else if (_data->getMotion(_chara) <= 20) {
        y = createRecoverVideo(y);
    }
    return y + 120;
}
