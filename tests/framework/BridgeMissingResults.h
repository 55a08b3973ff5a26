#pragma once
// What every operation of the bridge gives when its Java counterpart is missing (no JVM, no
// class, no singleton, no method). Shared by the desktop test without a JVM and the JVM tests
// of the failure variants.
#include <gtest/gtest.h>

#include "framework/CommonFunction.h"

inline void expectMissingResults(CommonFunction& cf) {
    // Texts are empty.
    EXPECT_EQ(cf.getPackageName(), "");
    EXPECT_EQ(cf.getPackageVersion(), "");
    EXPECT_EQ(cf.getOSVersion(), "");
    EXPECT_EQ(cf.getModelName(), "");
    EXPECT_EQ(cf.getADID(), "");
    EXPECT_EQ(cf.getIDFA(), "");
    EXPECT_EQ(cf.getCountryCode(), "");
    EXPECT_EQ(cf.getScheduledNotifications(), "");
    EXPECT_EQ(cf.getSavedDataJsonString(), "");
    // Flags are false...
    EXPECT_FALSE(cf.getAppSession());
    EXPECT_FALSE(cf.checkPermissionReadExternal());
    EXPECT_FALSE(cf.checkExpansionFiles());
    EXPECT_FALSE(cf.isAppInstalled("com.example.other"));
    EXPECT_FALSE(cf.isTablet());
    EXPECT_FALSE(cf.isGoogleApiAvailable());
    EXPECT_FALSE(cf.isChinaRelease());
    EXPECT_FALSE(cf.isNotificationScheduled("DAY_1"));
    // ...except the two notification queries, so the notification switch stays on.
    EXPECT_TRUE(cf.checkNotificationPermission());
    EXPECT_TRUE(cf.registerNotification());
    // Numbers are 0.
    EXPECT_EQ(cf.getMemorySize(), 0);
    EXPECT_EQ(cf.getCurrentTime(), 0);
    EXPECT_EQ(cf.getStatusBar(), 0.0f);
    // Readiness queries of the ad networks are false.
    EXPECT_FALSE(cf.isAdfurikunInterstitialReady("p"));
    EXPECT_FALSE(cf.isAdfurikunVideoReady());
    EXPECT_FALSE(cf.isAdmobInterstitialReady("p"));
    EXPECT_FALSE(cf.isAdmobVideoReady());
    EXPECT_FALSE(cf.isAnyThinkInterstitialReady("p"));
    EXPECT_FALSE(cf.isAnyThinkVideoReady());
    EXPECT_FALSE(cf.isAppLovinInterstitialReady());
    EXPECT_FALSE(cf.isAppLovinVideoReady());
    EXPECT_FALSE(cf.isFluctInterstitialReady("p"));
    EXPECT_FALSE(cf.isFluctVideoReady());
    EXPECT_FALSE(cf.isImobileReady("p"));
    EXPECT_FALSE(cf.isIronSourceInterstitialReady());
    EXPECT_FALSE(cf.isIronSourceVideoReady());
    EXPECT_FALSE(cf.isMintegralInterstitialReady());
    EXPECT_FALSE(cf.isMintegralVideoReady());
    EXPECT_FALSE(cf.isNendInterstitialVideoReady("p"));
    EXPECT_FALSE(cf.isNendFullBoardReady("p"));
    EXPECT_FALSE(cf.isYomobInterstitialReady());
    EXPECT_FALSE(cf.isYomobVideoReady());
    // Operations without a result return quietly.
    cf.setAppSession(true);
    cf.scheduleNotification("text", "DAY_1", 1440, 0, false, 0);
    cf.cancelAllNotifications();
    cf.setGameShareInfo("t", "l", "", "");
    cf.showGameShare();
    cf.showYNDialog("t", "m", "y", "n");
    cf.showAlert("a", "b", "c", "d", "e");
    cf.createAdGenerationBanner(1, "p", 1, 2, 3, 4, 5, 6, 7, 8, true);
}
