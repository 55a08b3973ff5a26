package com.talvenorplay.gameengine;

/**
 * A bridge class whose singleton is not there (yet): getInstance answers null. The methods and
 * natives exist, so registration works, but no instance method can ever be reached.
 */
public final class CommonFunction {
    private static int calls = 0;

    public static CommonFunction getInstance() {
        return null;
    }

    /** How many instance methods were called (always 0 when native code behaves). */
    public static synchronized int callCount() {
        return calls;
    }

    private static synchronized void count() {
        calls++;
    }

    public String getModelName() { count(); return "unreachable"; }
    public boolean isTablet() { count(); return true; }
    public boolean registerNotification() { count(); return false; }
    public boolean checkNotificationPermission() { count(); return false; }
    public void setCommonCallback(boolean registered) { count(); }
    public void setPermissionCallback(boolean registered) { count(); }

    public static native void onPermissionUpdated(int kind, boolean granted);
    public static native void onCommonCallback(String key, String value);
}
