// The chat screen's message list: rows built top-down from the character's script, one
// builder per row kind. A build keeps the rows before the first one whose inputs changed and
// builds the rest.
#include <algorithm>
#include <climits>
#include <string>

#include "chat/TalkLayer.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/base/Text.h"
#include "engine/platform/KeyValueStore.h"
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

class TalkLayer::RowsNode : public engine::Node, public engine::KeyValueStore::ReadObserver {
public:
    static RowsNode* create() {
        auto* n = new RowsNode();
        return engine::autoreleasedOrNull(n, n->init());
    }

    // The state of a build where a row begins.
    struct Mark {
        int y = 0;
        // Mails, videos and monologues placed before, and answer bubbles (each answer is one).
        int mails = 0, videos = 0, monologues = 0, answers = 0;
        // The icon changes met before ("updateIcon"): the newest version, whether one was in any
        // bubble / in the character's own, and the last row whose change gave every icon above
        // it the new picture.
        int iconVersion = 1;
        bool iconUpdated = false, iconUpdatedHome = false;
        int lastRetexture = -1;
        bool pictureCardMode = false;
        engine::Vec2 lastPlayerBubble;
        // How many nodes and reads the rows before made.
        size_t added = 0, reads = 0;
    };
    // One mark before every row built, and one before the rows that end the list.
    std::vector<Mark> marks;
    // The nodes the rows added, in that order, with the arrival number each got: a node is only
    // ever looked at while it is still a child, and the number tells it from a newer node that
    // took the address of one freed elsewhere.
    struct Added {
        engine::Node* node;
        uint64_t arrival;
    };
    std::vector<Added> added;
    // Every stored value the rows read (by the key's fingerprint), with the row that read it;
    // those of the end rows count for the row after the last. Row -1 records nothing.
    struct Read {
        uint64_t key;
        int row;
    };
    std::vector<Read> reads;
    int row = 0;
    bool recording = false;  // a build pass is adding rows

    // What the build saw of the whole list.
    RowsStamp stamp;
    DataManager::ChangeMark since;  // the store's changes when the build began
    int answered = 0;
    int answerBubbles = 0;
    // The last row whose icon change gave every icon above it the new picture (-1: none).
    int lastRetexture = -1;
    bool complete = false;
    // The build read the same from its start to its end: any build with `stamp` makes these
    // rows, and an opening with that stamp may show them as they are.
    bool reusable = false;
    int height = 0;  // the list height the build measured

    int rowCount() const { return static_cast<int>(marks.size()) - 1; }

    using engine::Node::addChild;
    void addChild(engine::Node* child, int localZOrder) override {
        engine::Node::addChild(child, localZOrder);
        if (recording && child && child->getParent() == this) added.push_back({child, child->getArrivalOrder()});
    }

    void onRead(std::string_view key) override {
        if (row >= 0) reads.push_back({engine::KeyValueStore::keyFingerprint(key), row});
    }

    void forget() {
        marks.clear();
        added.clear();
        reads.clear();
        lastRetexture = -1;
    }

    // Takes away the nodes of the rows from `from` on, freed at once (as a whole build frees the
    // old rows).
    void dropRowsFrom(int from) {
        const Mark& m = marks[from];
        std::vector<Added> gone(added.begin() + static_cast<std::ptrdiff_t>(m.added), added.end());
        auto byNode = [](const Added& a, const Added& b) { return a.node < b.node; };
        std::sort(gone.begin(), gone.end(), byNode);
        // Found by address among the children, from the end, where the newest rows are (those
        // raised above the rest follow them).
        std::vector<size_t> at;
        for (size_t i = _children.size(); i-- > 0 && at.size() < gone.size();) {
            const Added probe{_children[i], 0};
            const auto it = std::lower_bound(gone.begin(), gone.end(), probe, byNode);
            if (it != gone.end() && it->node == probe.node && probe.node->getArrivalOrder() == it->arrival)
                at.push_back(i);
        }
        std::sort(at.begin(), at.end());
        for (size_t k = at.size(); k-- > 0;) {
            engine::Node* n = _children[at[k]];
            detachChild(n, at[k], true);
            engine::AutoreleasePool::current().releaseNow(n);
        }
        added.resize(m.added);
        reads.resize(m.reads);
        lastRetexture = m.lastRetexture;
        marks.resize(static_cast<size_t>(from) + 1);
    }
};

TalkLayer::RowsNode* TalkLayer::rowsNode() const { return dynamic_cast<RowsNode*>(_listContent.get()); }

void TalkLayer::noteIconRetexture() {
    if (RowsNode* rows = rowsNode())
        if (rows->recording) rows->lastRetexture = rows->row;
}

TalkLayer::BuildCheck& TalkLayer::buildCheck() {
    static BuildCheck check;
    return check;
}

void TalkLayer::setBuildCheck(BuildCheck check) { buildCheck() = std::move(check); }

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
    return sameContext(o) && data == o.data && answered == o.answered && motion == o.motion &&
           pictures == o.pictures && finished == o.finished && readLabel == o.readLabel && status == o.status;
}

bool TalkLayer::RowsStamp::sameContext(const RowsStamp& o) const {
    return chara == o.chara && texts == o.texts && story == o.story && width == o.width && center == o.center &&
           viewHeight == o.viewHeight && icons == o.icons && gender == o.gender && playerName == o.playerName &&
           charaName == o.charaName && font == o.font && language == o.language;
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
    s.language = _langPrefix;
    return s;
}

void TalkLayer::keepRows() {
    engine::Node* content = _listContent.get();
    if (!content || !content->getParent()) return;  // nothing shown: the rows set aside stay
    const RowsNode* rows = rowsNode();
    if (!rows || !rows->complete) {
        dropKeptRows();
        return;
    }
    removeHeartBurst(content);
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

TalkLayer::RowsNode* TalkLayer::keptRows() const {
    engine::Node* parking = _parking.get();
    if (!parking || parking->getParent() != this || parking->getChildrenCount() != 1) return nullptr;
    return dynamic_cast<RowsNode*>(parking->getChildren().front());
}

void TalkLayer::removeHeartBurst(engine::Node* rows) {
    // The heart burst plays once, after the answer that raised it; a build never makes it.
    if (engine::Node* burst = _heartBurst.get())
        if (burst->getParent() == rows) burst->removeFromParent();
}

bool TalkLayer::useKeptRows(engine::ui::ScrollView* list, const RowsStamp& stamp) {
    RowsNode* kept = keptRows();
    // Rows that do not fit stay set aside: a build may still go on from some of them.
    if (!kept || !kept->reusable || !(stamp == kept->stamp)) return false;
    if (engine::Node* old = _listContent.get()) old->removeFromParent();
    _cachedListHeight = kept->height;
    prepareList();
    kept->moveTo(list, 0);
    _listContent = kept;
    placeRowsAtTop();
    // What the build left in the screen's state (the end rows change none of it).
    const RowsNode::Mark& end = kept->marks.back();
    _lastPlayerBubble = end.lastPlayerBubble;
    _iconVersion = end.iconVersion;
    _iconUpdated = end.iconUpdated;
    _iconUpdatedHome = end.iconUpdatedHome;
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
    if (rebuild || !useKeptRows(list, stamp)) buildRows(list, stamp);

    // Only the settled build plays the burst and sets the meter.
    if (_pendingHeartBurst >= 1) createMotionAni();
    const int motion = _data->getMotion(_chara);
    setMeterPicture(motion);
    setMeterLabel(motion);
    list->setInnerContainerPosition(engine::Vec2(0, -1));
}

void TalkLayer::buildRows(engine::ui::ScrollView* list, const RowsStamp& stamp) {
    // The rows hang on one plain node at the top edge of the list's content (placeRowsAtTop),
    // without the widget bookkeeping that every direct child of the list costs. A whole build
    // throws the old rows away with their node.
    auto freshContent = [this, list] {
        if (engine::Node* old = _listContent.get()) old->removeFromParent();
        RowsNode* content = RowsNode::create();
        content->setName("listContent");
        list->addChild(content, 0);
        _listContent = content;
    };
    DataManager* store = DataManager::getInstance();
    const DataManager::ChangeMark since = store->changeMark();
    RowsNode* onHand = rowsOnHand(list);
    int from = onHand ? rowsToKeep(*onHand, stamp) : 0;
    if (from > 0) removeHeartBurst(onHand);
    if (from > 0 && onHand->getParent() != list->getInnerContainer()) {
        if (engine::Node* old = _listContent.get()) old->removeFromParent();
        onHand->moveTo(list, 0);
        _listContent = onHand;
    } else if (from == 0) {
        freshContent();
    }
    dropKeptRows();  // whatever is still set aside is of no more use
    _keptIconsChanged = false;
    if (from > 0) {
        // An icon change gives every icon above it the new picture: when a row after the kept
        // ones did that, one built again must do it again, or the build is not a whole one.
        _keptIconsChanged = onHand->lastRetexture >= from;
        onHand->dropRowsFrom(from);
    }

    _lastBuildPasses = 0;
    _iconUpdated = _iconUpdatedHome = false;
    _cachingTextures = true;
    _data->holdName(_chara, true);
    // Every stored value read from here on is counted for the row that reads it.
    engine::KeyValueStore& values = engine::keyValueStore();
    engine::KeyValueStore::ReadObserver* outerObserver = values.readObserver();
    auto startPass = [&] {
        RowsNode* rows = rowsNode();
        rows->since = since;
        rows->complete = false;
        // What a build reads before the rows decides how many passes it makes and what the
        // context holds (RowsStamp), not what a row shows: it is left off the record.
        rows->row = -1;
        if (from == 0) rows->forget();
        values.setReadObserver(rows);
    };
    bool settled = false;
    for (int pass = 1; pass <= kMaxBuildPasses; ++pass) {
        if (pass > 1) {
            freshContent();
            from = 0;
        }
        startPass();
        _lastBuildPasses = pass;
        const int pictures = _data->getUnlockNum(_chara);
        const int icons = _data->getIconNum(_chara);
        int total = buildListPass(from);
        if (from > 0 && _keptIconsChanged && rowsNode()->lastRetexture < from) {
            // No row built again gave the kept icons the picture that a row of the last build gave
            // them: the list is built whole.
            freshContent();
            from = 0;
            startPass();
            total = buildListPass(0);
        }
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
    values.setReadObserver(outerObserver);
    RowsNode* rows = rowsNode();
    rows->stamp = stamp;
    rows->complete = true;
    rows->height = _cachedListHeight;
    if (from > 0) {
        ++_continuedBuilds;
        // Checked only after a build that wrote nothing: one that did may read otherwise when
        // built again.
        bool wrote = false;
        if (buildCheck() && store->changesSince(since, [&wrote](uint64_t) { wrote = true; }) && !wrote)
            checkContinuedBuild();
    }
    _cachingTextures = false;
    _buildTextures.clear();
    _buildFiles.clear();
    _buildTexts.clear();
    _buildPictures = -1;
    _data->holdName(_chara, false);

    rows->reusable = settled && rowsStamp() == stamp;
}

TalkLayer::RowsNode* TalkLayer::rowsOnHand(engine::ui::ScrollView* list) const {
    if (RowsNode* rows = rowsNode())
        if (rows->getParent() == list->getInnerContainer()) return rows;
    return keptRows();
}

TalkLayer::RowScan TalkLayer::scanRows(int from, int answered) {
    RowScan scan;
    const int n = _data->getMessageStatus(_chara) != "noReady" ? answered + 1 : answered;
    const std::string endKey = _data->partnerGender + "_Q";
    // Row texts come from the script as it ships: the player's name goes only into what is
    // shown, so a name holding '|' or a marker word cannot change what a row is.
    scan.rows.reserve(std::max(0, n - from));
    for (int i = from; i < n; ++i) {
        std::string_view raw = _data->getQScriptView(_chara, i);
        if (raw == endKey) break;
        const std::string_view marker(StoryScript::firstMarker(raw));
        const bool card = marker == "mail" || marker == "logu" || marker == "video" || marker == "still";
        if (!card && i < answered && marker != "noAnswer") ++scan.answerBubbles;
        scan.rows.push_back(raw);
    }
    return scan;
}

int TalkLayer::rowsToKeep(const RowsNode& rows, const RowsStamp& stamp) {
    // A change in what every row reads: everything is built again.
    if (!rows.complete || !rows.stamp.sameContext(stamp)) return 0;
    // A row is kept only when it was answered in both builds: an answer adds a bubble to it.
    const int answered = _data->getAnswered(_chara);
    int keep = std::min({rows.rowCount(), rows.answered, answered});
    // Not past the first row that read a stored value changed since that build began (its own
    // writes included).
    std::vector<uint64_t> changed;
    bool everything = false;
    const bool known = DataManager::getInstance()->changesSince(rows.since, [&](uint64_t key) {
        if (key == 0)
            everything = true;
        else
            changed.push_back(key);
    });
    if (!known || everything || keep <= 0) return 0;
    if (!changed.empty()) {
        std::sort(changed.begin(), changed.end());
        for (const RowsNode::Read& r : rows.reads)
            if (r.row < keep && std::binary_search(changed.begin(), changed.end(), r.key)) keep = r.row;
    }
    if (keep <= 0) return 0;
    // The newest answer bubble shows the read mark by the story's state, every earlier one
    // always: a row with the newest bubble of either build is built again.
    const int total = rows.marks[keep].answers + scanRows(keep, answered).answerBubbles;
    const int newest = std::min(total, rows.answerBubbles) - 1;
    while (keep > 0 && rows.marks[keep].answers > std::max(newest, 0)) --keep;
    return keep;
}

void TalkLayer::continueFrom(const RowsNode& rows, int from) {
    const RowsNode::Mark& m = rows.marks[from];
    _answerBubbles = m.answers;
    _loguCounter = m.monologues;
    _pictureCardMode = m.pictureCardMode;
    _lastPlayerBubble = m.lastPlayerBubble;
    // What the kept rows' icon changes do beside their rows, as a whole build does it.
    _iconVersion = m.iconVersion;
    _iconUpdated = m.iconUpdated;
    _iconUpdatedHome = m.iconUpdatedHome;
    if (m.iconUpdated) _data->updateIcon(_chara, m.iconVersion);
    if (m.iconUpdatedHome)
        if (MainLayer* home = MainLayer::getInstance()) home->_refreshLevel = 1;
}

void TalkLayer::checkContinuedBuild() {
    RowsNode* built = rowsNode();
    if (!built || !_list.get()) return;
    // What the build left in the screen's state, put back after the whole build.
    const engine::Vec2 lastPlayerBubble = _lastPlayerBubble;
    const int answerBubbles = _answerBubbles, answerBubblesTotal = _answerBubblesTotal, monologues = _loguCounter;
    const int iconVersion = _iconVersion, iconVariant = _iconVariant;
    const bool cardMode = _pictureCardMode, iconUpdated = _iconUpdated, iconUpdatedHome = _iconUpdatedHome;
    engine::KeyValueStore& values = engine::keyValueStore();
    engine::KeyValueStore::ReadObserver* observer = values.readObserver();
    values.setReadObserver(nullptr);
    const engine::RefPtr<RowsNode> whole(RowsNode::create());
    whole->setName("listContent");
    _listContent = whole.get();
    buildListPass(0);
    _listContent = built;
    values.setReadObserver(observer);
    _lastPlayerBubble = lastPlayerBubble;
    _answerBubbles = answerBubbles;
    _answerBubblesTotal = answerBubblesTotal;
    _loguCounter = monologues;
    _iconVersion = iconVersion;
    _iconVariant = iconVariant;
    _pictureCardMode = cardMode;
    _iconUpdated = iconUpdated;
    _iconUpdatedHome = iconUpdatedHome;
    buildCheck()(*built, *whole);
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

int TalkLayer::buildListPass(int from) {
    const int answered = prepareList();
    placeRowsAtTop();
    RowsNode* record = rowsNode();
    if (!record) from = 0;
    _loguCounter = 0;
    _iconVersion = 1;
    _iconVariant = _data->getIconNum(_chara);
    _iconPath = game_widgets::characterIconPath(_chara, _iconVariant);
    _answerBubbles = 0;
    _pictureCardMode = false;
    _iconUpdated = _iconUpdatedHome = false;  // the rows of this pass say
    int mailIndex = 0, videoIndex = 0, answerIndex = 0;
    int y = 0;
    if (from > 0) {
        continueFrom(*record, from);
        const RowsNode::Mark& m = record->marks[from];
        mailIndex = m.mails;
        videoIndex = m.videos;
        answerIndex = m.answers;
        y = m.y;
    }

    const RowScan scan = scanRows(from, answered);
    _answerBubblesTotal = (from > 0 ? record->marks[from].answers : 0) + scan.answerBubbles;

    auto mark = [&](int row) {
        if (!record) return;
        record->marks.resize(row + 1);
        RowsNode::Mark& m = record->marks[row];
        m.y = y;
        m.mails = mailIndex;
        m.videos = videoIndex;
        m.monologues = _loguCounter;
        m.answers = answerIndex;
        m.iconVersion = _iconVersion;
        m.iconUpdated = _iconUpdated;
        m.iconUpdatedHome = _iconUpdatedHome;
        m.lastRetexture = record->lastRetexture;
        m.pictureCardMode = _pictureCardMode;
        m.lastPlayerBubble = _lastPlayerBubble;
        m.added = record->added.size();
        m.reads = record->reads.size();
        record->row = row;
    };
    if (record) record->recording = true;
    const int end = from + static_cast<int>(scan.rows.size());
    for (int i = from; i < end; ++i) {
        mark(i);
        const std::string_view raw = scan.rows[i - from];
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
    mark(end);

    if (_data->isFinish(_chara)) {
        y = createEnd(y);
    } else if (_data->getMotion(_chara) <= 20) {
        y = createRecoverVideo(y);
    }
    _iconPath.clear();  // worked out again by the next pass
    if (record) {
        record->recording = false;
        record->answered = answered;
        record->answerBubbles = _answerBubblesTotal;
    }
    return y + 120;
}
