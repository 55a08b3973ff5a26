/*
 * Turns native requests for device facts, notifications, sharing, consent, dialogs and links into
 * calls on the app's Java singleton. Each forwarding method passes itself, a Java method name, its
 * JNI descriptor and the arguments to one of two helpers: call for requests without a result,
 * query for those with one, which also takes the value to give when Java cannot answer. Operations
 * without a counterpart on this platform have empty bodies or fixed results. Callers reach the
 * methods through getInstance, which prefers an installed replacement over the built-in object.
 */
#include "framework/CommonFunction.h"

#include "framework/CommonFunctionJni.h"

#include "engine/base/Log.h"
#include "engine/platform/Device.h"

using bridge_jni::call;
using bridge_jni::query;

namespace {
// Null means that the built-in object is in use. It is atomic because getInstance may run on a
// Java thread while another thread swaps the pointer.
std::atomic<CommonFunction*> g_replacement{nullptr};
}

CommonFunction* CommonFunction::getInstance() {
    // The acquire load pairs with the release store in setInstance, so a thread that sees the
    // replacement also sees everything written to it before it was installed. The pointer is read
    // once, so the value tested is the value returned.
    if (CommonFunction* replacement = g_replacement.load(std::memory_order_acquire)) return replacement;
    // Thread-safe first use: the native receivers may get here first, from a Java thread.
    static CommonFunction instance;
    return &instance;
}

// Ownership stays with the caller, so pass nullptr here before destroying the replacement, or
// later getInstance calls return a dangling pointer. Pointers fetched earlier are not affected by
// the swap.
void CommonFunction::setInstance(CommonFunction* replacement) {
    g_replacement.store(replacement, std::memory_order_release);
}

// This is the first virtual member of the class and is defined out of line, so under the C++ ABI
// used on Android the vtable is emitted with this definition.
CommonFunction::~CommonFunction() = default;

// ---- app session ----

void CommonFunction::setAppSession(bool session) {
    // The descriptor must match the Java method exactly: Z is a boolean argument and V a void
    // return. A wrong name or descriptor still compiles, and at run time the request simply has no
    // effect.
    call(*this, "setAppSession", "(Z)V", session);
}

bool CommonFunction::getAppSession() {
    // The second argument is the fallback, so false means either that Java said no or that it
    // could not be asked.
    return query<bool>(*this, false, "getAppSession", "()Z");
}

// ---- storage permission, expansion files, ad test suite ----

bool CommonFunction::checkPermissionReadExternal() {
    return query<bool>(*this, false, "checkPermissionReadExternal", "()Z");
}

void CommonFunction::grantPermissionReadExternal() {
    call(*this, "grantPermissionReadExternal", "()V");
}

bool CommonFunction::checkExpansionFiles() {
    // A false result alone does not prove that the files are absent, since a failed call gives the
    // same answer.
    return query<bool>(*this, false, "checkExpansionFiles", "()Z");
}

void CommonFunction::downloadExpansionFiles() {
    call(*this, "downloadExpansionFiles", "()V");
}

void CommonFunction::showAdMobTestSuite(const std::string& id) {
    call(*this, "showAdMobTestSuite", "(Ljava/lang/String;)V", id);
}

// ---- device facts ----

std::string CommonFunction::getPackageName() {
    return query<std::string>(*this, std::string(), "getPackageName", "()Ljava/lang/String;");
}

std::string CommonFunction::getPackageVersion() {
    return query<std::string>(*this, std::string(), "getPackageVersion", "()Ljava/lang/String;");
}

std::string CommonFunction::getOSVersion() {
    return query<std::string>(*this, std::string(), "getOSVersion", "()Ljava/lang/String;");
}

std::string CommonFunction::getModelName() {
    return query<std::string>(*this, std::string(), "getModelName", "()Ljava/lang/String;");
}

int CommonFunction::getMemorySize() {
    return query<int>(*this, 0, "getMemorySize", "()I");
}

std::string CommonFunction::getIDFA() {
    // Goes through the virtual getADID, so a subclass that overrides only that method changes both
    // results.
    return getADID();
}

std::string CommonFunction::getADID() {
    return query<std::string>(*this, std::string(), "getADID", "()Ljava/lang/String;");
}

std::string CommonFunction::getCountryCode() {
    return query<std::string>(*this, std::string(), "getCountryCode", "()Ljava/lang/String;");
}

int64_t CommonFunction::getCurrentTime() {
    // J is a 64-bit Java long, which is why the template argument is int64_t and not int; the two
    // must change together.
    return query<int64_t>(*this, 0, "getCurrentTime", "()J");
}

bool CommonFunction::isAppInstalled(const std::string& packageName) {
    return query<bool>(*this, false, "isAppInstalled", "(Ljava/lang/String;)Z", packageName);
}

bool CommonFunction::isTablet() {
    return query<bool>(*this, false, "isTablet", "()Z");
}

// ---- loading indicator ----

void CommonFunction::initLoadingIndicator() {
    call(*this, "initLoadingIndicator", "()V");
}

void CommonFunction::showLoadingIndicator(const std::string& text) {
    call(*this, "showLoadingIndicator", "(Ljava/lang/String;)V", text);
}

void CommonFunction::hideLoadingIndicator() {
    call(*this, "hideLoadingIndicator", "()V");
}

// ---- platform flags ----

bool CommonFunction::isGoogleApiAvailable() {
    return query<bool>(*this, false, "isGoogleApiAvailable", "()Z");
}

bool CommonFunction::isChinaRelease() {
    return query<bool>(*this, false, "isChinaRelease", "()Z");
}

// ---- haptic feedback: nothing on this platform ----

void CommonFunction::initHapticFeedback() {}
void CommonFunction::createHapticFeedbackImpact(int) {}
void CommonFunction::generateHapticFeedbackImpact() {}
void CommonFunction::destroyHapticFeedbackImpact() {}
void CommonFunction::createHapticFeedbackNotification() {}
void CommonFunction::generateHapticFeedbackNotification(int) {}
void CommonFunction::destroyHapticFeedbackNotification() {}
void CommonFunction::createHapticFeedbackSelection() {}
void CommonFunction::generateHapticFeedbackSelection() {}
void CommonFunction::destroyHapticFeedbackSelection() {}

// ---- network tools ----

void CommonFunction::initNetworkTools() {
    call(*this, "initNetworkTools", "()V");
}

void CommonFunction::checkNetworkConnection(const std::string& address) {
    call(*this, "checkNetworkConnection", "(Ljava/lang/String;)V", address);
}

// ---- local notifications ----

bool CommonFunction::checkNotificationPermission() {
    // The fallback is true here, unlike the other yes-or-no queries except registerNotification,
    // so a missing Java side does not look like a refused permission.
    return query<bool>(*this, true, "checkNotificationPermission", "()Z");
}

void CommonFunction::grantNotificationPermission() {}

bool CommonFunction::registerNotification() {
    return query<bool>(*this, true, "registerNotification", "()Z");
}

void CommonFunction::unregisterNotification() {
    call(*this, "unregisterNotification", "()V");
}

void CommonFunction::scheduleNotification(const std::string& message, const std::string& identifier,
                                          int minutes, int seconds, bool repeat, int repeatMinutes) {
    // IIZI stands for minutes, seconds, repeat and repeatMinutes, in that order. The times are
    // passed on unconverted: a delay of 90 seconds can be given as 1 and 30. Three of these values
    // are ints, so swapping them would still fit the descriptor.
    call(*this, "scheduleNotification", "(Ljava/lang/String;Ljava/lang/String;IIZI)V", message, identifier,
         minutes, seconds, repeat, repeatMinutes);
}

bool CommonFunction::isNotificationScheduled(const std::string& identifier) {
    return query<bool>(*this, false, "isNotificationScheduled", "(Ljava/lang/String;)Z", identifier);
}

std::string CommonFunction::getScheduledNotifications() {
    // Empty text is also the fallback, so check for it before parsing the result.
    return query<std::string>(*this, std::string(), "getScheduledNotifications", "()Ljava/lang/String;");
}

void CommonFunction::cancelNotification(const std::string& identifier) {
    call(*this, "cancelNotification", "(Ljava/lang/String;)V", identifier);
}

void CommonFunction::cancelAllNotifications() {
    call(*this, "cancelAllNotifications", "()V");
}

// ---- sharing and mail ----

void CommonFunction::initGameShare() {
    call(*this, "initGameShare", "()V");
}

void CommonFunction::setGameShareInfo(const std::string& text, const std::string& link,
                                      const std::string& tag, const std::string& imagePath) {
    // All four arguments are strings, so neither the compiler nor the descriptor notices a changed
    // order; keep text, link, tag, imagePath.
    call(*this, "setGameShareInfo",
         "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", text, link, tag,
         imagePath);
}

void CommonFunction::showGameShare() {
    call(*this, "showGameShare", "()V");
}

void CommonFunction::showGameShareMail(const std::string& recipient, const std::string& subject,
                                       const std::string& body) {
    call(*this, "showGameShareMail", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", recipient,
         subject, body);
}

void CommonFunction::showGameShareTwitter() {}
void CommonFunction::showGameShareFacebook() {}
void CommonFunction::showGameShareLine() {}
void CommonFunction::showGameShareInstagram() {}
void CommonFunction::showGameShareWeibo() {}

// ---- consent and alert ----

void CommonFunction::initUserConsent() {
    call(*this, "initUserConsent", "()V");
}

void CommonFunction::setUserConsent(bool consent) {
    call(*this, "setUserConsent", "(Z)V", consent);
}

void CommonFunction::showAlert(const std::string& a, const std::string& b, const std::string& c,
                               const std::string& d, const std::string& e) {
    // The Java method has a different name from this one, so renaming either side must keep this
    // string in step with Java.
    call(*this, "showDialogAds",
         "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", a,
         b, c, d, e);
}

// ---- analytics, saved data, dialogs and links ----

void CommonFunction::logEvent(const std::string& name) {
    call(*this, "logEvent", "(Ljava/lang/String;)V", name);
}

void CommonFunction::logAchieveLevelEvent(const std::string& level) {
    call(*this, "logAchieveLevelEvent", "(Ljava/lang/String;)V", level);
}

std::string CommonFunction::getSavedDataJsonString() {
    return query<std::string>(*this, std::string(), "getSavedDataJsonString", "()Ljava/lang/String;");
}

// An empty address is harmless to index, since address[0] of an empty const string is the null
// character, which matches neither letter. An openable address starting with "HTTPS:" passes
// through the capital H test, while "mailto:" fails on its m. The first-letter test is enough only
// while no other openable scheme starts with h.
bool CommonFunction::isWebAddress(const std::string& address) {
    // The engine opens http, https and mailto addresses; of those only the mail scheme does
    // not start with 'h'.
    return engine::Device::isOpenableUrl(address) && (address[0] == 'h' || address[0] == 'H');
}

void CommonFunction::showWebSite(const std::string& address) {
    // The check runs before the Java call, so a refused address only leaves a log line, and the
    // caller gets no sign of the refusal. The log text leaves the address out.
    if (!isWebAddress(address)) {
        engine::log("bridge: refused to open an address that is not http or https");
        return;
    }
    call(*this, "showWebSite", "(Ljava/lang/String;)V", address);
}

void CommonFunction::showYNDialog(const std::string& title, const std::string& message,
                                  const std::string& yes, const std::string& no) {
    call(*this, "showYNDialog", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
         title, message, yes, no);
}

float CommonFunction::getStatusBar() {
    // A fixed value without a Java call, so layout code that adds it as an offset is not shifted.
    return 0.0f;
}

void CommonFunction::openOtherApp(const std::string& packageName) {
    call(*this, "openOtherApp", "(Ljava/lang/String;)V", packageName);
}
