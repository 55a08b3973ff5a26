package com.talvenorplay.gameengine;

import java.util.ArrayList;
import java.util.List;

/**
 * A bridge class that lacks one native declaration ("onDownloadProgressUpdated"): registering
 * the download pair is refused, every other registration works. The setters record what they
 * are told.
 */
public final class CommonFunction {
    private static final CommonFunction INSTANCE = new CommonFunction();
    private static final List<String> log = new ArrayList<>();

    private CommonFunction() {}

    public static CommonFunction getInstance() {
        return INSTANCE;
    }

    public static synchronized String takeLog() {
        String all = String.join("\u001e", log);
        log.clear();
        return all;
    }

    private static synchronized void record(String line) {
        log.add(line);
    }

    public void setPermissionCallback(boolean registered) { record("setPermissionCallback(" + registered + ")"); }
    public void setCommonCallback(boolean registered) { record("setCommonCallback(" + registered + ")"); }
    public void setDownloadCallback(boolean registered) { record("setDownloadCallback(" + registered + ")"); }
    public void setInterstitialCallback(boolean registered) { record("setInterstitialCallback(" + registered + ")"); }
    public void setVideoCallback(boolean registered) { record("setVideoCallback(" + registered + ")"); }
    public String getModelName() { record("getModelName()"); return "model"; }

    public static native void onPermissionUpdated(int kind, boolean granted);
    public static native void onCommonCallback(String key, String value);
    public static native void onDownloadStateChanged(int state);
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
}
