#pragma once
// The chat screen on its own: the headless harness at a phone frame, an empty scene whose one
// node hosts the overlay screens and runs the frame callback of the main scene (overlay hooks,
// then the ten timelines), and a player who drives the chat by taps only.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "chat/TalkLayer.h"
#include "engine/director/Director.h"
#include "engine/director/MainQueue.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/testing/TestApp.h"
#include "engine/testing/TreeQuery.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "framework/DataManager.h"
#include "framework/LocaleManager.h"
#include "game/Game.h"
#include "game/LayerManager.h"
#include "story/GameDataManager.h"
#include "story/StoryHooks.h"
#include "chat/Profile2Layer.h"
#include "engine/scene/ProgressTimer.h"
#include "viewers/CompleteLayer.h"
#include "viewers/GiftLayer.h"
#include "game/ViewerTaps.h"
#include "viewers/VideoLayer.h"

class ChatFixture : public testing::Test {
public:
    static constexpr int64_t kEpoch = 1700000000;

protected:
    struct Shape {
        engine::Size frame{640, 960};
        float topInset = 0;
    };

    void SetUp() override { start(Shape()); }

    // Starts (or restarts) the harness at a frame shape, with every character unlocked.
    void start(const Shape& shape, const std::string& playerGender = "F") {
        if (app) stop();
        engine::TestApp::Options o;
        o.frameSize = shape.frame;
        o.insets.top = shape.topInset;
        o.epoch = kEpoch;
        app = std::make_unique<engine::TestApp>(o);
        DataManager::getInstance()->resetLocalSaveKey();
        LocaleManager::getInstance()->reload();
        applyScreenMetrics();
        seedPlayer(playerGender);
        GameDataManager::resetInstance();
        lm = LayerManager::getInstance();
        scene = app->runEmptyScene();
        main = engine::Node::create();
        scene->addChild(main);
        lm->setMainNode(main);
        main->schedule(
            [](float dt) {
                LayerManager::getInstance()->process(dt);
                GameDataManager::getInstance()->process(dt);
            },
            "frame");
        app->step();
    }

    // The player the store holds: gender, name and the first play a day and more ago.
    void seedPlayer(const std::string& playerGender) {
        DataManager* store = DataManager::getInstance();
        store->saveData("gender", playerGender, true);
        store->saveData("myname", playerName, true);
        store->saveData("FirstPlayTime_" + playerGender, std::to_string(kEpoch - 100000), true);
    }

    void stop() {
        restoreScreenMetrics();
        LayerManager* m = LayerManager::getInstance();
        engine::Node* screens[] = {m->talkLayer(), m->giftLayer(), m->profile2Layer(), m->completeLayer(),
                                   m->videoLayer()};
        for (engine::Node* n : screens) {
            n->stopAllActions();
            n->removeAllChildren();
            n->setVisible(false);
            if (n->getParent()) n->removeFromParentAndCleanup(false);
        }
        setStoryHooks(nullptr);
        engine::clearMainQueue();
        app.reset();
    }

    void TearDown() override { stop(); }

    // The hub measured its screen once for the process; a test with another frame shape
    // measures it again.
    static Game::ScreenMetrics& savedMetrics() {
        static Game::ScreenMetrics m;
        return m;
    }
    static bool& metricsSaved() {
        static bool saved = false;
        return saved;
    }
    // Other tests of this process keep the metrics the hub measured for them.
    // The metrics the screens read (orientation and screen type are left as they are).
    static void writeScreenMetrics(const Game::ScreenMetrics& m) {
        Game::SCREEN_BASE_SIZE = m.baseSize;
        Game::SCREEN_CENTER = m.center;
        Game::SCREEN_SIZE = m.size;
        Game::SCREEN_GL_SIZE = m.glSize;
        Game::SCREEN_SAFE_TOP = m.safeTop;
        Game::SCREEN_SAFE_BOTTOM = m.safeBottom;
        Game::SCREEN_SAFE_LEFT = m.safeLeft;
        Game::SCREEN_SAFE_RIGHT = m.safeRight;
        Game::SCREEN_SAFE_WIDTH = m.safeWidth;
        Game::SCREEN_SAFE_HEIGHT = m.safeHeight;
        Game::getInstance()->safeTopInset = m.safeTopInset;
    }
    static void restoreScreenMetrics() {
        if (!metricsSaved()) return;
        writeScreenMetrics(savedMetrics());
        metricsSaved() = false;
    }
    static void applyScreenMetrics() {
        if (!metricsSaved()) {
            Game* game = Game::getInstance();
            Game::ScreenMetrics& m = savedMetrics();
            m.baseSize = Game::SCREEN_BASE_SIZE;
            m.center = Game::SCREEN_CENTER;
            m.size = Game::SCREEN_SIZE;
            m.glSize = Game::SCREEN_GL_SIZE;
            m.safeTop = Game::SCREEN_SAFE_TOP;
            m.safeBottom = Game::SCREEN_SAFE_BOTTOM;
            m.safeLeft = Game::SCREEN_SAFE_LEFT;
            m.safeRight = Game::SCREEN_SAFE_RIGHT;
            m.safeWidth = Game::SCREEN_SAFE_WIDTH;
            m.safeHeight = Game::SCREEN_SAFE_HEIGHT;
            m.safeTopInset = game->safeTopInset;
            metricsSaved() = true;
        }
        engine::Director* d = engine::Director::getInstance();
        writeScreenMetrics(Game::measureScreen(d->getVisibleOrigin(), d->getVisibleSize(), d->getSafeAreaRect(),
                                               d->getDesignResolution(), d->getFrameSize()));
    }

    GameDataManager& story() { return *GameDataManager::getInstance(); }
    TalkLayer* talk() { return lm->talkLayer(); }
    engine::Node* root() { return talk()->rootNode.get(); }
    engine::ui::ScrollView* list() { return talk()->getList(); }
    // The rows of the list.
    engine::Node* rows() { return talk()->getListContent(); }
    // The chat layer's children on show (rows kept for a later opening wait hidden).
    size_t shownChildren() {
        size_t n = 0;
        for (engine::Node* c : talk()->getChildren()) n += c->isVisible() ? 1 : 0;
        return n;
    }

    void openChat(int c) {
        lm->showTalkLayer(c);
        app->advance(0.3f);
    }

    // Lets story time pass until the character has something for the player (or has ended).
    bool waitForMessage(int c, int maxMinutes = 60) {
        for (int i = 0; i < maxMinutes * 2; ++i) {
            if (story().isFinish(c) || story().getMessageStatus(c) != "noReady") return true;
            app->advanceClock(30);
            app->advance(0.1f);
        }
        return story().isFinish(c) || story().getMessageStatus(c) != "noReady";
    }

    // Brings a node of the list into the middle of the list's view, as a player's drag would.
    void scrollIntoView(engine::Node* node) {
        engine::ui::ScrollView* l = list();
        if (!l || !node) return;
        engine::Node* inner = l->getInnerContainer();
        const engine::Vec2 inInner = inner->convertToNodeSpace(node->convertToWorldSpace(
            engine::Vec2(node->getContentSize().width / 2, node->getContentSize().height / 2)));
        const float viewH = l->getContentSize().height;
        const float innerH = l->getInnerContainerSize().height;
        float y = viewH / 2 - inInner.y;
        y = std::min(0.f, std::max(viewH - innerH, y));
        l->setInnerContainerPosition(engine::Vec2(0, y));
        app->step();
    }

    // The last node of the list with that name (the newest row of its kind).
    engine::Node* newestInList(const std::string& name) {
        engine::Node* found = nullptr;
        if (rows())
            for (engine::Node* n : rows()->getChildren())
                if (n->getName() == name) found = n;
        return found;
    }

    void tapInList(engine::Node* node) {
        ASSERT_NE(node, nullptr);
        scrollIntoView(node);
        app->tapNode(node);
    }

    engine::Node* choiceRow(int slot) {
        engine::Node* panel = talk()->getChoiceNode();
        return panel ? panel->getChildByName("answerRow" + std::to_string(slot)) : nullptr;
    }
    engine::Node* topSendButton() {
        engine::Node* panel = talk()->getChoiceNode();
        engine::Node* top = nullptr;
        if (panel)
            for (engine::Node* n : panel->getChildren())
                if (n->getName() == "sendButton") top = n;
        return top;
    }
    engine::Node* answerButton() { return engine::findByPicture(root(), "TL_massage_off.png"); }

    // The display slot of the answer with that affection kind (0 good, 1 bad, 2 neutral).
    int slotOfKind(int c, int kind) {
        if (story().getChoiceNum(c) == 1) return 0;
        for (int s = 0; s < 3; ++s)
            if (story().getChoicePos(c, s) == kind) return s;
        return 0;
    }

    // Answers the open question by taps: the answer button, the row, then send (or a second
    // tap on the selected row).
    void answerByTaps(int c, int kind, bool sendBySecondTap = false) {
        const int before = story().getAnswered(c);
        // A rebuild (a new message, the read mark) closes an open panel; the player then
        // opens it again.
        for (int attempt = 0; attempt < 5 && story().getAnswered(c) == before; ++attempt) {
            app->tapNode(answerButton());
            app->step();
            if (!talk()->isChoiceOpen()) continue;
            const int slot = slotOfKind(c, kind);
            engine::Node* row = choiceRow(slot);
            ASSERT_NE(row, nullptr);
            app->tapNode(row);
            if (sendBySecondTap) {
                app->tapNode(choiceRow(slot));
            } else {
                app->tapNode(topSendButton());
            }
        }
        ASSERT_EQ(story().getAnswered(c), before + 1)
            << "character " << c << " answered " << before;
        app->advance(0.2f);
    }

    // The review prompt that the first story viewer's close brings up: the player closes it.
    void dismissReview() {
        engine::Node* review = lm->getReviewNode();
        if (!review || review->getChildrenCount() == 0) return;
        if (engine::Node* close = engine::findByPicture(review, "evaluation_close.png")) app->tapNode(close);
        app->step();
    }
    // Every text on the chat screen (labels and bubbles).
    std::vector<std::string> chatTexts() {
        std::vector<std::string> out;
        if (!root()) return out;
        for (engine::Node* n : engine::findAll(root(), [](engine::Node* n) { return !n->describeText().empty(); }))
            out.push_back(n->describeText());
        return out;
    }
    // Texts that show script: a '|' or a marker word.
    std::vector<std::string> scriptLeaks() {
        static const char* words[] = {"unlockPic", "updateIcon", "UNLOCK_", "showVideo", "noAnswer", "%name"};
        std::vector<std::string> bad;
        for (const std::string& t : chatTexts()) {
            bool leak = t.find('|') != std::string::npos;
            for (const char* w : words) leak = leak || t.find(w) != std::string::npos;
            if (leak) bad.push_back(t);
        }
        return bad;
    }

    // Plays character c until its story ends, answering every question with answers of
    // `kind`; every text the chat shows on the way is checked for script.
    void playStory(int c, int kind) {
        openChat(c);
        ASSERT_TRUE(lm->isTalkLayer());
        int mails = 0;
        for (int step = 0; step < 300 && !story().isFinish(c); ++step) {
            ASSERT_TRUE(waitForMessage(c)) << "character " << c << " waits for ever";
            if (story().isFinish(c)) break;
            ASSERT_TRUE(root()) << "the chat closed by itself";
            dismissReview();
            for (const std::string& t : scriptLeaks()) leaks.insert(t);
            const std::string status = story().getMessageStatus(c);
            const int answered = story().getAnswered(c);
            if (status == "ready") {
                answerByTaps(c, kind, step % 2 == 1);
                // A "showVideo" answer opens the video over the chat.
                app->step();
                if (lm->isVideoLayer()) { ASSERT_TRUE(viewer_taps::playVideoToClose(*app)); }
            } else if (status == "auto") {
                app->advanceClock(20);
                app->advance(0.2f);
            } else if (status == "mail") {
                tapInList(newestInList("mailCard"));
                app->step();
                ASSERT_NE(talk()->getMailNode(), nullptr);
                for (const std::string& t : scriptLeaks()) leaks.insert(t);
                app->advance(static_cast<float>(story().getMailSize(c, mails)) + 0.2f);
                engine::Node* close = talk()->getMailNode()->getChildByName("mailClose");
                ASSERT_NE(close, nullptr);
                ASSERT_TRUE(close->isVisible());
                app->tapNode(close);
                app->step();
                ++mails;
            } else if (status == "still") {
                tapInList(newestInList("stillCard"));
                app->advance(0.5f);
                ASSERT_TRUE(lm->isGiftLayer());
                ASSERT_TRUE(viewer_taps::playStoryViewerToClose(*app));
                app->advance(1.5f);
                dismissReview();
            } else if (status == "video") {
                tapInList(newestInList("playButton"));
                app->advance(0.5f);
                ASSERT_TRUE(lm->isVideoLayer());
                ASSERT_TRUE(viewer_taps::playVideoToClose(*app));
            } else {
                FAIL() << "character " << c << " waits on '" << status << "'";
            }
            if (!story().isFinish(c) && story().getMessageStatus(c) == status && story().getAnswered(c) == answered &&
                status != "auto")
                FAIL() << "character " << c << ": '" << status << "' did not move on";
        }
        ASSERT_TRUE(story().isFinish(c)) << "character " << c;
        app->advance(0.5f);
        for (const std::string& t : scriptLeaks()) leaks.insert(t);
    }

    // The good ending through the end heart and its dialog, then back to the home screen.
    void watchGoodEnding(int c) {
        engine::Sprite* heart = talk()->getEndHeart();
        ASSERT_NE(heart, nullptr);
        ASSERT_TRUE(heart->isVisible()) << "character " << c;
        ASSERT_FALSE(talk()->getMeter()->isVisible());
        app->tapNode(heart->getChildren().at(0));
        app->step();
        engine::Node* dialog = root()->getChildByName("YNNode");
        ASSERT_NE(dialog, nullptr);
        EXPECT_NE(engine::findByText(dialog, "Congratulations ! "), nullptr);
        app->tapNode(engine::findByPicture(dialog, "right_on.png"));
        app->advance(0.5f);
        ASSERT_TRUE(lm->isGiftLayer());
        ASSERT_TRUE(viewer_taps::playStoryViewerToClose(*app));
        app->advance(1.5f);
        dismissReview();
        EXPECT_TRUE(story().getUnlockEnd(c)) << "character " << c;
        if (lm->isCompleteLayer()) return;  // the tenth ending opens the all-endings screen
        ASSERT_TRUE(lm->isTalkLayer());
        app->tapNode(engine::findByPicture(root(), "btn_back.png"));
        app->advance(0.3f);
        EXPECT_FALSE(lm->isTalkLayer());
    }

    std::set<std::string> leaks;

    std::string playerName = "Mika";
    std::unique_ptr<engine::TestApp> app;
    LayerManager* lm = nullptr;
    engine::Scene* scene = nullptr;
    engine::Node* main = nullptr;
};
