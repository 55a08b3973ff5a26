#pragma once
// The idle-score model: a score that grows by itself at a production rate made of a base
// amount, a tap level and ten buyable items, with a fever multiplier, taps, and an offline
// catch-up that credits the time spent away (capped and damped). Only persistence and the
// catch-up run in the game; the rest is offered for completeness.
#include <array>
#include <cstdint>
#include <string>

#include "framework/XmlRes.h"

namespace tinyxml2 {
class XMLElement;
}

constexpr int kTrillionItemCount = 10;
constexpr int kTrillionTapLevels = 6;
constexpr int kTrillionUpgrades = 3;
constexpr int kTrillionCustomIncCount = 20;

struct TrillionItem {
    int index = 0;
    int level = 0;  // items bought; 0 = not owned
    std::array<bool, kTrillionUpgrades> upgrades{};

    void init(int idx);
    void load();
    void buy();
    void upgrade(int which);
};

struct TrillionItemInfo {
    int64_t produceAmount = 0;
    int64_t produceAmountLv10Bonus = 0;
    int64_t baseCost = 0;
    bool customCost = false;
    std::array<int64_t, kTrillionCustomIncCount> customIncCost{};
    std::array<int, 2> incCostLevel{};
    std::array<float, 2> incCostRatio{};
    std::array<int, kTrillionUpgrades> upgradeUnlockLevel{};
    std::array<int, kTrillionUpgrades> upgradeCost{};

    int64_t getProduceRate(int level) const;
    float getIncCostRatio(int level) const;
};

class TrillionRes : public XmlRes {
public:
    // Every item info exists (zero-filled) even when the file is missing, so the production and
    // price operations never read past a table.
    std::array<TrillionItemInfo, kTrillionItemCount> itemInfos{};
    int64_t baseProduceAmount = 0;
    std::array<int, kTrillionUpgrades> upgradeBonus{};
    std::array<int64_t, kTrillionTapLevels> tapScore{};
    std::array<int64_t, kTrillionTapLevels> tapCost{};
    std::array<int64_t, kTrillionTapLevels> tapUnlockCount{};
    std::array<int64_t, kTrillionTapLevels> tapProduceAmount{};
    int64_t maxSleep = 0;        // seconds
    int64_t firstSleepSpan = 0;  // seconds
    int sleepRatio = 0;
    int64_t feverSeconds = 0;
    float feverRatio = 0.0f;

    void init();
    void readData(const tinyxml2::XMLElement* data) override;
};

class Trillion {
public:
    Trillion() = default;
    Trillion(const Trillion&) = delete;
    Trillion& operator=(const Trillion&) = delete;

    void init();
    void load();
    void save();
    void addScore(int64_t amount, bool save);
    void saveLocalTime();
    int64_t loadLocalTime();
    void processAddScore(float seconds);
    // Credits the time since the last stored moment in steps of at most an hour, then saves.
    void catchUpAfterSleep();
    void process(float dt);

    int64_t getTotalProduceRate() const;
    int64_t getItemProduceRate(int item) const;
    int getTapLevel() const;
    int64_t getBuyItemCost(int item) const;
    bool canBuyItem(int item) const;
    void buyItem(int item);
    bool canUpgradeItem(int item, int upgrade) const;
    void upgradeItem(int item, int upgrade);
    void tap();
    bool canUpgradeTap(int level) const;
    void upgradeTap(int level);
    void enableFever();

    std::string getScoreDisplay() const;
    std::string getTotalProduceRateDisplay() const;
    std::string getProduceRateDisplay(int64_t rate) const;
    std::string getTapScoreDisplay(int level) const;
    static std::string getNumStringWithSymbol(int64_t number, const std::string& separator);
    static std::string getTimeString(int64_t seconds);

    // State, readable for the owner and tests.
    const TrillionRes& resource() const { return _res; }
    TrillionRes& resource() { return _res; }
    const TrillionItem& item(int i) const { return _items[static_cast<size_t>(i)]; }
    int64_t score() const { return _score; }
    int64_t maxScore() const { return _maxScore; }
    int64_t tapCount() const { return _tapCount; }
    int64_t tapScore() const { return _tapScore; }
    int64_t totalTime() const { return _totalTime; }
    int64_t localTime() const { return _localTime; }
    float feverTime() const { return _feverTime; }
    double scoreCarry() const { return _scoreCarry; }
    bool tapLevelOwned(int level) const;

private:
    static bool validItem(int item) { return item >= 0 && item < kTrillionItemCount; }

    std::array<TrillionItem, kTrillionItemCount> _items{};
    double _scoreCarry = 0.0;
    std::array<bool, kTrillionTapLevels> _tapOwned{};
    float _saveCountdown = 0.0f;
    int64_t _localTime = 0;
    float _secondCarry = 0.0f;
    TrillionRes _res;
    int64_t _tapCount = 0;
    int64_t _tapScore = 0;
    int64_t _score = 0;
    int64_t _maxScore = 0;
    int64_t _totalTime = 0;
    float _feverTime = 0.0f;
};
