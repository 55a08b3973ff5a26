// A month of play in one run: the player looks in on every chat a few times a day, answers,
// takes the endings, closes the chats again and takes the talk list's offers (double speed,
// side stories). Nothing the game keeps per sound, per chat
// opening or per message may pile up: after the first day the heap stays where it was.
#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
// From the address sanitizer's runtime: malloc statistics do not see its allocator.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

#include "PlayDriver.h"
#include "engine/director/MainQueue.h"
#include "engine/testing/TestApp.h"
#include "framework/AudioManager.h"
#include "framework/DataManager.h"
#include "framework/LocaleManager.h"
#include "game/AppLifecycle.h"
#include "game/LayerManager.h"
#include "story/GameDataManager.h"
#include "story/StoryHooks.h"

namespace {

size_t heapInUse() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
#endif
}

// The first day has a look every two hours (by its end the player has met every screen and
// picture the month will show), the others one a day.
constexpr int kFirstDayVisits = 12;
constexpr int kVisitsPerDay = 1;
constexpr size_t kAllowedGrowth = 1024 * 1024;

// The month's waits step at 15 frames a second: the same simulated time, animations and
// timers included, in half the frames of the play-throughs' hands.
class MonthHands : public GameHands {
public:
    using GameHands::GameHands;
    void wait(float seconds) override { _app.advance(seconds, 15); }
};

TEST(LongPlay, ThirtyDaysOfChatsKeepTheHeapFlat) {
    engine::TestApp::Options o;
    o.frameSize = engine::Size(640, 960);
    engine::TestApp app(o);
    DataManager::getInstance()->resetLocalSaveKey();
    LocaleManager::getInstance()->reload();
    MonthHands hands(app);
    Player player(app, hands);
    std::unique_ptr<AppLifecycle> lifecycle = AppLifecycle::create();
    ASSERT_TRUE(lifecycle->didFinishLaunching());
    hands.wait(3.5f);
    ASSERT_TRUE(player.pickLanguage(0)) << player.failure();
    ASSERT_TRUE(player.enterName("Robin")) << player.failure();
    ASSERT_TRUE(player.waitForTalkRow(0, 60)) << player.failure();

    int answers = 0, openings = 0, offers = 0;
    auto playDay = [&](int visits) {
        for (int visit = 0; visit < visits; ++visit) {
            hands.sleep(86400 / visits);
            player.dismissPrompts();
            if (!player.openTab(1)) continue;
            for (int c = 0; c < 10; ++c) {
                if (!player.talkRow(c) || !player.openTalk(c)) continue;
                ++openings;
                const Player::ChatVisit v = player.playChat([c] { return Player::bestRow(c); }, 60);
                answers += v.answers;
                if (v.finished) player.takeEnding();
                if (LayerManager::getInstance()->isTalkLayer()) player.closeTalk();
            }
            if (player.offeredDoubleSpeed() && player.useDoubleSpeed()) ++offers;
            if (player.offeredSideStory() && player.unlockSideStory()) ++offers;
        }
        engine::drainPool();
        // What the test's stand-ins keep is no memory of the game: the log lines, the audio
        // player's call list, and the sounds it would have ended by now (the game holds no
        // record of those any more).
        app.logs().clear();
        for (int id : app.audio().liveIds()) {
            const auto& held = AudioManager::getInstance()->playingSfx();
            const bool kept = std::any_of(held.begin(), held.end(), [id](const auto& r) { return r->audioId == id; });
            const engine::RecordingAudioEngine::Sound* sound = app.audio().sound(id);
            if (!kept && sound && !sound->loop) app.audio().finish(id);
        }
        engine::drainMainQueue();
        app.audio().clearCalls();
    };

    playDay(kFirstDayVisits);
    const size_t afterFirstDay = heapInUse();
    for (int day = 2; day <= 30; ++day) playDay(kVisitsPerDay);
    const size_t afterMonth = heapInUse();

    EXPECT_GT(answers, 40);
    EXPECT_GT(openings, 29 * kVisitsPerDay);
    EXPECT_GE(offers, 2) << player.failure();
    EXPECT_LE(afterMonth, afterFirstDay + kAllowedGrowth)
        << "grew " << (afterMonth - afterFirstDay) / 1024 << " KB from day 1 to day 30";
    // Effects last a moment: their records go with them, reported or not.
    EXPECT_LE(AudioManager::getInstance()->playingSfx().size(), 4u);

    setStoryHooks(nullptr);
    engine::clearMainQueue();
}

}  // namespace
