/*
 * Exercises the hub that stands between platform callbacks and the game's listeners. Events are
 * fired on a second thread, wait in the main queue, and reach the registered listener when the
 * test drains that queue. The tests cover how an event is routed by key or code, which values are
 * filtered out, and what happens when a listener changes while events are waiting. Later tests
 * follow requests the other way, into the recording game services, and a cloud load through its
 * whole round trip.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/director/MainQueue.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/Plugins.h"
#include "framework/DataEncryptor.h"
#include "framework/DataManager.h"
#include "framework/TimeManager.h"
#include "game/Game.h"
#include "game/GameFixture.h"

namespace {

// One object plays several listener roles and writes to a single list, so a test can check the
// order across kinds of event and can see an event that went to the wrong role. Callbacks with an
// empty body leave no trace, so a test that needs one has to override it.
struct Recorder : CommonListener, SocialShareListener, PermissionListener, DownloadExpansionListener, GameCenterListener {
    std::vector<std::string> calls;
    void onCommonEvent(const std::string& k, const std::string& v) override { calls.push_back("common " + k + "=" + v); }
    void onShareSucceeded() override { calls.push_back("share ok"); }
    void onShareFailed() override { calls.push_back("share failed"); }
    void onPermissionGranted() override { calls.push_back("granted"); }
    void onPermissionDenied() override { calls.push_back("denied"); }
    void onDownloadCompleted() override { calls.push_back("download done"); }
    void onDownloadFailed(int s) override { calls.push_back("download failed " + std::to_string(s)); }
    void onDownloadProgress(int64_t a, int64_t b, int64_t c, float) override {
        calls.push_back("progress " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c));
    }
    void onGameCenterStatusChanged(int) override {}
    void onLeaderboardScoreSubmitted(const std::string&, int64_t, bool, bool, bool) override {}
    void onLeaderboardMyScore(const std::string&, int, int, int64_t) override {}
    void onLeaderboardMyScoreFailed(const std::string&, int, const std::string&) override {}
    void onLeaderboardRank(const std::string& key, int64_t rank) override {
        calls.push_back("rank " + key + " " + std::to_string(rank));
    }
    void onLeaderboardRankFailed(const std::string&, int, const std::string&) override {}
    void onAchievementIncrementUnlocked(const std::string&) override {}
    void onAchievementIncremented(const std::string& n, int steps) override {
        calls.push_back("incremented " + n + " " + std::to_string(steps));
    }
    void onAchievementIncrementFailed(const std::string&, int, const std::string&) override {}
    void onAchievementUnlocked(const std::string&, bool) override {}
    void onAchievementUnlockFailed(const std::string&, int, const std::string&) override {}
    void onAchievementsLoaded(const std::string&) override {}
    void onAchievementStepsSet(const std::string&, double) override {}
    void onAchievementStepsSetFailed(const std::string&, int, const std::string&) override {}
    void onAchievementRevealed(const std::string&) override {}
    void onAchievementRevealFailed(const std::string&, int, const std::string&) override {}
};

class HubRelayTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        game = Game::getInstance();
    }
    void TearDown() override {
        // The hub is a singleton and outlives the fixture, while rec is a member of it. The
        // pointers are cleared so that a later event cannot reach a destroyed recorder.
        game->setCommonListener(nullptr);
        game->setSocialShareListener(nullptr);
        game->setPermissionListener(nullptr);
        game->setDownloadExpansionListener(nullptr);
        game->setGameCenterListener(nullptr);
        engine::clearMainQueue();
        GameFixture::TearDown();
    }
    // Events fired on another thread, as the Java side does, then the main thread's turn.
    template <typename F>
    void fromJavaThread(F f) {
        // The join comes before the check, so all events have been fired by then and an empty list
        // proves they were queued. The check also means rec must be empty on entry: a test can
        // call this again only if the earlier events left no entry.
        std::thread t(f);
        t.join();
        EXPECT_TRUE(rec.calls.empty()) << "nothing may run on the calling thread";
        engine::drainMainQueue();
    }

    Game* game = nullptr;
    Recorder rec;
};

}  // namespace

TEST_F(HubRelayTest, ShareEventsGoOnlyToTheShareListener) {
    // Only the common listener is set, which shows that a share event does not fall back to it
    // when nobody listens for shares.
    game->setCommonListener(&rec);
    fromJavaThread([] { Game::onCommonCallback("GameShare", "1"); });
    EXPECT_TRUE(rec.calls.empty()) << "a share event without a share listener is dropped";

    game->setSocialShareListener(&rec);
    fromJavaThread([] {
        Game::onCommonCallback("GameShare", "1");
        // The share key is matched anywhere in the event name, so this one counts as a share too.
        // Only the value "1" means success; "2", "ok" and an empty value are failures. A name
        // holding both the share and the rank key is treated as a share.
        Game::onCommonCallback("xGameSharey", "2");
        Game::onCommonCallback("GameShare", "ok");
        Game::onCommonCallback("GameShare", "");
        Game::onCommonCallback("GameShare_GameCenter_Rank", "1");
        Game::onCommonCallback("other", "v");
    });
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"share ok", "share failed", "share failed", "share failed",
                                                   "share ok", "common other=v"}));
}

TEST_F(HubRelayTest, RankEventsReadTheLeadingNumber) {
    game->setGameCenterListener(&rec);
    fromJavaThread([] {
        // Leading blanks are skipped and digits are read up to the first other character, so "
        // 42abc" gives 42. Text without a leading number is still delivered, as rank 0.
        Game::onCommonCallback("GameCenter_Rank_x", "  42abc");
        Game::onCommonCallback("GameCenter_Rank_y", "abc");
    });
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"rank GameCenter_Rank_x 42", "rank GameCenter_Rank_y 0"}));
}

TEST_F(HubRelayTest, PermissionAndDownloadFilters) {
    game->setPermissionListener(&rec);
    game->setDownloadExpansionListener(&rec);
    fromJavaThread([] {
        Game::onPermissionUpdated(0, true);
        Game::onPermissionUpdated(0, false);
        // Request code 1 is not passed on, so the three permission calls give two entries.
        Game::onPermissionUpdated(1, true);
        // Of these states 5 reports completion and 15 and 19 report failure with their number,
        // while 4, 14 and 20 stay silent. The values sit on both sides of the borders, where an
        // off-by-one slip would show.
        for (int s : {4, 5, 14, 15, 19, 20}) Game::onDownloadStateChanged(s);
        Game::onDownloadProgressUpdated(1, 2, 3, 0.5f);
    });
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"granted", "denied", "download done", "download failed 15",
                                                   "download failed 19", "progress 1 2 3"}));
}

TEST_F(HubRelayTest, ListenerClearedBeforeTheMainThreadRunsIsNotCalled) {
    game->setCommonListener(&rec);
    std::thread([] { Game::onCommonCallback("k", "v"); }).join();
    // The event is already in the queue at this point. Delivery reads the listener anew, so a
    // screen that unregisters itself may be destroyed even with events still waiting.
    game->setCommonListener(nullptr);
    engine::drainMainQueue();
    EXPECT_TRUE(rec.calls.empty());
}

TEST_F(HubRelayTest, RankReplyShapes) {
    struct Case {
        const char* reply;
        bool taken;
        int64_t rank;
    } cases[] = {{R"([{"rank":3}])", true, 3},       {"[]", false, 0},
                 {R"([{"rank":3},{"rank":4}])", false, 0}, {R"({"rank":3})", false, 0},
                 {R"([{"other":3}])", false, 0},     {R"([{"rank":"5"}])", false, 0},
                 {R"([{"rank":1.5}])", false, 0},    {"not json", false, 0}};
    for (const Case& c : cases) {
        int64_t rank = -1;
        EXPECT_EQ(Game::parseRankReply(c.reply, rank), c.taken) << c.reply;
        // The output value is checked for accepted replies alone, so callers should look at the
        // returned flag before using the rank.
        if (c.taken) {
            EXPECT_EQ(rank, c.rank) << c.reply;
        }
    }
    game->setGameCenterListener(&rec);
    fromJavaThread([this] {
        game->onPlayerCenteredScores("board", 2, 2, R"([{"rank":3}])");
        // A refused reply produces no listener call at all, so the expected list has one rank
        // entry for the two replies.
        game->onPlayerCenteredScores("board", 2, 2, R"([{"rank":"3"}])");
        // Step counts arrive as floating point and are cut towards zero: 2.9 becomes 2 and -2.9
        // becomes -2, not -3.
        game->onAchievementIncremented("a", 2.9);
        game->onAchievementIncremented("b", -2.9);
    });
    EXPECT_EQ(rec.calls,
              (std::vector<std::string>{"rank GameCenter_Rank_board 3", "incremented a 2", "incremented b -2"}));
}

TEST_F(HubRelayTest, ListenerSwapsRaceFreeWithAFiringThread) {
    // A receiver firing on its own thread while the main thread swaps the listener.
    Recorder other;
    std::atomic<bool> stop{false};
    std::thread java([&] {
        // The fixed bound ends the thread even if the stop flag is never seen, and the flag ends
        // it early once the swaps are done.
        for (int i = 0; i < 10000 && !stop; ++i) Game::onCommonCallback("k", "v");
    });
    for (int i = 0; i < 1000; ++i) {
        game->setCommonListener(i % 2 ? &rec : &other);
        // Drains fall on i = 0, 100, 200 and so on. These are even, so what they deliver goes to
        // other.
        if (i % 100 == 0) engine::drainMainQueue();
    }
    stop = true;
    java.join();
    // Hands the remaining events to rec and leaves the hub without a pointer to other, which is a
    // local. How many events arrive depends on timing, so only their content is checked.
    game->setCommonListener(&rec);
    engine::drainMainQueue();
    for (const std::string& c : rec.calls) EXPECT_EQ(c, "common k=v");
}

TEST_F(HubRelayTest, StoreReviewAnswersReachTheReviewListener) {
    struct Review : ::StoreReviewListener {
        std::vector<std::string>* log;
        void onReviewAccepted() override { log->push_back("accepted"); }
        void onReviewDeclined() override { log->push_back("declined"); }
    } review;
    // Writing into the recorder's list lets the helper's check for an empty list cover this
    // listener as well.
    review.log = &rec.calls;
    // Start-up registers the hub as the listener of the store review plug-in. Without it the
    // answers delivered below would have nowhere to go.
    game->initInstance();
    game->setStoreReviewListener(&review);
    fromJavaThread([] {
        using A = engine::StoreReview::Answer;
        // Four answers give three calls: showing the prompt is not an answer and is dropped, and
        // asking to be reminded later is reported as declined.
        for (A a : {A::PromptShown, A::Declined, A::Rated, A::RemindLater}) engine::storeReview().deliver(a);
    });
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"declined", "accepted", "declined"}));
    // The fixture's clean-up does not reset this listener, and review is a local, so the pointer
    // has to be cleared here.
    game->setStoreReviewListener(nullptr);
}

TEST_F(HubRelayTest, GameServicesRequests) {
    engine::GameServices& gs = engine::gameServices();
    gs.calls().clear();
    game->retrieveScore("board", 1, 2);  // not signed in: a sign-in with its screen
    game->showLeaderboard("board", false);
    // From here on the same calls reach the service. The two made while signed out became sign-in
    // requests and are not replayed, so the board has to be asked for again.
    gs.setSignedIn(true, "p1");
    game->retrieveScore("board", 1, 2);
    // With true the list of all leaderboards opens and the given board name is ignored.
    game->showLeaderboard("board", true);
    game->showLeaderboard("board", false);
    game->incrementAchievement("a", 3);
    game->retrieveRanking("board");
    EXPECT_EQ(gs.calls().lines(),
              (std::vector<std::string>{"signIn screen", "signIn screen", "requestMyScore board 1 2", "showLeaderboard all",
                                        "showLeaderboard board", "incrementAchievement a 3",
                                        "requestPlayerCenteredScores board 2 2 1"}));
    EXPECT_EQ(game->getGameCenterAccountId(), "p1");
}

TEST_F(HubRelayTest, CloudLoadGoesThroughTheHubAndRestoresOnTheMainThread) {
    DataManager* dm = DataManager::getInstance();
    engine::GameServices& gs = engine::gameServices();
    gs.init(game);
    gs.calls().clear();
    TimeManager::getInstance()->reset();
    dm->resetCloud();
    const std::string key = "hub-cloud-01";
    // The key is set before the load because the snapshot below is encrypted with the same one;
    // with differing keys the hub could not read its fields.
    dm->setLocalSaveKey(key);
    auto cipher = [&](const std::string& t) { return DataEncryptor::getInstance()->encrypt(t, key); };

    dm->loadDataFromCloud(31337);
    // Running a queued task may queue another, so draining repeats until a pass has run nothing.
    while (engine::drainMainQueue() > 0) {
    }
    EXPECT_EQ(gs.calls().lines(), (std::vector<std::string>{"loadSavedGames"}));

    // The time and the code are stored encrypted, and the code equals the 31337 passed to the
    // load. The field "restored" is plain and serves as the marker that is looked up in the store
    // afterwards.
    const std::string snapshot = "{\"KEY_LAST_CLOUD_SAVE_TIME\":\"" + cipher("20231114221320") +
                                 "\",\"KEY_CLOUD_CODE\":\"" + cipher("31337") + "\",\"restored\":\"x\"}";
    std::thread answer([&] {
        // The data comes first and the completion signal second, both on the plug-in's thread. The
        // load must stay pending after both, until the main queue runs.
        gs.listener()->onSavedGameData("CloudDataJsonString", snapshot);
        gs.listener()->onSavedGamesLoaded(true);
    });
    answer.join();
    EXPECT_TRUE(dm->isCloudLoadPending());  // nothing touched on the plug-in's thread
    while (engine::drainMainQueue() > 0) {
    }
    EXPECT_FALSE(dm->isCloudLoadPending());
    EXPECT_EQ(engine::keyValueStore().getText("restored"), "x");
    // These managers are singletons, so the cloud state, the key and the clock are put back for
    // the next test in this process.
    dm->resetCloud();
    dm->resetLocalSaveKey();
    TimeManager::getInstance()->reset();
}

TEST_F(HubRelayTest, ConnectionChangeClearsTheBusyFlagOnTheMainThreadBeforeTheStatus) {
    struct StatusRecorder : Recorder {
        void onGameCenterStatusChanged(int s) override {
            // Reads the busy flag inside the callback itself, since only that shows whether it was
            // cleared before the listener was told. A check after the drain could not tell the
            // order.
            calls.push_back("status " + std::to_string(s) + (Game::getInstance()->processing ? " busy" : " idle"));
        }
    } status;
    game->setGameCenterListener(&status);
    game->signInGameCenter();
    ASSERT_TRUE(game->processing);
    std::thread t([this] { game->onConnectionStatusChanged(2); });
    t.join();
    EXPECT_TRUE(game->processing) << "nothing of the hub is written on the plug-in's thread";
    EXPECT_TRUE(status.calls.empty());
    engine::drainMainQueue();
    EXPECT_FALSE(game->processing);
    EXPECT_EQ(status.calls, (std::vector<std::string>{"status 2 idle"}));
}
