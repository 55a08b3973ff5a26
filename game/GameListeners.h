/*
 * Carries platform events from Game to whichever object is registered for them. Game's setters
 * overwrite a single pointer, so a second listener replaces the first, and null means none.
 * Because that pointer is raw, a listener has to be unregistered before it is destroyed. Events
 * can reach Game on a Java thread, so an implementer should not count on the main thread. Apart
 * from the destructors the methods are pure virtual: a new one must be defined in every concrete
 * listener.
 */
#pragma once
// The listener interfaces that the hub feeds from platform events. Each is an abstract class
// without data; the hub holds one raw pointer per interface and never owns the listener.
#include <cstdint>
#include <string>

class CommonListener {
public:
    virtual ~CommonListener() = default;
    virtual void onCommonEvent(const std::string& key, const std::string& value) = 0;
};

class PermissionListener {
public:
    virtual ~PermissionListener() = default;
    // Neither answer says which permission it concerns, although Game::onPermissionUpdated
    // receives a kind.
    virtual void onPermissionGranted() = 0;
    virtual void onPermissionDenied() = 0;
};

class DownloadExpansionListener {
public:
    virtual ~DownloadExpansionListener() = default;
    virtual void onDownloadCompleted() = 0;
    virtual void onDownloadFailed(int state) = 0;
    virtual void onDownloadProgress(int64_t a, int64_t b, int64_t c, float f) = 0;
};

class SocialShareListener {
public:
    virtual ~SocialShareListener() = default;
    virtual void onShareSucceeded() = 0;
    virtual void onShareFailed() = 0;
};

// Distinct from engine::StoreReviewListener, a base of Game: inside Game the bare name means that
// base, so this one has to be written ::StoreReviewListener.
class StoreReviewListener {
public:
    virtual ~StoreReviewListener() = default;
    virtual void onReviewAccepted() = 0;
    virtual void onReviewDeclined() = 0;
};

class GameCenterListener {
public:
    virtual ~GameCenterListener() = default;
    virtual void onGameCenterStatusChanged(int status) = 0;
    virtual void onLeaderboardScoreSubmitted(const std::string& leaderboard, int64_t score, bool a, bool b,
                                             bool c) = 0;
    virtual void onLeaderboardMyScore(const std::string& leaderboard, int q1, int q2, int64_t score) = 0;
    // q1 and q2 are not passed here, so two failed queries on one leaderboard cannot be told apart
    // by them.
    virtual void onLeaderboardMyScoreFailed(const std::string& leaderboard, int code, const std::string& error) = 0;
    virtual void onLeaderboardRank(const std::string& key, int64_t rank) = 0;
    virtual void onLeaderboardRankFailed(const std::string& leaderboard, int code, const std::string& error) = 0;
    virtual void onAchievementIncrementUnlocked(const std::string& name) = 0;
    // Takes whole steps, while the plug-in hands Game a double; onAchievementStepsSet keeps the
    // double.
    virtual void onAchievementIncremented(const std::string& name, int steps) = 0;
    virtual void onAchievementIncrementFailed(const std::string& name, int code, const std::string& error) = 0;
    virtual void onAchievementUnlocked(const std::string& name, bool newly) = 0;
    virtual void onAchievementUnlockFailed(const std::string& name, int code, const std::string& error) = 0;
    virtual void onAchievementsLoaded(const std::string& list) = 0;
    virtual void onAchievementStepsSet(const std::string& name, double steps) = 0;
    virtual void onAchievementStepsSetFailed(const std::string& name, int code, const std::string& error) = 0;
    virtual void onAchievementRevealed(const std::string& name) = 0;
    virtual void onAchievementRevealFailed(const std::string& name, int code, const std::string& error) = 0;
};
