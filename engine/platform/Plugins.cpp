#include "engine/platform/Plugins.h"

#include "engine/base/Text.h"

namespace engine {

// ---- store review ----

void StoreReview::init(StoreReviewListener* listener, const std::string& config) {
    _listener.store(listener, std::memory_order_release);
    _initialized = true;
    _calls.add(config.empty() ? "init" : "init config");
}

void StoreReview::showPrompt(bool force) { _calls.add(force ? "showPrompt force" : "showPrompt"); }

void StoreReview::deliver(Answer answer) {
    StoreReviewListener* l = listener();
    if (!l) return;
    switch (answer) {
        case Answer::PromptShown: l->onRatePromptShown(); break;
        case Answer::Declined: l->onRateDeclined(); break;
        case Answer::Rated: l->onRated(); break;
        case Answer::RemindLater: l->onRemindLater(); break;
    }
}

// ---- install attribution ----

void InstallAttribution::setDeveloperKey(const std::string& key) {
    {
        std::lock_guard<std::mutex> lock(_m);
        _key = key;
    }
    _calls.add("setDeveloperKey");
}

void InstallAttribution::trackLaunch() { _calls.add("launch"); }

void InstallAttribution::trackBackground() { _calls.add("background"); }

void InstallAttribution::trackEvent(const std::string& name, const std::map<std::string, std::string>& params) {
    std::string line = "event " + name;
    for (const auto& [k, v] : params) line += " " + k + "=" + v;
    {
        std::lock_guard<std::mutex> lock(_m);
        _events.push_back({name, params});
    }
    _calls.add(std::move(line));
}

std::string InstallAttribution::developerKey() const {
    std::lock_guard<std::mutex> lock(_m);
    return _key;
}

std::vector<InstallAttribution::Event> InstallAttribution::events() const {
    std::lock_guard<std::mutex> lock(_m);
    return _events;
}

// ---- game services ----

void GameServices::init(GameServicesListener* listener) {
    _listener.store(listener, std::memory_order_release);
    _initialized = true;
    _calls.add("init");
}

void GameServices::signIn(bool showSignInScreen) { _calls.add(showSignInScreen ? "signIn screen" : "signIn"); }

void GameServices::signOut() {
    {
        std::lock_guard<std::mutex> lock(_m);
        _signedIn = false;
    }
    _calls.add("signOut");
}

bool GameServices::isSignedIn() const {
    std::lock_guard<std::mutex> lock(_m);
    return _signedIn;
}

std::string GameServices::accountId() const {
    std::lock_guard<std::mutex> lock(_m);
    return _signedIn ? _accountId : std::string();
}

std::string GameServices::accountInfo(const std::string& field) const {
    std::lock_guard<std::mutex> lock(_m);
    auto it = _info.find(field);
    return it == _info.end() ? std::string() : it->second;
}

void GameServices::submitScore(const std::string& leaderboard, int64_t score) {
    _calls.add("submitScore " + leaderboard + " " + std::to_string(score));
}

void GameServices::requestMyScore(const std::string& leaderboard, int span, int collection) {
    _calls.add("requestMyScore " + leaderboard + " " + std::to_string(span) + " " + std::to_string(collection));
}

void GameServices::requestPlayerCenteredScores(const std::string& leaderboard, int span, int collection, int count) {
    _calls.add("requestPlayerCenteredScores " + leaderboard + " " + std::to_string(span) + " " +
               std::to_string(collection) + " " + std::to_string(count));
}

void GameServices::showLeaderboard(const std::string& leaderboard) {
    _calls.add(leaderboard.empty() ? "showLeaderboard all" : "showLeaderboard " + leaderboard);
}

void GameServices::unlockAchievement(const std::string& name) { _calls.add("unlockAchievement " + name); }

void GameServices::incrementAchievement(const std::string& name, double steps) {
    _calls.add("incrementAchievement " + name + " " + formatG(steps, 16));
}

void GameServices::showAchievements() { _calls.add("showAchievements"); }

void GameServices::saveGame(const std::string& name, const std::string& data) {
    _calls.add("saveGame " + name + " " + std::to_string(data.size()) + " bytes");
}

void GameServices::loadSavedGames() { _calls.add("loadSavedGames"); }

void GameServices::setSignedIn(bool signedIn, const std::string& accountId) {
    std::lock_guard<std::mutex> lock(_m);
    _signedIn = signedIn;
    _accountId = accountId;
}

void GameServices::setAccountInfo(const std::string& field, const std::string& value) {
    std::lock_guard<std::mutex> lock(_m);
    _info[field] = value;
}

// ---- process-wide instances ----

namespace {
template <class T>
T*& slot() {
    static T* current = nullptr;
    return current;
}
}  // namespace

StoreReview& storeReview() {
    if (auto* s = slot<StoreReview>()) return *s;
    static StoreReview d;
    return d;
}
void setStoreReview(StoreReview* s) { slot<StoreReview>() = s; }

InstallAttribution& installAttribution() {
    if (auto* s = slot<InstallAttribution>()) return *s;
    static InstallAttribution d;
    return d;
}
void setInstallAttribution(InstallAttribution* a) { slot<InstallAttribution>() = a; }

GameServices& gameServices() {
    if (auto* s = slot<GameServices>()) return *s;
    static GameServices d;
    return d;
}
void setGameServices(GameServices* g) { slot<GameServices>() = g; }

}  // namespace engine
