// The play-through driver itself: a tap on a list row survives the list being rebuilt while
// the driver drags it into view (a message that lands mid-drag rebuilds the talk list, rows
// and scroll view alike).
#include <gtest/gtest.h>

#include "PlayDriver.h"
#include "engine/ui/ScrollView.h"
#include "home/HomeFixture.h"

namespace {

// Hands whose every drag ends with the talk list rebuilt, as an arriving message does it.
class RebuildingHands : public GameHands {
public:
    using GameHands::GameHands;
    void drag(const engine::Vec2& from, const engine::Vec2& to) override {
        GameHands::drag(from, to);
        if (MainLayer* home = MainLayer::getInstance()) {
            home->_refreshLevel = 1;
            _app.step();
            ++rebuilds;
        }
    }
    int rebuilds = 0;
};

class PlayDriverTest : public HomeFixture {};

}  // namespace

TEST_F(PlayDriverTest, ATapOnARowSurvivesItsListRebuiltDuringTheDrag) {
    for (int c = 0; c < 10; ++c) seedCharacter(c, now() - 100 * c, 0);
    offersQuiet();
    startHome();
    app->advance(1.0f);
    RebuildingHands hands(*app);
    Player player(*app, hands);
    // The oldest chat's row lies below the view: the driver drags the list to reach it.
    ASSERT_TRUE(player.openTalk(9)) << player.failure();
    EXPECT_GT(hands.rebuilds, 0);
    EXPECT_EQ(layers()->getCurrentChara(), 9);
}
