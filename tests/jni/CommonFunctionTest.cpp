// The bridge against the Java stand-in in a real JVM: every operation reaches its Java method
// with its arguments in order, and the answers come back.
#include "framework/CommonFunction.h"

#include <gtest/gtest.h>

#include "StandIn.h"

namespace {

using Lines = std::vector<std::string>;

class Bridge : public ::testing::Test {
protected:
    void SetUp() override { standin::reset(); }
    void TearDown() override { standin::reset(); }
    CommonFunction& cf = *CommonFunction::getInstance();
};

TEST_F(Bridge, EveryOperationCallsItsJavaMethodWithItsArgumentsInOrder) {
    cf.setAppSession(true);
    cf.getAppSession();
    cf.checkPermissionReadExternal();
    cf.grantPermissionReadExternal();
    cf.checkExpansionFiles();
    cf.downloadExpansionFiles();
    cf.showAdMobTestSuite("suite-1");
    cf.getPackageName();
    cf.getPackageVersion();
    cf.getOSVersion();
    cf.getModelName();
    cf.getMemorySize();
    cf.getIDFA();
    cf.getADID();
    cf.getCountryCode();
    cf.getCurrentTime();
    cf.isAppInstalled("com.example.other");
    cf.isTablet();
    cf.initLoadingIndicator();
    cf.showLoadingIndicator("Loading");
    cf.hideLoadingIndicator();
    cf.isGoogleApiAvailable();
    cf.isChinaRelease();
    cf.initHapticFeedback();
    cf.createHapticFeedbackImpact(1);
    cf.generateHapticFeedbackImpact();
    cf.destroyHapticFeedbackImpact();
    cf.createHapticFeedbackNotification();
    cf.generateHapticFeedbackNotification(2);
    cf.destroyHapticFeedbackNotification();
    cf.createHapticFeedbackSelection();
    cf.generateHapticFeedbackSelection();
    cf.destroyHapticFeedbackSelection();
    cf.initNetworkTools();
    cf.checkNetworkConnection("https://probe.example.com");
    cf.checkNotificationPermission();
    cf.grantNotificationPermission();
    cf.registerNotification();
    cf.unregisterNotification();
    cf.scheduleNotification("See you tonight", "DAILY_2100", 1439, 59, true, 1440);
    cf.isNotificationScheduled("DAILY_2100");
    cf.getScheduledNotifications();
    cf.cancelNotification("Opening");
    cf.cancelAllNotifications();
    cf.initGameShare();
    cf.setGameShareInfo("text", "https://social.example.com", "tag", "/tmp/capscreen.png");
    cf.showGameShare();
    cf.showGameShareMail("support@example.com", "Subject", "Body\nOS: x\n");
    cf.showGameShareTwitter();
    cf.showGameShareFacebook();
    cf.showGameShareLine();
    cf.showGameShareInstagram();
    cf.showGameShareWeibo();
    cf.initUserConsent();
    cf.setUserConsent(false);
    cf.showAlert("a", "b", "c", "d", "e");
    cf.logEvent("event");
    cf.logAchieveLevelEvent("level-3");
    cf.getSavedDataJsonString();
    cf.showWebSite("https://social.example.com/page");
    cf.showYNDialog("Title", "Message", "Yes", "No");
    cf.getStatusBar();
    cf.openOtherApp("com.example.other");

    const Lines expected = {
        "setAppSession(true)",
        "getAppSession()",
        "checkPermissionReadExternal()",
        "grantPermissionReadExternal()",
        "checkExpansionFiles()",
        "downloadExpansionFiles()",
        "showAdMobTestSuite(\"suite-1\")",
        "getPackageName()",
        "getPackageVersion()",
        "getOSVersion()",
        "getModelName()",
        "getMemorySize()",
        "getADID()",  // getIDFA
        "getADID()",
        "getCountryCode()",
        "getCurrentTime()",
        "isAppInstalled(\"com.example.other\")",
        "isTablet()",
        "initLoadingIndicator()",
        "showLoadingIndicator(\"Loading\")",
        "hideLoadingIndicator()",
        "isGoogleApiAvailable()",
        "isChinaRelease()",
        // the haptic operations make no Java call
        "initNetworkTools()",
        "checkNetworkConnection(\"https://probe.example.com\")",
        "checkNotificationPermission()",
        // grantNotificationPermission makes no Java call
        "registerNotification()",
        "unregisterNotification()",
        "scheduleNotification(\"See you tonight\", \"DAILY_2100\", 1439, 59, true, 1440)",
        "isNotificationScheduled(\"DAILY_2100\")",
        "getScheduledNotifications()",
        "cancelNotification(\"Opening\")",
        "cancelAllNotifications()",
        "initGameShare()",
        "setGameShareInfo(\"text\", \"https://social.example.com\", \"tag\", \"/tmp/capscreen.png\")",
        "showGameShare()",
        "showGameShareMail(\"support@example.com\", \"Subject\", \"Body\nOS: x\n\")",
        // the five network-specific shares make no Java call
        "initUserConsent()",
        "setUserConsent(false)",
        "showDialogAds(\"a\", \"b\", \"c\", \"d\", \"e\")",
        "logEvent(\"event\")",
        "logAchieveLevelEvent(\"level-3\")",
        "getSavedDataJsonString()",
        "showWebSite(\"https://social.example.com/page\")",
        "showYNDialog(\"Title\", \"Message\", \"Yes\", \"No\")",
        // getStatusBar makes no Java call
        "openOtherApp(\"com.example.other\")",
    };
    EXPECT_EQ(standin::takeLog(), expected);
}

TEST_F(Bridge, AnswersComeBackAsTheirTypes) {
    standin::setAnswer("getPackageName", "com.example.chatstory.demo");
    standin::setAnswer("getADID", "ad-id-1");
    standin::setAnswer("getCountryCode", "NO");
    standin::setAnswer("getMemorySize", "3072");
    standin::setAnswer("getCurrentTime", "1767225600123");
    standin::setAnswer("isTablet", "true");
    standin::setAnswer("isChinaRelease", "true");
    standin::setAnswer("isAppInstalled", "true");
    standin::setAnswer("checkNotificationPermission", "false");
    standin::setAnswer("registerNotification", "false");
    standin::setAnswer("isAdmobVideoReady", "true");
    EXPECT_EQ(cf.getPackageName(), "com.example.chatstory.demo");
    EXPECT_EQ(cf.getADID(), "ad-id-1");
    EXPECT_EQ(cf.getIDFA(), "ad-id-1");
    EXPECT_EQ(cf.getCountryCode(), "NO");
    EXPECT_EQ(cf.getMemorySize(), 3072);
    EXPECT_EQ(cf.getCurrentTime(), 1767225600123LL);
    EXPECT_TRUE(cf.isTablet());
    EXPECT_TRUE(cf.isChinaRelease());
    EXPECT_TRUE(cf.isAppInstalled("com.example.other"));
    EXPECT_FALSE(cf.checkNotificationPermission());
    EXPECT_FALSE(cf.registerNotification());
    EXPECT_TRUE(cf.isAdmobVideoReady());
    EXPECT_EQ(cf.getStatusBar(), 0.0f);

    // The session flag reads back what was set.
    cf.setAppSession(true);
    EXPECT_TRUE(cf.getAppSession());
    cf.setAppSession(false);
    EXPECT_FALSE(cf.getAppSession());
}

TEST_F(Bridge, TextsCrossAsUnicodeBothWays) {
    const std::string name = "名前😀";
    cf.scheduleNotification(name + "からメッセージ", "nextMessage_F_3", 0, 1, false, 0);
    EXPECT_EQ(standin::takeLog(),
              Lines{"scheduleNotification(\"名前😀からメッセージ\", \"nextMessage_F_3\", 0, 1, false, 0)"});
    standin::setAnswer("getModelName", name);
    EXPECT_EQ(cf.getModelName(), name);
    standin::takeLog();
    // Bytes that are not UTF-8 arrive as replacement characters, never as a checked-JNI abort.
    cf.logEvent(std::string("a\xff") + "b");
    EXPECT_EQ(standin::takeLog(), Lines{"logEvent(\"a\xEF\xBF\xBD" "b\")"});
}

TEST_F(Bridge, OnlyWebAddressesReachTheBrowser) {
    // A missing localized text gives its key; other schemes could run or read on the device.
    for (const char* refused : {"LINK_FB", "", "javascript:alert(1)", "file:///etc/passwd", "mailto:a@example.com",
                                "intent://scan/#Intent;end", "http://", " https://social.example.com"})
        cf.showWebSite(refused);
    EXPECT_EQ(standin::takeLog(), Lines{}) << "nothing reaches the Java side";
    cf.showWebSite("HTTPS://social.example.com/page");
    cf.showWebSite("http://social.example.com/page");
    EXPECT_EQ(standin::takeLog(), (Lines{"showWebSite(\"HTTPS://social.example.com/page\")",
                                         "showWebSite(\"http://social.example.com/page\")"}));
}

TEST_F(Bridge, ManyCallsLeaveNoLocalReferencesBehind) {
    // Under -Xcheck:jni a leaked local reference per call would be reported; the test
    // executable fails on any checked-JNI warning.
    for (int i = 0; i < 10000; ++i) {
        cf.scheduleNotification("text", "DAY_1", i, 0, false, 0);
        if (cf.getPackageName().size() > 1000) break;
    }
    EXPECT_EQ(standin::takeLog().size(), 20000u);
}

}  // namespace
