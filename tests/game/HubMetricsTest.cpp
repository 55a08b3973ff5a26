/*
 * Pins down the arithmetic that turns a device frame into the visible design area and then into
 * the safe area for the screens. The frame's shape selects the resolution policy, the policy gives
 * the visible size, and measureScreen derives type, orientation and safe edges from it. No app is
 * started, since the functions are called directly with plain numbers.
 */
#include <gtest/gtest.h>

#include "engine/director/Director.h"
#include "game/Game.h"

namespace {

// The visible size the design resolution 640 x 960 gives for a frame, under the policy the
// application object picks.
engine::Size visibleFor(float w, float h) {
    // Height is pinned to 960 and the width follows: 1536 x 2048 has a scale of 2.1333, which
    // gives 720 x 960. In the other branch 1080 x 1920 has a scale of 1.6875 and gives 640 x
    // 1137.78.
    if (engine::Director::policyForFrame(engine::Size(w, h)) == engine::ResolutionPolicy::FixedHeight) return engine::Size(w / (h / 960.f), 960.f);
    return engine::Size(640.f, h / (w / 640.f));
}

}  // namespace

TEST(HubMetrics, ResolutionPolicy) {
    struct Case {
        float w, h;
        bool fixedHeight;
    } cases[] = {{720, 1280, false}, {1536, 2048, true}, {1280, 720, true}, {1000, 1000, true},
                 {1080, 1920, false}, {1280, 1024, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(engine::Director::policyForFrame(engine::Size(c.w, c.h)) == engine::ResolutionPolicy::FixedHeight,
                  c.fixedHeight)
            << c.w << "x" << c.h;
    }
}

TEST(HubMetrics, SafeAreaRoundingAndClamp) {
    struct Case {
        float fw, fh;
        int type, orientation;
        float bottom, top, left, right, inset;
    } cases[] = {
        {1080, 1920, 0, 0, 0, 1138, 0, 640, -0.22f},
        {1080, 2160, 0, 0, 7, 1273, 0, 640, 7},
        {1440, 3200, 0, 0, 78.11f, 1344.11f, 0, 640, 78.11f},
        {1536, 2048, 1, 0, 0, 960, 0, 720, 0},
        {1800, 2000, 1, 0, 0, 960, 6, 858, 0},
        {2400, 1080, 0, 1, 0, 960, 443.67f, 1689.67f, 0},
    };
    for (const Case& c : cases) {
        const engine::Size v = visibleFor(c.fw, c.fh);
        const Game::ScreenMetrics m =
            Game::measureScreen(engine::Vec2(0, 0), v, engine::Rect(0, 0, v.width, v.height), engine::Size(640, 960),
                                engine::Size(c.fw, c.fh));
        SCOPED_TRACE(testing::Message() << c.fw << "x" << c.fh);
        EXPECT_EQ(m.screenType, c.type);
        EXPECT_EQ(m.screenOrientation, c.orientation);
        EXPECT_NEAR(m.safeBottom, c.bottom, 0.01);
        EXPECT_NEAR(m.safeTop, c.top, 0.01);
        EXPECT_NEAR(m.safeLeft, c.left, 0.01);
        EXPECT_NEAR(m.safeRight, c.right, 0.01);
        EXPECT_NEAR(m.safeTopInset, c.inset, 0.01);
        EXPECT_NEAR(m.safeWidth, c.right - c.left, 0.01);
        EXPECT_NEAR(m.safeHeight, c.top - c.bottom, 0.01);
        EXPECT_FLOAT_EQ(m.size.width, v.width);
        EXPECT_FLOAT_EQ(m.center.y, v.height * 0.5f);
    }
}

TEST(HubMetrics, ClampIsStrict) {
    // A safe height of exactly 1266 on a tall portrait screen is kept as it is; one more point
    // is clamped.
    Game::ScreenMetrics m = Game::measureScreen(engine::Vec2(0, 0), engine::Size(640, 1300),
                                                engine::Rect(0, 10, 640, 1266), engine::Size(640, 960),
                                                engine::Size(1000, 2031));
    EXPECT_FLOAT_EQ(m.safeBottom, 10);
    EXPECT_FLOAT_EQ(m.safeTop, 1276);
    // The clamped area is centred in the visible height, not in the safe rectangle passed in:
    // (1300 - 1266) / 2 = 17, and 17 + 1266 = 1283.
    m = Game::measureScreen(engine::Vec2(0, 0), engine::Size(640, 1300), engine::Rect(0, 10, 640, 1267),
                            engine::Size(640, 960), engine::Size(1000, 2031));
    EXPECT_FLOAT_EQ(m.safeBottom, 17);
    EXPECT_FLOAT_EQ(m.safeTop, 1283);

    // Exactly 852 wide on a tablet-shaped screen is not clamped either.
    m = Game::measureScreen(engine::Vec2(0, 0), engine::Size(900, 960), engine::Rect(24, 0, 852, 960),
                            engine::Size(640, 960), engine::Size(1875, 2000));
    EXPECT_FLOAT_EQ(m.safeLeft, 24);
    EXPECT_FLOAT_EQ(m.safeRight, 876);
}
