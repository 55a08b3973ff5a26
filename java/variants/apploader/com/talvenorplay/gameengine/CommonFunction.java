package com.talvenorplay.gameengine;

/**
 * The app's class as the phone's app class loader holds it: loading the native library runs
 * its load hook on this class's thread, where lookups see this loader's classes.
 */
public final class CommonFunction {
    private CommonFunction() {}

    /** Stands in for System.loadLibrary: the native side runs its load hook from here. */
    private static native void nativeLibraryLoaded();

    public static void loadLibrary() {
        nativeLibraryLoaded();
    }
}
