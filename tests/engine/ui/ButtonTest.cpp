#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/testing/TestApp.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"

using namespace engine;
using namespace engine::ui;

namespace {

class ButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(app.makePicture("b/normal.png", 100, 40, Color4B(200, 0, 0, 255)));
        ASSERT_TRUE(app.makePicture("b/pressed.png", 100, 40, Color4B(0, 200, 0, 255)));
        ASSERT_TRUE(app.makePicture("b/disabled.png", 90, 30, Color4B(90, 90, 90, 255)));
        scene = app.runEmptyScene();
    }
    Button* button(const Vec2& at) {
        Button* b = Button::create("b/normal.png", "b/pressed.png", "b/disabled.png");
        b->setPosition(at);
        b->addTouchEventListener([this](Ref*, Widget::TouchEventType t) { events.push_back(int(t)); });
        b->addClickEventListener([this](Ref*) { events.push_back(100); });
        return b;
    }
    TestApp app;
    Scene* scene = nullptr;
    std::vector<int> events;
    static constexpr int B = 0, M = 1, E = 2, C = 3, CLICK = 100;
};

TEST_F(ButtonTest, PicturesSizeAndMissingNormal) {
    Button* b = Button::create("b/normal.png", "b/pressed.png");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getContentSize(), Size(100, 40));
    EXPECT_EQ(Button::create("b/missing.png"), nullptr);
    // Missing optional pictures are no pictures; an empty normal name is a button without one.
    EXPECT_NE(Button::create("b/normal.png", "b/missing.png"), nullptr);
    EXPECT_NE(Button::create(""), nullptr);
    // Pictures can be swapped later; a missing one leaves the old in place.
    EXPECT_TRUE(b->loadTextureNormal("b/disabled.png"));
    EXPECT_EQ(b->getContentSize(), Size(90, 30));
    EXPECT_FALSE(b->loadTextureNormal("b/missing.png"));
    EXPECT_EQ(b->getNormalFile(), "b/disabled.png");
}

TEST_F(ButtonTest, TapOrderLooksAndOpacity) {
    Button* b = button(Vec2(200, 200));
    b->setOpacity(0);  // invisible buttons still take taps
    scene->addChild(b);
    app.touchBegin(0, Vec2(200, 200));
    app.step();
    EXPECT_TRUE(b->isHighlighted());
    EXPECT_TRUE(b->getRendererClicked()->isVisible());
    EXPECT_FALSE(b->getRendererNormal()->isVisible());
    app.touchMove(0, Vec2(400, 400));  // off: normal look
    app.step();
    EXPECT_FALSE(b->isHighlighted());
    app.touchMove(0, Vec2(210, 205));  // back on: pressed again
    app.step();
    EXPECT_TRUE(b->isHighlighted());
    app.touchEnd(0, Vec2(210, 205));
    app.step();
    EXPECT_EQ(events, (std::vector<int>{B, M, M, E, CLICK}));

    events.clear();
    app.drag(Vec2(200, 200), Vec2(400, 200));  // ended outside: no click
    EXPECT_EQ(events.back(), C);
    EXPECT_EQ(std::count(events.begin(), events.end(), CLICK), 0);

    events.clear();
    app.touchBegin(0, Vec2(200, 200));
    app.step();
    app.touchCancel(0, Vec2(200, 200));
    app.step();
    EXPECT_EQ(events, (std::vector<int>{B, C}));
    EXPECT_FALSE(b->isHighlighted());
}

TEST_F(ButtonTest, HiddenParentsDisabledAndTouchOff) {
    Node* parent = Node::create();
    Button* b = button(Vec2(200, 200));
    parent->addChild(b);
    scene->addChild(parent);
    parent->setVisible(false);
    app.tap(Vec2(200, 200));
    EXPECT_TRUE(events.empty());

    parent->setVisible(true);
    b->setEnabled(false);
    app.tap(Vec2(200, 200));
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(b->getRendererDisabled()->isVisible());

    b->setEnabled(true);
    b->setTouchEnabled(false);  // stops touches, keeps the look
    app.tap(Vec2(200, 200));
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(b->getRendererNormal()->isVisible());

    b->setTouchEnabled(true);
    app.tap(Vec2(249, 219));  // the far corner counts
    EXPECT_EQ(events.back(), CLICK);
}

TEST_F(ButtonTest, ButtonsSwallowAndTheTopmostGetsTheTap) {
    Button* below = button(Vec2(200, 200));
    std::vector<int> upper;
    Button* above = Button::create("b/normal.png");
    above->setPosition(Vec2(220, 200));
    above->addClickEventListener([&](Ref* sender) {
        EXPECT_EQ(sender, above);
        upper.push_back(1);
    });
    scene->addChild(below);
    scene->addChild(above);
    app.tap(Vec2(210, 200));
    EXPECT_EQ(upper.size(), 1u);
    EXPECT_TRUE(events.empty());
}

TEST_F(ButtonTest, AClickThatEmptiesItsOwnParentIsSafe) {
    Node* holder = Node::create();
    scene->addChild(holder);
    Button* b = button(Vec2(200, 200));
    b->addClickEventListener([&](Ref* sender) {
        holder->removeAllChildren();
        // The sender is still usable until the dispatch returns.
        EXPECT_EQ(static_cast<Button*>(sender)->getNormalFile(), "b/normal.png");
        events.push_back(CLICK);
    });
    holder->addChild(b);
    app.tap(Vec2(200, 200));
    EXPECT_EQ(events.back(), CLICK);
    app.step();
    EXPECT_EQ(holder->getChildrenCount(), 0u);
}

TEST_F(ButtonTest, ZoomOnPressAndTitle) {
    Button* b = button(Vec2(200, 200));
    b->setPressedActionEnabled(true);
    EXPECT_FLOAT_EQ(b->getZoomScale(), 0.1f);
    b->setTitleText("OK");
    scene->addChild(b);
    app.touchBegin(0, Vec2(200, 200));
    app.step();
    EXPECT_FLOAT_EQ(b->getRendererClicked()->getScale(), 1.1f);
    app.touchEnd(0, Vec2(200, 200));
    app.step();
    EXPECT_FLOAT_EQ(b->getRendererNormal()->getScale(), 1.0f);
    EXPECT_EQ(b->getTitleText(), "OK");
    // The title is a protected child: not in the children list.
    EXPECT_EQ(b->getChildrenCount(), 0u);
    Button* titleOnly = Button::create();
    titleOnly->setTitleText("Title");
    EXPECT_GT(titleOnly->getContentSize().width, 0);
}

TEST_F(ButtonTest, AButtonRemovedAndAddedBackTakesTapsAgain) {
    Button* b = button(Vec2(200, 200));
    RefPtr<Button> keep(b);
    scene->addChild(b);
    b->removeFromParent();  // with clean-up: the listener goes
    scene->addChild(b);
    app.tap(Vec2(200, 200));
    EXPECT_EQ(events.back(), CLICK);
}

TEST(WidgetFactory, ClassesByName) {
    TestApp app;
    EXPECT_TRUE(Widget::registerClass("TestLayout", [] { return static_cast<Widget*>(Layout::create()); }));
    Widget* w = Widget::createInstance("TestLayout");
    ASSERT_NE(w, nullptr);
    EXPECT_STREQ(w->typeName(), "Layout");
    EXPECT_EQ(Widget::createInstance("Nothing"), nullptr);
}

}  // namespace
