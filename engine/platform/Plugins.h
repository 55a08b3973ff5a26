#pragma once
// Stand-ins for the platform plug-ins the game talks to: the store-review prompt, the
// install-attribution SDK and the game-services plug-in. Each records every request; answers
// are injected by tests (from any thread, as the real plug-ins would answer) and go straight
// to the listener on the calling thread. The game relays them to the main thread itself.
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

// A thread-safe list of recorded calls, one line each.
class CallRecord {
public:
    void add(std::string line) {
        std::lock_guard<std::mutex> lock(_m);
        _lines.push_back(std::move(line));
    }
    std::vector<std::string> lines() const {
        std::lock_guard<std::mutex> lock(_m);
        return _lines;
    }
    void clear() {
        std::lock_guard<std::mutex> lock(_m);
        _lines.clear();
    }

private:
    mutable std::mutex _m;
    std::vector<std::string> _lines;
};

// ---- store review ----

class StoreReviewListener {
public:
    virtual ~StoreReviewListener() = default;
    virtual void onRatePromptShown() {}
    virtual void onRateDeclined() {}
    virtual void onRated() {}
    virtual void onRemindLater() {}
};

class StoreReview {
public:
    enum class Answer { PromptShown, Declined, Rated, RemindLater };
    virtual ~StoreReview() = default;

    virtual void init(StoreReviewListener* listener, const std::string& config = std::string());
    virtual void showPrompt(bool force);
    bool isInitialized() const { return _initialized.load(); }
    StoreReviewListener* listener() const { return _listener.load(std::memory_order_acquire); }

    // Test side: the plug-in answers (any thread). Without a listener nothing happens.
    void deliver(Answer answer);
    const CallRecord& calls() const { return _calls; }
    CallRecord& calls() { return _calls; }

private:
    std::atomic<StoreReviewListener*> _listener{nullptr};
    std::atomic<bool> _initialized{false};
    CallRecord _calls;
};

// ---- install attribution ----

class InstallAttribution {
public:
    struct Event {
        std::string name;
        std::map<std::string, std::string> params;
    };
    virtual ~InstallAttribution() = default;

    // The key is kept for the SDK only; it never appears in the recorded lines or the log.
    virtual void setDeveloperKey(const std::string& key);
    virtual void trackLaunch();
    virtual void trackBackground();
    virtual void trackEvent(const std::string& name, const std::map<std::string, std::string>& params);

    std::string developerKey() const;
    std::vector<Event> events() const;
    const CallRecord& calls() const { return _calls; }
    CallRecord& calls() { return _calls; }

private:
    mutable std::mutex _m;
    std::string _key;
    std::vector<Event> _events;
    CallRecord _calls;
};

// ---- game services ----

class GameServicesListener {
public:
    virtual ~GameServicesListener() = default;
    virtual void onConnectionStatusChanged(int /*status*/) {}
    virtual void onScoreSubmitted(const std::string& /*leaderboard*/, int64_t /*score*/, bool /*daily*/,
                                  bool /*weekly*/, bool /*allTime*/) {}
    virtual void onMyScore(const std::string& /*leaderboard*/, int /*span*/, int /*collection*/, int64_t /*score*/) {}
    virtual void onMyScoreFailed(const std::string& /*leaderboard*/, int /*span*/, int /*collection*/, int /*code*/,
                                 const std::string& /*error*/) {}
    virtual void onPlayerCenteredScores(const std::string& /*leaderboard*/, int /*span*/, int /*collection*/,
                                        const std::string& /*json*/) {}
    virtual void onPlayerCenteredScoresFailed(const std::string& /*leaderboard*/, int /*span*/, int /*collection*/,
                                              int /*code*/, const std::string& /*error*/) {}
    virtual void onIncrementalAchievementUnlocked(const std::string& /*name*/) {}
    virtual void onAchievementIncremented(const std::string& /*name*/, double /*steps*/) {}
    virtual void onAchievementIncrementFailed(const std::string& /*name*/, double /*steps*/, int /*code*/,
                                              const std::string& /*error*/) {}
    virtual void onAchievementUnlocked(const std::string& /*name*/, bool /*newly*/) {}
    virtual void onAchievementUnlockFailed(const std::string& /*name*/, int /*code*/, const std::string& /*error*/) {}
    virtual void onAchievementsLoaded(bool /*forced*/, const std::string& /*list*/) {}
    virtual void onAchievementStepsSet(const std::string& /*name*/, double /*steps*/) {}
    virtual void onAchievementStepsSetFailed(const std::string& /*name*/, double /*steps*/, int /*code*/,
                                             const std::string& /*error*/) {}
    virtual void onAchievementRevealed(const std::string& /*name*/) {}
    virtual void onAchievementRevealFailed(const std::string& /*name*/, int /*code*/, const std::string& /*error*/) {}
    virtual void onSavedGameSaved(bool /*ok*/) {}
    virtual void onSavedGamesLoaded(bool /*ok*/) {}
    virtual void onSavedGameData(const std::string& /*name*/, const std::string& /*data*/) {}
};

class GameServices {
public:
    virtual ~GameServices() = default;

    virtual void init(GameServicesListener* listener);
    bool isInitialized() const { return _initialized.load(); }
    // The listener, for the test side to answer through (null before init).
    GameServicesListener* listener() const { return _listener.load(std::memory_order_acquire); }

    virtual void signIn(bool showSignInScreen);
    virtual void signOut();
    virtual bool isSignedIn() const;
    virtual std::string accountId() const;
    virtual std::string accountInfo(const std::string& field) const;
    virtual void submitScore(const std::string& leaderboard, int64_t score);
    virtual void requestMyScore(const std::string& leaderboard, int span, int collection);
    virtual void requestPlayerCenteredScores(const std::string& leaderboard, int span, int collection, int count);
    virtual void showLeaderboard(const std::string& leaderboard);  // "" = all leaderboards
    virtual void unlockAchievement(const std::string& name);
    virtual void incrementAchievement(const std::string& name, double steps);
    virtual void showAchievements();
    virtual void saveGame(const std::string& name, const std::string& data);
    virtual void loadSavedGames();

    // Test side.
    void setSignedIn(bool signedIn, const std::string& accountId = std::string());
    void setAccountInfo(const std::string& field, const std::string& value);
    const CallRecord& calls() const { return _calls; }
    CallRecord& calls() { return _calls; }

private:
    std::atomic<GameServicesListener*> _listener{nullptr};
    std::atomic<bool> _initialized{false};
    mutable std::mutex _m;
    bool _signedIn = false;
    std::string _accountId;
    std::map<std::string, std::string> _info;
    CallRecord _calls;
};

// Process-wide instances; never null. Replace with an instance of your own (the caller keeps
// ownership); nullptr restores the default.
StoreReview& storeReview();
void setStoreReview(StoreReview* s);
InstallAttribution& installAttribution();
void setInstallAttribution(InstallAttribution* a);
GameServices& gameServices();
void setGameServices(GameServices* g);

}  // namespace engine
