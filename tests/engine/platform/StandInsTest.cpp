#include <gtest/gtest.h>

#include <thread>

#include "engine/platform/EffectPlayer.h"
#include "engine/platform/Plugins.h"
#include "engine/render/DrawList.h"

using namespace engine;

namespace {
struct ReviewAnswers : StoreReviewListener {
    std::vector<std::string> got;
    void onRatePromptShown() override { got.push_back("shown"); }
    void onRateDeclined() override { got.push_back("declined"); }
    void onRated() override { got.push_back("rated"); }
    void onRemindLater() override { got.push_back("later"); }
};

struct ServiceAnswers : GameServicesListener {
    std::atomic<int> status{-1};
    std::string rankJson;
    void onConnectionStatusChanged(int s) override { status = s; }
    void onPlayerCenteredScores(const std::string&, int, int, const std::string& json) override { rankJson = json; }
};
}  // namespace

TEST(StandIns, StoreReviewRecordsAndRelaysAnswers) {
    StoreReview review;
    ReviewAnswers answers;
    review.deliver(StoreReview::Answer::Rated);  // no listener yet: dropped
    review.init(&answers);
    review.showPrompt(true);
    std::thread t([&] {
        review.deliver(StoreReview::Answer::PromptShown);
        review.deliver(StoreReview::Answer::Declined);
    });
    t.join();
    review.deliver(StoreReview::Answer::Rated);
    review.deliver(StoreReview::Answer::RemindLater);
    EXPECT_EQ(answers.got, (std::vector<std::string>{"shown", "declined", "rated", "later"}));
    EXPECT_EQ(review.calls().lines(), (std::vector<std::string>{"init", "showPrompt force"}));
}

TEST(StandIns, AttributionKeepsTheKeyOutOfItsRecord) {
    InstallAttribution a;
    a.setDeveloperKey("demoAttributionKey0022");
    a.trackLaunch();
    a.trackEvent("complete_3", {{"af_quantity", "1"}});
    a.trackBackground();
    EXPECT_EQ(a.developerKey(), "demoAttributionKey0022");
    EXPECT_EQ(a.calls().lines(),
              (std::vector<std::string>{"setDeveloperKey", "launch", "event complete_3 af_quantity=1", "background"}));
    ASSERT_EQ(a.events().size(), 1u);
    EXPECT_EQ(a.events()[0].params.at("af_quantity"), "1");
}

TEST(StandIns, GameServicesRecordsRequestsAndTakesInjectedAnswers) {
    GameServices g;
    ServiceAnswers answers;
    EXPECT_EQ(g.listener(), nullptr);
    g.init(&answers);
    g.signIn(true);
    g.submitScore("best", 1234567890123);
    g.requestPlayerCenteredScores("best", 2, 2, 1);
    g.incrementAchievement("a1", 3);
    g.saveGame("snapshot", std::string(10, 'x'));
    g.showLeaderboard("");
    EXPECT_FALSE(g.isSignedIn());
    g.setSignedIn(true, "player-1");
    EXPECT_EQ(g.accountId(), "player-1");
    std::thread t([&] {
        g.listener()->onConnectionStatusChanged(1);
        g.listener()->onPlayerCenteredScores("best", 2, 2, R"([{"rank": 4}])");
    });
    t.join();
    EXPECT_EQ(answers.status.load(), 1);
    EXPECT_EQ(answers.rankJson, R"([{"rank": 4}])");
    EXPECT_EQ(g.calls().lines(),
              (std::vector<std::string>{"init", "signIn screen", "submitScore best 1234567890123",
                                        "requestPlayerCenteredScores best 2 2 1", "incrementAchievement a1 3",
                                        "saveGame snapshot 10 bytes", "showLeaderboard all"}));
}

TEST(StandIns, EffectEmittersRecordDrawAndLeaveWhenRemoved) {
    RefPtr<EffectManager> manager = EffectManager::create(Size(640, 960));
    RefPtr<Node> parent = Node::create();
    EffectEmitter* e = EffectEmitter::create(manager.get());
    e->setEffect("complete/unlock_effect/unlock_eff.efk", 1);
    e->setPlayOnEnter(true);
    e->setScale(60);
    e->setRotation3D(Vec3(0, 180, 0));
    parent->addChild(e, 10000);
    parent->onEnter();  // as if the parent joined the running scene
    EXPECT_TRUE(e->isPlaying());
    ASSERT_EQ(manager->getEmitters().size(), 1u);

    DrawList list;
    parent->visit(list);
    EXPECT_EQ(list.size(), 12u);
    manager->update(0.5f);
    EXPECT_FLOAT_EQ(e->getElapsed(), 0.5f);
    manager->update(0.6f);
    DrawList faded;
    parent->visit(faded);
    EXPECT_EQ(faded.size(), 0u);  // the placeholder has faded out

    e->removeFromParent();
    EXPECT_TRUE(manager->getEmitters().empty());
    drainPool();
    const auto& calls = manager->calls();
    EXPECT_EQ(calls.front(), "create 640x960");
    EXPECT_NE(std::find(calls.begin(), calls.end(), "emitter 1 setEffect complete/unlock_effect/unlock_eff.efk 1"),
              calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "emitter 1 play"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "emitter 1 removed"), calls.end());
    parent->onExit();
}
