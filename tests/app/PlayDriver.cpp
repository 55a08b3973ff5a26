#include "PlayDriver.h"

#include <algorithm>
#include <cstdio>
#include <functional>

#include "chat/TalkLayer.h"
#include "engine/director/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/testing/LogCapture.h"
#include "engine/testing/TestApp.h"
#include "engine/testing/TreeQuery.h"
#include "engine/ui/Button.h"
#include "engine/ui/EditBox.h"
#include "game/LayerManager.h"
#include "home/MainLayer.h"
#include "story/GameDataManager.h"

// ---- hands ----

void GameHands::tap(const engine::Vec2& point) {
    // As the desktop program does: a press anywhere ends the editing of a box it misses.
    engine::ui::EditBox::touchBeganAnywhere(point);
    _app.tap(point);
}

void GameHands::type(const std::string& text) {
    if (engine::ui::EditBox* box = engine::ui::EditBox::getFocused()) box->insertText(text);
    _app.step();
}

void GameHands::wait(float seconds) { _app.advance(seconds); }

void GameHands::sleep(int64_t seconds) {
    _app.advanceClock(seconds);
    _app.advance(0.1f);
}

// ---- screen checks ----

namespace {

bool looksLikeKey(const std::string& s) {
    // The text tables' keys are upper-case words joined by '_' ("OPENING_NAME_MSG").
    if (s.size() < 3 || s.find('_') == std::string::npos) return false;
    return std::all_of(s.begin(), s.end(), [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '%'; });
}

void visitVisible(engine::Node* n, const std::function<void(engine::Node*, bool)>& f,
                  const std::vector<engine::Node*>& unchecked, bool inUnchecked = false) {
    if (!n || !n->isVisible()) return;
    inUnchecked = inUnchecked || std::find(unchecked.begin(), unchecked.end(), n) != unchecked.end();
    f(n, inUnchecked);
    for (engine::Node* c : n->getDrawnChildren()) visitVisible(c, f, unchecked, inUnchecked);
}

}  // namespace

std::vector<std::string> screenProblems(engine::Node* root, const engine::LogCapture& logs, size_t& logsSeen,
                                        const std::vector<engine::Node*>& markersUnchecked) {
    std::vector<std::string> problems;
    visitVisible(
        root,
        [&](engine::Node* n, bool unchecked) {
            const std::string text = n->describeText();
            if (text.empty()) return;
            if (looksLikeKey(text)) problems.push_back("text shows its key: " + text);
            if (!unchecked && text.find('|') != std::string::npos)
                problems.push_back("text shows a script marker or '|': " + text);
        },
        markersUnchecked);
    const std::vector<std::string> lines = logs.lines();
    for (size_t i = logsSeen; i < lines.size(); ++i)
        if (lines[i].find("no picture") != std::string::npos) problems.push_back("missing picture: " + lines[i]);
    logsSeen = lines.size();
    return problems;
}

std::vector<engine::Node*> standInScreens() {
    std::vector<engine::Node*> out;
    TalkLayer* talk = TalkLayer::getInstance();
    engine::Node* root = talk ? talk->rootNode.get() : nullptr;
    if (root && LayerManager::getInstance()->isTalkLayer() && !engine::findByPicture(root, "TL_massage_off.png"))
        out.push_back(root);
    MainLayer* home = MainLayer::getInstance();
    if (home && !engine::findByPicture(home, "footer/")) out.push_back(home);
    return out;
}

// ---- player ----

engine::Node* Player::scene() { return engine::Director::getInstance()->getRunningScene(); }

bool Player::fail(const std::string& why) {
    _failure = why;
    return false;
}

bool Player::tapNode(engine::Node* node) {
    if (!node) return false;
    const engine::Size& s = node->getContentSize();
    _hands.tap(node->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2)));
    return true;
}

bool Player::pickLanguage(int button) {
    char picture[48];
    std::snprintf(picture, sizeof picture, "btn_language%d_off.png", button + 1);
    engine::Node* b = engine::findByPicture(scene(), picture);
    if (!b) return fail(std::string("no language button ") + picture);
    tapNode(b);
    // The prologue fades in over a second.
    _hands.wait(1.2f);
    return true;
}

bool Player::enterName(const std::string& name) {
    auto findBoxes = [this] {
        return engine::findAll(scene(), [](engine::Node* n) { return dynamic_cast<engine::ui::EditBox*>(n) != nullptr; });
    };
    // The prologue's pages come first: each tap turns one, until the name frame opens.
    std::vector<engine::Node*> boxes = findBoxes();
    for (int i = 0; i < 40 && boxes.empty(); ++i) {
        _hands.tap(engine::Vec2(320, 300));
        _hands.wait(1.0f);
        boxes = findBoxes();
    }
    if (boxes.empty()) return fail("no name box in the prologue");
    tapNode(boxes.front());
    _hands.type(name);
    _hands.reached("The prologue: the name typed in");
    engine::Node* confirm = engine::findByPicture(scene(), "btn_name_off.png");
    if (!confirm) return fail("no confirm button in the prologue");
    tapNode(confirm);
    _hands.wait(0.8f);
    // Then the rest of the pages, until the prologue hands over to the home screen.
    for (int i = 0; i < 40 && !MainLayer::getInstance(); ++i) {
        _hands.tap(engine::Vec2(320, 300));
        _hands.wait(1.0f);
    }
    if (!MainLayer::getInstance()) return fail("the prologue did not reach the home screen");
    _hands.wait(0.6f);
    return true;
}

engine::Node* Player::talkRow(int chara) {
    MainLayer* home = MainLayer::getInstance();
    if (!home) return nullptr;
    const std::string name = GameDataManager::getInstance()->getName(chara, true);
    // On the talk page: the friend list, hidden behind it, holds the same names.
    engine::Node* page = home->page(1);
    engine::Node* label = page ? engine::findByText(page, name) : nullptr;
    if (!label || !label->isVisibleInTree()) return nullptr;
    // The row is the button the name stands on.
    for (engine::Node* n = label; n; n = n->getParent())
        if (dynamic_cast<engine::ui::Button*>(n)) return n;
    return label;
}

bool Player::waitForTalkRow(int chara, int64_t maxSeconds) {
    _hands.wait(0.5f);
    int64_t slept = 0;
    while (!talkRow(chara)) {
        if (slept >= maxSeconds) return fail("no talk row for character " + std::to_string(chara));
        const int64_t step = std::min<int64_t>(60, maxSeconds - slept);
        _hands.sleep(step);
        slept += step;
    }
    return true;
}

bool Player::openTalk(int chara) {
    engine::Node* row = talkRow(chara);
    if (!row) return fail("no talk row for character " + std::to_string(chara));
    tapNode(row);
    // The chat slides in in 0.15 s.
    _hands.wait(0.4f);
    if (!LayerManager::getInstance()->isTalkLayer()) return fail("the chat did not open");
    return true;
}

namespace {

engine::Node* talkRoot() {
    TalkLayer* talk = TalkLayer::getInstance();
    return talk ? talk->rootNode.get() : nullptr;
}

// The answer rows on screen, top row first.
std::vector<engine::Node*> answerRows(engine::Node* root) {
    std::vector<engine::Node*> rows = engine::findAll(root, [](engine::Node* n) {
        return dynamic_cast<engine::ui::Button*>(n) && n->isVisibleInTree() &&
               n->describePicture().find("TL_massage_ques.jpg") != std::string::npos;
    });
    std::stable_sort(rows.begin(), rows.end(), [](engine::Node* a, engine::Node* b) {
        return a->convertToWorldSpace(engine::Vec2::ZERO).y > b->convertToWorldSpace(engine::Vec2::ZERO).y;
    });
    return rows;
}

engine::ui::Button* answerButton(engine::Node* root) {
    engine::Node* n = engine::findByPicture(root, "TL_massage_off.png");
    auto* b = dynamic_cast<engine::ui::Button*>(n);
    return b && b->isVisibleInTree() && b->isEnabled() ? b : nullptr;
}

}  // namespace

bool Player::canAnswer() {
    engine::Node* root = talkRoot();
    return root && (answerButton(root) || !answerRows(root).empty());
}

bool Player::answer(int row) {
    engine::Node* root = talkRoot();
    if (!root) return fail("no chat open");
    if (answerRows(root).empty()) {
        engine::ui::Button* open = answerButton(root);
        if (!open) return fail("the chat offers no answer");
        tapNode(open);
        _hands.wait(0.2f);
    }
    std::vector<engine::Node*> rows = answerRows(root);
    if (rows.empty()) return fail("the answer panel shows no rows");
    tapNode(rows[std::min<size_t>(static_cast<size_t>(row), rows.size() - 1)]);
    _hands.wait(0.1f);
    if (engine::Node* send = engine::findByPicture(root, "TL_massage_footer_on_1.png")) {
        _hands.reached("The chat: an answer chosen");
        tapNode(send);
    }
    // The heart meter flashes and fills.
    _hands.wait(1.0f);
    return true;
}

bool Player::closeTalk() {
    engine::Node* root = talkRoot();
    engine::Node* back = root ? engine::findByPicture(root, "talk/btn_back.png") : nullptr;
    if (!back) return fail("no back button on the chat");
    tapNode(back);
    _hands.wait(0.5f);
    if (LayerManager::getInstance()->isTalkLayer()) return fail("the chat did not close");
    return true;
}
