// The order in which launch brings up the managers, as far as their first calls into the Java
// side show it: the hub, the ad facade, the device registration, the hub's receivers, the
// notification switch, and only then the text table (the more-apps page asks for the package
// name once the texts are loaded).
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/platform/Settings.h"
#include "game/AppLifecycle.h"
#include "game/GameFixture.h"
#include "game/RecordingBridge.h"

TEST(SingletonOrder, LaunchBringsUpTheManagersInOrder) {
    GameFixture::Harness harness;
    RecordingBridge bridge;
    // A closed port on this machine: the registration fails at once, without the network.
    engine::settings().setString("network.makerServer", "http://127.0.0.1:1");
    std::unique_ptr<AppLifecycle> lifecycle = AppLifecycle::create();
    ASSERT_TRUE(lifecycle->didFinishLaunching());
    harness.app->step();

    const auto& calls = bridge.calls;
    auto first = [&](const std::string& c) { return std::find(calls.begin(), calls.end(), c) - calls.begin(); };
    auto last = [&](const std::string& c) {
        return calls.rend() - std::find(calls.rbegin(), calls.rend(), c) - 1;
    };
    const auto n = static_cast<long>(calls.size());
    if (first("setCommonCallback empty") == n) GTEST_SKIP() << "the hub was made by an earlier test of this process";
    EXPECT_LT(first("setCommonCallback empty"), first("setAdsAdmobNativeCallback"));
    EXPECT_LT(first("setAdsAdmobNativeCallback"), first("getADID"));
    EXPECT_LT(first("getADID"), first("setCommonCallback set"));
    EXPECT_LT(first("setCommonCallback set"), first("cancelAll"));
    ASSERT_LT(first("cancelAll"), n);
    EXPECT_LT(first("cancelAll"), last("getPackageName"));
}
