#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Image.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/Texture.h"
#include "engine/testing/TestApp.h"
#include "framework/SmartButton.h"

using engine::Color4B;
using engine::Vec2;

namespace {

class SmartButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = app.runEmptyScene();
        ASSERT_TRUE(app.makePicture("smart/n.png", 40, 20));
        ASSERT_TRUE(app.makePicture("smart/p.png", 40, 20));
        ASSERT_TRUE(app.makePicture("smart/d.png", 40, 20));
    }
    void TearDown() override { engine::SpriteFrameCache::getInstance().removeSpriteFrames(); }

    SmartButton* addButton() {
        SmartButton* b = SmartButton::create("smart/n.png", "smart/p.png", "smart/d.png", 0);
        b->setPosition(Vec2(100, 100));
        scene->addChild(b);
        b->addLongPressEventOnceListener([this](engine::Ref* sender) {
            EXPECT_EQ(sender, button);
            calls.push_back("once");
        });
        b->addLongPressEventListener([this](engine::Ref*) { calls.push_back("repeat"); });
        button = b;
        return b;
    }
    // Steps one frame of 0.25 s and returns the listener calls made in it.
    std::vector<std::string> frame() {
        calls.clear();
        app.step(0.25f);
        return calls;
    }

    using Calls = std::vector<std::string>;
    engine::TestApp app;
    engine::Scene* scene = nullptr;
    SmartButton* button = nullptr;
    Calls calls;
};

}  // namespace

TEST_F(SmartButtonTest, FactoryTakesFilesOrFrameCacheNames) {
    SmartButton* b = SmartButton::create("smart/n.png", "smart/p.png", "smart/d.png", 0);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getContentSize().width, 40);
    EXPECT_EQ(b->getNormalFile(), "smart/n.png");
    EXPECT_TRUE(b->isTouchEnabled());
    EXPECT_EQ(SmartButton::create("smart/missing.png", "", "", 0), nullptr);
    ASSERT_NE(SmartButton::create(), nullptr);

    // Texture source 1 looks the names up in the frame cache, never as files.
    EXPECT_EQ(SmartButton::create("smart/n.png", "smart/p.png", "smart/d.png", 1), nullptr);
    engine::SpriteFrame* frame =
        engine::SpriteFrame::createWithTexture(engine::Texture::create(engine::Image::create(12, 8)));
    engine::SpriteFrameCache::getInstance().addSpriteFrame(frame, "sheet_normal");
    SmartButton* fromCache = SmartButton::create("sheet_normal", "", "", 1);
    ASSERT_NE(fromCache, nullptr);
    EXPECT_EQ(fromCache->getContentSize().width, 12);
}

TEST_F(SmartButtonTest, HoldingFiresOnceThenEveryFrameUntilRelease) {
    addButton();
    app.touchBegin(0, Vec2(100, 100));
    EXPECT_EQ(frame(), Calls{});  // pressed in this frame
    // The countdown of 1 s runs over four frames; the fifth finds it exhausted.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(frame(), Calls{}) << i;
    EXPECT_EQ(frame(), Calls{"once"});
    EXPECT_EQ(frame(), Calls{"repeat"});
    EXPECT_EQ(frame(), Calls{"repeat"});
    app.touchEnd(0, Vec2(100, 100));
    EXPECT_EQ(frame(), Calls{});
    EXPECT_EQ(frame(), Calls{});
}

TEST_F(SmartButtonTest, AShortPressCallsNoListener) {
    int clicks = 0;
    addButton()->addClickEventListener([&clicks](engine::Ref*) { ++clicks; });
    app.touchBegin(0, Vec2(100, 100));
    frame();
    frame();
    app.touchEnd(0, Vec2(100, 100));
    for (int i = 0; i < 8; ++i) EXPECT_EQ(frame(), Calls{});
    EXPECT_EQ(clicks, 1);
}

TEST_F(SmartButtonTest, ATriggerTimeOfZeroFiresOnTheFirstCountdownFrame) {
    addButton()->setLongPressTriggerTime(0);
    app.touchBegin(0, Vec2(100, 100));
    frame();
    EXPECT_EQ(frame(), Calls{"once"});
    EXPECT_EQ(frame(), Calls{"repeat"});
}

TEST_F(SmartButtonTest, SlidingOffAndBackRestartsTheCountdown) {
    addButton()->setLongPressTriggerTime(0.5f);
    app.touchBegin(0, Vec2(100, 100));
    frame();
    frame();
    app.touchMove(0, Vec2(300, 300));  // off the button: normal look
    EXPECT_EQ(frame(), Calls{});
    app.touchMove(0, Vec2(101, 100));  // back on: a full countdown again
    frame();
    EXPECT_EQ(frame(), Calls{});
    EXPECT_EQ(frame(), Calls{});
    EXPECT_EQ(frame(), Calls{"once"});
}

TEST_F(SmartButtonTest, PressScaleGrowsWhileHeldAndDisablingEndsThePress) {
    SmartButton* b = addButton();
    b->setPressedActionEnabled(true);
    b->setSmartScale(true);
    EXPECT_FALSE(b->isPressedActionEnabled());
    app.touchBegin(0, Vec2(100, 100));
    frame();
    EXPECT_FLOAT_EQ(b->getScale(), 1.1f);
    b->setBright(true);  // a refreshed look during the press keeps the saved scale
    app.touchEnd(0, Vec2(100, 100));
    frame();
    EXPECT_FLOAT_EQ(b->getScale(), 1.0f);

    b->setScale(2.0f);
    app.touchBegin(0, Vec2(100, 100));
    for (int i = 0; i < 6; ++i) frame();
    EXPECT_FLOAT_EQ(b->getScale(), 2.1f);
    b->setEnabled(false);
    EXPECT_FLOAT_EQ(b->getScale(), 2.0f);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(frame(), Calls{});
}

TEST_F(SmartButtonTest, AListenerThatDisablesTheButtonStopsTheRepeatingStep) {
    SmartButton* b = addButton();
    b->setLongPressTriggerTime(0);
    b->addLongPressEventOnceListener([b](engine::Ref*) { b->setEnabled(false); });
    app.touchBegin(0, Vec2(100, 100));
    frame();
    frame();
    EXPECT_FALSE(b->isEnabled());
    for (int i = 0; i < 4; ++i) EXPECT_EQ(frame(), Calls{});
}

TEST_F(SmartButtonTest, WithoutANormalPictureTheHitStands) {
    SmartButton* b = SmartButton::create();
    b->setContentSize(engine::Size(10, 10));
    b->setIgnoreTransparent(true);
    EXPECT_FALSE(b->isTransparentAtPoint(Vec2(5, 5)));
    EXPECT_TRUE(b->hitTest(b->convertToWorldSpace(Vec2(5, 5))));
}

// ---- with pixels ----

namespace {

class SmartButtonPixelTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = app.runEmptyScene();
        // 20 x 10: the left half fully transparent, the right half of alpha 1, the top-right
        // corner pixel opaque.
        engine::Image* pic = engine::Image::create(20, 10);
        for (int y = 0; y < 10; ++y)
            for (int x = 10; x < 20; ++x) pic->setPixel(x, y, Color4B(255, 0, 0, 1));
        pic->setPixel(19, 0, Color4B(0, 255, 0, 255));
        ASSERT_TRUE(pic->savePng(app.testResourcePath() + "half.png"));
    }
    engine::TestApp app;
    engine::Scene* scene = nullptr;
};

}  // namespace

TEST_F(SmartButtonPixelTest, TransparentPixelsOfTheNormalPictureMissTouches) {
    SmartButton* b = SmartButton::create("half.png", "", "", 0);
    ASSERT_NE(b, nullptr);
    b->setPosition(Vec2(100, 100));
    b->setScale(2.0f);  // spans x 80..120, y 90..110; the picture's own units count
    scene->addChild(b);
    int clicks = 0;
    b->addClickEventListener([&clicks](engine::Ref*) { ++clicks; });

    EXPECT_TRUE(b->isTransparentAtPoint(Vec2(3, 4)));
    EXPECT_FALSE(b->isTransparentAtPoint(Vec2(12.7f, 4)));
    EXPECT_FALSE(b->isTransparentAtPoint(Vec2(19.5f, 9.5f)));  // the top-right pixel
    // Points off the pixel grid lie on no pixel.
    for (Vec2 p : {Vec2(20, 5), Vec2(5, 10), Vec2(-0.5f, 5), Vec2(5, -0.5f), Vec2(1e9f, 1e9f)})
        EXPECT_TRUE(b->isTransparentAtPoint(p)) << p.x << "," << p.y;

    // Opacity of the button plays no part.
    b->setOpacity(0);
    app.tap(Vec2(85, 100));  // transparent half, switch off: the rectangle decides
    EXPECT_EQ(clicks, 1);
    b->setIgnoreTransparent(true);
    app.tap(Vec2(85, 100));
    EXPECT_EQ(clicks, 1);
    app.tap(Vec2(115, 100));  // alpha 1
    EXPECT_EQ(clicks, 2);
    // The far edge of the widget's rectangle is inside its hit test but on no pixel.
    EXPECT_FALSE(b->hitTest(Vec2(120, 100)));

    // The normal picture decides whatever the look.
    b->setEnabled(false);
    EXPECT_TRUE(b->isTransparentAtPoint(Vec2(3, 4)));
}
