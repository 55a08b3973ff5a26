#pragma once
// The one bridge from native code to the app's Java layer.
//
// Every operation forwards to an instance method of the Java singleton of the class
// "com/talvenorplay/gameengine/CommonFunction" (fetched anew at every call through the virtual
// getJavaInstance). When the Java side is missing - no JVM, no class, no singleton, no such
// method, or the method throws - the operation does nothing and gives its missing result: false,
// 0, or the empty text; checkNotificationPermission and registerNotification report true then.
//
// The callback half: plain function pointers stored in slots here, and the native receivers
// that Java calls on its own threads. A receiver only calls its slot's pointer, on the Java
// thread; each registered callback decides itself how its work reaches the main thread.
// The slots are atomic (written on the main thread, read on Java threads).
#include <atomic>
#include <cstdint>
#include <string>

// The JNI object handle, without pulling jni.h into every user of the bridge.
class _jobject;
typedef _jobject* jobject;

using PermissionCallback = void (*)(int kind, bool granted);
using CommonCallback = void (*)(const std::string& key, const std::string& value);
using DownloadStateCallback = void (*)(int state);
using DownloadProgressCallback = void (*)(int64_t a, int64_t b, int64_t c, float f);
using AdsEventCallback = void (*)();
using NetworkCallback = void (*)(bool connected, const std::string& address);
using AdsAdmobNativeCallback = void (*)(const std::string&, const std::string&, const std::string&,
                                        const std::string&, std::string);
using DialogCallback = void (*)();

class CommonFunction {
public:
    // The one bridge of the process; callers fetch it anew at each use.
    static CommonFunction* getInstance();
    // Tests put a recording subclass in its place (the caller keeps ownership); nullptr
    // restores the real one.
    static void setInstance(CommonFunction* replacement);

    virtual ~CommonFunction();

    // ---- app session ----
    virtual void setAppSession(bool session);
    virtual bool getAppSession();

    // ---- storage permission, expansion files, ad test suite ----
    virtual bool checkPermissionReadExternal();
    virtual void grantPermissionReadExternal();
    virtual bool checkExpansionFiles();
    virtual void downloadExpansionFiles();
    virtual void showAdMobTestSuite(const std::string& id);

    // ---- device facts ----
    virtual std::string getPackageName();
    virtual std::string getPackageVersion();
    virtual std::string getOSVersion();
    virtual std::string getModelName();
    virtual int getMemorySize();
    virtual std::string getIDFA();  // what getADID gives; no Java method of its own
    virtual std::string getADID();
    virtual std::string getCountryCode();
    virtual int64_t getCurrentTime();
    virtual bool isAppInstalled(const std::string& packageName);
    virtual bool isTablet();

    // ---- loading indicator ----
    virtual void initLoadingIndicator();
    virtual void showLoadingIndicator(const std::string& text);
    virtual void hideLoadingIndicator();

    // ---- platform flags ----
    virtual bool isGoogleApiAvailable();
    virtual bool isChinaRelease();

    // ---- callback registration: store the pointers, register the natives, tell Java ----
    virtual void setPermissionCallback(PermissionCallback callback);
    virtual void setCommonCallback(CommonCallback callback);
    virtual void setDownloadCallback(DownloadStateCallback state, DownloadProgressCallback progress);
    virtual void setAdsInterstitialCallback(AdsEventCallback ready, AdsEventCallback started,
                                            AdsEventCallback reward, AdsEventCallback closed,
                                            AdsEventCallback failed);
    virtual void setAdsVideoCallback(AdsEventCallback ready, AdsEventCallback started,
                                     AdsEventCallback reward, AdsEventCallback closed,
                                     AdsEventCallback failed);

    // ---- haptic feedback: no Java counterpart on this platform, each does nothing ----
    virtual void initHapticFeedback();
    virtual void createHapticFeedbackImpact(int style);
    virtual void generateHapticFeedbackImpact();
    virtual void destroyHapticFeedbackImpact();
    virtual void createHapticFeedbackNotification();
    virtual void generateHapticFeedbackNotification(int type);
    virtual void destroyHapticFeedbackNotification();
    virtual void createHapticFeedbackSelection();
    virtual void generateHapticFeedbackSelection();
    virtual void destroyHapticFeedbackSelection();

    // ---- network tools ----
    virtual void initNetworkTools();
    virtual void checkNetworkConnection(const std::string& address);
    virtual void setNetworkCallback(NetworkCallback callback);

    // ---- local notifications ----
    virtual bool checkNotificationPermission();  // true when the Java side is missing
    virtual void grantNotificationPermission();  // no Java method on this platform
    virtual bool registerNotification();         // true when the Java side is missing
    virtual void unregisterNotification();
    // Shown under the identifier after minutes * 60 + seconds seconds; again every
    // repeatMinutes when repeat is set.
    virtual void scheduleNotification(const std::string& message, const std::string& identifier,
                                      int minutes, int seconds, bool repeat, int repeatMinutes);
    virtual bool isNotificationScheduled(const std::string& identifier);
    virtual std::string getScheduledNotifications();
    virtual void cancelNotification(const std::string& identifier);
    virtual void cancelAllNotifications();

    // ---- sharing and mail ----
    virtual void initGameShare();
    virtual void setGameShareInfo(const std::string& text, const std::string& link,
                                  const std::string& tag, const std::string& imagePath);
    virtual void showGameShare();
    virtual void showGameShareMail(const std::string& recipient, const std::string& subject,
                                   const std::string& body);
    // No Java methods on this platform: each does nothing.
    virtual void showGameShareTwitter();
    virtual void showGameShareFacebook();
    virtual void showGameShareLine();
    virtual void showGameShareInstagram();
    virtual void showGameShareWeibo();

    // ---- consent and alert ----
    virtual void initUserConsent();
    virtual void setUserConsent(bool consent);
    virtual void showAlert(const std::string& a, const std::string& b, const std::string& c,
                           const std::string& d, const std::string& e);

    // ---- ad networks (forwards only; nothing in the game depends on them) ----
    // Adfurikun
    virtual void initAdfurikun();
    virtual void createAdfurikunInterstitial(const std::string& id, bool flag);
    virtual bool isAdfurikunInterstitialReady(const std::string& id);
    virtual void showAdfurikunInterstitial(const std::string& id, bool flag);
    virtual void createAdfurikunVideo(const std::string& id);
    virtual bool isAdfurikunVideoReady();
    virtual void showAdfurikunVideo();
    virtual void createAdfurikunNativeVideo(const std::string& id, float a, float b, float c,
                                            float d, float e, float f, float g, float h);
    virtual void showAdfurikunNativeVideo();
    virtual void hideAdfurikunNativeVideo();
    // AdGeneration
    virtual void initAdGeneration();
    virtual void createAdGenerationBanner(int banner, const std::string& id, float a, float b,
                                          float c, float d, float e, float f, float g, float h,
                                          bool flag);
    virtual void showAdGenerationBanner(int banner);
    virtual void hideAdGenerationBanner(int banner);
    // AdMob
    virtual void initAdmob(const std::string& appId);
    virtual void createAdmobBanner(int banner, const std::string& id, float a, float b, float c,
                                   float d, float e, float f, float g, float h);
    virtual void showAdmobBanner(int banner);
    virtual void hideAdmobBanner(int banner);
    virtual void createAdmobInterstitial(const std::string& id, bool flag);
    virtual bool isAdmobInterstitialReady(const std::string& id);
    virtual void showAdmobInterstitial(const std::string& id, bool flag);
    virtual void createAdmobVideo(const std::string& id);
    virtual bool isAdmobVideoReady();
    virtual void showAdmobVideo();
    virtual void createAdmobNative();  // no Java method: does nothing
    virtual void setAdsAdmobNativeCallback(AdsAdmobNativeCallback callback);  // stores only
    // AnyThink
    virtual void initAnyThink(const std::string& appId, const std::string& appKey);
    virtual void createAnyThinkBanner(int banner, const std::string& id, float a, float b, float c,
                                      float d, float e, float f, float g, float h, bool flag);
    virtual void showAnyThinkBanner(int banner);
    virtual void hideAnyThinkBanner(int banner);
    virtual void createAnyThinkInterstitial(const std::string& id, bool flag);
    virtual bool isAnyThinkInterstitialReady(const std::string& id);
    virtual void showAnyThinkInterstitial(const std::string& id, bool flag);
    virtual void createAnyThinkVideo(const std::string& id);
    virtual bool isAnyThinkVideoReady();
    virtual void showAnyThinkVideo();
    virtual void changeAnyThinkNativePosY(int id, float y);
    // AppLovin
    virtual void initAppLovin();
    virtual void createAppLovinBanner(int banner, float a, float b, float c, float d, float e,
                                      float f, float g, float h);
    virtual void showAppLovinBanner(int banner);
    virtual void hideAppLovinBanner(int banner);
    virtual void createAppLovinInterstitial(bool flag);
    virtual bool isAppLovinInterstitialReady();
    virtual void showAppLovinInterstitial(bool flag);
    virtual void createAppLovinVideo();
    virtual bool isAppLovinVideoReady();
    virtual void showAppLovinVideo();
    // Fluct
    virtual void initFluct();
    virtual void createFluctInterstitial(const std::string& a, const std::string& b, bool flag);
    virtual bool isFluctInterstitialReady(const std::string& id);
    virtual void showFluctInterstitial(const std::string& id, bool flag);
    virtual void createFluctVideo(const std::string& a, const std::string& b);
    virtual bool isFluctVideoReady();
    virtual void showFluctVideo();
    // i-mobile
    virtual void initImobile(const std::string& a, const std::string& b);
    virtual void createImobile(const std::string& id, bool flag);
    virtual bool isImobileReady(const std::string& id);
    virtual void showImobile(const std::string& id, bool flag);
    // IronSource
    virtual void initIronSource(const std::string& appKey);
    virtual void createIronSourceBanner(int banner, const std::string& id, float a, float b,
                                        float c, float d, float e, float f, float g, float h);
    virtual void showIronSourceBanner(int banner);
    virtual void hideIronSourceBanner(int banner);
    virtual void createIronSourceInterstitial();
    virtual bool isIronSourceInterstitialReady();
    virtual void showIronSourceInterstitial(const std::string& id, bool flag);
    virtual void createIronSourceVideo();
    virtual bool isIronSourceVideoReady();
    virtual void showIronSourceVideo(const std::string& id);
    // Mintegral
    virtual void initMintegral(const std::string& a, const std::string& b);
    virtual void createMintegralBanner(int banner, const std::string& placement,
                                       const std::string& unit, float a, float b, float c, float d,
                                       float e, float f, float g, float h);
    virtual void showMintegralBanner(int banner);
    virtual void hideMintegralBanner(int banner);
    virtual void createMintegralInterstitial(const std::string& a, const std::string& b,
                                             const std::string& c, const std::string& d, bool flag);
    virtual bool isMintegralInterstitialReady();
    virtual void showMintegralInterstitial(bool flag);
    virtual void createMintegralVideo(const std::string& a, const std::string& b);
    virtual bool isMintegralVideoReady();
    virtual void showMintegralVideo();
    // Nend
    virtual void initNend();
    virtual void createNendInterstitial(const std::string& a, const std::string& b);
    virtual void showNendInterstitial(bool flag);
    virtual void createNendInterstitialVideo(const std::string& a, const std::string& b,
                                             const std::string& c, const std::string& d, bool flag);
    virtual bool isNendInterstitialVideoReady(const std::string& id);
    virtual void showNendInterstitialVideo(const std::string& id, bool flag);
    virtual void createNendFullBoard(const std::string& a, const std::string& b, bool flag);
    virtual bool isNendFullBoardReady(const std::string& id);
    virtual void showNendFullBoard(const std::string& id, bool flag);
    // Yomob
    virtual void initYomob(const std::string& appId);
    virtual void createYomobBanner(int banner, const std::string& id, float a, float b, float c,
                                   float d, float e, float f, float g, float h);
    virtual void showYomobBanner(int banner);
    virtual void hideYomobBanner(int banner);
    virtual void createYomobInterstitial(const std::string& a, const std::string& b, bool flag);
    virtual bool isYomobInterstitialReady();
    virtual void showYomobInterstitial(bool flag);
    virtual void createYomobVideo(const std::string& id);
    virtual bool isYomobVideoReady();
    virtual void showYomobVideo();
    virtual void showYomobTestView();

    // ---- analytics, saved data, dialogs and links ----
    virtual void logEvent(const std::string& name);
    virtual void logAchieveLevelEvent(const std::string& level);
    virtual std::string getSavedDataJsonString();
    virtual void setDialogCallback(DialogCallback yes, DialogCallback no);
    // Opens the address in the platform browser; anything but an http or https address (a
    // missing text's key, another scheme) is refused and never reaches the Java side.
    virtual void showWebSite(const std::string& address);
    // Whether `address` is an http or https address: the engine's openable-address check,
    // without the mail scheme. Every path of the game that opens a web address asks this.
    static bool isWebAddress(const std::string& address);
    virtual void showYNDialog(const std::string& title, const std::string& message,
                              const std::string& yes, const std::string& no);
    virtual float getStatusBar();  // always 0 on this platform
    virtual void openOtherApp(const std::string& packageName);

    // The Java singleton (a local reference of the calling thread's current frame), or null.
    virtual jobject getJavaInstance();

    // ---- callback slots (read by the native receivers) ----
    struct Slots {
        std::atomic<PermissionCallback> permission{nullptr};
        std::atomic<CommonCallback> common{nullptr};
        std::atomic<DownloadStateCallback> downloadState{nullptr};
        std::atomic<DownloadProgressCallback> downloadProgress{nullptr};
        std::atomic<AdsEventCallback> interstitial[5] = {};  // ready, started, reward, closed, failed
        std::atomic<AdsEventCallback> video[5] = {};
        std::atomic<NetworkCallback> network{nullptr};
        std::atomic<AdsAdmobNativeCallback> admobNative{nullptr};
        std::atomic<DialogCallback> dialogYes{nullptr};
        std::atomic<DialogCallback> dialogNo{nullptr};
    };
    const Slots& slots() const { return _slots; }

protected:
    CommonFunction() = default;
    CommonFunction(const CommonFunction&) = delete;
    CommonFunction& operator=(const CommonFunction&) = delete;

private:
    Slots _slots;
};
