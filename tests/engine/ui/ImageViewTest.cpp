#include <gtest/gtest.h>

#include "engine/actions/IntervalActions.h"
#include "engine/scene/NineSlice.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/TestApp.h"
#include "engine/ui/ImageView.h"

using namespace engine;
using namespace engine::ui;

namespace {

TEST(ImageViewTest, PlainFollowsThePictureAndNineSliceTheGivenSize) {
    TestApp app;
    ASSERT_TRUE(app.makePicture("i/frame.png", 30, 30));
    EXPECT_EQ(ImageView::create("i/missing.png"), nullptr);
    ImageView* v = ImageView::create("i/frame.png");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->getContentSize(), Size(30, 30));
    v->setContentSize(Size(200, 80));  // adapting to the picture: no effect
    EXPECT_EQ(v->getContentSize(), Size(30, 30));
    v->setScale9Enabled(true);
    v->ignoreContentAdaptWithSize(false);
    v->setContentSize(Size(200, 80));
    EXPECT_EQ(v->getContentSize(), Size(200, 80));
    auto* slice = static_cast<NineSlice*>(v->getVirtualRenderer());
    ASSERT_NE(slice, nullptr);
    Scene* scene = app.runEmptyScene();
    scene->addChild(v);
    app.step();
    EXPECT_EQ(slice->getPreferredSize(), Size(200, 80));
    EXPECT_EQ(slice->getCapInsets(), Rect(10, 10, 10, 10));  // the middle third by default
    EXPECT_EQ(app.director().getLastDrawList().size(), 9u);
}

TEST(ProgressTimerTest, ProgressToFillsFromTheCurrentPercentageAndSetSpriteKeepsIt) {
    TestApp app;
    ASSERT_TRUE(app.makePicture("p/meter.png", 20, 100));
    ASSERT_TRUE(app.makePicture("p/meter2.png", 40, 50));
    Scene* scene = app.runEmptyScene();
    ProgressTimer* bar = ProgressTimer::create(Sprite::create("p/meter.png"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(ProgressTimer::create(nullptr), nullptr);
    bar->setType(ProgressTimer::Type::Bar);
    bar->setMidpoint(Vec2(0, 0));
    bar->setBarChangeRate(Vec2(0, 1));
    bar->setPercentage(20);
    scene->addChild(bar);
    bar->runAction(ProgressTo::create(1.0f, 60));
    app.advance(0.5f);
    EXPECT_NEAR(bar->getPercentage(), 40, 2);
    app.advance(0.6f);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 60);
    EXPECT_EQ(bar->shownRect().size.width, 20);
    EXPECT_NEAR(bar->shownRect().size.height, 60, 1e-3);
    bar->setSprite(Sprite::create("p/meter2.png"));
    EXPECT_FLOAT_EQ(bar->getPercentage(), 60);
    EXPECT_EQ(bar->getContentSize(), Size(40, 50));
    EXPECT_NEAR(bar->shownRect().size.height, 30, 1e-3);
}

}  // namespace
