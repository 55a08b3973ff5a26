// The home screen's per-frame upkeep: page rebuilds by refresh level, the double-speed offer
// and the side-story question draw on the virtual clock, through restarts.
#include "home/HomeFixture.h"

#include <deque>

#include "chat/Profile2Layer.h"
#include "engine/base/Text.h"
#include "game/DialogManager.h"
#include "game/RecordingBridge.h"
#include "viewers/CompleteLayer.h"
#include "viewers/GiftLayer.h"
#include "viewers/VideoLayer.h"

namespace {

// Scripted answers for the question draw only: a queued value is returned for a draw over
// exactly [0, last]; every other draw (the story's waits run in the same frames) goes to a
// seeded generator.
class DrawScript : public engine::Random {
public:
    DrawScript() { engine::setRandom(this); }
    ~DrawScript() override { engine::setRandom(nullptr); }
    void expect(int last, int value) { _queue.push_back({last, value}); }
    size_t pending() const { return _queue.size(); }
    int uniformInt(int lo, int hi) override {
        if (!_queue.empty() && lo == 0 && hi == _queue.front().first) {
            const int v = _queue.front().second;
            _queue.pop_front();
            return v;
        }
        return _fallback.uniformInt(lo, hi);
    }
    int nextInt() override { return _fallback.nextInt(); }
    void seed(uint32_t s) override { _fallback.seed(s); }

private:
    std::deque<std::pair<int, int>> _queue;
    engine::SeededRandom _fallback{3};
};

class HomeUpkeepTest : public HomeFixture {
protected:
    void SetUp() override {
        HomeFixture::SetUp();
        t0 = now();
        store()->saveData("FirstPlayTime_F", std::to_string(t0), true);
    }
    // Advances the wall clock to t0 + seconds and runs one frame.
    void at(int64_t seconds) {
        app->advanceClock(t0 + seconds - now());
        app->step();
    }
    engine::Node* dialog() { return home->getChildByName("YNNode"); }
    // The in-game dialog's yes button (the right one; the buttons are not swapped).
    engine::Node* dialogYes() {
        return dialog() ? engine::findByPicture(dialog(), "TL/Profile_Question/right_on.png") : nullptr;
    }
    int events(const std::string& name) {
        int n = 0;
        for (const auto& e : app->installAttribution().events()) n += e.name == name;
        return n;
    }
    int wait0() { return store()->loadData("randomWait_M_0", 0, true); }
    std::string talkTitle() { return home->headerTitle()->getString(); }
    // Every side story held: no question is drawn.
    void holdAllSideStories() {
        for (int c = 0; c < GameDataManager::kCharacters; ++c)
            for (int q = 0; q < 8; ++q) story()->updateProfile2(c, q, q);
    }

    int64_t t0 = 0;
};

}  // namespace

TEST_F(HomeUpkeepTest, SetUpRegistersTheDialogListenerAndEndsTheFirstRun) {
    startHome();
    EXPECT_EQ(DialogManager::getInstance()->getDialogListener(), home);
    EXPECT_FALSE(store()->loadData("isFirstTime", true, true));
    EXPECT_EQ(home->_refreshLevel, 0);
}

TEST_F(HomeUpkeepTest, EachRefreshLevelRebuildsItsPagesOnceAndIsCleared) {
    offersQuiet();
    startHome();
    app->step();
    app->step();
    struct Case {
        int level;
        int talk, album, friends;
    };
    for (const Case& c : {Case{1, 1, 0, 0}, Case{2, 1, 1, 0}, Case{3, 1, 1, 1}}) {
        SCOPED_TRACE(c.level);
        const int t = home->talkRebuilds(), a = home->albumBuilds(), f = home->friendBuilds();
        home->_refreshLevel = c.level;
        home->process(0);
        EXPECT_EQ(home->talkRebuilds() - t, c.talk);
        EXPECT_EQ(home->albumBuilds() - a, c.album);
        EXPECT_EQ(home->friendBuilds() - f, c.friends);
        EXPECT_EQ(home->_refreshLevel, 0);
        home->process(0);
        EXPECT_EQ(home->talkRebuilds() - t, c.talk) << "nothing pending from the story either";
    }
    // Nothing requested, but the story engine has a code 3 pending (an icon changed).
    const int t = home->talkRebuilds(), a = home->albumBuilds(), f = home->friendBuilds();
    story()->updateIcon(0, 2);
    home->process(0);
    EXPECT_EQ(home->talkRebuilds() - t, 1);
    EXPECT_EQ(home->albumBuilds() - a, 1);
    EXPECT_EQ(home->friendBuilds() - f, 1);
    EXPECT_EQ(home->_refreshLevel, 0);
}

TEST_F(HomeUpkeepTest, TheStoryEnginesCodeRebuildsWhileNothingIsRequested) {
    startHome();
    const int before = home->talkRebuilds();
    app->advanceClock(2);
    app->step();  // character 0 unlocks and writes
    EXPECT_TRUE(story()->isUnlock(0));
    EXPECT_GE(home->talkRebuilds(), before + 1);
    EXPECT_NE(engine::findByText(home->talkScroll(), story()->getName(0, true)), nullptr) << "its row is there";
}

TEST_F(HomeUpkeepTest, DoubleSpeedIsOfferedGrantedEndedAndOfferedAgainThroughARestart) {
    RecordingBridge bridge;
    seedCharacter(0, t0, 0);
    store()->saveData("randomWait_M_0", 800, true);
    holdAllSideStories();
    startHome();
    app->tapNode(home->tabButton(1));

    at(419);
    EXPECT_FALSE(home->isSpeedOfferShown());
    EXPECT_EQ(engine::findByPicture(home->talkScroll(), "talk/btn_movie.png"), nullptr);
    at(420);
    EXPECT_TRUE(home->isSpeedOfferShown());
    app->advance(0.5f);  // the characters who started writing meanwhile settle first
    engine::Node* row = engine::findByPicture(home->talkScroll(), "talk/btn_movie.png");
    ASSERT_NE(row, nullptr);

    // The row asks first; "no" changes nothing.
    app->tapNode(row);
    ASSERT_NE(dialogYes(), nullptr);
    app->tapNode(engine::findByPicture(dialog(), "TL/Profile_Question/left_on.png"));
    EXPECT_EQ(dialog()->getChildrenCount(), 0u) << "emptied, kept for the next dialog";
    EXPECT_TRUE(home->isSpeedOfferShown());
    EXPECT_EQ(events("mov2xSpeed"), 0);

    app->tapNode(engine::findByPicture(home->talkScroll(), "talk/btn_movie.png"));
    app->tapNode(dialogYes());
    const int64_t granted = now();
    EXPECT_EQ(events("mov2xSpeed"), 1);
    EXPECT_EQ(store()->loadData("lastVideoTime", "0", true), std::to_string(granted));
    EXPECT_TRUE(home->isSpeedActive());
    EXPECT_FALSE(home->isSpeedOfferShown());
    EXPECT_EQ(wait0(), 400);
    EXPECT_EQ(talkTitle(), LocaleManager::getInstance()->getString("TALK_TAG", "") + "(2倍)");
    EXPECT_EQ(bridge.with("yn ").size(), 1u) << "the native notice";

    // A second tap on the row before it goes does nothing.
    if (engine::Node* again = engine::findByPicture(home->talkScroll(), "talk/btn_movie.png")) {
        home->videoBtnCallback(again);
        EXPECT_EQ(dialog()->getChildrenCount(), 0u);
    }
    app->advance(0.9f);
    EXPECT_EQ(engine::findByPicture(home->talkScroll(), "talk/btn_movie.png"), nullptr) << "gone 0.8 s later";

    // A restart 100 s after the grant: running again, the waits halved once more.
    app->advanceClock(granted + 100 - now());
    startHome();
    EXPECT_TRUE(home->isSpeedActive());
    EXPECT_EQ(wait0(), 200);
    app->tapNode(home->tabButton(1));
    EXPECT_EQ(talkTitle(), LocaleManager::getInstance()->getString("TALK_TAG", "") + "(2倍)");

    app->advanceClock(granted + 299 - now());
    app->step();
    EXPECT_TRUE(home->isSpeedActive());
    app->advanceClock(1);
    app->step();
    EXPECT_FALSE(home->isSpeedActive()) << "300 s after the grant";
    EXPECT_EQ(talkTitle(), LocaleManager::getInstance()->getString("TALK_TAG", ""));
    EXPECT_FALSE(home->isSpeedOfferShown());

    app->advanceClock(granted + 420 - now());
    app->step();
    EXPECT_TRUE(home->isSpeedOfferShown());
    EXPECT_NE(engine::findByPicture(home->talkScroll(), "talk/btn_movie.png"), nullptr);
}

TEST_F(HomeUpkeepTest, ARestartRunsDoubleSpeedOnlyWithinItsTime) {
    struct Case {
        int64_t ago;
        bool running;
    };
    for (const Case& c : {Case{0, true}, Case{299, true}, Case{300, false}, Case{5000, false}}) {
        SCOPED_TRACE(c.ago);
        TearDown();
        SetUp();
        store()->saveData("lastVideoTime", std::to_string(now() - c.ago), true);
        startHome();
        EXPECT_EQ(home->isSpeedActive(), c.running);
    }
}

// A stored time after now (the clock set back since) or unreadable counts as long past:
// neither a grant nor a draw waits for the clock to catch up.
TEST_F(HomeUpkeepTest, StoredOfferTimesAfterNowOrUnreadableAreLongPast) {
    struct Case {
        const char* name;
        std::string video, question;
    };
    const std::string ahead = std::to_string(t0 + 3600);
    for (const Case& c : {Case{"grant ahead", ahead, ""}, Case{"grant unreadable", "soon", ""},
                          Case{"draw ahead", "", ahead}, Case{"draw unreadable", "", "x"}}) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        seedCharacter(0, t0, 0);
        store()->saveData("randomWait_M_0", 800, true);
        if (!c.video.empty()) store()->saveData("lastVideoTime", c.video, true);
        if (!c.question.empty()) store()->saveData("lastProfile2Time", c.question, true);
        for (int start = 0; start < 3; ++start) {
            startHome();
            EXPECT_FALSE(home->isSpeedActive());
            EXPECT_EQ(wait0(), 800) << "no halving at any start";
            app->step();
            EXPECT_EQ(home->isSpeedOfferShown(), !c.video.empty()) << "offered again at once";
            EXPECT_GE(home->questionChara(), c.question.empty() ? -1 : 0) << "drawn at once";
        }
    }
}

// A stored question naming a character outside the cast, or no question of eight, offers
// nothing.
TEST_F(HomeUpkeepTest, AStoredQuestionOutsideTheCastIsIgnored) {
    seedCharacter(0, t0, 0);
    offersQuiet();
    for (const std::pair<int, int>& pair : {std::pair<int, int>{12, 3}, {0, 8}, {-2, 1}}) {
        SCOPED_TRACE(std::to_string(pair.first) + "," + std::to_string(pair.second));
        store()->saveData("PROFILE2_SHOW_CNUM", pair.first, true);
        store()->saveData("PROFILE2_SHOW_QNUM", pair.second, true);
        startHome();
        app->tapNode(home->tabButton(1));
        EXPECT_EQ(home->questionChara(), -1);
        EXPECT_FALSE(home->_profile2Ready);
        EXPECT_EQ(labelWith(home->talkScroll(), LocaleManager::getInstance()->getString("ASK_SECRET", "")), nullptr);
        EXPECT_FALSE(home->tabBadge(0)->isVisible());
    }
}

TEST_F(HomeUpkeepTest, QuestionsAreDrawnOnTimeAnnouncedUnlessCoveredAndKeptThroughARestart) {
    seedCharacter(0, t0, 0);
    seedCharacter(1, t0, 0);
    DrawScript draws;
    startHome();
    EXPECT_FLOAT_EQ(home->questionInterval(), 180);
    // 16 eligible pairs in order (0,0) .. (0,7), (1,0) .. (1,7): the 12th is (1,3).
    draws.expect(15, 11);

    at(179);
    EXPECT_EQ(home->questionChara(), -1);
    EXPECT_FALSE(home->_profile2Ready);
    const int before = soundCount("sfx_new_message");
    at(180);
    EXPECT_EQ(soundCount("sfx_new_message"), before + 1);
    EXPECT_EQ(home->questionChara(), 1);
    EXPECT_EQ(home->questionPos(), 3);
    EXPECT_EQ(draws.pending(), 0u);
    EXPECT_TRUE(home->_profile2Ready);
    EXPECT_EQ(store()->loadData("PROFILE2_SHOW_CNUM", -1, true), 1);
    EXPECT_EQ(store()->loadData("PROFILE2_SHOW_QNUM", -1, true), 3);
    EXPECT_EQ(store()->loadData("lastProfile2Time", "0", true), std::to_string(t0 + 180));
    EXPECT_FLOAT_EQ(home->questionInterval(), 600);
    MainScene* scene = MainScene::getInstance();
    ASSERT_TRUE(scene->isAlertShowing());
    EXPECT_EQ(scene->alertMessage()->getString(),
              engine::formatPercentS(LocaleManager::getInstance()->getString("PROFILE2_NOTI", ""),
                                     story()->getName(1, true)));
    EXPECT_NE(labelWith(home->talkScroll(), LocaleManager::getInstance()->getString("ASK_SECRET", "")), nullptr);
    // The tab badge counts the unread question.
    EXPECT_EQ(home->tabBadgeNumber(0)->getString(), "1");

    // A restart keeps the pending question and the long interval.
    app->advanceClock(t0 + 300 - now());
    startHome();
    EXPECT_EQ(home->questionChara(), 1);
    EXPECT_EQ(home->questionPos(), 3);
    EXPECT_TRUE(home->_profile2Ready);
    EXPECT_FLOAT_EQ(home->questionInterval(), 600);

    // The next draw comes 600 s after the last, while the story viewer is up: made, not announced.
    layers()->showGiftLayer(0, 2, true, nullptr, true, true);
    ASSERT_TRUE(layers()->isGiftLayer());
    const int sounds = soundCount("sfx_new_message");
    at(779);
    EXPECT_EQ(home->questionChara(), 1);
    // Characters 0 to 3 write by now: 32 pairs, (0,0) first.
    draws.expect(31, 0);
    at(780);
    EXPECT_EQ(draws.pending(), 0u);
    EXPECT_EQ(home->questionChara(), 0);
    EXPECT_EQ(home->questionPos(), 0);
    EXPECT_FALSE(store()->loadData("PROFILE2_READED_01_03", true, true)) << "the replaced one is unread";
    EXPECT_EQ(soundCount("sfx_new_message"), sounds);
    EXPECT_FALSE(MainScene::getInstance()->isAlertShowing());
    resetOverlayScreens();

    // While the side-story screen shows, no draw; the first frame after it closes draws.
    layers()->profile2Layer()->setVisible(true);
    at(1380);
    EXPECT_EQ(store()->loadData("lastProfile2Time", "0", true), std::to_string(t0 + 780));
    layers()->profile2Layer()->setVisible(false);
    draws.expect(39, 5);  // character 4 writes too
    app->step();
    EXPECT_EQ(draws.pending(), 0u);
    EXPECT_EQ(store()->loadData("lastProfile2Time", "0", true), std::to_string(t0 + 1380));
    EXPECT_EQ(home->questionChara(), 0);
    EXPECT_EQ(home->questionPos(), 5);
    EXPECT_FALSE(store()->loadData("PROFILE2_READED_00_00", true, true));
}

// Under the video player or a completion screen a draw is made but not announced.
TEST_F(HomeUpkeepTest, ADrawUnderTheVideoPlayerOrACompletionScreenIsNotAnnounced) {
    for (const bool video : {true, false}) {
        SCOPED_TRACE(video ? "video player" : "completion screen");
        TearDown();
        SetUp();
        seedCharacter(0, t0, 0);
        startHome();
        if (video) {
            layers()->showVideoLayer(0, 0, home, 2);
            ASSERT_TRUE(layers()->isVideoLayer());
        } else {
            layers()->completeLayer()->setVisible(true);
        }
        const int sounds = soundCount("sfx_new_message");
        at(180);
        EXPECT_GE(home->questionChara(), 0) << "drawn";
        EXPECT_EQ(soundCount("sfx_new_message"), sounds);
        EXPECT_FALSE(MainScene::getInstance()->isAlertShowing());
        resetOverlayScreens();
    }
}

// The notification permission is asked once, half a second after the home screen starts.
TEST_F(HomeUpkeepTest, NotificationPermissionIsAskedHalfASecondAfterTheStart) {
    RecordingBridge bridge;
    startHome();
    app->advance(0.45f);
    EXPECT_TRUE(bridge.with("grantPermission").empty());
    app->advance(0.1f);
    EXPECT_EQ(bridge.with("grantPermission").size(), 1u);
    app->advance(2.0f);
    EXPECT_EQ(bridge.with("grantPermission").size(), 1u);
}

TEST_F(HomeUpkeepTest, WithNothingLeftToAskADrawOnlyMovesTheClock) {
    seedCharacter(0, t0, 0);
    startHome();
    at(100);
    ASSERT_TRUE(story()->isUnlock(1));
    ASSERT_FALSE(story()->isUnlock(2));
    // Both characters who write hold all their side stories; the others have not started.
    for (int c = 0; c < 2; ++c)
        for (int q = 0; q < 8; ++q) story()->updateProfile2(c, q, q);
    at(180);
    EXPECT_EQ(home->questionChara(), -1);
    EXPECT_FALSE(home->_profile2Ready);
    EXPECT_EQ(store()->loadData("lastProfile2Time", "0", true), std::to_string(t0 + 180));
    EXPECT_FALSE(MainScene::getInstance()->isAlertShowing());
    EXPECT_FLOAT_EQ(home->questionInterval(), 180) << "no question was ever offered";
    at(359);
    EXPECT_EQ(store()->loadData("lastProfile2Time", "0", true), std::to_string(t0 + 180));
}

TEST_F(HomeUpkeepTest, AStoredQuestionUnlockedMeanwhileIsDropped) {
    seedCharacter(2, t0, 0);
    store()->saveData("PROFILE2_SHOW_CNUM", 2, true);
    store()->saveData("PROFILE2_SHOW_QNUM", 5, true);
    store()->saveData("UNLOCK_PROFILE2_POS_02_05", 0, true);
    store()->saveData("lastProfile2Time", std::to_string(t0 - 10), true);
    startHome();
    EXPECT_EQ(home->questionChara(), -1);
    EXPECT_FALSE(home->_profile2Ready);
    EXPECT_FLOAT_EQ(home->questionInterval(), 600);
    EXPECT_EQ(store()->loadData("PROFILE2_SHOW_CNUM", -1, true), 2) << "the stored pair waits for the next draw";
}

TEST_F(HomeUpkeepTest, AlbumReplayMarksTheStoryWatchedAndOpensItsPicture) {
    startHome();
    struct Case {
        int chara;
        bool still;
        int picture;
    };
    GiftLayer* viewer = layers()->giftLayer();
    for (const Case& c : {Case{2, true, 2}, Case{0, false, 3}, Case{8, true, 3}, Case{8, false, 4}}) {
        SCOPED_TRACE(c.chara);
        home->albumBtnCallback(nullptr, c.chara, c.still);
        EXPECT_TRUE(c.still ? story()->getStillWatched(c.chara) : story()->getEndWatched(c.chara));
        ASSERT_TRUE(layers()->isGiftLayer());
        EXPECT_EQ(viewer->getChara(), c.chara);
        EXPECT_EQ(viewer->getPicture(), c.picture);
        EXPECT_EQ(viewer->isStill(), c.still);

        // While that story shows, the album opens no other.
        home->albumBtnCallback(nullptr, 5, true);
        EXPECT_FALSE(story()->getStillWatched(5));

        // The viewer fades out over 1 s before it hides.
        viewer->closeBtnCallback(nullptr);
        app->advance(1.5f);
        EXPECT_FALSE(layers()->isGiftLayer());
        EXPECT_FALSE(home->isGiftSceneOpen());
    }
}

TEST_F(HomeUpkeepTest, TheAlbumStaysOpenWhenTheViewerWasBusyWithAnotherStory) {
    startHome();
    // The viewer already shows a story opened elsewhere, with its own close action.
    layers()->showGiftLayer(3, 3, true, nullptr, false, true);
    ASSERT_TRUE(layers()->isGiftLayer());
    home->albumBtnCallback(nullptr, 2, true);
    EXPECT_FALSE(home->isGiftSceneOpen()) << "that story's close never comes back to the album";
    EXPECT_FALSE(story()->getStillWatched(2)) << "it never opened: its new mark stays";
    layers()->giftLayer()->closeBtnCallback(nullptr);
    app->advance(1.5f);
    ASSERT_FALSE(layers()->isGiftLayer());

    home->albumBtnCallback(nullptr, 2, true);
    EXPECT_TRUE(layers()->isGiftLayer()) << "the album opens stories again";
    EXPECT_EQ(layers()->giftLayer()->getChara(), 2);
}
