/*
 * Holds the single hub object that joins the game to its platform services. Its constructor
 * measures the screen, seeds the random numbers and brings the idle-score model up to date;
 * initInstance and initAds then each do their set-up once. Requests go straight to the engine's
 * services, while most answers return through the on... methods and are relayed to listeners on
 * the main thread. Those listeners sit in atomic pointers, so one can be set or cleared while an
 * answer is on its way.
 */
#include "engine/base/Json.h"
#include "game/Game.h"

#include <cmath>
#include <cstdio>

#include <rapidjson/document.h>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Text.h"
#include "engine/director/Director.h"
#include "engine/director/MainQueue.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Settings.h"
#include "framework/AudioManager.h"
#include "framework/CommonFunction.h"
#include "framework/DataManager.h"
#include "framework/LocaleManager.h"
#include "framework/Trillion.h"
#include "promotion/AdsManager.h"
#include "promotion/VEXIL.h"

// These are measured only when the constructor runs, so Game::getInstance() must have been called
// before they are read.
engine::Size Game::SCREEN_SIZE;
engine::Vec2 Game::SCREEN_CENTER;
engine::Size Game::SCREEN_BASE_SIZE;
engine::Size Game::SCREEN_GL_SIZE;
float Game::SCREEN_SAFE_TOP = 0;
float Game::SCREEN_SAFE_BOTTOM = 0;
float Game::SCREEN_SAFE_LEFT = 0;
float Game::SCREEN_SAFE_RIGHT = 0;
float Game::SCREEN_SAFE_WIDTH = 0;
float Game::SCREEN_SAFE_HEIGHT = 0;

namespace {

std::string text(const char* key) { return LocaleManager::getInstance()->getString(key, ""); }

// The relay pattern: read the listener on the calling thread and drop the event when none is
// set; otherwise hand the call to the main thread, which reads the listener again so that one
// cleared in between is not called.
template <typename L, typename F>
void relay(std::atomic<L*> Game::*member, F call) {
    // The hub is a function-local static, so the queued lambda can hold a plain pointer to it. The
    // call object is copied, because the caller's frame is gone by the time the main thread runs
    // it.
    Game* game = Game::getInstance();
    if (!(game->*member).load(std::memory_order_acquire)) return;
    engine::postToMain([game, member, call]() {
        if (L* l = (game->*member).load(std::memory_order_acquire)) call(l);
    });
}

// A plain whole-number key that an earlier build may have left as a typed integer: a plain read
// of -1 is followed by the typed read, the removal of the typed entry and a plain rewrite.
int64_t loadMigratedLong(const char* key) {
    DataManager* data = DataManager::getInstance();
    // A missing key gives 0, so only a stored -1 leads to the migration.
    const int64_t value = data->loadData(key, int64_t{0}, false);
    if (value != -1) return value;
    return data->migrateTypedKey(key);
}

}  // namespace

Game* Game::getInstance() {
    // The first call runs the constructor, and the language makes other threads wait for it.
    // Nothing the constructor runs may call getInstance itself, since re-entering a static's
    // initialisation is undefined; the cloud-load lambda is only registered there.
    static Game instance;
    return &instance;
}

// Works from its arguments alone and touches no member, so it can be tried with any screen shape.
// The frame decides orientation and ratio; the safe-area limits are in design units.
Game::ScreenMetrics Game::measureScreen(engine::Vec2 o, engine::Size v, engine::Rect safe, engine::Size design,
                                        engine::Size frame) {
    ScreenMetrics m;
    m.baseSize = design;
    m.center = engine::Vec2(o.x + v.width * 0.5f, o.y + v.height * 0.5f);
    // This is the right and top edge of the visible area, not its extent: an origin x of 20 and a
    // width of 600 give 620, with the centre at 320.
    m.size = engine::Size(o.x + v.width, o.y + v.height);
    m.glSize = frame;

    float ratio;
    // A square frame counts as portrait. The ratio is long side over short side, so it is at least
    // 1 either way.
    bool landscape = frame.width > frame.height;
    if (landscape) {
        m.screenOrientation = 1;
        ratio = frame.width / frame.height;
    } else {
        m.screenOrientation = 0;
        ratio = frame.height / frame.width;
    }
    // Type 1 is the squat kind: 1536 by 2048 has a ratio of about 1.33 and gives 1, while 640 by
    // 960 is exactly 1.5 and gives 0.
    m.screenType = ratio < 1.5f ? 1 : 0;

    // Rounding comes before the sign is dropped, so -0.4 becomes 0 while -12 becomes 12.
    float L = std::fabs(std::round(safe.origin.x));
    float B = std::fabs(std::round(safe.origin.y));
    float W = std::fabs(std::round(safe.size.width));
    float H = std::fabs(std::round(safe.size.height));
    float left = L, right = L + W, bottom = B, top = B + H;
    const float sw = m.size.width, sh = m.size.height;
    if (ratio < 1.5f) {
        // On a squat screen the short side is capped at 852 and centred on the screen, not within
        // the safe area: with sw and W both 900, left is 24 and right is 876.
        if (!landscape && W > 852 && sw > 852) {
            left = (sw - 852) * 0.5f;
            right = left + 852;
        } else if (landscape && H > 852 && sh > 852) {
            bottom = (sh - 852) * 0.5f;
            top = bottom + 852;
        }
    } else {
        // On a long screen it is the long side that is capped. In portrait, sh 1386 and H 1300
        // give bottom 60 and top 1326; the side edges keep the safe area's values.
        if (!landscape && H > 1266) {
            bottom = (sh - 1266) * 0.5f;
            top = bottom + 1266;
        } else if (landscape && W > 1246) {
            // The landscape cap is 1246 rather than 1266: sw 1386 with W above 1246 gives left 70
            // and right 1316.
            left = (sw - 1246) * 0.5f;
            right = left + 1246;
        }
    }
    m.safeTop = top;
    m.safeBottom = bottom;
    m.safeLeft = left;
    m.safeRight = right;
    m.safeWidth = right - left;
    m.safeHeight = top - bottom;
    // Distance from the top edge down to the safe area; with sh 1386 and top 1326 it is 60.
    m.safeTopInset = sh - top;
    return m;
}

Game::Game() {
    engine::Director* director = engine::Director::getInstance();
    ScreenMetrics m = measureScreen(director->getVisibleOrigin(), director->getVisibleSize(),
                                    director->getSafeAreaRect(), director->getDesignResolution(),
                                    director->getFrameSize());
    SCREEN_BASE_SIZE = m.baseSize;
    SCREEN_CENTER = m.center;
    SCREEN_SIZE = m.size;
    SCREEN_GL_SIZE = m.glSize;
    screenOrientation = m.screenOrientation;
    screenType = m.screenType;
    SCREEN_SAFE_TOP = m.safeTop;
    SCREEN_SAFE_BOTTOM = m.safeBottom;
    SCREEN_SAFE_LEFT = m.safeLeft;
    SCREEN_SAFE_RIGHT = m.safeRight;
    SCREEN_SAFE_WIDTH = m.safeWidth;
    SCREEN_SAFE_HEIGHT = m.safeHeight;
    safeTopInset = m.safeTopInset;

    // Launches in the same ten-second block share a seed (kept as the game has always done).
    uint32_t t = static_cast<uint32_t>(engine::clock().nowEpoch());
    // For example, the times 1800000003 and 1800000007 both divide to 180000000 and give the seed
    // 540000000. The product cannot overflow, as t / 10 is below 430 million.
    engine::random().seed(3 * (t / 10));

    trillion = std::make_unique<Trillion>();
    trillion->init();
    // Needs the model that init() has just set up. The same step can be run later through
    // calcTrillionAfterSleep.
    trillion->catchUpAfterSleep();

    delayElapsed = 0;
    delayPending = false;

    // Java events that arrive before initInstance are dropped.
    CommonFunction* bridge = CommonFunction::getInstance();
    bridge->setCommonCallback(nullptr);
    bridge->setPermissionCallback(nullptr);
    bridge->setDownloadCallback(nullptr, nullptr);

    // A cloud load of the store asks for the saved games through the hub.
    DataManager::getInstance()->setCloudLoadRequest([] { Game::getInstance()->loadFromCloud(); });
}

Game::~Game() = default;

void Game::calcTrillionAfterSleep() { trillion->catchUpAfterSleep(); }

void Game::initInstance() {
    if (instanceInitialized) return;
    // Set before the work starts, so a call that comes back in from one of the managers returns at
    // once instead of running the set-up twice.
    instanceInitialized = true;

    // Hands the hub over as the receiver of the store-review answers, which arrive at
    // onRateDeclined, onRated and onRemindLater.
    engine::storeReview().init(this);
    CommonFunction* bridge = CommonFunction::getInstance();
    bridge->initLoadingIndicator();
    bridge->initGameShare();
    bridge->setGameShareInfo("Content", engine::settings().getString("links.socialMediaPage", ""), "#Talvenor",
                             "share.png");
    AdsManager::getInstance()->initInstance();
    VEXIL::getInstance()->logIn();
    // From here on Java events reach the hub, replacing the null receivers set by the constructor.
    bridge->setCommonCallback(&Game::onCommonCallback);
    bridge->setPermissionCallback(&Game::onPermissionUpdated);
    bridge->setDownloadCallback(&Game::onDownloadStateChanged, &Game::onDownloadProgressUpdated);
    AudioManager::getInstance()->loadConfigFile("config/config_sound.json");
}

void Game::initAds() {
    if (adsInitialized) return;
    // Kept apart from instanceInitialized, since ads are started by a separate call; a second call
    // does nothing.
    adsInitialized = true;
    AdsManager* ads = AdsManager::getInstance();
    ads->initMoreApp();

    engine::Settings& s = engine::settings();
    ads->initAnyThink(s.getString("ads.anyThinkAppId", ""), s.getString("ads.anyThinkAppKey", ""));
    const std::string slot0 = s.getString("ads.bannerPlacementSlot0", "");
    const std::string slots12 = s.getString("ads.bannerPlacementSlots12", "");
    // Both sizes are passed with each banner: the screen in design units, in which the position is
    // given, and the frame.
    const float W = SCREEN_SIZE.width, H = SCREEN_SIZE.height;
    const float GW = SCREEN_GL_SIZE.width, GH = SCREEN_GL_SIZE.height;
    ads->createBannerAnyThink(0, slot0, false, SCREEN_CENTER.x, SCREEN_SAFE_BOTTOM + 50, 320, 50, W, H, GW, GH);
    const bool china = CommonFunction::getInstance()->isChinaRelease();
    // Slots 1 and 2 share one placement. Outside a China release they are placed below the
    // screen's bottom edge, at -200 and -400, so they start out of view; in one they sit on the
    // safe bottom.
    ads->createBannerAnyThink(1, slots12, true, SCREEN_CENTER.x, china ? SCREEN_SAFE_BOTTOM : -200.f, 320, 59, W, H,
                              GW, GH);
    ads->createBannerAnyThink(2, slots12, true, SCREEN_CENTER.x, china ? SCREEN_SAFE_BOTTOM : -400.f, 320, 59, W, H,
                              GW, GH);
    ads->createInterstitialAnyThink(s.getString("ads.interstitialPlacement", ""), false);
    ads->createVideoAnyThink(s.getString("ads.videoPlacement", ""));
}

void Game::startProcess() {
    if (!processing) processing = true;
}

void Game::stopProcess() { processing = false; }

void Game::showSocialMediaPromotion() {
    int64_t count = loadMigratedLong("KEY_SOCIAL_MEDIA_PROMOTION_SHOW_COUNT");
    // Three showings are the lifetime limit. The check comes before the clock is looked at, so
    // nothing more is written afterwards.
    if (count >= 3) return;
    const int64_t now = engine::clock().nowEpoch();
    int64_t last = loadMigratedLong("KEY_SOCIAL_MEDIA_PROMOTION_TIME");
    DataManager* data = DataManager::getInstance();
    if (last == 0) {
        // The first return to the foreground only starts the clock.
        data->saveData("KEY_SOCIAL_MEDIA_PROMOTION_TIME", now, false);
        return;
    }
    // The wait grows by a day with each showing: one day after the clock starts, then two, then
    // three, so the earliest showings fall on days 1, 3 and 6. A clock that was set back gives a
    // negative difference and simply waits longer.
    if (now - last < (count + 1) * int64_t{86400}) return;
    // Count and time are stored before the alert appears, so a showing is counted whatever the
    // player answers.
    data->saveData("KEY_SOCIAL_MEDIA_PROMOTION_SHOW_COUNT", static_cast<int>(count + 1), false);
    data->saveData("KEY_SOCIAL_MEDIA_PROMOTION_TIME", now, false);
    // The Java side opens the alert's address; a missing text would hand it the key instead.
    std::string page = text("URL_SOCIAL_MEDIA_PROMOTION_PAGE");
    if (!CommonFunction::isWebAddress(page)) page.clear();
    CommonFunction::getInstance()->showAlert(text("TEXT_APP_NAME_ANDROID"), text("TEXT_SOCIAL_MEDIA_PROMOTION_MESSAGE"),
                                             text("TEXT_CANCEL"), text("TEXT_OK"), page);
}

void Game::shareCap() {
    engine::log("share cap");
    // The capture answers through the callback, and shareCapscreen carries on from there; nothing
    // is shared before the picture has been reported.
    engine::Director::getInstance()->captureScreen(
        "capscreen.png", [](bool ok, const std::string& path) { Game::getInstance()->shareCapscreen(ok, path); });
}

void Game::shareCapscreen(bool succeeded, const std::string&) {
    if (!succeeded) {
        engine::log("share failed");
        return;
    }
    engine::log("share set");
    // The path handed to the callback is not used. The name here must stay the same as the one
    // given to captureScreen in shareCap.
    const std::string image = engine::fileUtils().getWritablePath() + "capscreen.png";
    const std::string link = text("SHARE_URL_AND");
    char key[32];
    // Picks one of SHARE_DESC_1 to SHARE_DESC_4 for a non-negative draw: 6 gives 6 % 4 + 1 = 3.
    std::snprintf(key, sizeof key, "SHARE_DESC_%d", engine::random().nextInt() % 4 + 1);
    const std::string message = text(key) + "\n" + text("SHARE_APP") + text("TEXT_APP_NAME_ANDROID");
    const std::string tag = text("SHARE_DESC_END");
    CommonFunction* bridge = CommonFunction::getInstance();
    // Replaces the defaults from initInstance and must come before showGameShare, which is given
    // no content of its own.
    bridge->setGameShareInfo(message, link, tag, image);
    bridge->showGameShare();
}

void Game::review() {
    const std::string host = engine::settings().getString("links.storeHost", "");
    const std::string url = host + "/store/apps/details?id=" + CommonFunction::getInstance()->getPackageName();
    if (CommonFunction::isWebAddress(url)) engine::device().openURL(url);
    // Called directly instead of through relay, so the listener has run before review() returns,
    // whether or not a page was opened.
    if (::StoreReviewListener* l = storeReviewListener.load(std::memory_order_acquire)) l->onReviewAccepted();
}

void Game::trackEvent(const std::string& name) {
    engine::installAttribution().trackEvent(name, {{"af_quantity", "1"}});
}

void Game::delayShowInterstitial() {
    // Asking again while a delay is pending starts the half second over; it does not queue a
    // second ad.
    delayElapsed = 0;
    delayPending = true;
}

void Game::processDelay(float dt) {
    if (!delayPending) return;
    delayElapsed += dt;
    // The comparison is strict and time moves in whole steps: with steps of 0.2 the sum passes 0.5
    // on the third one, at about 0.6.
    if (delayElapsed > 0.5f) {
        delayElapsed = 0;
        // Cleared before the ad is shown, so a new request made from inside that call is kept.
        delayPending = false;
        AdsManager* ads = AdsManager::getInstance();
        // Asked when the delay ends rather than when it was requested, so ads removed in between
        // are not shown.
        if (!ads->isRemovedAds()) ads->showInterstitialAnyThink("", false);
    }
}

// ---- platform receivers (Java thread) ----

int64_t Game::parseRankValue(const std::string& value) {
    engine::IntParse r = engine::parseIntPrefix(value);
    // Only a text without digits is forced to 0; with any other status the parser's own value is
    // passed on.
    return r.status == engine::ParseStatus::NoDigits ? 0 : r.value;
}

// Accepts exactly one entry: [{"rank":12}] gives 12, while a bare object, an empty or longer
// array, "12" as text or 12.5 is refused. On refusal rank is left as the caller set it.
bool Game::parseRankReply(const std::string& reply, int64_t& rank) {
    rapidjson::Document doc;
    if (!engine::parseJson(doc, reply) || !doc.IsArray() || doc.Size() != 1) return false;
    const rapidjson::Value& e = doc[0];
    if (!e.IsObject()) return false;
    auto it = e.FindMember("rank");
    // Only a whole number counts; any other kind would be read as garbage.
    if (it == e.MemberEnd() || !it->value.IsInt64()) return false;
    rank = it->value.GetInt64();
    return true;
}

void Game::onCommonCallback(const std::string& key, const std::string& value) {
    // Keys are matched by substring and in this order, so a key holding both words is treated as a
    // share result. Only the exact value "1" counts as success.
    if (key.find("GameShare") != std::string::npos) {
        const bool ok = value == "1";
        relay(&Game::socialShareListener, [ok](SocialShareListener* l) {
            if (ok)
                l->onShareSucceeded();
            else
                l->onShareFailed();
        });
        return;
    }
    if (key.find("GameCenter_Rank") != std::string::npos) {
        const int64_t rank = parseRankValue(value);
        // The whole key goes along, so the listener can tell which board the rank belongs to.
        relay(&Game::gameCenterListener, [key, rank](GameCenterListener* l) { l->onLeaderboardRank(key, rank); });
        return;
    }
    relay(&Game::commonListener, [key, value](CommonListener* l) { l->onCommonEvent(key, value); });
}

void Game::onPermissionUpdated(int kind, bool granted) {
    // Only kind 0 has a listener here; answers for other kinds are dropped.
    if (kind != 0) return;
    relay(&Game::permissionListener, [granted](PermissionListener* l) {
        if (granted)
            l->onPermissionGranted();
        else
            l->onPermissionDenied();
    });
}

void Game::onDownloadStateChanged(int state) {
    // State 5 and states 15 to 19 are passed on, the latter with their number so the listener can
    // tell failures apart. A value between, such as 14, is ignored.
    if (state == 5) {
        relay(&Game::downloadExpansionListener, [](DownloadExpansionListener* l) { l->onDownloadCompleted(); });
    } else if (state >= 15 && state <= 19) {
        relay(&Game::downloadExpansionListener, [state](DownloadExpansionListener* l) { l->onDownloadFailed(state); });
    }
}

void Game::onDownloadProgressUpdated(int64_t a, int64_t b, int64_t c, float f) {
    relay(&Game::downloadExpansionListener,
          [a, b, c, f](DownloadExpansionListener* l) { l->onDownloadProgress(a, b, c, f); });
}

// ---- store-review answers ----

void Game::onRateDeclined() {
    relay(&Game::storeReviewListener, [](::StoreReviewListener* l) { l->onReviewDeclined(); });
}
void Game::onRated() {
    relay(&Game::storeReviewListener, [](::StoreReviewListener* l) { l->onReviewAccepted(); });
}
void Game::onRemindLater() {
    // Reported in the same way as a refusal, so the listener cannot tell the two answers apart.
    relay(&Game::storeReviewListener, [](::StoreReviewListener* l) { l->onReviewDeclined(); });
}
void Game::showReview(bool force) { engine::storeReview().showPrompt(force); }

// ---- game-services requests ----

void Game::signInGameCenter() {
    // Raised for the length of the sign-in and lowered by onConnectionStatusChanged. The sign-ins
    // started by retrieveScore and showLeaderboard leave the flag as it is.
    if (!processing) processing = true;
    engine::gameServices().signIn(true);
}
void Game::signOutGameCenter() { engine::gameServices().signOut(); }
bool Game::isSignedInGameCenter() { return engine::gameServices().isSignedIn(); }
std::string Game::getGameCenterAccountId() { return engine::gameServices().accountId(); }
std::string Game::getGameCenterAccountInfo(const std::string& field) { return engine::gameServices().accountInfo(field); }
void Game::submitScore(const std::string& leaderboard, int64_t score) {
    engine::gameServices().submitScore(leaderboard, score);
}
void Game::retrieveScore(const std::string& leaderboard, int span, int collection) {
    engine::GameServices& gs = engine::gameServices();
    // Without a sign-in only the sign-in is started; the score request is not remembered, so the
    // caller has to ask again afterwards. showLeaderboard works the same way.
    if (gs.isSignedIn())
        gs.requestMyScore(leaderboard, span, collection);
    else
        gs.signIn(true);
}
void Game::showLeaderboard(const std::string& leaderboard, bool all) {
    engine::GameServices& gs = engine::gameServices();
    if (!gs.isSignedIn()) {
        gs.signIn(true);
        return;
    }
    gs.showLeaderboard(all ? std::string() : leaderboard);
}
void Game::unlockAchievement(const std::string& name) { engine::gameServices().unlockAchievement(name); }
void Game::incrementAchievement(const std::string& name, int steps) {
    engine::gameServices().incrementAchievement(name, static_cast<double>(steps));
}
void Game::showAchievements() { engine::gameServices().showAchievements(); }
void Game::retrieveRanking(const std::string& leaderboard) {
    engine::gameServices().requestPlayerCenteredScores(leaderboard, 2, 2, 1);
}

// ---- game-services answers ----

void Game::onConnectionStatusChanged(int status) {
    // The plug-in answers on its own thread; the busy flag belongs to the main thread, and is
    // cleared there before the relayed status arrives.
    engine::postToMain([] { Game::getInstance()->processing = false; });
    // The flag is cleared by a post of its own because relay drops the event when no listener is
    // set, and the flag has to fall even then.
    relay(&Game::gameCenterListener, [status](GameCenterListener* l) { l->onGameCenterStatusChanged(status); });
}
void Game::onScoreSubmitted(const std::string& lb, int64_t score, bool a, bool b, bool c) {
    // The name is captured by value, as the reference may no longer be valid when the main thread
    // runs the call. The answers below do the same.
    relay(&Game::gameCenterListener,
          [lb, score, a, b, c](GameCenterListener* l) { l->onLeaderboardScoreSubmitted(lb, score, a, b, c); });
}
void Game::onMyScore(const std::string& lb, int q1, int q2, int64_t score) {
    relay(&Game::gameCenterListener,
          [lb, q1, q2, score](GameCenterListener* l) { l->onLeaderboardMyScore(lb, q1, q2, score); });
}
void Game::onMyScoreFailed(const std::string& lb, int, int, int code, const std::string& error) {
    relay(&Game::gameCenterListener,
          [lb, code, error](GameCenterListener* l) { l->onLeaderboardMyScoreFailed(lb, code, error); });
}
void Game::onPlayerCenteredScores(const std::string& lb, int, int, const std::string& reply) {
    int64_t rank = 0;
    // A reply that cannot be read ends here: the listener hears of neither a rank nor a failure.
    if (!parseRankReply(reply, rank)) return;
    // Builds a key of the kind onCommonCallback looks for, so ranks from both routes reach the
    // same listener method in one form.
    const std::string key = "GameCenter_Rank_" + lb;
    relay(&Game::gameCenterListener, [key, rank](GameCenterListener* l) { l->onLeaderboardRank(key, rank); });
}
void Game::onPlayerCenteredScoresFailed(const std::string& lb, int, int, int code, const std::string& error) {
    relay(&Game::gameCenterListener,
          [lb, code, error](GameCenterListener* l) { l->onLeaderboardRankFailed(lb, code, error); });
}
void Game::onIncrementalAchievementUnlocked(const std::string& name) {
    relay(&Game::gameCenterListener, [name](GameCenterListener* l) { l->onAchievementIncrementUnlocked(name); });
}
void Game::onAchievementIncremented(const std::string& name, double steps) {
    // The service counts steps as a double while the listener takes an int: 2.9 becomes 2.
    const int n = static_cast<int>(steps);  // cut toward zero
    relay(&Game::gameCenterListener, [name, n](GameCenterListener* l) { l->onAchievementIncremented(name, n); });
}
void Game::onAchievementIncrementFailed(const std::string& name, double, int code, const std::string& error) {
    relay(&Game::gameCenterListener,
          [name, code, error](GameCenterListener* l) { l->onAchievementIncrementFailed(name, code, error); });
}
void Game::onAchievementUnlocked(const std::string& name, bool newly) {
    relay(&Game::gameCenterListener, [name, newly](GameCenterListener* l) { l->onAchievementUnlocked(name, newly); });
}
void Game::onAchievementUnlockFailed(const std::string& name, int code, const std::string& error) {
    relay(&Game::gameCenterListener,
          [name, code, error](GameCenterListener* l) { l->onAchievementUnlockFailed(name, code, error); });
}
void Game::onAchievementsLoaded(bool, const std::string& list) {
    // The success flag is not looked at; the list is handed on as it came.
    relay(&Game::gameCenterListener, [list](GameCenterListener* l) { l->onAchievementsLoaded(list); });
}
void Game::onAchievementStepsSet(const std::string& name, double steps) {
    relay(&Game::gameCenterListener, [name, steps](GameCenterListener* l) { l->onAchievementStepsSet(name, steps); });
}
void Game::onAchievementStepsSetFailed(const std::string& name, double, int code, const std::string& error) {
    relay(&Game::gameCenterListener,
          [name, code, error](GameCenterListener* l) { l->onAchievementStepsSetFailed(name, code, error); });
}
void Game::onAchievementRevealed(const std::string& name) {
    relay(&Game::gameCenterListener, [name](GameCenterListener* l) { l->onAchievementRevealed(name); });
}
// The saved-game answers belong to the store's cloud snapshot; the store hands them to the main
// thread itself.
void Game::onSavedGameSaved(bool ok) { DataManager::getInstance()->onSaveGameData(ok); }
void Game::onSavedGamesLoaded(bool ok) { DataManager::getInstance()->onLoadGameData(ok); }
// Carries one saved game by name, where onSavedGamesLoaded only reports how the load went; the two
// lead to different overloads of onLoadGameData.
void Game::onSavedGameData(const std::string& name, const std::string& data) {
    DataManager::getInstance()->onLoadGameData(name, data);
}
// Reached through the request registered with DataManager in the constructor. The answers come
// back by the onSavedGame... methods above, not through relay.
void Game::loadFromCloud() { engine::gameServices().loadSavedGames(); }

void Game::onAchievementRevealFailed(const std::string& name, int code, const std::string& error) {
    relay(&Game::gameCenterListener,
          [name, code, error](GameCenterListener* l) { l->onAchievementRevealFailed(name, code, error); });
}
