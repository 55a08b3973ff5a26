#pragma once
// The ad facade. The game is ad-free: the facade registers the ad-event receivers, answers the
// start-up, background, foreground and per-frame calls, and owns the hidden more-apps page.
#include <string>

#include "engine/base/Ref.h"
#include "promotion/AdsListeners.h"

namespace engine {
class Node;
namespace ui {
class WebView;
}
}  // namespace engine

class AdsManager {
public:
    static AdsManager* getInstance();

    void initInstance();
    void initMoreApp();
    void showMoreApp(engine::Node* parent);
    void hideMoreApp();
    // The address of the more-apps page for a text language (LocaleManager::getLanguage).
    static std::string moreAppUrl(int language, const std::string& packageName);

    void initAnyThink(const std::string& appId, const std::string& appKey);
    void createBannerAnyThink(int slot, const std::string& placement, bool flag, float x, float y, float w, float h,
                              float visibleW, float visibleH, float frameW, float frameH);
    void createInterstitialAnyThink(const std::string& placement, bool flag);
    void createVideoAnyThink(const std::string& placement);
    void showInterstitialAnyThink(const std::string& placement, bool force);

    void pause();
    void resume();
    void update(float dt, engine::Node* node);
    bool isRemovedAds() const { return _removedAds; }
    bool isInterrupting() const { return _interstitialShowing || _videoShowing; }
    bool isCrossPromotionAdShowing() const { return false; }
    bool isPaused() const { return _paused; }
    void showBanner(int) {}
    void hideBanner(int) {}
    void hideBanner(bool) {}
    void showInterstitial(bool, bool) {}
    void setHasDialogAds(bool flag) { _hasDialogAds = flag; }
    bool hasDialogAds() const { return _hasDialogAds; }
    bool isInitialised() const { return _initialised; }
    engine::ui::WebView* getMoreAppView() const { return _moreAppView.get(); }

    void setVideoListener(AdsVideoListener* l) { _videoListener = l; }
    void setInterstitialListener(AdsInterstitialListener* l) { _interstitialListener = l; }

    // Ad-event receivers, called on a Java thread; each only posts its work to the main thread.
    static void onAdsInterstitialReady();
    static void onAdsInterstitialStarted();
    static void onAdsInterstitialReward();
    static void onAdsInterstitialClosed();
    static void onAdsInterstitialFailed();
    static void onAdsVideoReady();
    static void onAdsVideoStarted();
    static void onAdsVideoReward();
    static void onAdsVideoClosed();
    static void onAdsVideoFailed();

private:
    AdsManager();
    AdsManager(const AdsManager&) = delete;
    AdsManager& operator=(const AdsManager&) = delete;
    void adEvent(bool video, int event);

    bool _initialised = false;
    bool _removedAds = false;
    bool _paused = false;
    engine::RefPtr<engine::ui::WebView> _moreAppView;
    bool _hasDialogAds = false;
    bool _interstitialShowing = false;
    bool _videoShowing = false;
    AdsInterstitialListener* _interstitialListener = nullptr;
    AdsVideoListener* _videoListener = nullptr;
};
