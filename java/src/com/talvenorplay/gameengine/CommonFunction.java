package com.talvenorplay.gameengine;

import java.util.ArrayList;
import java.util.HashMap;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

/**
 * Desktop stand-in of the app's Java layer.
 *
 * Every instance method records its call (name and arguments, in order) in a log that a test
 * reads with {@link #takeLog()}; the value a query returns can be set with {@link #setAnswer}.
 * Without a set answer the device facts come from the system properties "platform.*" (the
 * desktop program passes the "platform" section of its settings that way), and everything else
 * answers like a permissive device with nothing installed.
 *
 * The native receivers are declared here and registered by native code at run time; the
 * fire helpers call one of them from a new Java thread and wait for it.
 *
 * With the system property "standin.echo" = "true" every call is also written to stderr: the
 * notification calls with their arguments, every other call by name only (arguments may carry
 * settings such as the support-mail address).
 */
public final class CommonFunction {
    private static final CommonFunction INSTANCE = new CommonFunction();

    private static final List<String> log = new ArrayList<>();
    private static final Map<String, String> answers = new HashMap<>();
    private static final Map<String, String> scheduled = new LinkedHashMap<>();
    private static boolean appSession = false;

    private CommonFunction() {}

    public static CommonFunction getInstance() {
        return INSTANCE;
    }

    // ---- test and host helpers ----

    /** The calls recorded since the last take, separated by U+001E (texts may hold newlines), then cleared. */
    public static synchronized String takeLog() {
        String all = String.join("\u001e", log);
        log.clear();
        return all;
    }

    /** Sets what a query method returns, as text ("true", "42", "abc"); null removes it. */
    public static synchronized void setAnswer(String method, String value) {
        if (value == null) {
            answers.remove(method);
        } else {
            answers.put(method, value);
        }
    }

    /** Forgets the log, the set answers, the scheduled notifications and the session flag. */
    public static synchronized void reset() {
        log.clear();
        answers.clear();
        scheduled.clear();
        appSession = false;
    }

    private static String quote(String s) {
        return s == null ? "null" : "\"" + s + "\"";
    }

    private static synchronized void record(String name, Object... args) {
        StringBuilder line = new StringBuilder(name).append('(');
        for (int i = 0; i < args.length; i++) {
            if (i > 0) {
                line.append(", ");
            }
            Object a = args[i];
            line.append(a instanceof String || a == null ? quote((String) a) : String.valueOf(a));
        }
        line.append(')');
        log.add(line.toString());
        if ("true".equals(System.getProperty("standin.echo"))) {
            boolean notification = name.contains("Notification");
            System.err.println("[java] " + (notification ? line.toString() : name));
        }
    }

    private static synchronized String answer(String method, String property, String fallback) {
        String set = answers.get(method);
        if (set != null) {
            return set;
        }
        return property == null ? fallback : System.getProperty(property, fallback);
    }

    private static String text(String method, String property) {
        return answer(method, property, "");
    }

    private static boolean flag(String method, String property, boolean fallback) {
        return Boolean.parseBoolean(answer(method, property, Boolean.toString(fallback)));
    }

    private static int integer(String method, int fallback) {
        try {
            return Integer.parseInt(answer(method, null, Integer.toString(fallback)));
        } catch (NumberFormatException e) {
            return fallback;
        }
    }

    private static long whole(String method, long fallback) {
        try {
            return Long.parseLong(answer(method, null, Long.toString(fallback)));
        } catch (NumberFormatException e) {
            return fallback;
        }
    }

    // ---- native receivers (registered by native code) ----

    public static native void onPermissionUpdated(int kind, boolean granted);
    public static native void onCommonCallback(String key, String value);
    public static native void onDownloadStateChanged(int state);
    public static native void onDownloadProgressUpdated(long a, long b, long c, float f);
    public static native void onAdsInterstitialReady();
    public static native void onAdsInterstitialStarted();
    public static native void onAdsInterstitialReward();
    public static native void onAdsInterstitialClosed();
    public static native void onAdsInterstitialFailed();
    public static native void onAdsVideoReady();
    public static native void onAdsVideoStarted();
    public static native void onAdsVideoReward();
    public static native void onAdsVideoClosed();
    public static native void onAdsVideoFailed();
    public static native void onNetworkConnection(boolean connected, String address);
    public static native void onClickYes();
    public static native void onClickNo();

    /** Runs the body on a new Java thread and waits; "" when it returned, else the error's class. */
    private static String onNewThread(Runnable body) {
        final String[] outcome = {""};
        Thread t = new Thread(() -> {
            try {
                body.run();
            } catch (Throwable e) {
                outcome[0] = e.getClass().getName();
            }
        }, "standin-callback");
        t.start();
        try {
            t.join();
        } catch (InterruptedException e) {
            Thread.currentThread().interrupt();
            return e.getClass().getName();
        }
        return outcome[0];
    }

    public static String firePermissionUpdated(int kind, boolean granted) {
        return onNewThread(() -> onPermissionUpdated(kind, granted));
    }

    public static String fireCommonCallback(String key, String value) {
        return onNewThread(() -> onCommonCallback(key, value));
    }

    public static String fireDownloadStateChanged(int state) {
        return onNewThread(() -> onDownloadStateChanged(state));
    }

    public static String fireDownloadProgressUpdated(long a, long b, long c, float f) {
        return onNewThread(() -> onDownloadProgressUpdated(a, b, c, f));
    }

    public static String fireNetworkConnection(boolean connected, String address) {
        return onNewThread(() -> onNetworkConnection(connected, address));
    }

    /** One of the receivers without arguments, by its name ("onAdsVideoReward", "onClickYes"). */
    public static String fireEvent(String name) {
        Runnable body;
        switch (name) {
            case "onAdsInterstitialReady": body = CommonFunction::onAdsInterstitialReady; break;
            case "onAdsInterstitialStarted": body = CommonFunction::onAdsInterstitialStarted; break;
            case "onAdsInterstitialReward": body = CommonFunction::onAdsInterstitialReward; break;
            case "onAdsInterstitialClosed": body = CommonFunction::onAdsInterstitialClosed; break;
            case "onAdsInterstitialFailed": body = CommonFunction::onAdsInterstitialFailed; break;
            case "onAdsVideoReady": body = CommonFunction::onAdsVideoReady; break;
            case "onAdsVideoStarted": body = CommonFunction::onAdsVideoStarted; break;
            case "onAdsVideoReward": body = CommonFunction::onAdsVideoReward; break;
            case "onAdsVideoClosed": body = CommonFunction::onAdsVideoClosed; break;
            case "onAdsVideoFailed": body = CommonFunction::onAdsVideoFailed; break;
            case "onClickYes": body = CommonFunction::onClickYes; break;
            case "onClickNo": body = CommonFunction::onClickNo; break;
            default: return "unknown event " + name;
        }
        return onNewThread(body);
    }

    private static Thread firing;

    /**
     * Starts a Java thread that calls "onCommonCallback" the given number of times and returns at
     * once, so native code can change its callbacks meanwhile; {@link #awaitFiring} waits for it.
     */
    public static synchronized void startFiringCommon(String key, int times) {
        firing = new Thread(() -> {
            for (int i = 0; i < times; i++) {
                onCommonCallback(key, Integer.toString(i));
            }
        }, "standin-firing");
        firing.start();
    }

    public static void awaitFiring() throws InterruptedException {
        Thread t;
        synchronized (CommonFunction.class) {
            t = firing;
            firing = null;
        }
        if (t != null) {
            t.join();
        }
    }

    // ---- app session ----

    public void setAppSession(boolean session) {
        record("setAppSession", session);
        synchronized (CommonFunction.class) {
            appSession = session;
            answers.remove("getAppSession");
        }
    }

    public boolean getAppSession() {
        record("getAppSession");
        synchronized (CommonFunction.class) {
            return flag("getAppSession", null, appSession);
        }
    }

    // ---- storage permission, expansion files, ad test suite ----

    public boolean checkPermissionReadExternal() {
        record("checkPermissionReadExternal");
        return flag("checkPermissionReadExternal", null, true);
    }

    public void grantPermissionReadExternal() {
        record("grantPermissionReadExternal");
    }

    public boolean checkExpansionFiles() {
        record("checkExpansionFiles");
        return flag("checkExpansionFiles", null, true);
    }

    public void downloadExpansionFiles() {
        record("downloadExpansionFiles");
    }

    public void showAdMobTestSuite(String id) {
        record("showAdMobTestSuite", id);
    }

    // ---- device facts ----

    public String getPackageName() {
        record("getPackageName");
        return text("getPackageName", "platform.packageName");
    }

    public String getPackageVersion() {
        record("getPackageVersion");
        return text("getPackageVersion", "platform.packageVersion");
    }

    public String getOSVersion() {
        record("getOSVersion");
        return text("getOSVersion", "platform.osVersion");
    }

    public String getModelName() {
        record("getModelName");
        return text("getModelName", "platform.modelName");
    }

    public int getMemorySize() {
        record("getMemorySize");
        return integer("getMemorySize", (int) (Runtime.getRuntime().maxMemory() >> 20));
    }

    public String getADID() {
        record("getADID");
        return text("getADID", "platform.advertisingId");
    }

    public String getCountryCode() {
        record("getCountryCode");
        return text("getCountryCode", "platform.countryCode");
    }

    public long getCurrentTime() {
        record("getCurrentTime");
        return whole("getCurrentTime", System.currentTimeMillis());
    }

    public boolean isAppInstalled(String packageName) {
        record("isAppInstalled", packageName);
        return flag("isAppInstalled", null, false);
    }

    public boolean isTablet() {
        record("isTablet");
        return flag("isTablet", "platform.isTablet", false);
    }

    // ---- loading indicator ----

    public void initLoadingIndicator() {
        record("initLoadingIndicator");
    }

    public void showLoadingIndicator(String text) {
        record("showLoadingIndicator", text);
    }

    public void hideLoadingIndicator() {
        record("hideLoadingIndicator");
    }

    // ---- platform flags ----

    public boolean isGoogleApiAvailable() {
        record("isGoogleApiAvailable");
        return flag("isGoogleApiAvailable", null, false);
    }

    public boolean isChinaRelease() {
        record("isChinaRelease");
        return flag("isChinaRelease", "platform.isChinaRelease", false);
    }

    // ---- callback registration outcomes ----

    public void setPermissionCallback(boolean registered) {
        record("setPermissionCallback", registered);
    }

    public void setCommonCallback(boolean registered) {
        record("setCommonCallback", registered);
    }

    public void setDownloadCallback(boolean registered) {
        record("setDownloadCallback", registered);
    }

    public void setInterstitialCallback(boolean registered) {
        record("setInterstitialCallback", registered);
    }

    public void setVideoCallback(boolean registered) {
        record("setVideoCallback", registered);
    }

    public void setNetworkCallback(boolean registered) {
        record("setNetworkCallback", registered);
    }

    // ---- network tools ----

    public void initNetworkTools() {
        record("initNetworkTools");
    }

    public void checkNetworkConnection(String address) {
        record("checkNetworkConnection", address);
    }

    // ---- local notifications ----

    public boolean checkNotificationPermission() {
        record("checkNotificationPermission");
        return flag("checkNotificationPermission", null, true);
    }

    public boolean registerNotification() {
        record("registerNotification");
        return flag("registerNotification", null, true);
    }

    public void unregisterNotification() {
        record("unregisterNotification");
    }

    public void scheduleNotification(String message, String identifier, int minutes, int seconds,
                                     boolean repeat, int repeatMinutes) {
        record("scheduleNotification", message, identifier, minutes, seconds, repeat, repeatMinutes);
        synchronized (CommonFunction.class) {
            scheduled.put(identifier, message);
        }
    }

    public boolean isNotificationScheduled(String identifier) {
        record("isNotificationScheduled", identifier);
        synchronized (CommonFunction.class) {
            return flag("isNotificationScheduled", null, scheduled.containsKey(identifier));
        }
    }

    public String getScheduledNotifications() {
        record("getScheduledNotifications");
        synchronized (CommonFunction.class) {
            return answer("getScheduledNotifications", null, String.join(",", scheduled.keySet()));
        }
    }

    public void cancelNotification(String identifier) {
        record("cancelNotification", identifier);
        synchronized (CommonFunction.class) {
            scheduled.remove(identifier);
        }
    }

    public void cancelAllNotifications() {
        record("cancelAllNotifications");
        synchronized (CommonFunction.class) {
            scheduled.clear();
        }
    }

    // ---- sharing and mail ----

    public void initGameShare() {
        record("initGameShare");
    }

    public void setGameShareInfo(String text, String link, String tag, String imagePath) {
        record("setGameShareInfo", text, link, tag, imagePath);
    }

    public void showGameShare() {
        record("showGameShare");
    }

    public void showGameShareMail(String recipient, String subject, String body) {
        record("showGameShareMail", recipient, subject, body);
    }

    // ---- consent and alert ----

    public void initUserConsent() {
        record("initUserConsent");
    }

    public void setUserConsent(boolean consent) {
        record("setUserConsent", consent);
    }

    public void showDialogAds(String a, String b, String c, String d, String e) {
        record("showDialogAds", a, b, c, d, e);
    }

    // ---- analytics, saved data, dialogs and links ----

    public void logEvent(String name) {
        record("logEvent", name);
    }

    public void logAchieveLevelEvent(String level) {
        record("logAchieveLevelEvent", level);
    }

    public String getSavedDataJsonString() {
        record("getSavedDataJsonString");
        return answer("getSavedDataJsonString", null, "{}");
    }

    public void showWebSite(String address) {
        record("showWebSite", address);
    }

    public void showYNDialog(String title, String message, String yes, String no) {
        record("showYNDialog", title, message, yes, no);
    }

    public void openOtherApp(String packageName) {
        record("openOtherApp", packageName);
    }

    // ---- ad networks: every call is only recorded; readiness queries answer false ----

    private static boolean ready(String method) {
        return flag(method, null, false);
    }

    public void initAdfurikun() { record("initAdfurikun"); }
    public void createAdfurikunInterstitial(String id, boolean f) { record("createAdfurikunInterstitial", id, f); }
    public boolean isAdfurikunInterstitialReady(String id) { record("isAdfurikunInterstitialReady", id); return ready("isAdfurikunInterstitialReady"); }
    public void showAdfurikunInterstitial(String id, boolean f) { record("showAdfurikunInterstitial", id, f); }
    public void createAdfurikunVideo(String id) { record("createAdfurikunVideo", id); }
    public boolean isAdfurikunVideoReady() { record("isAdfurikunVideoReady"); return ready("isAdfurikunVideoReady"); }
    public void showAdfurikunVideo() { record("showAdfurikunVideo"); }
    public void createAdfurikunNativeVideo(String id, float a, float b, float c, float d, float e, float f, float g, float h) {
        record("createAdfurikunNativeVideo", id, a, b, c, d, e, f, g, h);
    }
    public void showAdfurikunNativeVideo() { record("showAdfurikunNativeVideo"); }
    public void hideAdfurikunNativeVideo() { record("hideAdfurikunNativeVideo"); }

    public void initAdGeneration() { record("initAdGeneration"); }
    public void createAdGenerationBanner(int banner, String id, float a, float b, float c, float d, float e, float f, float g, float h, boolean z) {
        record("createAdGenerationBanner", banner, id, a, b, c, d, e, f, g, h, z);
    }
    public void showAdGenerationBanner(int banner) { record("showAdGenerationBanner", banner); }
    public void hideAdGenerationBanner(int banner) { record("hideAdGenerationBanner", banner); }

    public void initAdmob(String appId) { record("initAdmob", appId); }
    public void createAdmobBanner(int banner, String id, float a, float b, float c, float d, float e, float f, float g, float h) {
        record("createAdmobBanner", banner, id, a, b, c, d, e, f, g, h);
    }
    public void showAdmobBanner(int banner) { record("showAdmobBanner", banner); }
    public void hideAdmobBanner(int banner) { record("hideAdmobBanner", banner); }
    public void createAdmobInterstitial(String id, boolean f) { record("createAdmobInterstitial", id, f); }
    public boolean isAdmobInterstitialReady(String id) { record("isAdmobInterstitialReady", id); return ready("isAdmobInterstitialReady"); }
    public void showAdmobInterstitial(String id, boolean f) { record("showAdmobInterstitial", id, f); }
    public void createAdmobVideo(String id) { record("createAdmobVideo", id); }
    public boolean isAdmobVideoReady() { record("isAdmobVideoReady"); return ready("isAdmobVideoReady"); }
    public void showAdmobVideo() { record("showAdmobVideo"); }

    public void initAnyThink(String appId, String appKey) { record("initAnyThink", appId, appKey); }
    public void createAnyThinkBanner(int banner, String id, float a, float b, float c, float d, float e, float f, float g, float h, boolean z) {
        record("createAnyThinkBanner", banner, id, a, b, c, d, e, f, g, h, z);
    }
    public void showAnyThinkBanner(int banner) { record("showAnyThinkBanner", banner); }
    public void hideAnyThinkBanner(int banner) { record("hideAnyThinkBanner", banner); }
    public void createAnyThinkInterstitial(String id, boolean f) { record("createAnyThinkInterstitial", id, f); }
    public boolean isAnyThinkInterstitialReady(String id) { record("isAnyThinkInterstitialReady", id); return ready("isAnyThinkInterstitialReady"); }
    public void showAnyThinkInterstitial(String id, boolean f) { record("showAnyThinkInterstitial", id, f); }
    public void createAnyThinkVideo(String id) { record("createAnyThinkVideo", id); }
    public boolean isAnyThinkVideoReady() { record("isAnyThinkVideoReady"); return ready("isAnyThinkVideoReady"); }
    public void showAnyThinkVideo() { record("showAnyThinkVideo"); }
    public void changeAnyThinkNativePosY(int id, float y) { record("changeAnyThinkNativePosY", id, y); }

    public void initAppLovin() { record("initAppLovin"); }
    public void createAppLovinBanner(int banner, float a, float b, float c, float d, float e, float f, float g, float h) {
        record("createAppLovinBanner", banner, a, b, c, d, e, f, g, h);
    }
    public void showAppLovinBanner(int banner) { record("showAppLovinBanner", banner); }
    public void hideAppLovinBanner(int banner) { record("hideAppLovinBanner", banner); }
    public void createAppLovinInterstitial(boolean f) { record("createAppLovinInterstitial", f); }
    public boolean isAppLovinInterstitialReady() { record("isAppLovinInterstitialReady"); return ready("isAppLovinInterstitialReady"); }
    public void showAppLovinInterstitial(boolean f) { record("showAppLovinInterstitial", f); }
    public void createAppLovinVideo() { record("createAppLovinVideo"); }
    public boolean isAppLovinVideoReady() { record("isAppLovinVideoReady"); return ready("isAppLovinVideoReady"); }
    public void showAppLovinVideo() { record("showAppLovinVideo"); }

    public void initFluct() { record("initFluct"); }
    public void createFluctInterstitial(String a, String b, boolean f) { record("createFluctInterstitial", a, b, f); }
    public boolean isFluctInterstitialReady(String id) { record("isFluctInterstitialReady", id); return ready("isFluctInterstitialReady"); }
    public void showFluctInterstitial(String id, boolean f) { record("showFluctInterstitial", id, f); }
    public void createFluctVideo(String a, String b) { record("createFluctVideo", a, b); }
    public boolean isFluctVideoReady() { record("isFluctVideoReady"); return ready("isFluctVideoReady"); }
    public void showFluctVideo() { record("showFluctVideo"); }

    public void initImobile(String a, String b) { record("initImobile", a, b); }
    public void createImobile(String id, boolean f) { record("createImobile", id, f); }
    public boolean isImobileReady(String id) { record("isImobileReady", id); return ready("isImobileReady"); }
    public void showImobile(String id, boolean f) { record("showImobile", id, f); }

    public void initIronSource(String appKey) { record("initIronSource", appKey); }
    public void createIronSourceBanner(int banner, String id, float a, float b, float c, float d, float e, float f, float g, float h) {
        record("createIronSourceBanner", banner, id, a, b, c, d, e, f, g, h);
    }
    public void showIronSourceBanner(int banner) { record("showIronSourceBanner", banner); }
    public void hideIronSourceBanner(int banner) { record("hideIronSourceBanner", banner); }
    public void createIronSourceInterstitial() { record("createIronSourceInterstitial"); }
    public boolean isIronSourceInterstitialReady() { record("isIronSourceInterstitialReady"); return ready("isIronSourceInterstitialReady"); }
    public void showIronSourceInterstitial(String id, boolean f) { record("showIronSourceInterstitial", id, f); }
    public void createIronSourceVideo() { record("createIronSourceVideo"); }
    public boolean isIronSourceVideoReady() { record("isIronSourceVideoReady"); return ready("isIronSourceVideoReady"); }
    public void showIronSourceVideo(String id) { record("showIronSourceVideo", id); }

    public void initMintegral(String a, String b) { record("initMintegral", a, b); }
    public void createMintegralBanner(int banner, String p, String u, float a, float b, float c, float d, float e, float f, float g, float h) {
        record("createMintegralBanner", banner, p, u, a, b, c, d, e, f, g, h);
    }
    public void showMintegralBanner(int banner) { record("showMintegralBanner", banner); }
    public void hideMintegralBanner(int banner) { record("hideMintegralBanner", banner); }
    public void createMintegralInterstitial(String a, String b, String c, String d, boolean f) {
        record("createMintegralInterstitial", a, b, c, d, f);
    }
    public boolean isMintegralInterstitialReady() { record("isMintegralInterstitialReady"); return ready("isMintegralInterstitialReady"); }
    public void showMintegralInterstitial(boolean f) { record("showMintegralInterstitial", f); }
    public void createMintegralVideo(String a, String b) { record("createMintegralVideo", a, b); }
    public boolean isMintegralVideoReady() { record("isMintegralVideoReady"); return ready("isMintegralVideoReady"); }
    public void showMintegralVideo() { record("showMintegralVideo"); }

    public void initNend() { record("initNend"); }
    public void createNendInterstitial(String a, String b) { record("createNendInterstitial", a, b); }
    public void showNendInterstitial(boolean f) { record("showNendInterstitial", f); }
    public void createNendInterstitialVideo(String a, String b, String c, String d, boolean f) {
        record("createNendInterstitialVideo", a, b, c, d, f);
    }
    public boolean isNendInterstitialVideoReady(String id) { record("isNendInterstitialVideoReady", id); return ready("isNendInterstitialVideoReady"); }
    public void showNendInterstitialVideo(String id, boolean f) { record("showNendInterstitialVideo", id, f); }
    public void createNendFullBoard(String a, String b, boolean f) { record("createNendFullBoard", a, b, f); }
    public boolean isNendFullBoardReady(String id) { record("isNendFullBoardReady", id); return ready("isNendFullBoardReady"); }
    public void showNendFullBoard(String id, boolean f) { record("showNendFullBoard", id, f); }

    public void initYomob(String appId) { record("initYomob", appId); }
    public void createYomobBanner(int banner, String id, float a, float b, float c, float d, float e, float f, float g, float h) {
        record("createYomobBanner", banner, id, a, b, c, d, e, f, g, h);
    }
    public void showYomobBanner(int banner) { record("showYomobBanner", banner); }
    public void hideYomobBanner(int banner) { record("hideYomobBanner", banner); }
    public void createYomobInterstitial(String a, String b, boolean f) { record("createYomobInterstitial", a, b, f); }
    public boolean isYomobInterstitialReady() { record("isYomobInterstitialReady"); return ready("isYomobInterstitialReady"); }
    public void showYomobInterstitial(boolean f) { record("showYomobInterstitial", f); }
    public void createYomobVideo(String id) { record("createYomobVideo", id); }
    public boolean isYomobVideoReady() { record("isYomobVideoReady"); return ready("isYomobVideoReady"); }
    public void showYomobVideo() { record("showYomobVideo"); }
    public void showYomobTestView() { record("showYomobTestView"); }
}
