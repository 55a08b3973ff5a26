#include <gtest/gtest.h>

#include <climits>

#include "FrameworkTestEnv.h"
#include "engine/base/Clock.h"
#include "framework/Trillion.h"

namespace {

// The demo tuning with two items and a custom-increment item: enough to show defaults being
// copied, per-item overrides and the blank after a comma.
const char* const kTuning = R"(<?xml version="1.0" encoding="UTF-8"?>
<data>
  <ItemUpgradeBonus>2,3,5</ItemUpgradeBonus>
  <ItemUpgradeUnlockLevel>10,25,50</ItemUpgradeUnlockLevel>
  <IncCostLevel>50,0</IncCostLevel>
  <IncCostRatio>1.15, 1.25</IncCostRatio>
  <TapScore>1,5,25,100,500,2500</TapScore>
  <TapCost>0,100,1000,10000,100000,1000000</TapCost>
  <TapUpgradeUnlockCount>0,50,200,500,1000,5000</TapUpgradeUnlockCount>
  <TapProduceAmount>0,1,5,25,100,500</TapProduceAmount>
  <BaseProduceAmount>1</BaseProduceAmount>
  <MaxSleepHour>12</MaxSleepHour>
  <SleepFirstHour>2</SleepFirstHour>
  <SleepRatio>4</SleepRatio>
  <FeverSecond>30</FeverSecond>
  <FeverRatio>2.0</FeverRatio>
  <ItemArray>
    <Item><Id>1</Id><ProduceAmount>3</ProduceAmount><ProduceAmountLv10Bonus>100</ProduceAmountLv10Bonus>
      <BaseCost>10</BaseCost><ItemUpgradeCost>100,1000,10000</ItemUpgradeCost></Item>
    <Item><Id>11</Id><ProduceAmount>999</ProduceAmount></Item>
    <Item><Id>10</Id><ProduceAmount>250000</ProduceAmount><BaseCost>1000</BaseCost>
      <ItemUpgradeUnlockLevel>5,10,20</ItemUpgradeUnlockLevel><IncCostLevel>30,0</IncCostLevel>
      <IncCostRatio>1.1,1.2</IncCostRatio>
      <CustomIncCost>1,2,3,5,8,13,21,34,55,89,144,233,377,610,987,1597,2584,4181,6765,10946</CustomIncCost></Item>
  </ItemArray>
</data>)";

class TrillionTest : public fwtest::FrameworkTest {
protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        engine::setClock(&_clock);
    }
    void TearDown() override {
        engine::setClock(nullptr);
        FrameworkTest::TearDown();
    }
    void writeTuning() { _res.write("Trillion/trillion.xml", kTuning); }
    std::string plain(const char* key) {
        return DataManager::getInstance()->loadData(std::string(key), std::string(), true);
    }
    // What the hub does at construction.
    void startModel(Trillion& t) {
        t.init();
        t.catchUpAfterSleep();
    }

    engine::VirtualClock _clock{1800000000};
};

TEST_F(TrillionTest, FirstRunCreditsNothingAndStoresTheStartMoment) {
    writeTuning();
    Trillion t;
    startModel(t);
    EXPECT_EQ(t.score(), 0);
    EXPECT_EQ(plain("TRILLION_KEY_LOCAL_TIME"), "1800000000");
    EXPECT_EQ(plain("TRILLION_KEY_SCORE"), "0");
    EXPECT_EQ(plain("TRILLION_KEY_MAX_SCORE"), "0");
    EXPECT_EQ(plain("TRILLION_KEY_TAP_COUNT"), "0");
}

TEST_F(TrillionTest, MissingTuningFileLeavesASafeZeroModel) {
    Trillion t;
    startModel(t);
    _clock.advance(20 * 3600);
    Trillion again;
    startModel(again);  // maximum sleep 0: nothing credited
    EXPECT_EQ(again.score(), 0);
    for (int i = 0; i < kTrillionItemCount; ++i) {
        EXPECT_EQ(again.getItemProduceRate(i), 0);
        EXPECT_EQ(again.getBuyItemCost(i), 0);
    }
    EXPECT_EQ(again.getTotalProduceRate(), 0);
}

TEST_F(TrillionTest, CountersSurviveSaveAndReload) {
    writeTuning();
    Trillion t;
    startModel(t);
    t.addScore(1234567, false);
    for (int i = 0; i < 3; ++i) t.tap();
    t.process(2.5f);  // the first step saves at once
    t.save();
    Trillion back;
    back.init();
    back.loadLocalTime();
    EXPECT_EQ(back.score(), t.score());
    EXPECT_EQ(back.maxScore(), t.maxScore());
    EXPECT_EQ(back.tapCount(), 3);
    EXPECT_EQ(back.tapScore(), 3);
    EXPECT_EQ(back.totalTime(), 2);
    EXPECT_EQ(plain("TRILLION_KEY_SCORE"), std::to_string(t.score()));
}

TEST_F(TrillionTest, AbsenceIsCappedAndDamped) {
    writeTuning();
    struct Case {
        int64_t away;
        int64_t credited;
    };
    const Case cases[] = {
        {20 * 3600, 16200},           // capped at 12 h, then 2 h + 10 h / 4
        {3600, 3600},                 // inside the first span: in full
        {3 * 3600, 7200 + 900},       // one hour past the first span, damped by 4
        {-500, 0},                    // clock set back
        {int64_t(40) * 86400, 16200}  // far beyond the cap
    };
    for (const Case& c : cases) {
        Trillion t;
        startModel(t);
        _clock.advance(c.away);
        Trillion later;
        later.init();
        EXPECT_EQ(later.loadLocalTime(), c.credited) << "away " << c.away;
        _clock.advance(-c.away);
    }
}

TEST_F(TrillionTest, LocalTimeAfter2038StillReads) {
    writeTuning();
    _clock.set(int64_t(INT32_MAX) + 101);
    Trillion t;
    startModel(t);
    EXPECT_EQ(plain("TRILLION_KEY_LOCAL_TIME"), std::to_string(int64_t(INT32_MAX) + 101));
    _clock.advance(60);
    Trillion later;
    later.init();
    EXPECT_EQ(later.loadLocalTime(), 60);
}

TEST_F(TrillionTest, CatchUpCreditsProductionInHourSteps) {
    writeTuning();
    Trillion t;
    startModel(t);
    _clock.advance(3 * 3600);  // credits 8100 s at the base rate of 1 per second
    Trillion later;
    startModel(later);
    EXPECT_EQ(later.score(), 8100);
    EXPECT_EQ(later.maxScore(), 8100);
    EXPECT_EQ(plain("TRILLION_KEY_SCORE"), "8100");
}

TEST_F(TrillionTest, TuningDefaultsAndOverrides) {
    writeTuning();
    Trillion t;
    t.init();
    const TrillionRes& r = t.resource();
    EXPECT_EQ(r.maxSleep, 12 * 3600);
    EXPECT_FLOAT_EQ(r.itemInfos[0].incCostRatio[1], 1.25f);  // "1.15, 1.25"
    EXPECT_EQ(r.itemInfos[0].upgradeUnlockLevel[2], 50);     // copied default
    EXPECT_EQ(r.itemInfos[9].upgradeUnlockLevel[0], 5);      // overridden
    EXPECT_TRUE(r.itemInfos[9].customCost);
    EXPECT_EQ(r.itemInfos[9].customIncCost[19], 10946);
    EXPECT_EQ(r.itemInfos[5].produceAmount, 0);  // absent Id stays zero; Id 11 skipped
    EXPECT_EQ(r.itemInfos[0].getProduceRate(25), 3 * 25 + 100 * 2);
    EXPECT_EQ(r.itemInfos[0].getProduceRate(1), 3);
}

TEST_F(TrillionTest, PricesAndPurchases) {
    writeTuning();
    Trillion t;
    t.init();
    EXPECT_EQ(t.getBuyItemCost(0), 10);  // level 0: the base cost
    EXPECT_FALSE(t.canBuyItem(0));
    t.addScore(100000, false);
    t.buyItem(0);
    EXPECT_EQ(t.item(0).level, 1);
    EXPECT_EQ(t.score(), 100000 - 10);
    EXPECT_EQ(t.getBuyItemCost(0), 11);  // 10 x 1.15, truncated
    // Custom increments: base + 1 + 2 + 3 for three levels.
    t.buyItem(9);
    t.buyItem(9);
    t.buyItem(9);
    EXPECT_EQ(t.getBuyItemCost(9), 1000 + 1 + 2 + 3);
    EXPECT_EQ(t.getTotalProduceRate(), 1 + 3 + 250000 * 3);

    // A level far past any real play saturates instead of wrapping.
    Trillion high;
    DataManager::getInstance()->saveData(std::string("TRILLION_KEY_ITEM_LEVEL[0]"), 5000, true);
    high.init();
    EXPECT_EQ(high.getBuyItemCost(0), INT64_MAX);
}

TEST_F(TrillionTest, TapLevelsAndFever) {
    writeTuning();
    Trillion t;
    t.init();
    EXPECT_FALSE(t.canUpgradeTap(1));
    EXPECT_FALSE(t.canUpgradeTap(7));
    for (int i = 0; i < 50; ++i) t.tap();
    t.addScore(1000, false);
    EXPECT_TRUE(t.canUpgradeTap(2));
    t.upgradeTap(2);
    EXPECT_EQ(t.getTapLevel(), 2);
    EXPECT_FALSE(t.canUpgradeTap(2));

    // Fever of 2.5 s inside a 3 s step: production doubled for 2.5 of the 3 seconds.
    Trillion f;
    f.init();
    f.enableFever();
    const int64_t rate = f.getTotalProduceRate();
    const int64_t before = f.score();
    f.processAddScore(27.5f);
    const int64_t mid = f.score();
    f.processAddScore(3.0f);
    EXPECT_FLOAT_EQ(f.feverTime(), -0.5f);
    EXPECT_EQ(f.score() - mid, rate * 3 + rate * 25 / 10);
    EXPECT_EQ(mid - before, rate * 55);
}

// Values near the 64-bit limits in the tuning file: every price, rate and counter stops at the
// limit instead of wrapping (UBSan fails the test on any signed overflow).
TEST_F(TrillionTest, HugeTuningValuesSaturate) {
    _res.write("Trillion/trillion.xml", R"(<?xml version="1.0" encoding="UTF-8"?>
<data>
  <ItemUpgradeBonus>2147483647,3,5</ItemUpgradeBonus>
  <TapScore>9223372036854775807,1,1,1,1,1</TapScore>
  <TapCost>0,-9223372036854775808,1,1,1,1</TapCost>
  <TapProduceAmount>9223372036854775807,1,1,1,1,1</TapProduceAmount>
  <BaseProduceAmount>9223372036854775807</BaseProduceAmount>
  <MaxSleepHour>9223372036854775807</MaxSleepHour>
  <SleepFirstHour>-9223372036854775807</SleepFirstHour>
  <SleepRatio>-1</SleepRatio>
  <ItemArray>
    <Item><Id>1</Id><ProduceAmount>9223372036854775807</ProduceAmount>
      <ProduceAmountLv10Bonus>9223372036854775807</ProduceAmountLv10Bonus>
      <BaseCost>-9223372036854775808</BaseCost><ItemUpgradeCost>1,1,1</ItemUpgradeCost></Item>
    <Item><Id>2</Id><ProduceAmount>-9223372036854775807</ProduceAmount><BaseCost>1</BaseCost>
      <CustomIncCost>9223372036854775807,-9223372036854775808,9223372036854775807</CustomIncCost></Item>
  </ItemArray>
</data>)");
    DataManager::getInstance()->saveData(std::string("TRILLION_KEY_ITEM_LEVEL[0]"), 20, true);
    DataManager::getInstance()->saveData(std::string("TRILLION_KEY_ITEM_LEVEL[1]"), 30, true);
    DataManager::getInstance()->saveData(std::string("TRILLION_KEY_ITEM_UPGRADE[0][0]"), true, true);
    DataManager::getInstance()->saveData(std::string("TRILLION_KEY_LOCAL_TIME"), std::string("-9223372036854775807"), true);
    Trillion t;
    startModel(t);
    EXPECT_EQ(t.getItemProduceRate(0), INT64_MAX);
    EXPECT_EQ(t.getItemProduceRate(1), INT64_MIN);
    (void)t.getTotalProduceRate();
    (void)t.getBuyItemCost(0);
    (void)t.getBuyItemCost(1);
    t.buyItem(0);
    t.buyItem(1);
    for (int i = 0; i < 3; ++i) t.tap();
    EXPECT_EQ(t.maxScore(), INT64_MAX);
    t.upgradeTap(2);
    t.processAddScore(3600.0f);
    EXPECT_EQ(t.maxScore(), INT64_MAX);
}

TEST(TrillionText, NumberAndTimeForms) {
    struct Case {
        int64_t n;
        const char* text;
    };
    const Case cases[] = {{0, "0"}, {123, "123"}, {1234, "1,234"}, {1234567, "1,234,567"}, {100000, "100,000"}};
    for (const Case& c : cases) EXPECT_EQ(Trillion::getNumStringWithSymbol(c.n, ","), c.text);
    EXPECT_EQ(Trillion::getTimeString(3725), "1:02:05");
    EXPECT_EQ(Trillion::getTimeString(100 * 3600), "100:00:00");
}

}  // namespace
