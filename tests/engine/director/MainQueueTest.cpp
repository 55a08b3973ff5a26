#include "engine/director/MainQueue.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/director/Touch.h"
#include "engine/director/TouchDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/testing/TestApp.h"

using namespace engine;

TEST(MainQueue, NeverSynchronousFifoAndPostsDuringADrainWaitForTheNext) {
    TestApp app;
    std::vector<int> order;
    postToMain([&] {
        order.push_back(1);
        postToMain([&] { order.push_back(3); });
    });
    postToMain([&] { order.push_back(2); });
    EXPECT_TRUE(order.empty());
    app.step();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    app.step();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    postToMain(nullptr);  // ignored
    EXPECT_EQ(pendingMainQueue(), 0);
}

TEST(MainQueue, PostsFromOtherThreadsKeepTheirOrder) {
    TestApp app;
    std::vector<int> got;
    std::thread worker([&] {
        for (int i = 0; i < 1000; ++i) postToMain([&got, i] { got.push_back(i); });
    });
    worker.join();
    EXPECT_EQ(app.drainMainQueue(), 1000);
    ASSERT_EQ(got.size(), 1000u);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(got[static_cast<size_t>(i)], i);
}

TEST(MainQueue, AFrameRunsOnlyWhatWasPostedBeforeItBegan) {
    // Whatever posts during a frame (a touch handler, a timer, an action) is run by the next one.
    TestApp app;
    Scene* scene = app.runEmptyScene();
    std::vector<std::string> ran;
    auto post = [&](const char* what) { postToMain([&ran, what] { ran.push_back(what); }); };
    auto* listener = TouchListenerOneByOne::create();
    listener->onTouchBegan = [&](Touch*) {
        post("touch");
        return true;
    };
    app.director().getTouchDispatcher()->addListener(listener, scene);
    app.touchBegin(0, Vec2(10, 10));
    scene->scheduleOnce([&](float) { post("timer"); }, 0, "t");
    scene->runAction(CallFunc::create([&] { post("action"); }));
    app.step();
    EXPECT_TRUE(ran.empty());
    app.step();
    EXPECT_EQ(ran, (std::vector<std::string>{"touch", "timer", "action"}));
    app.touchEnd(0, Vec2(10, 10));
    app.step();
    // A partial drain leaves the rest in order.
    post("a");
    post("b");
    EXPECT_EQ(drainMainQueue(1), 1);
    EXPECT_EQ(ran.back(), "a");
    EXPECT_EQ(pendingMainQueue(), 1);
    EXPECT_EQ(drainMainQueue(0), 0);
    app.step();
    EXPECT_EQ(ran.back(), "b");
}
