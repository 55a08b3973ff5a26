#include "engine/director/MainQueue.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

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
