// The bridge on the desktop without a JVM: every operation gives its missing result, and
// registering callbacks still stores them.
#include "framework/CommonFunction.h"

#include <gtest/gtest.h>

#include "BridgeMissingResults.h"

namespace {

void onCommon(const std::string&, const std::string&) {}
void onPermission(int, bool) {}
void onYes() {}
void onNo() {}
void onAdmobNative(const std::string&, const std::string&, const std::string&, const std::string&, std::string) {}

TEST(BridgeWithoutJava, EveryOperationGivesItsMissingResult) {
    EXPECT_EQ(CommonFunction::getInstance()->getJavaInstance(), nullptr);
    expectMissingResults(*CommonFunction::getInstance());
}

TEST(BridgeWithoutJava, RegistrationStillStoresTheCallbacks) {
    CommonFunction* cf = CommonFunction::getInstance();
    cf->setCommonCallback(onCommon);
    cf->setPermissionCallback(onPermission);
    cf->setDialogCallback(onYes, onNo);
    cf->setAdsAdmobNativeCallback(onAdmobNative);
    EXPECT_EQ(cf->slots().common.load(), &onCommon);
    EXPECT_EQ(cf->slots().permission.load(), &onPermission);
    EXPECT_EQ(cf->slots().dialogYes.load(), &onYes);
    EXPECT_EQ(cf->slots().dialogNo.load(), &onNo);
    EXPECT_EQ(cf->slots().admobNative.load(), &onAdmobNative);

    // An empty pointer is stored like any other.
    cf->setCommonCallback(nullptr);
    cf->setPermissionCallback(nullptr);
    cf->setDialogCallback(nullptr, nullptr);
    cf->setAdsAdmobNativeCallback(nullptr);
    EXPECT_EQ(cf->slots().common.load(), nullptr);
    EXPECT_EQ(cf->slots().dialogYes.load(), nullptr);
    EXPECT_EQ(cf->slots().admobNative.load(), nullptr);
}

}  // namespace
