#include "framework/ConsentManager.h"

#include <gtest/gtest.h>

#include "FrameworkTestEnv.h"
#include "RecordingBridge.h"

namespace {

using Calls = std::vector<std::string>;

class Consent : public fwtest::FrameworkTest {
protected:
    RecordingBridge bridge;
};

TEST_F(Consent, CreationLoadsTheAnswerAndInitialisesTheJavaSide) {
    ConsentManager c;
    EXPECT_EQ(bridge.take(), Calls{"initUserConsent"});
    EXPECT_TRUE(c.getUserConsent());  // unanswered reads as given

    c.setUserConsent(false);
    EXPECT_EQ(bridge.take(), Calls{});  // stored only
    EXPECT_EQ(DataManager::getInstance()->loadData("KEY_USER_CONSENT", -1, true), 0);
    ConsentManager again;
    EXPECT_FALSE(again.getUserConsent());
    bridge.take();
    again.updateUserConsent();
    EXPECT_EQ(bridge.take(), Calls{"setUserConsent false"});
}

TEST_F(Consent, RegionListIsExactAndCaseSensitive) {
    ConsentManager c;
    const struct {
        const char* code;
        bool listed;
    } cases[] = {{"GB", true}, {"IS", true}, {"LI", true}, {"NO", true}, {"DE", true},
                 {"de", false}, {"JP", false}, {"", false}, {"GBR", false}, {"G", false}};
    for (const auto& c2 : cases) {
        bridge.countryCode = c2.code;
        EXPECT_EQ(c.isRegionInEEA(), c2.listed) << c2.code;
    }
}

TEST_F(Consent, RequestAsksOnlyInsideTheListAndOtherwiseRecordsConsent) {
    bridge.countryCode = "FR";
    ConsentManager inside;
    bridge.take();
    EXPECT_TRUE(inside.requestUserConsent());
    EXPECT_EQ(bridge.take(), Calls{});
    EXPECT_EQ(DataManager::getInstance()->loadData("KEY_USER_CONSENT", -1, true), -1);

    bridge.countryCode = "JP";
    EXPECT_FALSE(inside.requestUserConsent());
    EXPECT_EQ(bridge.take(), Calls{"setUserConsent true"});
    EXPECT_EQ(DataManager::getInstance()->loadData("KEY_USER_CONSENT", -1, true), 1);

    // Once answered, the answer is passed on wherever the device is.
    bridge.countryCode = "FR";
    inside.setUserConsent(false);
    EXPECT_FALSE(inside.requestUserConsent());
    EXPECT_EQ(bridge.take(), Calls{"setUserConsent false"});
}

TEST_F(Consent, AStoredAnswerThatDoesNotParseCountsAsUnanswered) {
    DataManager::getInstance()->saveData("KEY_USER_CONSENT", std::string("garbage"), true);
    bridge.countryCode = "AT";
    ConsentManager c;
    EXPECT_TRUE(c.requestUserConsent());
}

}  // namespace
