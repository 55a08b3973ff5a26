#include <gtest/gtest.h>

#include <cstdio>

#include "framework/DataManager.h"
#include "game/GameFixture.h"
#include "home/ProfileLayer.h"
#include "story/GameDataManager.h"

namespace {

// The picture rule on its own: no scene, no page ever opened.
class ProfilePictureTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        GameDataManager::resetInstance();
    }
    static void store(const char* fmt, int c, int value) {
        char key[32];
        std::snprintf(key, sizeof key, fmt, c);
        DataManager::getInstance()->saveData(key, value, true);
    }
};

}  // namespace

TEST_F(ProfilePictureTest, PathRuleCases) {
    struct Case {
        int chara, n, count, icon;
        const char* expected;
        bool logsLock;  // writes the diagnostic line of a lock picture
    };
    const char* lock = "mypage/profile_top_lock.png";
    const Case cases[] = {
        {0, 0, 0, 1, "character/illust/illust_01_00.png", false},  // the one shipped picture 00
        {1, 0, 0, 1, lock, true},                                   // no picture 00
        {0, 2, 2, 1, "character/illust/illust_01_02.png", false},  // count boundary: n = count
        {0, 3, 2, 1, lock, true},                                   // exists, beyond the count
        {2, 5, 9, 1, lock, true},                                   // within the count, no file
        {4, 0, 3, 1, "character/illust/profile_top_05.png", false},
        {4, 3, 3, 1, "character/illust/profile_top_05.png", false},
        {4, 1, 1, 2, "character/illust/illust_05_01.png", false},
        {4, 2, 1, 2, lock, true},
        {5, 1, 3, 1, lock, false},  // first icon: locked whatever the count, no diagnostic
        {5, 1, 1, 2, "character/illust/illust_06_01.png", false},
        {-1, 1, 3, 1, lock, true},
        {10, 1, 3, 1, lock, true},
    };
    // Run on its own (as ctest runs every case), no profile page was ever opened before this.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.chara) + "/" + std::to_string(c.n));
        if (c.chara >= 0 && c.chara <= 9) {
            store("UNLOCKPIC_M_%02d", c.chara, c.count);
            store("ICON_IN_USE_%02d", c.chara, c.icon);
        }
        app->logs().clear();
        EXPECT_EQ(ProfileLayer::getProfileSpriteString(c.chara, c.n), c.expected);
        EXPECT_EQ(app->logs().contains("unlock profile null la"), c.logsLock);
    }
}

TEST_F(ProfilePictureTest, TheCountFollowsTheDataSetInPlay) {
    DataManager::getInstance()->saveData("gender", std::string("M"), true);
    GameDataManager::resetInstance();
    ASSERT_EQ(GameDataManager::getInstance()->partnerGender, "F");
    store("UNLOCKPIC_M_%02d", 0, 0);
    store("UNLOCKPIC_F_%02d", 0, 2);
    EXPECT_EQ(ProfileLayer::getProfileSpriteString(0, 2), "character/illust/illust_01_02.png");
    EXPECT_EQ(GameDataManager::getInstance()->getUnlockNum(0), 2) << "the same count the story engine reports";
}
