// The desktop program's JVM: the stand-in answers the device facts from the settings.
#include "engine/platform/DesktopJvm.h"

#include <gtest/gtest.h>

#include "StandIn.h"
#include "engine/platform/Settings.h"
#include "framework/CommonFunction.h"

namespace {

TEST(DesktopJvm, TheStandInAnswersDeviceFactsFromThePlatformSettings) {
    standin::reset();
    engine::Settings settings;
    ASSERT_TRUE(settings.loadJson(R"({"platform": {
        "packageName": "com.example.chatstory.demo", "packageVersion": "1.0.0", "osVersion": "Debian 12",
        "modelName": "desktop", "advertisingId": "", "countryCode": "NO",
        "isTablet": true, "isChinaRelease": false}})"));
    engine::passPlatformFacts(settings);

    CommonFunction& cf = *CommonFunction::getInstance();
    EXPECT_EQ(cf.getPackageName(), "com.example.chatstory.demo");
    EXPECT_EQ(cf.getPackageVersion(), "1.0.0");
    EXPECT_EQ(cf.getOSVersion(), "Debian 12");
    EXPECT_EQ(cf.getModelName(), "desktop");
    EXPECT_EQ(cf.getADID(), "");
    EXPECT_EQ(cf.getCountryCode(), "NO");
    EXPECT_TRUE(cf.isTablet());
    EXPECT_FALSE(cf.isChinaRelease());

    // An answer a test sets still wins.
    standin::setAnswer("getCountryCode", "JP");
    EXPECT_EQ(cf.getCountryCode(), "JP");

    engine::Settings empty;
    engine::passPlatformFacts(empty);
    standin::reset();
    EXPECT_EQ(cf.getPackageName(), "");
    EXPECT_FALSE(cf.isTablet());
}

}  // namespace
