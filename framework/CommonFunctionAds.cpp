// The ad-network forwards: each calls the Java method of its own name with its arguments in
// signature order; a readiness query answers false when the Java side is missing.
#include "framework/CommonFunction.h"
#include "framework/CommonFunctionJni.h"

using bridge_jni::call;
using bridge_jni::query;

void CommonFunction::initAdfurikun() {
    call(*this, "initAdfurikun", "()V");
}

void CommonFunction::createAdfurikunInterstitial(const std::string& id, bool flag) {
    call(*this, "createAdfurikunInterstitial", "(Ljava/lang/String;Z)V", id, flag);
}

bool CommonFunction::isAdfurikunInterstitialReady(const std::string& id) {
    return query<bool>(*this, false, "isAdfurikunInterstitialReady", "(Ljava/lang/String;)Z", id);
}

void CommonFunction::showAdfurikunInterstitial(const std::string& id, bool flag) {
    call(*this, "showAdfurikunInterstitial", "(Ljava/lang/String;Z)V", id, flag);
}

void CommonFunction::createAdfurikunVideo(const std::string& id) {
    call(*this, "createAdfurikunVideo", "(Ljava/lang/String;)V", id);
}

bool CommonFunction::isAdfurikunVideoReady() {
    return query<bool>(*this, false, "isAdfurikunVideoReady", "()Z");
}

void CommonFunction::showAdfurikunVideo() {
    call(*this, "showAdfurikunVideo", "()V");
}

void CommonFunction::createAdfurikunNativeVideo(const std::string& id, float a, float b, float c, float d,
                                                float e, float f, float g, float h) {
    call(*this, "createAdfurikunNativeVideo", "(Ljava/lang/String;FFFFFFFF)V", id, a, b, c, d, e, f, g, h);
}

void CommonFunction::showAdfurikunNativeVideo() {
    call(*this, "showAdfurikunNativeVideo", "()V");
}

void CommonFunction::hideAdfurikunNativeVideo() {
    call(*this, "hideAdfurikunNativeVideo", "()V");
}

void CommonFunction::initAdGeneration() {
    call(*this, "initAdGeneration", "()V");
}

void CommonFunction::createAdGenerationBanner(int banner, const std::string& id, float a, float b, float c,
                                              float d, float e, float f, float g, float h, bool flag) {
    call(*this, "createAdGenerationBanner", "(ILjava/lang/String;FFFFFFFFZ)V", banner, id, a, b, c, d, e, f,
         g, h, flag);
}

void CommonFunction::showAdGenerationBanner(int banner) {
    call(*this, "showAdGenerationBanner", "(I)V", banner);
}

void CommonFunction::hideAdGenerationBanner(int banner) {
    call(*this, "hideAdGenerationBanner", "(I)V", banner);
}

void CommonFunction::initAdmob(const std::string& appId) {
    call(*this, "initAdmob", "(Ljava/lang/String;)V", appId);
}

void CommonFunction::createAdmobBanner(int banner, const std::string& id, float a, float b, float c, float d,
                                       float e, float f, float g, float h) {
    call(*this, "createAdmobBanner", "(ILjava/lang/String;FFFFFFFF)V", banner, id, a, b, c, d, e, f, g, h);
}

void CommonFunction::showAdmobBanner(int banner) {
    call(*this, "showAdmobBanner", "(I)V", banner);
}

void CommonFunction::hideAdmobBanner(int banner) {
    call(*this, "hideAdmobBanner", "(I)V", banner);
}

void CommonFunction::createAdmobInterstitial(const std::string& id, bool flag) {
    call(*this, "createAdmobInterstitial", "(Ljava/lang/String;Z)V", id, flag);
}

bool CommonFunction::isAdmobInterstitialReady(const std::string& id) {
    return query<bool>(*this, false, "isAdmobInterstitialReady", "(Ljava/lang/String;)Z", id);
}

void CommonFunction::showAdmobInterstitial(const std::string& id, bool flag) {
    call(*this, "showAdmobInterstitial", "(Ljava/lang/String;Z)V", id, flag);
}

void CommonFunction::createAdmobVideo(const std::string& id) {
    call(*this, "createAdmobVideo", "(Ljava/lang/String;)V", id);
}

bool CommonFunction::isAdmobVideoReady() {
    return query<bool>(*this, false, "isAdmobVideoReady", "()Z");
}

void CommonFunction::showAdmobVideo() {
    call(*this, "showAdmobVideo", "()V");
}

void CommonFunction::initAnyThink(const std::string& appId, const std::string& appKey) {
    call(*this, "initAnyThink", "(Ljava/lang/String;Ljava/lang/String;)V", appId, appKey);
}

void CommonFunction::createAnyThinkBanner(int banner, const std::string& id, float a, float b, float c,
                                          float d, float e, float f, float g, float h, bool flag) {
    call(*this, "createAnyThinkBanner", "(ILjava/lang/String;FFFFFFFFZ)V", banner, id, a, b, c, d, e, f, g, h,
         flag);
}

void CommonFunction::showAnyThinkBanner(int banner) {
    call(*this, "showAnyThinkBanner", "(I)V", banner);
}

void CommonFunction::hideAnyThinkBanner(int banner) {
    call(*this, "hideAnyThinkBanner", "(I)V", banner);
}

void CommonFunction::createAnyThinkInterstitial(const std::string& id, bool flag) {
    call(*this, "createAnyThinkInterstitial", "(Ljava/lang/String;Z)V", id, flag);
}

bool CommonFunction::isAnyThinkInterstitialReady(const std::string& id) {
    return query<bool>(*this, false, "isAnyThinkInterstitialReady", "(Ljava/lang/String;)Z", id);
}

void CommonFunction::showAnyThinkInterstitial(const std::string& id, bool flag) {
    call(*this, "showAnyThinkInterstitial", "(Ljava/lang/String;Z)V", id, flag);
}

void CommonFunction::createAnyThinkVideo(const std::string& id) {
    call(*this, "createAnyThinkVideo", "(Ljava/lang/String;)V", id);
}

bool CommonFunction::isAnyThinkVideoReady() {
    return query<bool>(*this, false, "isAnyThinkVideoReady", "()Z");
}

void CommonFunction::showAnyThinkVideo() {
    call(*this, "showAnyThinkVideo", "()V");
}

void CommonFunction::changeAnyThinkNativePosY(int id, float y) {
    call(*this, "changeAnyThinkNativePosY", "(IF)V", id, y);
}

void CommonFunction::initAppLovin() {
    call(*this, "initAppLovin", "()V");
}

void CommonFunction::createAppLovinBanner(int banner, float a, float b, float c, float d, float e, float f,
                                          float g, float h) {
    call(*this, "createAppLovinBanner", "(IFFFFFFFF)V", banner, a, b, c, d, e, f, g, h);
}

void CommonFunction::showAppLovinBanner(int banner) {
    call(*this, "showAppLovinBanner", "(I)V", banner);
}

void CommonFunction::hideAppLovinBanner(int banner) {
    call(*this, "hideAppLovinBanner", "(I)V", banner);
}

void CommonFunction::createAppLovinInterstitial(bool flag) {
    call(*this, "createAppLovinInterstitial", "(Z)V", flag);
}

bool CommonFunction::isAppLovinInterstitialReady() {
    return query<bool>(*this, false, "isAppLovinInterstitialReady", "()Z");
}

void CommonFunction::showAppLovinInterstitial(bool flag) {
    call(*this, "showAppLovinInterstitial", "(Z)V", flag);
}

void CommonFunction::createAppLovinVideo() {
    call(*this, "createAppLovinVideo", "()V");
}

bool CommonFunction::isAppLovinVideoReady() {
    return query<bool>(*this, false, "isAppLovinVideoReady", "()Z");
}

void CommonFunction::showAppLovinVideo() {
    call(*this, "showAppLovinVideo", "()V");
}

void CommonFunction::initFluct() {
    call(*this, "initFluct", "()V");
}

void CommonFunction::createFluctInterstitial(const std::string& a, const std::string& b, bool flag) {
    call(*this, "createFluctInterstitial", "(Ljava/lang/String;Ljava/lang/String;Z)V", a, b, flag);
}

bool CommonFunction::isFluctInterstitialReady(const std::string& id) {
    return query<bool>(*this, false, "isFluctInterstitialReady", "(Ljava/lang/String;)Z", id);
}

void CommonFunction::showFluctInterstitial(const std::string& id, bool flag) {
    call(*this, "showFluctInterstitial", "(Ljava/lang/String;Z)V", id, flag);
}

void CommonFunction::createFluctVideo(const std::string& a, const std::string& b) {
    call(*this, "createFluctVideo", "(Ljava/lang/String;Ljava/lang/String;)V", a, b);
}

bool CommonFunction::isFluctVideoReady() {
    return query<bool>(*this, false, "isFluctVideoReady", "()Z");
}

void CommonFunction::showFluctVideo() {
    call(*this, "showFluctVideo", "()V");
}

void CommonFunction::initImobile(const std::string& a, const std::string& b) {
    call(*this, "initImobile", "(Ljava/lang/String;Ljava/lang/String;)V", a, b);
}

void CommonFunction::createImobile(const std::string& id, bool flag) {
    call(*this, "createImobile", "(Ljava/lang/String;Z)V", id, flag);
}

bool CommonFunction::isImobileReady(const std::string& id) {
    return query<bool>(*this, false, "isImobileReady", "(Ljava/lang/String;)Z", id);
}

void CommonFunction::showImobile(const std::string& id, bool flag) {
    call(*this, "showImobile", "(Ljava/lang/String;Z)V", id, flag);
}

void CommonFunction::initIronSource(const std::string& appKey) {
    call(*this, "initIronSource", "(Ljava/lang/String;)V", appKey);
}

void CommonFunction::createIronSourceBanner(int banner, const std::string& id, float a, float b, float c,
                                            float d, float e, float f, float g, float h) {
    call(*this, "createIronSourceBanner", "(ILjava/lang/String;FFFFFFFF)V", banner, id, a, b, c, d, e, f, g,
         h);
}

void CommonFunction::showIronSourceBanner(int banner) {
    call(*this, "showIronSourceBanner", "(I)V", banner);
}

void CommonFunction::hideIronSourceBanner(int banner) {
    call(*this, "hideIronSourceBanner", "(I)V", banner);
}

void CommonFunction::createIronSourceInterstitial() {
    call(*this, "createIronSourceInterstitial", "()V");
}

bool CommonFunction::isIronSourceInterstitialReady() {
    return query<bool>(*this, false, "isIronSourceInterstitialReady", "()Z");
}

void CommonFunction::showIronSourceInterstitial(const std::string& id, bool flag) {
    call(*this, "showIronSourceInterstitial", "(Ljava/lang/String;Z)V", id, flag);
}

void CommonFunction::createIronSourceVideo() {
    call(*this, "createIronSourceVideo", "()V");
}

bool CommonFunction::isIronSourceVideoReady() {
    return query<bool>(*this, false, "isIronSourceVideoReady", "()Z");
}

void CommonFunction::showIronSourceVideo(const std::string& id) {
    call(*this, "showIronSourceVideo", "(Ljava/lang/String;)V", id);
}

void CommonFunction::initMintegral(const std::string& a, const std::string& b) {
    call(*this, "initMintegral", "(Ljava/lang/String;Ljava/lang/String;)V", a, b);
}

void CommonFunction::createMintegralBanner(int banner, const std::string& placement, const std::string& unit,
                                           float a, float b, float c, float d, float e, float f, float g,
                                           float h) {
    call(*this, "createMintegralBanner", "(ILjava/lang/String;Ljava/lang/String;FFFFFFFF)V", banner,
         placement, unit, a, b, c, d, e, f, g, h);
}

void CommonFunction::showMintegralBanner(int banner) {
    call(*this, "showMintegralBanner", "(I)V", banner);
}

void CommonFunction::hideMintegralBanner(int banner) {
    call(*this, "hideMintegralBanner", "(I)V", banner);
}

void CommonFunction::createMintegralInterstitial(const std::string& a, const std::string& b,
                                                 const std::string& c, const std::string& d, bool flag) {
    call(*this, "createMintegralInterstitial",
         "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Z)V", a, b, c, d, flag);
}

bool CommonFunction::isMintegralInterstitialReady() {
    return query<bool>(*this, false, "isMintegralInterstitialReady", "()Z");
}

void CommonFunction::showMintegralInterstitial(bool flag) {
    call(*this, "showMintegralInterstitial", "(Z)V", flag);
}

void CommonFunction::createMintegralVideo(const std::string& a, const std::string& b) {
    call(*this, "createMintegralVideo", "(Ljava/lang/String;Ljava/lang/String;)V", a, b);
}

bool CommonFunction::isMintegralVideoReady() {
    return query<bool>(*this, false, "isMintegralVideoReady", "()Z");
}

void CommonFunction::showMintegralVideo() {
    call(*this, "showMintegralVideo", "()V");
}

void CommonFunction::initNend() {
    call(*this, "initNend", "()V");
}

void CommonFunction::createNendInterstitial(const std::string& a, const std::string& b) {
    call(*this, "createNendInterstitial", "(Ljava/lang/String;Ljava/lang/String;)V", a, b);
}

void CommonFunction::showNendInterstitial(bool flag) {
    call(*this, "showNendInterstitial", "(Z)V", flag);
}

void CommonFunction::createNendInterstitialVideo(const std::string& a, const std::string& b,
                                                 const std::string& c, const std::string& d, bool flag) {
    call(*this, "createNendInterstitialVideo",
         "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Z)V", a, b, c, d, flag);
}

bool CommonFunction::isNendInterstitialVideoReady(const std::string& id) {
    return query<bool>(*this, false, "isNendInterstitialVideoReady", "(Ljava/lang/String;)Z", id);
}

void CommonFunction::showNendInterstitialVideo(const std::string& id, bool flag) {
    call(*this, "showNendInterstitialVideo", "(Ljava/lang/String;Z)V", id, flag);
}

void CommonFunction::createNendFullBoard(const std::string& a, const std::string& b, bool flag) {
    call(*this, "createNendFullBoard", "(Ljava/lang/String;Ljava/lang/String;Z)V", a, b, flag);
}

bool CommonFunction::isNendFullBoardReady(const std::string& id) {
    return query<bool>(*this, false, "isNendFullBoardReady", "(Ljava/lang/String;)Z", id);
}

void CommonFunction::showNendFullBoard(const std::string& id, bool flag) {
    call(*this, "showNendFullBoard", "(Ljava/lang/String;Z)V", id, flag);
}

void CommonFunction::initYomob(const std::string& appId) {
    call(*this, "initYomob", "(Ljava/lang/String;)V", appId);
}

void CommonFunction::createYomobBanner(int banner, const std::string& id, float a, float b, float c, float d,
                                       float e, float f, float g, float h) {
    call(*this, "createYomobBanner", "(ILjava/lang/String;FFFFFFFF)V", banner, id, a, b, c, d, e, f, g, h);
}

void CommonFunction::showYomobBanner(int banner) {
    call(*this, "showYomobBanner", "(I)V", banner);
}

void CommonFunction::hideYomobBanner(int banner) {
    call(*this, "hideYomobBanner", "(I)V", banner);
}

void CommonFunction::createYomobInterstitial(const std::string& a, const std::string& b, bool flag) {
    call(*this, "createYomobInterstitial", "(Ljava/lang/String;Ljava/lang/String;Z)V", a, b, flag);
}

bool CommonFunction::isYomobInterstitialReady() {
    return query<bool>(*this, false, "isYomobInterstitialReady", "()Z");
}

void CommonFunction::showYomobInterstitial(bool flag) {
    call(*this, "showYomobInterstitial", "(Z)V", flag);
}

void CommonFunction::createYomobVideo(const std::string& id) {
    call(*this, "createYomobVideo", "(Ljava/lang/String;)V", id);
}

bool CommonFunction::isYomobVideoReady() {
    return query<bool>(*this, false, "isYomobVideoReady", "()Z");
}

void CommonFunction::showYomobVideo() {
    call(*this, "showYomobVideo", "()V");
}

void CommonFunction::showYomobTestView() {
    call(*this, "showYomobTestView", "()V");
}

void CommonFunction::createAdmobNative() {}
