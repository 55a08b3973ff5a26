#include "engine/director/Scheduler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/testing/TestApp.h"

using namespace engine;

namespace {
constexpr float kDt = 1.f / 60.f;
int kTarget;  // any object can be a target
}  // namespace

TEST(Scheduler, FirstCallTimingAndRepeatCount) {
    struct Case {
        const char* name;
        float interval;
        unsigned repeat;
        float delay;
        int frames;
        std::vector<int> callFrames;  // 1-based frame numbers that call
    };
    std::vector<Case> cases = {
        {"interval 0 = every next tick", 0, kRepeatForever, 0, 3, {1, 2, 3}},
        {"one interval after scheduling", 0.1f, kRepeatForever, 0, 13, {6, 12}},
        {"repeat 0 = one call", 0.1f, 0, 0, 30, {6}},
        {"repeat 2 = three calls", 0.05f, 2, 0, 30, {3, 6, 9}},
        {"delay replaces the first interval", 0.1f, 0, 0.5f, 60, {30}},
        {"delay then interval", 0.1f, 1, 0.5f, 60, {30, 36}},
        {"negative delay counts as none", 0.1f, 0, -3, 10, {6}},
        {"NaN interval counts as 0", NAN, 1, 0, 5, {1, 2}},
    };
    for (const auto& c : cases) {
        Scheduler s;
        std::vector<int> calls;
        int frame = 0;
        s.schedule([&](float) { calls.push_back(frame); }, &kTarget, c.interval, c.repeat, c.delay, false, "k");
        for (frame = 1; frame <= c.frames; ++frame) s.tick(kDt);
        EXPECT_EQ(calls, c.callFrames) << c.name;
    }
}

TEST(Scheduler, EachCallGetsTheTimeSinceThePreviousOne) {
    Scheduler s;
    std::vector<float> got;
    s.schedule([&](float dt) { got.push_back(dt); }, &kTarget, 0.1f, kRepeatForever, 0.25f, false, "k");
    for (int i = 0; i < 5; ++i) s.tick(0.1f);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_NEAR(got[0], 0.3f, 1e-5);  // the delay, crossed at the third tick
    EXPECT_NEAR(got[1], 0.1f, 1e-5);
    EXPECT_NEAR(got[2], 0.1f, 1e-5);
    // At most one call per tick, even when a long frame covers several intervals.
    s.tick(1.0f);
    EXPECT_EQ(got.size(), 4u);
    EXPECT_NEAR(got[3], 1.0f, 1e-5);
}

TEST(Scheduler, ASecondEntryUnderTheSameKeyAndTargetIsNotAdded) {
    Scheduler s;
    int first = 0, second = 0;
    s.schedule([&](float) { ++first; }, &kTarget, 0.1f, 0, 0.5f, false, "audio_key_resume_all");
    s.schedule([&](float) { ++second; }, &kTarget, 0.f, kRepeatForever, 0.f, false, "audio_key_resume_all");
    EXPECT_EQ(s.keyedCount(), 1u);
    for (int i = 0; i < 40; ++i) s.tick(kDt);
    EXPECT_EQ(first, 1);  // unchanged: still the one-shot with its delay
    EXPECT_EQ(second, 0);
    // Another target may use the key.
    int other;
    s.schedule([](float) {}, &other, 0, false, "audio_key_resume_all");
    EXPECT_EQ(s.keyedCount(), 1u);  // the one-shot finished; only the new one
    EXPECT_TRUE(s.isScheduled("audio_key_resume_all", &other));
}

TEST(Scheduler, UnschedulingInsideATick) {
    Scheduler s;
    int a = 0, b = 0, c = 0;
    int t1, t2;
    s.schedule([&](float) {
        ++a;
        s.unschedule("a", &t1);  // itself
        s.unschedule("b", &t1);  // a later entry of this tick
        s.schedule([&](float) { ++c; }, &t2, 0, false, "c");  // first runs next tick
    }, &t1, 0, false, "a");
    s.schedule([&](float) { ++b; }, &t1, 0, false, "b");
    s.tick(kDt);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(c, 0);
    s.tick(kDt);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(c, 1);
    // Absent keys and targets: no-ops.
    s.unschedule("nothing", &t1);
    s.unscheduleAllForTarget(nullptr);
    EXPECT_FALSE(s.isScheduled("a", &t1));
}

TEST(Scheduler, PerFrameCallbacksRunBeforeKeyedEntriesInSchedulingOrder) {
    Scheduler s;
    std::vector<std::string> order;
    int t1, t2, t3;
    s.schedule([&](float) { order.push_back("keyed1"); }, &t1, 0, false, "k");
    s.scheduleUpdate(&t2, [&](float) { order.push_back("update2"); });
    s.schedule([&](float) { order.push_back("keyed3"); }, &t3, 0, false, "k");
    s.scheduleUpdate(&t1, [&](float) { order.push_back("update1"); });
    s.tick(kDt);
    EXPECT_EQ(order, (std::vector<std::string>{"update2", "update1", "keyed1", "keyed3"}));
}

TEST(Scheduler, PausedTargetsWaitWithoutCountingTime) {
    Scheduler s;
    int calls = 0;
    s.schedule([&](float) { ++calls; }, &kTarget, 0.1f, false, "k");
    s.pauseTarget(&kTarget);
    for (int i = 0; i < 20; ++i) s.tick(kDt);
    EXPECT_EQ(calls, 0);
    s.resumeTarget(&kTarget);
    for (int i = 0; i < 6; ++i) s.tick(kDt);
    EXPECT_EQ(calls, 1);
    // Scheduled paused: waits for resumeTarget.
    int later = 0;
    int t;
    s.schedule([&](float) { ++later; }, &t, 0, true, "p");
    s.tick(kDt);
    EXPECT_EQ(later, 0);
    s.resumeTarget(&t);
    s.tick(kDt);
    EXPECT_EQ(later, 1);
}

TEST(Scheduler, NodeTargetsFollowRunningAndPausedState) {
    TestApp app;
    Scene* scene = app.runEmptyScene();
    RefPtr<Node> node(Node::create());
    int calls = 0;
    node->schedule([&](float) { ++calls; }, "tick");
    app.step();
    EXPECT_EQ(calls, 0);  // not running yet
    scene->addChild(node.get());
    app.step();
    EXPECT_EQ(calls, 1);
    node->pause();
    app.step();
    EXPECT_EQ(calls, 1);
    node->resume();
    app.step();
    EXPECT_EQ(calls, 2);
}

TEST(Scheduler, ANodeRemovedInItsOwnCallbackStaysAliveUntilTheCallReturns) {
    TestApp app;
    Scene* scene = app.runEmptyScene();
    Node* node = Node::create();
    scene->addChild(node);
    WeakRef<Node> weak(node);
    bool aliveAfterRemoval = false;
    node->schedule([&](float) {
        node->removeFromParent();
        aliveAfterRemoval = static_cast<bool>(weak);
        node->setPosition(1, 1);  // still usable
    }, "bye");
    app.step();
    EXPECT_TRUE(aliveAfterRemoval);
    EXPECT_FALSE(weak);
}
