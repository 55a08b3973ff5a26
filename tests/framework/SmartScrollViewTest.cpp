#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/TestApp.h"
#include "framework/SmartScrollView.h"

using engine::Rect;
using engine::Size;
using engine::Vec2;
using Dir = SmartScrollView::Direction;

namespace {

// Records the scissor state its drawing sees.
class ScissorProbe : public engine::Node {
public:
    static ScissorProbe* create() {
        auto* p = new ScissorProbe();
        p->autorelease();
        return p;
    }
    void draw(engine::DrawList& list, const engine::AffineTransform&, uint8_t) override {
        list.addCustom([this](engine::Renderer& r) {
            on = r.isScissorEnabled();
            rect = r.getScissorRect();
        });
    }
    bool on = false;
    Rect rect;
};

// A 200 x 200 window at (100, 100) onto 400 x 1000 of content: offsets from (-200, -800) to (0, 0).
class SmartScrollViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = app.runEmptyScene();
        view = SmartScrollView::create(Size(200, 200));
        view->setPosition(Vec2(100, 100));
        view->setContentSize(Size(400, 1000));
        scene->addChild(view);
        app.step();
    }
    // Arms a one-finger drag at (200, 200): one move past the threshold, which moves nothing.
    void armDrag() {
        app.touchBegin(0, Vec2(200, 200));
        app.step();
        app.touchMove(0, Vec2(200, 210));
        app.step();
        ASSERT_TRUE(view->isTouchMoved());
    }
    float offsetY() const { return view->getContentOffset().y; }

    engine::TestApp app;
    engine::Scene* scene = nullptr;
    SmartScrollView* view = nullptr;
};

}  // namespace

TEST_F(SmartScrollViewTest, LimitsAndInsets) {
    EXPECT_EQ(view->minContainerOffset(), Vec2(-200, -800));  // wherever the view stands
    EXPECT_EQ(view->maxContainerOffset(), Vec2(0, 0));
    EXPECT_EQ(view->getMaxInset(), Vec2(40, 40));
    EXPECT_EQ(view->getMinInset(), Vec2(-240, -840));
    EXPECT_EQ(view->getContentSize(), Size(400, 1000));
    EXPECT_EQ(view->getViewRect(), Rect(100, 100, 200, 200));
    view->setZoomScale(0.5f);
    EXPECT_EQ(view->minContainerOffset(), Vec2(0, -300));

    // Content smaller than the window comes to rest at its lower-left corner.
    view->setZoomScale(1.0f);
    view->setContentSize(Size(100, 50));
    view->setContentOffset(Vec2(30, -20));
    view->relocateContainer(false);
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));
}

TEST_F(SmartScrollViewTest, DragFollowsTheFingerOnlyPastTheThreshold) {
    view->setDirection(Dir::VERTICAL);
    view->setContentOffset(Vec2(0, -400));
    app.touchBegin(0, Vec2(200, 200));
    app.step();
    EXPECT_TRUE(view->isDragging());
    app.touchMove(0, Vec2(260, 205));  // 5 points up, 60 across: the sideways travel does not count
    app.step();
    EXPECT_FALSE(view->isTouchMoved());
    EXPECT_EQ(offsetY(), -400);
    app.touchMove(0, Vec2(260, 215));  // past 7/160 inch (7 points here): armed, nothing moves
    app.step();
    EXPECT_TRUE(view->isTouchMoved());
    EXPECT_EQ(offsetY(), -400);
    app.touchMove(0, Vec2(300, 225));
    app.step();
    EXPECT_EQ(view->getContentOffset(), Vec2(0, -390));
    EXPECT_EQ(view->getScrollDistance(), Vec2(0, 10));
}

TEST_F(SmartScrollViewTest, BeyondALimitTheContentMovesAThirdOfTheWay) {
    view->setDirection(Dir::BOTH);
    view->setContentOffset(Vec2(-100, 50));  // above the top limit on y only
    armDrag();
    app.touchMove(0, Vec2(210, 230));
    app.step();
    EXPECT_FLOAT_EQ(view->getContentOffset().x, -90);
    EXPECT_FLOAT_EQ(offsetY(), 50 + 20 * 0.35f);
}

TEST_F(SmartScrollViewTest, MomentumDecaysAndStopsWithinTheLimits) {
    view->setDirection(Dir::VERTICAL);
    view->setContentOffset(Vec2(0, -400));
    armDrag();
    app.touchMove(0, Vec2(200, 230));
    app.step();
    EXPECT_EQ(offsetY(), -380);
    app.touchEnd(0, Vec2(200, 230));
    app.step();
    EXPECT_FALSE(view->isDragging());
    app.step();
    EXPECT_FLOAT_EQ(offsetY(), -360);
    app.step();
    EXPECT_FLOAT_EQ(offsetY(), -343);  // 15 % less each frame
    for (int i = 0; i < 40; ++i) app.step();
    const float rest = offsetY();
    EXPECT_NEAR(rest, -380 + 20 / 0.15f, 8);
    app.step();
    EXPECT_EQ(offsetY(), rest);
}

TEST_F(SmartScrollViewTest, AFlingPastTheEdgeStopsAtTheInsetAndSpringsBack) {
    view->setDirection(Dir::VERTICAL);
    view->setContentOffset(Vec2(0, -50));
    armDrag();
    app.touchMove(0, Vec2(200, 230));  // to -30, scroll step 20
    app.step();
    app.touchEnd(0, Vec2(200, 230));
    app.step();
    float highest = offsetY();
    for (int i = 0; i < 10; ++i) {
        app.step();
        highest = std::max(highest, offsetY());
    }
    EXPECT_GE(highest, 40.0f);  // reached the inset of 20 % of the window
    EXPECT_LT(highest, 60.0f);
    app.advance(0.3f);
    EXPECT_EQ(offsetY(), 0);
}

TEST_F(SmartScrollViewTest, PinchZoomsWithinItsLimitsAndSpringsBack) {
    app.touchBegin(0, Vec2(190, 190));
    app.touchBegin(1, Vec2(210, 210));
    app.step();
    EXPECT_FALSE(view->isDragging());
    app.touchMove(1, Vec2(290, 290));  // five times the distance
    app.step();
    EXPECT_FLOAT_EQ(view->getZoomScale(), 1.8f);
    const Vec2 off = view->getContentOffset();
    EXPECT_LE(off.x, 0);
    EXPECT_GE(off.x, view->minContainerOffset().x);
    app.touchEnd(1, Vec2(290, 290));
    app.touchEnd(0, Vec2(190, 190));
    app.step();
    app.advance(0.3f);
    EXPECT_FLOAT_EQ(view->getZoomScale(), 1.5f);

    app.touchBegin(0, Vec2(110, 110));
    app.touchBegin(1, Vec2(290, 290));
    app.step();
    app.touchMove(1, Vec2(111, 111));
    app.step();
    EXPECT_FLOAT_EQ(view->getZoomScale(), 0.5f);
}

TEST_F(SmartScrollViewTest, TwoTouchesBegunAtOnePointDoNotBreakTheZoom) {
    app.touchBegin(0, Vec2(200, 200));
    app.touchBegin(1, Vec2(200, 200));
    app.step();
    app.touchMove(1, Vec2(260, 260));
    app.step();
    app.touchMove(0, Vec2(150, 150));
    app.step();
    const float zoom = view->getZoomScale();
    EXPECT_TRUE(std::isfinite(zoom));
    EXPECT_GE(zoom, 0.5f);
    EXPECT_LE(zoom, 1.8f);
    EXPECT_TRUE(std::isfinite(view->getContentOffset().x));
}

TEST_F(SmartScrollViewTest, RefusesThirdFingersAndTouchesOutsideTheWindow) {
    app.touchBegin(2, Vec2(200, 200));
    app.step();
    EXPECT_FALSE(view->isDragging());
    app.touchEnd(2, Vec2(200, 200));
    app.touchBegin(0, Vec2(50, 50));
    app.step();
    EXPECT_FALSE(view->isDragging());
    app.touchEnd(0, Vec2(50, 50));
    app.step();
    view->setVisible(false);
    app.touchBegin(0, Vec2(200, 200));
    app.step();
    EXPECT_FALSE(view->isDragging());
}

TEST_F(SmartScrollViewTest, ChildrenLiveInTheContainer) {
    engine::Node* a = engine::Node::create();
    view->addChild(a, 0, 7);
    EXPECT_EQ(a->getParent(), view->getContainer());
    view->removeChild(a);
    EXPECT_EQ(view->getContainer()->getChildrenCount(), 0u);

    view->removeAllChildren();
    EXPECT_EQ(view->getContainer(), nullptr);
    EXPECT_EQ(view->getChildrenCount(), 0u);
    engine::Node* content = engine::Node::create();
    view->setContainer(content);
    EXPECT_EQ(content->getParent(), view);
    EXPECT_EQ(content->getAnchorPoint(), Vec2(0, 0));
    view->setContentSize(Size(300, 300));
    EXPECT_EQ(content->getContentSize(), Size(300, 300));
}

TEST_F(SmartScrollViewTest, DrawingIsClippedToTheWindow) {
    ScissorProbe* probe = ScissorProbe::create();
    view->addChild(probe);
    app.step();
    EXPECT_TRUE(probe->on);
    EXPECT_EQ(probe->rect, Rect(100, 100, 200, 200));
    EXPECT_FALSE(app.renderer().isScissorEnabled());  // switched off again after the view

    // Under an enclosing clip the window is narrowed to both; outside it nothing shows.
    struct Clip : engine::Node {
        void visit(engine::DrawList& list) override {
            list.addCustom([](engine::Renderer& r) {
                r.setScissorEnabled(true);
                r.setScissorRect(Rect(0, 0, 150, 1000));
            });
            Node::visit(list);
            list.addCustom([](engine::Renderer& r) { r.setScissorEnabled(false); });
        }
    };
    auto* clip = new Clip();
    clip->autorelease();
    scene->addChild(clip);
    view->retain();
    view->removeFromParentAndCleanup(false);
    clip->addChild(view);
    view->release();
    app.step();
    EXPECT_EQ(probe->rect, Rect(100, 100, 50, 200));
    view->setPosition(Vec2(400, 100));
    app.step();
    EXPECT_EQ(probe->rect.size, Size(0, 0));
}
