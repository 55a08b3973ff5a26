// Every ad-network forward reaches the Java method of its own name, arguments in signature order.
#include <functional>

#include <gtest/gtest.h>

#include "StandIn.h"
#include "framework/CommonFunction.h"

namespace {

struct AdCall {
    std::function<void(CommonFunction&)> call;
    const char* logged;
};

const AdCall kAdCalls[] = {
    {[](CommonFunction& cf) { cf.initAdfurikun(); }, "initAdfurikun()"},
    {[](CommonFunction& cf) { cf.createAdfurikunInterstitial("cre-1", true); },
     "createAdfurikunInterstitial(\"cre-1\", true)"},
    {[](CommonFunction& cf) { cf.isAdfurikunInterstitialReady("isa-1"); },
     "isAdfurikunInterstitialReady(\"isa-1\")"},
    {[](CommonFunction& cf) { cf.showAdfurikunInterstitial("sho-1", true); },
     "showAdfurikunInterstitial(\"sho-1\", true)"},
    {[](CommonFunction& cf) { cf.createAdfurikunVideo("cre-1"); }, "createAdfurikunVideo(\"cre-1\")"},
    {[](CommonFunction& cf) { cf.isAdfurikunVideoReady(); }, "isAdfurikunVideoReady()"},
    {[](CommonFunction& cf) { cf.showAdfurikunVideo(); }, "showAdfurikunVideo()"},
    {[](CommonFunction& cf) {
         cf.createAdfurikunNativeVideo("cre-1", 1.5f, 2.5f, 3.5f, 4.5f, 5.5f, 6.5f, 7.5f, 8.5f);
     },
     "createAdfurikunNativeVideo(\"cre-1\", 1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5, 8.5)"},
    {[](CommonFunction& cf) { cf.showAdfurikunNativeVideo(); }, "showAdfurikunNativeVideo()"},
    {[](CommonFunction& cf) { cf.hideAdfurikunNativeVideo(); }, "hideAdfurikunNativeVideo()"},
    {[](CommonFunction& cf) { cf.initAdGeneration(); }, "initAdGeneration()"},
    {[](CommonFunction& cf) {
         cf.createAdGenerationBanner(7, "cre-1", 1.5f, 2.5f, 3.5f, 4.5f, 5.5f, 6.5f, 7.5f, 8.5f, true);
     },
     "createAdGenerationBanner(7, \"cre-1\", 1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5, 8.5, true)"},
    {[](CommonFunction& cf) { cf.showAdGenerationBanner(7); }, "showAdGenerationBanner(7)"},
    {[](CommonFunction& cf) { cf.hideAdGenerationBanner(7); }, "hideAdGenerationBanner(7)"},
    {[](CommonFunction& cf) { cf.initAdmob("ini-1"); }, "initAdmob(\"ini-1\")"},
    {[](CommonFunction& cf) {
         cf.createAdmobBanner(7, "cre-1", 1.5f, 2.5f, 3.5f, 4.5f, 5.5f, 6.5f, 7.5f, 8.5f);
     },
     "createAdmobBanner(7, \"cre-1\", 1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5, 8.5)"},
    {[](CommonFunction& cf) { cf.showAdmobBanner(7); }, "showAdmobBanner(7)"},
    {[](CommonFunction& cf) { cf.hideAdmobBanner(7); }, "hideAdmobBanner(7)"},
    {[](CommonFunction& cf) { cf.createAdmobInterstitial("cre-1", true); },
     "createAdmobInterstitial(\"cre-1\", true)"},
    {[](CommonFunction& cf) { cf.isAdmobInterstitialReady("isa-1"); }, "isAdmobInterstitialReady(\"isa-1\")"},
    {[](CommonFunction& cf) { cf.showAdmobInterstitial("sho-1", true); },
     "showAdmobInterstitial(\"sho-1\", true)"},
    {[](CommonFunction& cf) { cf.createAdmobVideo("cre-1"); }, "createAdmobVideo(\"cre-1\")"},
    {[](CommonFunction& cf) { cf.isAdmobVideoReady(); }, "isAdmobVideoReady()"},
    {[](CommonFunction& cf) { cf.showAdmobVideo(); }, "showAdmobVideo()"},
    {[](CommonFunction& cf) { cf.initAnyThink("ini-1", "ini-2"); }, "initAnyThink(\"ini-1\", \"ini-2\")"},
    {[](CommonFunction& cf) {
         cf.createAnyThinkBanner(7, "cre-1", 1.5f, 2.5f, 3.5f, 4.5f, 5.5f, 6.5f, 7.5f, 8.5f, true);
     },
     "createAnyThinkBanner(7, \"cre-1\", 1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5, 8.5, true)"},
    {[](CommonFunction& cf) { cf.showAnyThinkBanner(7); }, "showAnyThinkBanner(7)"},
    {[](CommonFunction& cf) { cf.hideAnyThinkBanner(7); }, "hideAnyThinkBanner(7)"},
    {[](CommonFunction& cf) { cf.createAnyThinkInterstitial("cre-1", true); },
     "createAnyThinkInterstitial(\"cre-1\", true)"},
    {[](CommonFunction& cf) { cf.isAnyThinkInterstitialReady("isa-1"); },
     "isAnyThinkInterstitialReady(\"isa-1\")"},
    {[](CommonFunction& cf) { cf.showAnyThinkInterstitial("sho-1", true); },
     "showAnyThinkInterstitial(\"sho-1\", true)"},
    {[](CommonFunction& cf) { cf.createAnyThinkVideo("cre-1"); }, "createAnyThinkVideo(\"cre-1\")"},
    {[](CommonFunction& cf) { cf.isAnyThinkVideoReady(); }, "isAnyThinkVideoReady()"},
    {[](CommonFunction& cf) { cf.showAnyThinkVideo(); }, "showAnyThinkVideo()"},
    {[](CommonFunction& cf) { cf.changeAnyThinkNativePosY(7, 1.5f); }, "changeAnyThinkNativePosY(7, 1.5)"},
    {[](CommonFunction& cf) { cf.initAppLovin(); }, "initAppLovin()"},
    {[](CommonFunction& cf) { cf.createAppLovinBanner(7, 1.5f, 2.5f, 3.5f, 4.5f, 5.5f, 6.5f, 7.5f, 8.5f); },
     "createAppLovinBanner(7, 1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5, 8.5)"},
    {[](CommonFunction& cf) { cf.showAppLovinBanner(7); }, "showAppLovinBanner(7)"},
    {[](CommonFunction& cf) { cf.hideAppLovinBanner(7); }, "hideAppLovinBanner(7)"},
    {[](CommonFunction& cf) { cf.createAppLovinInterstitial(true); }, "createAppLovinInterstitial(true)"},
    {[](CommonFunction& cf) { cf.isAppLovinInterstitialReady(); }, "isAppLovinInterstitialReady()"},
    {[](CommonFunction& cf) { cf.showAppLovinInterstitial(true); }, "showAppLovinInterstitial(true)"},
    {[](CommonFunction& cf) { cf.createAppLovinVideo(); }, "createAppLovinVideo()"},
    {[](CommonFunction& cf) { cf.isAppLovinVideoReady(); }, "isAppLovinVideoReady()"},
    {[](CommonFunction& cf) { cf.showAppLovinVideo(); }, "showAppLovinVideo()"},
    {[](CommonFunction& cf) { cf.initFluct(); }, "initFluct()"},
    {[](CommonFunction& cf) { cf.createFluctInterstitial("cre-1", "cre-2", true); },
     "createFluctInterstitial(\"cre-1\", \"cre-2\", true)"},
    {[](CommonFunction& cf) { cf.isFluctInterstitialReady("isf-1"); }, "isFluctInterstitialReady(\"isf-1\")"},
    {[](CommonFunction& cf) { cf.showFluctInterstitial("sho-1", true); },
     "showFluctInterstitial(\"sho-1\", true)"},
    {[](CommonFunction& cf) { cf.createFluctVideo("cre-1", "cre-2"); },
     "createFluctVideo(\"cre-1\", \"cre-2\")"},
    {[](CommonFunction& cf) { cf.isFluctVideoReady(); }, "isFluctVideoReady()"},
    {[](CommonFunction& cf) { cf.showFluctVideo(); }, "showFluctVideo()"},
    {[](CommonFunction& cf) { cf.initImobile("ini-1", "ini-2"); }, "initImobile(\"ini-1\", \"ini-2\")"},
    {[](CommonFunction& cf) { cf.createImobile("cre-1", true); }, "createImobile(\"cre-1\", true)"},
    {[](CommonFunction& cf) { cf.isImobileReady("isi-1"); }, "isImobileReady(\"isi-1\")"},
    {[](CommonFunction& cf) { cf.showImobile("sho-1", true); }, "showImobile(\"sho-1\", true)"},
    {[](CommonFunction& cf) { cf.initIronSource("ini-1"); }, "initIronSource(\"ini-1\")"},
    {[](CommonFunction& cf) {
         cf.createIronSourceBanner(7, "cre-1", 1.5f, 2.5f, 3.5f, 4.5f, 5.5f, 6.5f, 7.5f, 8.5f);
     },
     "createIronSourceBanner(7, \"cre-1\", 1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5, 8.5)"},
    {[](CommonFunction& cf) { cf.showIronSourceBanner(7); }, "showIronSourceBanner(7)"},
    {[](CommonFunction& cf) { cf.hideIronSourceBanner(7); }, "hideIronSourceBanner(7)"},
    {[](CommonFunction& cf) { cf.createIronSourceInterstitial(); }, "createIronSourceInterstitial()"},
    {[](CommonFunction& cf) { cf.isIronSourceInterstitialReady(); }, "isIronSourceInterstitialReady()"},
    {[](CommonFunction& cf) { cf.showIronSourceInterstitial("sho-1", true); },
     "showIronSourceInterstitial(\"sho-1\", true)"},
    {[](CommonFunction& cf) { cf.createIronSourceVideo(); }, "createIronSourceVideo()"},
    {[](CommonFunction& cf) { cf.isIronSourceVideoReady(); }, "isIronSourceVideoReady()"},
    {[](CommonFunction& cf) { cf.showIronSourceVideo("sho-1"); }, "showIronSourceVideo(\"sho-1\")"},
    {[](CommonFunction& cf) { cf.initMintegral("ini-1", "ini-2"); }, "initMintegral(\"ini-1\", \"ini-2\")"},
    {[](CommonFunction& cf) {
         cf.createMintegralBanner(7, "cre-1", "cre-2", 1.5f, 2.5f, 3.5f, 4.5f, 5.5f, 6.5f, 7.5f, 8.5f);
     },
     "createMintegralBanner(7, \"cre-1\", \"cre-2\", 1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5, 8.5)"},
    {[](CommonFunction& cf) { cf.showMintegralBanner(7); }, "showMintegralBanner(7)"},
    {[](CommonFunction& cf) { cf.hideMintegralBanner(7); }, "hideMintegralBanner(7)"},
    {[](CommonFunction& cf) { cf.createMintegralInterstitial("cre-1", "cre-2", "cre-3", "cre-4", true); },
     "createMintegralInterstitial(\"cre-1\", \"cre-2\", \"cre-3\", \"cre-4\", true)"},
    {[](CommonFunction& cf) { cf.isMintegralInterstitialReady(); }, "isMintegralInterstitialReady()"},
    {[](CommonFunction& cf) { cf.showMintegralInterstitial(true); }, "showMintegralInterstitial(true)"},
    {[](CommonFunction& cf) { cf.createMintegralVideo("cre-1", "cre-2"); },
     "createMintegralVideo(\"cre-1\", \"cre-2\")"},
    {[](CommonFunction& cf) { cf.isMintegralVideoReady(); }, "isMintegralVideoReady()"},
    {[](CommonFunction& cf) { cf.showMintegralVideo(); }, "showMintegralVideo()"},
    {[](CommonFunction& cf) { cf.initNend(); }, "initNend()"},
    {[](CommonFunction& cf) { cf.createNendInterstitial("cre-1", "cre-2"); },
     "createNendInterstitial(\"cre-1\", \"cre-2\")"},
    {[](CommonFunction& cf) { cf.showNendInterstitial(true); }, "showNendInterstitial(true)"},
    {[](CommonFunction& cf) { cf.createNendInterstitialVideo("cre-1", "cre-2", "cre-3", "cre-4", true); },
     "createNendInterstitialVideo(\"cre-1\", \"cre-2\", \"cre-3\", \"cre-4\", true)"},
    {[](CommonFunction& cf) { cf.isNendInterstitialVideoReady("isn-1"); },
     "isNendInterstitialVideoReady(\"isn-1\")"},
    {[](CommonFunction& cf) { cf.showNendInterstitialVideo("sho-1", true); },
     "showNendInterstitialVideo(\"sho-1\", true)"},
    {[](CommonFunction& cf) { cf.createNendFullBoard("cre-1", "cre-2", true); },
     "createNendFullBoard(\"cre-1\", \"cre-2\", true)"},
    {[](CommonFunction& cf) { cf.isNendFullBoardReady("isn-1"); }, "isNendFullBoardReady(\"isn-1\")"},
    {[](CommonFunction& cf) { cf.showNendFullBoard("sho-1", true); }, "showNendFullBoard(\"sho-1\", true)"},
    {[](CommonFunction& cf) { cf.initYomob("ini-1"); }, "initYomob(\"ini-1\")"},
    {[](CommonFunction& cf) {
         cf.createYomobBanner(7, "cre-1", 1.5f, 2.5f, 3.5f, 4.5f, 5.5f, 6.5f, 7.5f, 8.5f);
     },
     "createYomobBanner(7, \"cre-1\", 1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5, 8.5)"},
    {[](CommonFunction& cf) { cf.showYomobBanner(7); }, "showYomobBanner(7)"},
    {[](CommonFunction& cf) { cf.hideYomobBanner(7); }, "hideYomobBanner(7)"},
    {[](CommonFunction& cf) { cf.createYomobInterstitial("cre-1", "cre-2", true); },
     "createYomobInterstitial(\"cre-1\", \"cre-2\", true)"},
    {[](CommonFunction& cf) { cf.isYomobInterstitialReady(); }, "isYomobInterstitialReady()"},
    {[](CommonFunction& cf) { cf.showYomobInterstitial(true); }, "showYomobInterstitial(true)"},
    {[](CommonFunction& cf) { cf.createYomobVideo("cre-1"); }, "createYomobVideo(\"cre-1\")"},
    {[](CommonFunction& cf) { cf.isYomobVideoReady(); }, "isYomobVideoReady()"},
    {[](CommonFunction& cf) { cf.showYomobVideo(); }, "showYomobVideo()"},
    {[](CommonFunction& cf) { cf.showYomobTestView(); }, "showYomobTestView()"},
};

TEST(AdForwards, EachLogsItsOwnJavaNameWithItsArgumentsInSignatureOrder) {
    CommonFunction& cf = *CommonFunction::getInstance();
    standin::reset();
    for (const AdCall& ad : kAdCalls) {
        ad.call(cf);
        EXPECT_EQ(standin::takeLog(), std::vector<std::string>{ad.logged});
    }
    // The two members without a Java method make no call.
    cf.createAdmobNative();
    cf.setAdsAdmobNativeCallback(nullptr);
    EXPECT_EQ(standin::takeLog(), std::vector<std::string>{});
}

TEST(AdForwards, ReadinessQueriesReturnWhatJavaAnswers) {
    CommonFunction& cf = *CommonFunction::getInstance();
    standin::reset();
    EXPECT_FALSE(cf.isNendFullBoardReady("x"));
    standin::setAnswer("isNendFullBoardReady", "true");
    standin::setAnswer("isYomobVideoReady", "true");
    EXPECT_TRUE(cf.isNendFullBoardReady("x"));
    EXPECT_TRUE(cf.isYomobVideoReady());
    standin::reset();
}

}  // namespace
