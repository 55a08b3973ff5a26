// The bridge against Java sides that fall short: no class, no singleton, no methods, a missing
// native declaration, methods that throw. Each gives the missing results, leaves no exception
// pending, and the bridge keeps working afterwards.
#include <gtest/gtest.h>

#include "StandIn.h"
#include "framework/CommonFunction.h"
#include "tests/framework/BridgeMissingResults.h"

namespace {

using Lines = std::vector<std::string>;

void noop(const std::string&, const std::string&) {}

class Variant : public ::testing::Test {
protected:
    void TearDown() override {
        standin::useMain();
        EXPECT_FALSE(standin::env()->ExceptionCheck());
        // The real class answers again.
        standin::reset();
        standin::setAnswer("getModelName", "back");
        EXPECT_EQ(cf.getModelName(), "back");
        standin::reset();
    }
    void expectNoPendingException() { EXPECT_FALSE(standin::env()->ExceptionCheck()); }
    CommonFunction& cf = *CommonFunction::getInstance();
};

TEST_F(Variant, WithoutTheClassEveryOperationGivesItsMissingResult) {
    standin::useVariant("noclass");
    EXPECT_EQ(cf.getJavaInstance(), nullptr);
    expectMissingResults(cf);
    // Registration stores the pointers although nothing can be registered.
    cf.setCommonCallback(noop);
    EXPECT_EQ(cf.slots().common.load(), &noop);
    cf.setCommonCallback(nullptr);
    expectNoPendingException();
}

TEST_F(Variant, ANullSingletonReachesNoInstanceMethod) {
    standin::useVariant("nullinstance");
    EXPECT_EQ(cf.getJavaInstance(), nullptr);
    expectMissingResults(cf);
    cf.setCommonCallback(nullptr);  // registers, but Java cannot be told
    EXPECT_EQ(standin::callInt("callCount", "()I"), 0);
    expectNoPendingException();
}

TEST_F(Variant, AClassWithoutMethodsGivesTheMissingResults) {
    standin::useVariant("nomethods");
    expectMissingResults(cf);
    // No native is declared: every registration is refused, and nothing is left pending.
    cf.setPermissionCallback(nullptr);
    cf.setDialogCallback(nullptr, nullptr);
    expectNoPendingException();
}

TEST_F(Variant, AMissingNativeDeclarationFailsOnlyItsOwnRegistration) {
    standin::useVariant("missingnative");
    cf.setPermissionCallback(nullptr);
    cf.setDownloadCallback(nullptr, nullptr);
    cf.setAdsInterstitialCallback(nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(standin::takeLog(), (Lines{"setPermissionCallback(true)", "setDownloadCallback(false)",
                                         "setInterstitialCallback(true)"}));
    EXPECT_EQ(cf.getModelName(), "model");
    expectNoPendingException();
}

TEST_F(Variant, AThrowingMethodGivesItsMissingResultAndTheNextCallWorks) {
    standin::useVariant("throwing");
    EXPECT_EQ(cf.getModelName(), "");
    EXPECT_EQ(cf.getPackageName(), "still.working");
    EXPECT_FALSE(cf.isTablet());
    EXPECT_EQ(cf.getMemorySize(), 0);
    EXPECT_EQ(cf.getCurrentTime(), 0);
    // A failed call gives the missing result, so these two report true.
    EXPECT_TRUE(cf.checkNotificationPermission());
    EXPECT_TRUE(cf.registerNotification());
    cf.scheduleNotification("text", "DAY_1", 1440, 0, false, 0);
    EXPECT_EQ(cf.getPackageName(), "still.working");
    // A Java setter that throws while being told the outcome.
    cf.setCommonCallback(nullptr);
    expectNoPendingException();
    EXPECT_EQ(cf.getPackageName(), "still.working");
}

}  // namespace
