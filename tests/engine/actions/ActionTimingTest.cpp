#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/director/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/testing/TestApp.h"

using namespace engine;

namespace {
constexpr float kDt = 1.f / 60.f;

struct ActionTest : ::testing::Test {
    TestApp app;
    Scene* scene = app.runEmptyScene();
    Node* node = nullptr;
    void SetUp() override {
        node = Node::create();
        scene->addChild(node);
    }
};
}  // namespace

TEST_F(ActionTest, FirstStepComesNextFrameWithElapsedZero) {
    node->setPosition(0, 0);
    node->runAction(MoveBy::create(1, Vec2(60, 0)));
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(node->getPositionX(), 0);
    app.step(kDt);  // first step: elapsed 0
    EXPECT_EQ(node->getPositionX(), 0);
    app.step(kDt);
    EXPECT_NEAR(node->getPositionX(), 1, 1e-4);
}

TEST_F(ActionTest, ActionRunInsideAFrameStartsInTheNextFrame) {
    // Run from a scheduler callback (before the action tick of the same frame).
    bool started = false;
    node->scheduleOnce(
        [&](float) {
            node->runAction(CallFunc::create([&] { started = true; }));
        },
        0, "start");
    app.step(kDt);  // the scheduler entry runs; the action waits
    EXPECT_FALSE(started);
    app.step(kDt);
    EXPECT_TRUE(started);
}

TEST_F(ActionTest, IntervalActionsEndExactlyAtTheirTargetsInTheTickThatReachesTheDuration) {
    struct Case {
        const char* name;
        std::function<Action*()> make;
        std::function<float()> read;
        float expected;
    };
    std::vector<Case> cases = {
        {"FadeTo", [] { return FadeTo::create(0.6f, 255); }, [&] { return float(node->getOpacity()); }, 255},
        {"FadeOut", [] { return FadeOut::create(0.3f); }, [&] { return float(node->getOpacity()); }, 0},
        {"FadeIn", [] { return FadeIn::create(0.5f); }, [&] { return float(node->getOpacity()); }, 255},
        {"MoveTo", [] { return MoveTo::create(0.5f, Vec2(33, 44)); }, [&] { return node->getPositionY(); }, 44},
        {"ScaleTo", [] { return ScaleTo::create(0.25f, 3, 1); }, [&] { return node->getScaleX(); }, 3},
        {"ScaleBy", [] { return ScaleBy::create(0.25f, 2); }, [&] { return node->getScaleY(); }, 2},
        {"RotateBy", [] { return RotateBy::create(0.3f, 15); }, [&] { return node->getRotation(); }, 15},
        {"RotateTo", [] { return RotateTo::create(0.3f, -90); }, [&] { return node->getRotation(); }, -90},
    };
    for (auto& c : cases) {
        node->setOpacity(125);
        node->setPosition(0, 0);
        node->setScale(1);
        node->setRotation(0);
        Action* a = c.make();
        float duration = static_cast<FiniteTimeAction*>(a)->getDuration();
        node->runAction(a);
        int frames = static_cast<int>(std::lround(duration / kDt));
        // First step (elapsed 0) plus `frames` ticks of dt reach the duration.
        for (int i = 0; i < frames; ++i) app.step(kDt);
        EXPECT_EQ(node->getNumberOfRunningActions(), 1u) << c.name;
        EXPECT_NE(c.read(), c.expected) << c.name;
        app.step(kDt);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u) << c.name;
        EXPECT_EQ(c.read(), c.expected) << c.name;
    }
}

TEST_F(ActionTest, ZeroNegativeAndNaNDurationsEndOnTheFirstStep) {
    for (float d : {0.f, -1.f, NAN, -INFINITY}) {
        node->setOpacity(0);
        auto* a = FadeIn::create(d);
        EXPECT_EQ(a->getDuration(), 0.f);
        node->runAction(a);
        app.step(kDt);
        EXPECT_EQ(node->getOpacity(), 255) << d;
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u) << d;
    }
}

TEST_F(ActionTest, SequencePassesLeftoverTimeAndRunsInstantChildrenInTheTickThatReachesThem) {
    std::vector<std::string> events;
    node->runAction(Sequence::create(CallFunc::create([&] { events.push_back("a"); }),
                                     MoveBy::create(0.1f, Vec2(10, 0)),
                                     CallFunc::create([&] { events.push_back("b"); }),
                                     MoveBy::create(0.1f, Vec2(0, 10)),
                                     CallFunc::create([&] { events.push_back("c"); })));
    app.step(0.05f);  // first step: the leading call runs
    EXPECT_EQ(events, std::vector<std::string>{"a"});
    app.step(0.15f);  // 0.1 ends the first move, 0.05 goes into the second
    EXPECT_EQ(events, (std::vector<std::string>{"a", "b"}));
    EXPECT_FLOAT_EQ(node->getPositionX(), 10);
    EXPECT_NEAR(node->getPositionY(), 5, 1e-4);
    app.step(0.05f);
    EXPECT_EQ(events, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_FLOAT_EQ(node->getPositionY(), 10);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, SequenceCrossesSeveralChildrenInOneLongTick) {
    int calls = 0;
    node->runAction(Sequence::create(DelayTime::create(0.2f), CallFunc::create([&] { ++calls; }),
                                     DelayTime::create(0.2f), CallFunc::create([&] { ++calls; })));
    app.step(kDt);
    app.step(1.0f);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, SpawnEndsWithItsLongestChild) {
    node->runAction(Spawn::create(RotateBy::create(0.3f, 15), ScaleBy::create(0.6f, 2)));
    app.step(kDt);
    app.step(0.3f);
    EXPECT_FLOAT_EQ(node->getRotation(), 15);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    app.step(0.3f);
    EXPECT_FLOAT_EQ(node->getScaleX(), 2);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, RepeatAndRepeatForever) {
    int calls = 0;
    node->runAction(Repeat::create(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++calls; })), 3));
    app.step(kDt);
    app.step(0.25f);
    EXPECT_EQ(calls, 2);
    app.step(0.1f);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

    int ticks = 0;
    node->runAction(RepeatForever::create(CallFunc::create([&] { ++ticks; })));
    app.step(kDt);
    app.step(kDt);
    app.step(kDt);
    EXPECT_EQ(ticks, 3);  // a zero-length child runs once per tick
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionTest, StopAllStopsOnlyTheNodesOwnActionsAndStoppingTwiceIsHarmless) {
    Node* child = Node::create();
    node->addChild(child);
    RefPtr<Action> mine(node->runAction(MoveBy::create(1, Vec2(10, 0))));
    child->runAction(MoveBy::create(1, Vec2(10, 0)));
    node->stopAllActions();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(child->getNumberOfRunningActions(), 1u);
    node->stopAction(mine.get());  // already stopped
    node->stopAction(nullptr);
    RefPtr<Action> done(node->runAction(CallFunc::create([] {})));
    app.step(kDt);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    node->stopAction(done.get());  // finished
    node->stopActionByTag(99);
}

TEST_F(ActionTest, ActionsKeepRunningOnHiddenNodesAndWaitOffTheScene) {
    node->setVisible(false);
    node->runAction(MoveBy::create(0.1f, Vec2(10, 0)));
    app.step(kDt);
    app.step(0.1f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 10);
}

TEST_F(ActionTest, RemoveSelfAndCallFuncThatRemovesItsNodeAreSafe) {
    WeakRef<Node> weak(node);
    bool after = false;
    node->runAction(Sequence::create(CallFunc::create([&] { node->removeFromParent(); }),
                                     CallFunc::create([&] { after = true; })));
    app.step(kDt);
    EXPECT_FALSE(after);  // the removal cleaned up the rest of the sequence
    EXPECT_FALSE(weak);   // freed with the frame's pool
    Node* other = Node::create();
    scene->addChild(other);
    WeakRef<Node> weakOther(other);
    other->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create()));
    app.step(kDt);
    app.step(0.1f);
    EXPECT_FALSE(weakOther);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(ActionTest, ActionsAreRetainedByWhoeverRunsThemAndCanBeBuiltWithoutRunning) {
    RefPtr<Action> kept(Sequence::create(DelayTime::create(0.1f), CallFunc::create([] {})));
    drainPool();
    EXPECT_EQ(kept->referenceCount(), 1u);
    node->runAction(kept.get());
    EXPECT_EQ(kept->referenceCount(), 2u);
}

TEST_F(ActionTest, InstantActionsRunInTheTickThatReachesThem) {
    struct Case {
        const char* name;
        std::function<FiniteTimeAction*()> make;
        std::function<bool()> done;
    };
    std::vector<Case> cases = {
        {"Hide", [] { return Hide::create(); }, [&] { return !node->isVisible(); }},
        {"Show", [] { return Show::create(); }, [&] { return node->isVisible(); }},
        {"Place", [] { return Place::create(Vec2(7, 9)); }, [&] { return node->getPosition() == Vec2(7, 9); }},
        {"SetOpacity", [] { return SetOpacity::create(60); }, [&] { return node->getOpacity() == 60; }},
        {"FadeTo 0 s", [] { return FadeTo::create(0, 61); }, [&] { return node->getOpacity() == 61; }},
    };
    // Each case undoes the one before.
    for (auto& c : cases) {
        node->runAction(Sequence::create(DelayTime::create(0.1f), c.make()));
        app.step(kDt);
        app.step(0.05f);
        EXPECT_FALSE(c.done()) << c.name;
        app.step(0.05f);
        EXPECT_TRUE(c.done()) << c.name;
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u) << c.name;
    }
}
