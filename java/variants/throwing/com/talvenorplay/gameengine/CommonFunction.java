package com.talvenorplay.gameengine;

/**
 * A bridge class whose methods throw, one of each result kind, next to one that works: native
 * code must clear each exception, give the missing result and go on.
 */
public final class CommonFunction {
    private static final CommonFunction INSTANCE = new CommonFunction();

    private CommonFunction() {}

    public static CommonFunction getInstance() {
        return INSTANCE;
    }

    private static RuntimeException failure(String method) {
        return new IllegalStateException(method + " failed on purpose");
    }

    public String getModelName() { throw failure("getModelName"); }
    public boolean isTablet() { throw failure("isTablet"); }
    public int getMemorySize() { throw failure("getMemorySize"); }
    public long getCurrentTime() { throw failure("getCurrentTime"); }
    public boolean checkNotificationPermission() { throw failure("checkNotificationPermission"); }
    public boolean registerNotification() { throw failure("registerNotification"); }
    public void scheduleNotification(String message, String identifier, int minutes, int seconds,
                                     boolean repeat, int repeatMinutes) {
        throw failure("scheduleNotification");
    }
    public void setCommonCallback(boolean registered) { throw failure("setCommonCallback"); }

    public String getPackageName() { return "still.working"; }

    public static native void onCommonCallback(String key, String value);
}
