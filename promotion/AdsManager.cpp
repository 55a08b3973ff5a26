#include "promotion/AdsManager.h"

#include "engine/director/MainQueue.h"
#include "engine/platform/Settings.h"
#include "engine/ui/WebView.h"
#include "framework/AudioManager.h"
#include "framework/CommonFunction.h"
#include "framework/LocaleManager.h"
#include "game/Game.h"

AdsManager* AdsManager::getInstance() {
    static AdsManager instance;
    return &instance;
}

AdsManager::AdsManager() {
    CommonFunction* bridge = CommonFunction::getInstance();
    bridge->setAdsAdmobNativeCallback(nullptr);
    bridge->setAdsInterstitialCallback(nullptr, nullptr, nullptr, nullptr, nullptr);
    bridge->setAdsVideoCallback(nullptr, nullptr, nullptr, nullptr, nullptr);
}

void AdsManager::initInstance() {
    if (_initialised) return;
    _initialised = true;
    CommonFunction* bridge = CommonFunction::getInstance();
    bridge->setAdsInterstitialCallback(&AdsManager::onAdsInterstitialReady, &AdsManager::onAdsInterstitialStarted,
                                       &AdsManager::onAdsInterstitialReward, &AdsManager::onAdsInterstitialClosed,
                                       &AdsManager::onAdsInterstitialFailed);
    bridge->setAdsVideoCallback(&AdsManager::onAdsVideoReady, &AdsManager::onAdsVideoStarted,
                                &AdsManager::onAdsVideoReward, &AdsManager::onAdsVideoClosed,
                                &AdsManager::onAdsVideoFailed);
    _removedAds = true;
}

std::string AdsManager::moreAppUrl(int language, const std::string& packageName) {
    const char* l = language == 1 ? "cn" : language == 10 ? "ja" : "en";
    return engine::settings().getString("network.makerServer", "") + "/app/apps2.php?l=" + l +
           "&os=android&pn=" + packageName;
}

void AdsManager::initMoreApp() {
    // The first use of the text table on every run.
    const int language = LocaleManager::getInstance()->getLanguage();
    const std::string url = moreAppUrl(language, CommonFunction::getInstance()->getPackageName());
    engine::ui::WebView* view = engine::ui::WebView::create();
    if (!view) return;
    view->setBackgroundTransparent();
    view->setVisible(false);
    view->setContentSize(engine::Size(Game::SCREEN_SIZE.width, Game::SCREEN_SIZE.height - 50));
    view->setAnchorPoint(engine::Vec2(0.5f, 0.f));
    view->setPosition(engine::Vec2(Game::SCREEN_CENTER.x, 0));
    // The desktop web view only records the address; it fetches and runs nothing.
    view->loadURL(url, true);
    _moreAppView = view;
}

void AdsManager::showMoreApp(engine::Node* parent) {
    engine::ui::WebView* view = _moreAppView.get();
    if (!view || !parent) return;
    if (view->getParent()) view->removeFromParent();
    parent->addChild(view, 10000);
    view->setVisible(true);
}

void AdsManager::hideMoreApp() {
    engine::ui::WebView* view = _moreAppView.get();
    if (!view || !view->isVisible()) return;
    view->setVisible(false);
    if (view->getParent()) view->removeFromParent();
}

// The ad network calls would show nothing: the game is ad-free.
void AdsManager::initAnyThink(const std::string&, const std::string&) {}
void AdsManager::createBannerAnyThink(int, const std::string&, bool, float, float, float, float, float, float, float,
                                      float) {}
void AdsManager::createInterstitialAnyThink(const std::string&, bool) {}
void AdsManager::createVideoAnyThink(const std::string&) {}
void AdsManager::showInterstitialAnyThink(const std::string&, bool) {}

void AdsManager::pause() {
    if (!_removedAds) _paused = true;
}

void AdsManager::resume() {
    if (!_removedAds) _paused = false;
}

void AdsManager::update(float, engine::Node*) {}

void AdsManager::adEvent(bool video, int event) {
    // 0 ready, 1 started, 2 reward, 3 closed, 4 failed.
    if (event == 1) AudioManager::getInstance()->pauseAll();
    if (event == 3 || event == 4) {
        (video ? _videoShowing : _interstitialShowing) = false;
        if (event == 3) AudioManager::getInstance()->resumeAll();
    }
    if (video) {
        AdsVideoListener* l = _videoListener;
        if (!l) return;
        switch (event) {
            case 0: l->onAdsVideoReady(); break;
            case 1: l->onAdsVideoStarted(); break;
            case 2: l->onAdsVideoReward(); break;
            case 3: l->onAdsVideoClosed(); break;
            default: l->onAdsVideoFailed(); break;
        }
    } else {
        AdsInterstitialListener* l = _interstitialListener;
        if (!l) return;
        switch (event) {
            case 0: l->onAdsInterstitialReady(); break;
            case 1: l->onAdsInterstitialStarted(); break;
            case 2: l->onAdsInterstitialReward(); break;
            case 3: l->onAdsInterstitialClosed(); break;
            default: l->onAdsInterstitialFailed(); break;
        }
    }
}

// Java thread: nothing is touched here; the work runs on the main thread.
#define ADS_RECEIVER(name, video, event) \
    void AdsManager::name() { engine::postToMain([] { AdsManager::getInstance()->adEvent(video, event); }); }
ADS_RECEIVER(onAdsInterstitialReady, false, 0)
ADS_RECEIVER(onAdsInterstitialStarted, false, 1)
ADS_RECEIVER(onAdsInterstitialReward, false, 2)
ADS_RECEIVER(onAdsInterstitialClosed, false, 3)
ADS_RECEIVER(onAdsInterstitialFailed, false, 4)
ADS_RECEIVER(onAdsVideoReady, true, 0)
ADS_RECEIVER(onAdsVideoStarted, true, 1)
ADS_RECEIVER(onAdsVideoReward, true, 2)
ADS_RECEIVER(onAdsVideoClosed, true, 3)
ADS_RECEIVER(onAdsVideoFailed, true, 4)
#undef ADS_RECEIVER
