// Memory that returns to its level: each screen opened and closed ten times by taps leaves as
// many live nodes, renderer textures and cached pictures as after its first opening and close.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "Gallery.h"
#include "chat/TalkLayer.h"
#include "PlayDriver.h"
#include "engine/director/MainQueue.h"
#include "engine/render/SdlRenderer.h"
#include "engine/scene/Image.h"
#include "engine/scene/ImageCache.h"
#include "engine/scene/Node.h"
#include "engine/testing/PictureCompare.h"
#include "engine/testing/TestApp.h"
#include "engine/testing/TreeQuery.h"
#include "framework/DataManager.h"
#include "framework/LocaleManager.h"
#include "game/AppLifecycle.h"
#include "game/LayerManager.h"
#include "home/MainLayer.h"
#include "home/ProfileLayer.h"
#include "story/GameDataManager.h"
#include "story/StoryHooks.h"

namespace {

// A snapshot of what is alive at one moment. `nodes` is the sum of `byClass`; the split by class
// is kept so that a failed comparison can name what grew.
struct Level {
    long nodes = 0;
    size_t textures = 0, pictures = 0;
    std::map<std::string, long> byClass;
};

// The cache and node counts are global while the textures belong to the gallery's renderer, so two
// levels compare only within one run of the app.
Level measure(Gallery& gallery) {
    Level l;
    l.byClass = engine::Node::liveNodeCounts();
    for (const auto& [name, n] : l.byClass) l.nodes += n;
    l.textures = gallery.renderer().textureCount();
    l.pictures = engine::ImageCache::getInstance().size();
    return l;
}

// Lists the classes whose count rose, for the failure message. A class missing from `before`
// counts as 0 and one that shrank is left out: {A 5, B 3} to {A 7, B 2, C 1} gives " A +2 C +1",
// though the net growth is 2.
std::string growth(const Level& before, const Level& after) {
    std::string out;
    for (const auto& [name, n] : after.byClass) {
        auto it = before.byClass.find(name);
        const long was = it == before.byClass.end() ? 0 : it->second;
        if (n > was) out += " " + name + " +" + std::to_string(n - was);
    }
    return out;
}

class ScreenCycles : public testing::Test {
protected:
    // The app comes first because the gallery, the hands and the player are all built on it.
    void SetUp() override {
        engine::TestApp::Options o;
        o.frameSize = engine::Size(640, 960);
        app = std::make_unique<engine::TestApp>(o);
        DataManager::getInstance()->resetLocalSaveKey();
        LocaleManager::getInstance()->reload();
        gallery = std::make_unique<Gallery>(*app, "cycles", "Screens opened and closed ten times", true);
        hands = std::make_unique<GameHands>(*app);
        player = std::make_unique<Player>(*app, *hands);
    }
    // Releases in the reverse order of SetUp, since the player refers to the hands and everything
    // refers to the app. The main queue is emptied while the app still exists.
    void TearDown() override {
        setStoryHooks(nullptr);
        player.reset();
        hands.reset();
        gallery.reset();
        engine::clearMainQueue();
        app.reset();
    }
    // A first run up to the home screen with a few chats answered.
    void playToHome() {
        // Held in the fixture, not in a local, so that the game outlives this helper and the test
        // body can go on playing.
        lifecycle = AppLifecycle::create();
        ASSERT_TRUE(lifecycle->didFinishLaunching());
        hands->wait(3.5f);
        ASSERT_TRUE(player->pickLanguage(0)) << player->failure();
        ASSERT_TRUE(player->enterName("Robin")) << player->failure();
        ASSERT_TRUE(player->waitForTalkRow(0, 60)) << player->failure();
        hands->sleep(1200);
        for (int c = 0; c < 3; ++c) {
            // A row that is not there is passed over: this loop only gives the home screen some
            // content, and fewer chats are no failure.
            if (!player->talkRow(c)) continue;
            ASSERT_TRUE(player->openTalk(c)) << player->failure();
            // The callback always returns 0, so every run plays the same way.
            player->playChat([] { return 0; }, 60);
            ASSERT_TRUE(player->closeTalk()) << player->failure();
        }
    }
    // Opens and closes a screen once to warm the caches, then ten times more; the counts
    // must come back to their level after the first close.
    void cycle(const std::string& what, const std::function<bool()>& openAndClose) {
        ASSERT_TRUE(openAndClose()) << what << ": " << player->failure();
        // The same wait and drain come before both measurements, so that work still pending is not
        // counted in one level and missed in the other.
        hands->wait(3.0f);
        engine::drainMainQueue();
        const Level level = measure(*gallery);
        // The warming round was number 1, so i = 0 is reported as (2) and i = 9 as (11).
        for (int i = 0; i < 10; ++i) ASSERT_TRUE(openAndClose()) << what << " (" << i + 2 << "): " << player->failure();
        hands->wait(3.0f);
        engine::drainMainQueue();
        const Level after = measure(*gallery);
        // Only growth fails; a count that fell is accepted. The check is on the total, so the
        // class list explains a failure but does not decide it.
        EXPECT_LE(after.nodes, level.nodes) << what << ": live nodes grew:" << growth(level, after);
        EXPECT_LE(after.textures, level.textures) << what << ": renderer textures grew";
        EXPECT_LE(after.pictures, level.pictures) << what << ": cached pictures grew";
    }

    std::unique_ptr<engine::TestApp> app;
    std::unique_ptr<Gallery> gallery;
    std::unique_ptr<GameHands> hands;
    std::unique_ptr<Player> player;
    std::unique_ptr<AppLifecycle> lifecycle;
};

}  // namespace

TEST_F(ScreenCycles, EveryScreenReturnsToItsLevel) {
    playToHome();
    // A failed ASSERT leaves only the helper it stands in, so the test body must stop itself.
    if (HasFatalFailure()) return;

    cycle("the chat", [&] { return player->openTalk(0) && player->closeTalk(); });
    cycle("the character profile", [&] { return player->openProfile(0) && player->closeProfile(); });
    cycle("the player profile", [&] { return player->openProfile(-1) && player->closeProfile(); });
    cycle("the home tabs", [&] {
        // Tab 1 comes last so that each round ends on the same tab and both levels are measured
        // with it showing.
        for (int tab : {0, 2, 3, 1})
            if (!player->openTab(tab)) return false;
        return true;
    });
}

// A chat opened again by taps with nothing changed shows the rows of the opening before (the
// very nodes) and the very same picture; with another chat opened in between its rows are
// built again, and the picture is still the same.
TEST_F(ScreenCycles, AChatOpenedAgainLooksTheSameWhetherItsRowsAreKeptOrBuilt) {
    playToHome();
    if (HasFatalFailure()) return;
    ASSERT_NE(player->talkRow(1), nullptr) << "a second chat to open in between";
    // Asks for the list afresh at each call, because an opening may have replaced it.
    auto rows = [] { return LayerManager::getInstance()->talkLayer()->getListContent(); };
    // Gives a null picture when the chat does not open; the caller's ASSERT_TRUE turns that into
    // the failure.
    auto open = [&](const std::string& caption) {
        engine::RefPtr<engine::Image> picture;
        if (!player->openTalk(0)) return picture;
        hands->wait(1.5f);  // the meter's fill has ended
        gallery->shot(caption);
        picture = gallery->frame();
        return picture;
    };

    const engine::RefPtr<engine::Image> first = open("The chat opened");
    ASSERT_TRUE(first) << player->failure();
    // A weak reference, because a strong one would keep the old rows alive and the null check at
    // the end could never pass.
    const engine::WeakRef<engine::Node> firstRows = rows();
    ASSERT_TRUE(player->closeTalk()) << player->failure();

    const engine::RefPtr<engine::Image> kept = open("The chat opened again: its rows kept");
    ASSERT_TRUE(kept) << player->failure();
    EXPECT_EQ(rows(), firstRows.get()) << "nothing changed: the rows are the ones shown before";
    EXPECT_EQ(engine::differingPixels(first.get(), kept.get()).count, 0);
    ASSERT_TRUE(player->closeTalk()) << player->failure();

    // Opening another chat is what makes the first chat's rows go, so the next opening has to
    // build them.
    ASSERT_TRUE(player->openTalk(1)) << player->failure();
    ASSERT_TRUE(player->closeTalk()) << player->failure();
    const engine::RefPtr<engine::Image> built = open("The chat opened after another: its rows built");
    ASSERT_TRUE(built) << player->failure();
    // Shows that the picture compared next really came from new rows.
    EXPECT_EQ(firstRows.get(), nullptr) << "the rows of another chat's opening are gone";
    EXPECT_EQ(engine::differingPixels(first.get(), built.get()).count, 0);
    ASSERT_TRUE(player->closeTalk()) << player->failure();
}
