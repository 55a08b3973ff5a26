#pragma once
// The hub: screen metrics every screen lays out with, the one-time start-up of the platform
// services, platform event relays, yes/no dialogs, sharing, the store page and analytics events.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/platform/Plugins.h"
#include "game/GameListeners.h"

namespace engine {
class Node;
class Ref;
}
class Trillion;

class Game : public engine::GameServicesListener, public engine::StoreReviewListener {
public:
    // The click callback of a dialog button; receives the tapped button.
    using ButtonCallback = std::function<void(engine::Ref*)>;

    // Created on first use (thread-safe), never destroyed before the process ends.
    static Game* getInstance();

    void initInstance();
    void initAds();

    int getScreenType() const { return screenType; }
    int getScreenOrientation() const { return screenOrientation; }
    void setDebug(bool on) { debugEnabled = on; }
    bool isDebug() const { return debugEnabled; }
    void setCheat(bool on) { cheatEnabled = on; }
    bool isCheat() const { return cheatEnabled; }
    void startProcess();
    void stopProcess();
    void calcTrillionAfterSleep();

    void showSocialMediaPromotion();
    void shareCap();
    void shareCapscreen(bool succeeded, const std::string& path);
    void review();
    void trackEvent(const std::string& name);
    void delayShowInterstitial();
    void processDelay(float dt);

    // In-game dialog hung on `parent` as "YNNode" at depth 10 (replacing an earlier one there).
    // It never closes itself: the callbacks remove it.
    void showYNDialog(engine::Node* parent, std::string title, std::string message, std::string yes,
                      std::string no, ButtonCallback yesCallback, ButtonCallback noCallback, bool swap);
    // Native dialog; the answer comes back through DialogManager.
    void showYNDialog(std::string title, std::string message, std::string yes, std::string no);
    void coverBtnCallback(engine::Ref* sender);

    // Platform receivers, registered by initInstance; called on a Java thread.
    static void onCommonCallback(const std::string& key, const std::string& value);
    static void onPermissionUpdated(int kind, bool granted);
    static void onDownloadStateChanged(int state);
    static void onDownloadProgressUpdated(int64_t a, int64_t b, int64_t c, float f);

    void setCommonListener(CommonListener* l) { commonListener.store(l, std::memory_order_release); }
    void setPermissionListener(PermissionListener* l) { permissionListener.store(l, std::memory_order_release); }
    void setDownloadExpansionListener(DownloadExpansionListener* l) {
        downloadExpansionListener.store(l, std::memory_order_release);
    }
    void setGameCenterListener(GameCenterListener* l) { gameCenterListener.store(l, std::memory_order_release); }
    void setSocialShareListener(SocialShareListener* l) { socialShareListener.store(l, std::memory_order_release); }
    void setStoreReviewListener(::StoreReviewListener* l) { storeReviewListener.store(l, std::memory_order_release); }

    // Store-review requests; nothing in the game calls them.
    void showReview(bool force);
    void showSignificantEventReview(bool) {}

    // Game-services requests; nothing in the game calls them.
    void signInGameCenter();
    void signOutGameCenter();
    bool isSignedInGameCenter();
    std::string getGameCenterAccountId();
    std::string getGameCenterAccountInfo(const std::string& field);
    void submitScore(const std::string& leaderboard, int64_t score);
    void postLeaderboardScore(const std::string& leaderboard, int64_t score) { submitScore(leaderboard, score); }
    void retrieveScore(const std::string& leaderboard, int span, int collection);
    void getLeaderboardScore(const std::string& leaderboard, int span, int collection) {
        retrieveScore(leaderboard, span, collection);
    }
    void showLeaderboard(const std::string& leaderboard, bool all);
    void unlockAchievement(const std::string& name);
    void incrementAchievement(const std::string& name, int steps);
    void showAchievements();
    void retrieveRanking(const std::string& leaderboard);
    void getLeaderboardRanking(const std::string& leaderboard) { retrieveRanking(leaderboard); }

    // Answers of the store-review plug-in (any thread).
    void onRatePromptShown() override {}
    void onRateDeclined() override;
    void onRated() override;
    void onRemindLater() override;

    // Answers of the game-services plug-in (any thread), relayed to the game-center listener.
    void onConnectionStatusChanged(int status) override;
    void onScoreSubmitted(const std::string& leaderboard, int64_t score, bool a, bool b, bool c) override;
    void onMyScore(const std::string& leaderboard, int q1, int q2, int64_t score) override;
    void onMyScoreFailed(const std::string& leaderboard, int q1, int q2, int code, const std::string& error) override;
    void onPlayerCenteredScores(const std::string& leaderboard, int q1, int q2, const std::string& reply) override;
    void onPlayerCenteredScoresFailed(const std::string& leaderboard, int q1, int q2, int code,
                                      const std::string& error) override;
    void onIncrementalAchievementUnlocked(const std::string& name) override;
    void onAchievementIncremented(const std::string& name, double steps) override;
    void onAchievementIncrementFailed(const std::string& name, double steps, int code,
                                      const std::string& error) override;
    void onAchievementUnlocked(const std::string& name, bool newly) override;
    void onAchievementUnlockFailed(const std::string& name, int code, const std::string& error) override;
    void onAchievementsLoaded(bool forced, const std::string& list) override;
    void onAchievementStepsSet(const std::string& name, double steps) override;
    void onAchievementStepsSetFailed(const std::string& name, double steps, int code,
                                     const std::string& error) override;
    void onAchievementRevealed(const std::string& name) override;
    void onAchievementRevealFailed(const std::string& name, int code, const std::string& error) override;
    void onSavedGameSaved(bool ok) override;
    void onSavedGamesLoaded(bool ok) override;
    void onSavedGameData(const std::string& name, const std::string& data) override;
    // Asks the game-services plug-in for every saved game (the store's cloud load).
    void loadFromCloud();

    // The rank in a player-centred scores reply: a JSON array of exactly one object whose "rank"
    // is a whole number. False when the reply has any other shape.
    static bool parseRankReply(const std::string& reply, int64_t& rank);
    // A rank value text as a decimal 64-bit number (blanks skipped, stops at the first non-digit,
    // no digits give 0).
    static int64_t parseRankValue(const std::string& value);

    // Screen metrics as measured from the engine's view: exposed so that the rounding and clamp
    // rules can be checked for any device shape.
    struct ScreenMetrics {
        engine::Size size, baseSize, glSize;
        engine::Vec2 center;
        float safeTop = 0, safeBottom = 0, safeLeft = 0, safeRight = 0, safeWidth = 0, safeHeight = 0;
        float safeTopInset = 0;
        int screenType = 0, screenOrientation = 0;
    };
    static ScreenMetrics measureScreen(engine::Vec2 visibleOrigin, engine::Size visibleSize, engine::Rect safe,
                                       engine::Size designSize, engine::Size frameSize);

    static engine::Size SCREEN_SIZE;
    static engine::Vec2 SCREEN_CENTER;
    static engine::Size SCREEN_BASE_SIZE;
    static engine::Size SCREEN_GL_SIZE;
    static float SCREEN_SAFE_TOP;
    static float SCREEN_SAFE_BOTTOM;
    static float SCREEN_SAFE_LEFT;
    static float SCREEN_SAFE_RIGHT;
    static float SCREEN_SAFE_WIDTH;
    static float SCREEN_SAFE_HEIGHT;

    std::unique_ptr<Trillion> trillion;
    float delayElapsed = 0;
    bool delayPending = false;
    float safeTopInset = 0;
    bool instanceInitialized = false;
    bool adsInitialized = false;
    int32_t screenType = 0;
    int32_t screenOrientation = 0;
    bool cheatEnabled = false;
    bool debugEnabled = false;
    bool processing = false;

    // Written on the main thread, read by the receivers on Java threads too.
    std::atomic<CommonListener*> commonListener{nullptr};
    std::atomic<PermissionListener*> permissionListener{nullptr};
    std::atomic<DownloadExpansionListener*> downloadExpansionListener{nullptr};
    std::atomic<GameCenterListener*> gameCenterListener{nullptr};
    std::atomic<SocialShareListener*> socialShareListener{nullptr};
    std::atomic< ::StoreReviewListener*> storeReviewListener{nullptr};

    ~Game() override;

private:
    Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

};
