#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/scene/Scene.h"
#include "engine/testing/TestApp.h"
#include "engine/ui/Button.h"
#include "engine/ui/PageView.h"
#include "engine/ui/ScrollView.h"

using namespace engine;
using namespace engine::ui;

namespace {

class ScrollViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(app.makePicture("b/row.png", 200, 60));
        scene = app.runEmptyScene();
        view = ScrollView::create();
        view->setContentSize(Size(300, 400));
        view->setPosition(Vec2(100, 100));
        view->setInnerContainerSize(Size(300, 1000));
        scene->addChild(view);
    }
    TestApp app;
    Scene* scene = nullptr;
    ScrollView* view = nullptr;
};

TEST_F(ScrollViewTest, InnerContainerAndPercentRules) {
    // A new container shows its top; the percent runs 0 (top) to 100 (bottom).
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, -600));
    EXPECT_FLOAT_EQ(view->getScrolledPercentVertical(), 0);
    view->jumpToBottom();
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, 0));
    EXPECT_FLOAT_EQ(view->getScrolledPercentVertical(), 100);
    view->setInnerContainerPosition(Vec2(0, -1));  // exactly as set, unclamped
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, -1));
    view->setInnerContainerPosition(Vec2(0, 25));
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, 25));
    // Never smaller than the view; equal heights give no number.
    view->setInnerContainerSize(Size(100, 100));
    EXPECT_EQ(view->getInnerContainerSize(), Size(300, 400));
    EXPECT_TRUE(std::isnan(view->getScrolledPercentVertical()));
    // Growing keeps the top edge where it was.
    view->setInnerContainerPosition(Vec2(0, 0));
    view->setInnerContainerSize(Size(300, 700));
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, -300));
    // Children go to the container.
    Node* n = Node::create();
    view->addChild(n);
    EXPECT_EQ(n->getParent(), view->getInnerContainer());
    EXPECT_EQ(view->getChildrenCount(), 1u);
    view->removeAllChildren();
    EXPECT_EQ(view->getChildrenCount(), 0u);
    EXPECT_EQ(view->getInnerContainer()->getParent(), view);
}

TEST_F(ScrollViewTest, ResizingKeepsTheTopEdgeButNeverEmptiesTheView) {
    // View 400 high; inner 1000 high at `from`, then resized to `height`.
    struct Case {
        const char* name;
        float from;
        float height;
        float expected;
    };
    const Case cases[] = {
        {"grow from the top", -600, 1200, -800},
        {"grow from the bottom", 0, 1200, -200},
        {"shrink at the top", -600, 700, -300},
        {"shrink near the bottom", -1, 700, 0},
        {"shrink at the bottom", 0, 700, 0},
        {"shrink to the view", -1, 100, 0},
        {"shrink keeps an offset set above the bottom", 25, 400, 25},
        {"same size keeps any position", 25, 1000, 25},
    };
    for (const Case& c : cases) {
        view->setInnerContainerSize(Size(300, 1000));
        view->setInnerContainerPosition(Vec2(0, c.from));
        view->setInnerContainerSize(Size(300, c.height));
        EXPECT_FLOAT_EQ(view->getInnerContainerPosition().y, c.expected) << c.name;
        // Some part of the container always covers the view.
        const float y = view->getInnerContainerPosition().y;
        EXPECT_TRUE(y <= 25 && y + view->getInnerContainerSize().height >= 400) << c.name;
    }
}

TEST_F(ScrollViewTest, ScrollToPercentMovesOverTime) {
    std::vector<float> seen;
    view->addEventListener([&](Ref*, ScrollView::EventType) { seen.push_back(view->getScrolledPercentVertical()); });
    view->scrollToPercentVertical(100, 0.5f, false);
    app.advance(0.25f);
    EXPECT_NEAR(view->getScrolledPercentVertical(), 50, 4);
    app.advance(0.3f);
    EXPECT_FLOAT_EQ(view->getScrolledPercentVertical(), 100);
    EXPECT_FALSE(seen.empty());
    view->scrollToPercentVertical(0, 0.001f, true);  // a tiny time ends in the next frame
    app.step();
    EXPECT_FLOAT_EQ(view->getScrolledPercentVertical(), 0);
}

TEST_F(ScrollViewTest, ADragScrollsClampedWithoutBounce) {
    app.drag(Vec2(250, 200), Vec2(250, 350));  // finger up: content up, towards the bottom
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, -450));
    app.drag(Vec2(250, 200), Vec2(250, 490));
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, -160));
    app.drag(Vec2(250, 150), Vec2(250, 490));
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, 0));  // clamped at the bottom
}

TEST_F(ScrollViewTest, WithBounceADragOvershootsAndSpringsBack) {
    view->setBounceEnabled(true);
    app.touchBegin(0, Vec2(250, 200));
    app.step();
    app.touchMove(0, Vec2(250, 100));  // content down, past its top
    app.step();
    EXPECT_LT(view->getInnerContainerPosition().y, -600);
    EXPECT_GT(view->getInnerContainerPosition().y, -700);  // at half speed
    app.touchEnd(0, Vec2(250, 100));
    app.step();
    app.advance(0.5f);
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, -600));
}

TEST_F(ScrollViewTest, InertiaOnlyWhenSwitchedOn) {
    app.drag(Vec2(250, 200), Vec2(250, 300), 2);
    const float still = view->getInnerContainerPosition().y;
    app.advance(0.5f);
    EXPECT_EQ(view->getInnerContainerPosition().y, still);  // off by default: stops with the finger
    view->setInertiaScrollEnabled(true);
    app.drag(Vec2(250, 200), Vec2(250, 300), 2);
    const float released = view->getInnerContainerPosition().y;
    app.advance(0.5f);
    EXPECT_GT(view->getInnerContainerPosition().y, released);  // keeps gliding
    EXPECT_LE(view->getInnerContainerPosition().y, 0);
}

TEST_F(ScrollViewTest, ADragPastTheThresholdCancelsTheChildButton) {
    Button* b = Button::create("b/row.png");
    b->setPosition(Vec2(150, 900));  // inside the container, visible at the top of the view
    std::vector<int> events;
    bool clicked = false;
    b->addTouchEventListener([&](Ref*, Widget::TouchEventType t) { events.push_back(int(t)); });
    b->addClickEventListener([&](Ref*) { clicked = true; });
    view->addChild(b);
    const Vec2 onButton = b->convertToWorldSpace(Vec2(100, 30));
    // A small wobble stays a tap.
    app.drag(onButton, onButton + Vec2(0, 5), 2);
    EXPECT_TRUE(clicked);
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, -600));
    clicked = false;
    events.clear();
    app.drag(onButton, onButton + Vec2(0, 100), 5);
    EXPECT_FALSE(clicked);
    EXPECT_EQ(events.back(), int(Widget::TouchEventType::CANCELED));
    EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, -500));
}

TEST_F(ScrollViewTest, RowsScrolledOutOfTheViewTakeNoTaps) {
    Button* b = Button::create("b/row.png");
    b->setPosition(Vec2(150, 30));  // near the container's bottom: below the view while at the top
    bool clicked = false;
    b->addClickEventListener([&](Ref*) { clicked = true; });
    view->addChild(b);
    const Vec2 p = b->convertToWorldSpace(Vec2(100, 30));
    ASSERT_LT(p.y, 100);  // under the view's bottom edge
    app.tap(p);
    EXPECT_FALSE(clicked);
    view->jumpToBottom();
    app.tap(b->convertToWorldSpace(Vec2(100, 30)));
    EXPECT_TRUE(clicked);
}

TEST_F(ScrollViewTest, WithoutSwallowingATapAlsoReachesWhatLiesBelow) {
    ASSERT_TRUE(app.makePicture("b/cover.png", 640, 960));
    Button* cover = Button::create("b/cover.png");
    cover->setPosition(Vec2(320, 480));
    int closed = 0;
    cover->addClickEventListener([&](Ref*) { ++closed; });
    scene->addChild(cover, -1);  // below the list
    app.tap(Vec2(250, 300));
    EXPECT_EQ(closed, 0);  // the list swallows by default
    view->setSwallowTouches(false);
    app.tap(Vec2(250, 300));
    EXPECT_EQ(closed, 1);
}

TEST_F(ScrollViewTest, TurningTouchOffEndsTheDrag) {
    app.touchBegin(0, Vec2(250, 200));
    app.step();
    app.touchMove(0, Vec2(250, 250));
    app.step();
    const Vec2 at = view->getInnerContainerPosition();
    view->setTouchEnabled(false);
    app.touchMove(0, Vec2(250, 350));
    app.step();
    app.touchEnd(0, Vec2(250, 350));
    app.step();
    EXPECT_EQ(view->getInnerContainerPosition(), at);
}

TEST(PageViewTest, SwipesTurnOnePageAndIndexShowsAtOnce) {
    TestApp app;
    Scene* scene = app.runEmptyScene();
    PageView* pv = PageView::create();
    pv->setContentSize(Size(400, 300));
    pv->setPosition(Vec2(100, 100));
    for (int i = 0; i < 3; ++i) pv->addPage(Layout::create());
    scene->addChild(pv);
    EXPECT_EQ(pv->getCurrentPageIndex(), 0);
    app.drag(Vec2(400, 250), Vec2(200, 250));
    app.advance(0.3f);
    EXPECT_EQ(pv->getCurrentPageIndex(), 1);
    EXPECT_FLOAT_EQ(pv->getPage(0)->getParent()->getPositionX(), -400);
    app.drag(Vec2(400, 250), Vec2(380, 250));  // too short: stays
    app.advance(0.3f);
    EXPECT_EQ(pv->getCurrentPageIndex(), 1);
    app.drag(Vec2(200, 250), Vec2(450, 250));
    app.advance(0.3f);
    EXPECT_EQ(pv->getCurrentPageIndex(), 0);
    pv->setCurrentPageIndex(2);
    EXPECT_FLOAT_EQ(pv->getPage(0)->getParent()->getPositionX(), -800);
    pv->insertPage(Layout::create(), 0);
    EXPECT_EQ(pv->getPages().size(), 4u);
}

}  // namespace
