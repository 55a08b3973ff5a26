#pragma once
// Listener interfaces of the ad facade. Nothing in this game implements them.

class AdsVideoListener {
public:
    virtual ~AdsVideoListener() = default;
    virtual void onAdsVideoReady() = 0;
    virtual void onAdsVideoStarted() = 0;
    virtual void onAdsVideoReward() = 0;
    virtual void onAdsVideoClosed() = 0;
    virtual void onAdsVideoFailed() = 0;
};

class AdsInterstitialListener {
public:
    virtual ~AdsInterstitialListener() = default;
    virtual void onAdsInterstitialReady() = 0;
    virtual void onAdsInterstitialStarted() = 0;
    virtual void onAdsInterstitialReward() = 0;
    virtual void onAdsInterstitialClosed() = 0;
    virtual void onAdsInterstitialFailed() = 0;
};
