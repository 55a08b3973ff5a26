#include "framework/Trillion.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <limits>

#include <tinyxml2.h>

#include "engine/base/Clock.h"
#include "engine/base/Text.h"
#include "framework/DataManager.h"

namespace {

constexpr int64_t kInt64Max = std::numeric_limits<int64_t>::max();

const char* const kKeyScore = "TRILLION_KEY_SCORE";
const char* const kKeyMaxScore = "TRILLION_KEY_MAX_SCORE";
const char* const kKeyTapCount = "TRILLION_KEY_TAP_COUNT";
const char* const kKeyTapScore = "TRILLION_KEY_TAP_SCORE";
const char* const kKeyTotalTime = "TRILLION_KEY_TOTAL_TIME";
const char* const kKeyLocalTime = "TRILLION_KEY_LOCAL_TIME";
const char* const kKeyFeverTime = "TRILLION_KEY_FEVER_TIME";

std::string tapUpgradeKey(int level) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "TRILLION_KEY_TAP_UPGRADE[%d]", level);
    return buf;
}
std::string itemLevelKey(int item) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "TRILLION_KEY_ITEM_LEVEL[%d]", item);
    return buf;
}
std::string itemUpgradeKey(int item, int upgrade) {
    char buf[56];
    std::snprintf(buf, sizeof buf, "TRILLION_KEY_ITEM_UPGRADE[%d][%d]", item, upgrade);
    return buf;
}

DataManager& store() { return *DataManager::getInstance(); }

// The 64-bit counters are kept as decimal texts; a text that is not a number reads as 0.
int64_t loadCounter(const char* key) {
    std::string text = store().loadData(key, std::string("0"), true);
    engine::IntParse parsed = engine::parseIntPrefix(text);
    return parsed.ok() ? parsed.value : 0;
}
void saveCounter(const char* key, int64_t value) {
    store().saveData(std::string(key), std::to_string(value), true);
}

// The tuning file and the store may hold any 64-bit value; sums and products stop at the
// 64-bit limits instead of wrapping (which would be undefined behaviour).
constexpr int64_t kInt64Min = std::numeric_limits<int64_t>::min();
int64_t saturatingAdd(int64_t a, int64_t b) {
    int64_t r;
    if (__builtin_add_overflow(a, b, &r)) return b > 0 ? kInt64Max : kInt64Min;
    return r;
}
int64_t saturatingSub(int64_t a, int64_t b) {
    int64_t r;
    if (__builtin_sub_overflow(a, b, &r)) return b < 0 ? kInt64Max : kInt64Min;
    return r;
}
int64_t saturatingMul(int64_t a, int64_t b) {
    int64_t r;
    if (__builtin_mul_overflow(a, b, &r)) return (a < 0) != (b < 0) ? kInt64Min : kInt64Max;
    return r;
}
int64_t saturatingFromDouble(double v) {
    if (!(v < 9.2233720368547758e18)) return v != v ? 0 : kInt64Max;  // NaN reads as 0
    if (v <= -9.2233720368547758e18) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(v);
}

}  // namespace

// ---- TrillionItem ----

void TrillionItem::init(int idx) {
    index = idx;
    upgrades.fill(false);
}

void TrillionItem::load() {
    level = store().loadData(itemLevelKey(index).c_str(), 0, true);
    for (int u = 0; u < kTrillionUpgrades; ++u) {
        upgrades[static_cast<size_t>(u)] = store().loadData(itemUpgradeKey(index, u).c_str(), false, true);
    }
}

void TrillionItem::buy() {
    level += 1;
    store().saveData(itemLevelKey(index).c_str(), level, true);
}

void TrillionItem::upgrade(int which) {
    if (which < 0 || which >= kTrillionUpgrades) return;
    upgrades[static_cast<size_t>(which)] = true;
    store().saveData(itemUpgradeKey(index, which).c_str(), true, true);
}

// ---- TrillionItemInfo ----

int64_t TrillionItemInfo::getProduceRate(int level) const {
    int64_t rate = saturatingMul(produceAmount, level);
    if (level >= 2) rate = saturatingAdd(rate, saturatingMul(produceAmountLv10Bonus, level / 10));
    return rate;
}

float TrillionItemInfo::getIncCostRatio(int level) const {
    return level > incCostLevel[0] ? incCostRatio[1] : incCostRatio[0];
}

// ---- TrillionRes ----

void TrillionRes::init() { XmlRes::init("Trillion/trillion.xml"); }

void TrillionRes::readData(const tinyxml2::XMLElement* data) {
    if (!data) return;
    getXMLintArray(data->FirstChildElement("ItemUpgradeBonus"), upgradeBonus.data(), kTrillionUpgrades);
    std::array<int, kTrillionUpgrades> defUnlock{};
    std::array<int, 2> defCostLevel{};
    std::array<float, 2> defCostRatio{};
    getXMLintArray(data->FirstChildElement("ItemUpgradeUnlockLevel"), defUnlock.data(), kTrillionUpgrades);
    getXMLintArray(data->FirstChildElement("IncCostLevel"), defCostLevel.data(), 2);
    getXMLfloatArray(data->FirstChildElement("IncCostRatio"), defCostRatio.data(), 2);
    getXMLlonglongArray(data->FirstChildElement("TapScore"), tapScore.data(), kTrillionTapLevels);
    getXMLlonglongArray(data->FirstChildElement("TapCost"), tapCost.data(), kTrillionTapLevels);
    getXMLlonglongArray(data->FirstChildElement("TapUpgradeUnlockCount"), tapUnlockCount.data(),
                        kTrillionTapLevels);
    getXMLlonglongArray(data->FirstChildElement("TapProduceAmount"), tapProduceAmount.data(),
                        kTrillionTapLevels);
    baseProduceAmount = getXMLLongLongValue(data, "BaseProduceAmount");
    maxSleep = saturatingMul(getXMLLongLongValue(data, "MaxSleepHour"), 3600);
    firstSleepSpan = saturatingMul(getXMLLongLongValue(data, "SleepFirstHour"), 3600);
    sleepRatio = static_cast<int>(getXMLLongLongValue(data, "SleepRatio"));
    feverSeconds = getXMLLongLongValue(data, "FeverSecond");
    feverRatio = getXMLfloatValue(data, "FeverRatio");

    const tinyxml2::XMLElement* items = data->FirstChildElement("ItemArray");
    if (!items) return;
    for (const tinyxml2::XMLElement* child = items->FirstChildElement(); child; child = child->NextSiblingElement()) {
        int64_t id = getXMLLongLongValue(child, "Id");
        if (id < 1 || id > kTrillionItemCount) continue;
        TrillionItemInfo info;  // a later child with the same Id replaces the earlier one whole
        info.upgradeUnlockLevel = defUnlock;
        info.incCostLevel = defCostLevel;
        info.incCostRatio = defCostRatio;
        info.produceAmount = getXMLLongLongValue(child, "ProduceAmount");
        info.produceAmountLv10Bonus = getXMLLongLongValue(child, "ProduceAmountLv10Bonus");
        info.baseCost = getXMLLongLongValue(child, "BaseCost");
        getXMLintArray(child->FirstChildElement("ItemUpgradeCost"), info.upgradeCost.data(), kTrillionUpgrades);
        getXMLintArray(child->FirstChildElement("ItemUpgradeUnlockLevel"), info.upgradeUnlockLevel.data(),
                       kTrillionUpgrades);
        getXMLintArray(child->FirstChildElement("IncCostLevel"), info.incCostLevel.data(), 2);
        getXMLfloatArray(child->FirstChildElement("IncCostRatio"), info.incCostRatio.data(), 2);
        if (const tinyxml2::XMLElement* custom = child->FirstChildElement("CustomIncCost")) {
            info.customCost = true;
            getXMLlonglongArray(custom, info.customIncCost.data(), kTrillionCustomIncCount);
        }
        itemInfos[static_cast<size_t>(id - 1)] = info;
    }
}

// ---- Trillion ----

void Trillion::init() {
    _res = TrillionRes();
    _res.init();
    for (int i = 0; i < kTrillionItemCount; ++i) {
        _items[static_cast<size_t>(i)].init(i);
        _items[static_cast<size_t>(i)].load();
    }
    _tapOwned.fill(false);
    _tapOwned[0] = true;
    load();
}

void Trillion::load() {
    _score = loadCounter(kKeyScore);
    _maxScore = loadCounter(kKeyMaxScore);
    for (int level = 2; level <= kTrillionTapLevels; ++level) {
        _tapOwned[static_cast<size_t>(level - 1)] = store().loadData(tapUpgradeKey(level).c_str(), false, true);
    }
    _tapCount = loadCounter(kKeyTapCount);
    _tapScore = loadCounter(kKeyTapScore);
}

void Trillion::save() {
    saveCounter(kKeyTapCount, _tapCount);
    saveCounter(kKeyTapScore, _tapScore);
    addScore(0, true);
    saveLocalTime();
}

void Trillion::addScore(int64_t amount, bool doSave) {
    _score = saturatingAdd(_score, amount);
    if (amount > 0) _maxScore = saturatingAdd(_maxScore, amount);
    if (doSave) {
        saveCounter(kKeyScore, _score);
        saveCounter(kKeyMaxScore, _maxScore);
    }
}

void Trillion::saveLocalTime() {
    // Kept as a 64-bit number: a 32-bit epoch would stop reading in 2038 and every start would
    // then credit the maximum absence. The decimal text is the same, so older stores read.
    store().saveData(kKeyLocalTime, static_cast<int64_t>(engine::clock().nowEpoch()), true);
    store().saveData(kKeyFeverTime, _feverTime, true);
    saveCounter(kKeyTotalTime, _totalTime);
}

int64_t Trillion::loadLocalTime() {
    _localTime = store().loadData(kKeyLocalTime, int64_t{0}, true);
    _feverTime = store().loadData(kKeyFeverTime, 0.0f, true);
    _totalTime = loadCounter(kKeyTotalTime);
    if (_localTime == 0) return 0;

    int64_t elapsed = saturatingSub(engine::clock().nowEpoch(), _localTime);
    if (elapsed > _res.maxSleep) elapsed = _res.maxSleep;
    if (elapsed < 0) elapsed = 0;

    const int64_t ratio = _res.sleepRatio;
    auto damped = [ratio](int64_t seconds) { return ratio == 0 ? 0 : seconds / ratio; };
    if (_res.firstSleepSpan == 0) return damped(elapsed);
    if (elapsed > _res.firstSleepSpan) return saturatingAdd(_res.firstSleepSpan, damped(saturatingSub(elapsed, _res.firstSleepSpan)));
    return elapsed;
}

void Trillion::processAddScore(float seconds) {
    const double rate = static_cast<double>(getTotalProduceRate());
    double gain = static_cast<double>(seconds) * rate;
    if (_res.feverRatio > 1.0f && _res.feverSeconds >= 1 && _feverTime > 0.0f) {
        float used = _feverTime < seconds ? _feverTime : seconds;
        _feverTime -= seconds;
        gain += (static_cast<double>(_res.feverRatio) - 1.0) * rate * static_cast<double>(used);
    }
    const double whole = std::floor(gain);
    const double carry = _scoreCarry + (gain - whole);
    const double carryWhole = std::floor(carry);
    const int64_t credited = saturatingAdd(saturatingFromDouble(whole), saturatingFromDouble(carryWhole));
    _score = saturatingAdd(_score, credited);
    if (credited >= 1) _maxScore = saturatingAdd(_maxScore, credited);
    _scoreCarry = carry - carryWhole;
}

void Trillion::catchUpAfterSleep() {
    for (int64_t s = loadLocalTime(); s >= 1; s -= 3600) {
        processAddScore(static_cast<float>(s < 3600 ? s : 3600));
    }
    save();
}

void Trillion::process(float dt) {
    processAddScore(dt);
    _secondCarry += dt;
    const int64_t whole = static_cast<int64_t>(_secondCarry);
    _totalTime = saturatingAdd(_totalTime, whole);
    _secondCarry -= static_cast<float>(whole);
    _saveCountdown -= dt;
    if (_saveCountdown < 0.0f) {
        save();
        _saveCountdown = 5.0f;
    }
}

int64_t Trillion::getTotalProduceRate() const {
    int64_t rate = saturatingAdd(_res.baseProduceAmount, _res.tapProduceAmount[static_cast<size_t>(getTapLevel() - 1)]);
    for (int i = 0; i < kTrillionItemCount; ++i) rate = saturatingAdd(rate, getItemProduceRate(i));
    return rate;
}

int64_t Trillion::getItemProduceRate(int item) const {
    if (!validItem(item)) return 0;
    const TrillionItem& it = _items[static_cast<size_t>(item)];
    int64_t rate = _res.itemInfos[static_cast<size_t>(item)].getProduceRate(it.level);
    // Only the highest owned upgrade counts; bonuses do not stack.
    for (int u = kTrillionUpgrades - 1; u >= 0; --u) {
        if (it.upgrades[static_cast<size_t>(u)]) return saturatingMul(rate, _res.upgradeBonus[static_cast<size_t>(u)]);
    }
    return rate;
}

int Trillion::getTapLevel() const {
    for (int level = kTrillionTapLevels; level >= 1; --level) {
        if (_tapOwned[static_cast<size_t>(level - 1)]) return level;
    }
    return 1;
}

bool Trillion::tapLevelOwned(int level) const {
    return level >= 1 && level <= kTrillionTapLevels && _tapOwned[static_cast<size_t>(level - 1)];
}

int64_t Trillion::getBuyItemCost(int item) const {
    if (!validItem(item)) return 0;
    const TrillionItemInfo& info = _res.itemInfos[static_cast<size_t>(item)];
    const int level = _items[static_cast<size_t>(item)].level;
    int64_t cost = info.baseCost;
    int64_t prevInc = 0;
    double delta = 0.0;
    // Prices grow past 64 bits at high levels; they stop at the largest 64-bit value.
    for (int k = 0; k < level && cost < kInt64Max; ++k) {
        const float r = info.getIncCostRatio(k + 2);
        if (!info.customCost) {
            cost = saturatingFromDouble(static_cast<double>(static_cast<float>(cost) * r));
        } else if (k < kTrillionCustomIncCount) {
            const int64_t inc = info.customIncCost[static_cast<size_t>(k)];
            cost = saturatingAdd(cost, inc);
            delta = static_cast<double>(inc) - static_cast<double>(prevInc);
            prevInc = inc;
        } else {
            delta = delta * static_cast<double>(r);
            const int64_t inc = saturatingFromDouble(delta + static_cast<double>(prevInc));
            cost = saturatingAdd(cost, inc);
            prevInc = inc;
        }
    }
    return cost;
}

bool Trillion::canBuyItem(int item) const { return validItem(item) && _score >= getBuyItemCost(item); }

void Trillion::buyItem(int item) {
    if (!validItem(item)) return;
    addScore(saturatingSub(0, getBuyItemCost(item)), true);
    _items[static_cast<size_t>(item)].buy();
}

bool Trillion::canUpgradeItem(int item, int upgrade) const {
    if (!validItem(item) || upgrade < 0 || upgrade >= kTrillionUpgrades) return false;
    const TrillionItem& it = _items[static_cast<size_t>(item)];
    const TrillionItemInfo& info = _res.itemInfos[static_cast<size_t>(item)];
    const size_t u = static_cast<size_t>(upgrade);
    return it.level >= info.upgradeUnlockLevel[u] && !it.upgrades[u] && _score >= info.upgradeCost[u];
}

void Trillion::upgradeItem(int item, int upgrade) {
    if (!validItem(item) || upgrade < 0 || upgrade >= kTrillionUpgrades) return;
    addScore(-static_cast<int64_t>(_res.itemInfos[static_cast<size_t>(item)].upgradeCost[static_cast<size_t>(upgrade)]),
             true);
    _items[static_cast<size_t>(item)].upgrade(upgrade);
}

void Trillion::tap() {
    const int64_t gain = _res.tapScore[static_cast<size_t>(getTapLevel() - 1)];
    _score = saturatingAdd(_score, gain);
    if (gain > 0) _maxScore = saturatingAdd(_maxScore, gain);
    _tapCount = saturatingAdd(_tapCount, 1);
    _tapScore = saturatingAdd(_tapScore, gain);
    if (_tapCount % 10 == 0) save();
}

bool Trillion::canUpgradeTap(int level) const {
    if (level < 2 || level > kTrillionTapLevels) return false;
    const size_t i = static_cast<size_t>(level - 1);
    return !_tapOwned[i] && _tapCount >= _res.tapUnlockCount[i] && _score >= _res.tapCost[i];
}

void Trillion::upgradeTap(int level) {
    if (level < 2 || level > kTrillionTapLevels) return;
    addScore(saturatingSub(0, _res.tapCost[static_cast<size_t>(level - 1)]), true);
    _tapOwned[static_cast<size_t>(level - 1)] = true;
    store().saveData(tapUpgradeKey(level).c_str(), true, true);
}

void Trillion::enableFever() {
    _feverTime = static_cast<float>(_res.feverSeconds);
    save();
}

std::string Trillion::getScoreDisplay() const { return getNumStringWithSymbol(_score, ","); }

std::string Trillion::getTotalProduceRateDisplay() const {
    int64_t rate = getTotalProduceRate();
    if (_feverTime > 0.0f) {
        rate = saturatingFromDouble(static_cast<double>(static_cast<float>(rate) * _res.feverRatio));
    }
    return getNumStringWithSymbol(rate, ",");
}

std::string Trillion::getProduceRateDisplay(int64_t rate) const { return getNumStringWithSymbol(rate, ","); }

std::string Trillion::getTapScoreDisplay(int level) const {
    if (level < 1 || level > kTrillionTapLevels) return getNumStringWithSymbol(0, ",");
    return getNumStringWithSymbol(_res.tapScore[static_cast<size_t>(level - 1)], ",");
}

std::string Trillion::getNumStringWithSymbol(int64_t number, const std::string& separator) {
    const bool negative = number < 0;
    std::string digits = std::to_string(number);
    if (negative) digits.erase(0, 1);
    std::string out;
    const size_t n = digits.size();
    for (size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out += separator;
        out += digits[i];
    }
    return negative ? "-" + out : out;
}

std::string Trillion::getTimeString(int64_t seconds) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%" PRId64 ":%02d:%02d", seconds / 3600, static_cast<int>((seconds / 60) % 60),
                  static_cast<int>(seconds % 60));
    return buf;
}
