/*
 * Takes the game through launch, background and foreground, and gathers the saved story state from
 * which local notifications are planned. Launch sets the design resolution before the Game hub is
 * made, because the hub measures the screen in its constructor. Going to the background pauses
 * time, animation, sound and ads, then replaces the scheduled notifications; returning resumes
 * them and withdraws those notifications. A session counter, together with a flag kept in
 * CommonFunction, decides which returns show an interstitial.
 */
#include "game/AppLifecycle.h"

#include <cstdio>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Text.h"
#include "engine/director/Director.h"
#include "engine/platform/Plugins.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/Settings.h"
#include "framework/AudioManager.h"
#include "framework/CommonFunction.h"
#include "framework/DataManager.h"
#include "framework/LocaleManager.h"
#include "framework/NotificationManager.h"
#include "framework/TimeManager.h"
#include "framework/Trillion.h"
#include "promotion/AdsManager.h"
#include "game/Game.h"
#include "game/SaveNotice.h"
#include "story/GameDataManager.h"
#include "game/SplashScene.h"

namespace {

const float kDesignWidth = 640.f;
const float kDesignHeight = 960.f;

// The format must hold exactly one %d, which receives a number from 1 to count for a non-negative
// draw: with count 3, a draw of 7 gives 7 % 3 + 1 = 2. Keys longer than 63 characters would be
// cut.
std::string variantText(const char* format, int count) {
    char key[64];
    std::snprintf(key, sizeof key, format, engine::random().nextInt() % count + 1);
    return LocaleManager::getInstance()->getString(key, "");
}

// A missing key and a text that does not parse both come back as 0, so callers can read 0 as "no
// time stored".
int64_t storedWholeNumber(const std::string& key) {
    const std::string t = DataManager::getInstance()->loadData(key, std::string("0"), true);
    const engine::IntParse r = engine::parseIntPrefix(t);
    return r.ok() ? r.value : 0;
}

}  // namespace

AppLifecycle::AppLifecycle() = default;
AppLifecycle::~AppLifecycle() = default;

std::unique_ptr<AppLifecycle> AppLifecycle::create() {
    engine::log("create application");
    return std::make_unique<AppLifecycle>();
}

engine::SurfaceAttributes AppLifecycle::surfaceAttributes() const {
    engine::SurfaceAttributes a;
    a.red = a.green = a.blue = a.alpha = 8;
    a.depth = 24;
    a.stencil = 8;
    a.multisampling = 0;
    return a;
}

bool AppLifecycle::didFinishLaunching() {
    _sessionCounter = 0;
    engine::Director* director = engine::Director::getInstance();
    const engine::Size frame = director->getFrameSize();
    // Portrait below 1.5 (or landscape from 1.5) fills the height, else the width.
    director->setDesignResolution(kDesignWidth, kDesignHeight, engine::Director::policyForFrame(frame));
    engine::fileUtils().addSearchPath("artworks");

    // The first call constructs the hub, which reads the visible area and design resolution from
    // the director; it has to come after setDesignResolution.
    Game* game = Game::getInstance();
    game->initInstance();

    TimeManager::getInstance()->setServer(engine::settings().getString("network.timeServerUrl", ""));
    director->setDisplayStats(false);
    director->runWithScene(SplashScene::create());
    save_notice::watch();
    // A cold start does not pass through willEnterForeground here, so notifications left from the
    // last background step are withdrawn at launch too.
    NotificationManager::getInstance()->cancelAllNotifications();

    engine::InstallAttribution& attribution = engine::installAttribution();
    attribution.setDeveloperKey(engine::settings().getString("attribution.developerKey", ""));
    attribution.trackLaunch();
    return true;
}

NotificationSnapshot AppLifecycle::takeNotificationSnapshot(int64_t now) {
    NotificationSnapshot s;
    s.now = now;
    const engine::LocalTime local = engine::clock().toLocal(now);
    s.localHour = local.hour;
    s.localMinute = local.minute;
    s.day1Text = variantText("NOTIFICATION_DAY_1_%d", 2);
    s.day3Text = variantText("NOTIFICATION_DAY_3_%d", 2);
    s.dailyText = variantText("NOTIFICATION_DAILY_2100_%d", 3);

    DataManager* data = DataManager::getInstance();
    // The default of true makes a fresh install count as not having seen the home screen.
    s.homeScreenSeen = !data->loadData("isFirstTime", true, true);
    // An early return leaves the story fields as the snapshot's constructor set them; only the
    // time and the three texts are filled by then.
    if (!s.homeScreenSeen) return s;

    GameDataManager* story = GameDataManager::getInstance();
    s.playerLetter = story->playerGender;
    // First play time is kept per player gender, while the answer times below are kept per partner
    // gender and character number.
    s.firstPlayTime = storedWholeNumber("FirstPlayTime_" + s.playerLetter);
    if (s.firstPlayTime == 0) return s;
    for (int i = 0; i < 10; ++i) {
        NotificationSnapshot::Character& c = s.characters[i];
        c.noti = story->getNoti(i);
        c.finished = story->isFinish(i);
        c.unlocked = story->isUnlock(i);
        c.status = story->getMessageStatus(i);
        c.waitTime = story->getWaitTime(i);
        c.lastAnswerTime = storedWholeNumber("lastAnswerTime_" + story->partnerGender + "_" + std::to_string(i));
    }
    return s;
}

void AppLifecycle::didEnterBackground() {
    TimeManager::getInstance()->pause();
    engine::Director* director = engine::Director::getInstance();
    director->stopAnimation();
    AudioManager::getInstance()->pauseAll();
    AdsManager::getInstance()->pause();
    const int64_t now = engine::clock().nowEpoch();

    NotificationManager* notifications = NotificationManager::getInstance();
    // Cancelling first keeps repeated trips to the background from stacking up copies, and leaves
    // nothing scheduled when the setting is off.
    notifications->cancelAllNotifications();
    // A player who has never touched the setting counts as having it on.
    if (DataManager::getInstance()->loadData("isPushUpOn", true, true)) {
        for (const LocalNotification& n : LocalNotifications::plan(takeNotificationSnapshot(now))) {
            notifications->scheduleNotification(n.message, n.identifier, n.minutes, n.seconds, n.repeat,
                                                n.repeatInterval);
        }
    }
    Game* game = Game::getInstance();
    (void)game->isDebug();
    // Comes before the checkpoint, so that anything it writes to the store is folded in as well.
    game->trillion->saveLocalTime();
    engine::installAttribution().trackBackground();
    // Every write is already committed; this only folds the write-ahead log into the file.
    engine::keyValueStore().checkpoint();
}

void AppLifecycle::willEnterForeground() {
    TimeManager::getInstance()->resume();
    engine::Director::getInstance()->startAnimation();
    CommonFunction* bridge = CommonFunction::getInstance();
    // A return counts only when the session flag is down, and the flag is raised again right
    // after. With the flag lowered before each return, the second one shows the interstitial and
    // starts the count over.
    if (!bridge->getAppSession()) ++_sessionCounter;
    bridge->setAppSession(true);
    AdsManager* ads = AdsManager::getInstance();
    if (_sessionCounter >= 2) {
        _sessionCounter = 0;
        ads->showInterstitial(false, false);
    }
    // Sound stays paused while an ad holds the screen.
    if (!ads->isInterrupting()) AudioManager::getInstance()->resumeAll();
    Game::getInstance()->showSocialMediaPromotion();
    NotificationManager::getInstance()->cancelAllNotifications();
    ads->resume();
    engine::installAttribution().trackLaunch();
}
