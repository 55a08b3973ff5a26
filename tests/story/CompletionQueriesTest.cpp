// Side stories, endings, stills, icons and the player-wide counts.
#include "StoryTestEnv.h"

namespace {

class CompletionQueries : public StoryTest {};

TEST_F(CompletionQueries, SideStoriesUnlockInOrder) {
    GameDataManager& g = restart();
    EXPECT_EQ(g.getProfile2UnlockSequence(3), std::vector<int>(8, -1));
    EXPECT_FALSE(g.getUnlockAllProfile2(3));
    for (int q : {5, 2, 7}) g.updateProfile2(3, q, g.getProfile2UnlockNum(3));
    EXPECT_EQ(g.getProfile2UnlockSequence(3), (std::vector<int>{5, 2, 7, -1, -1, -1, -1, -1}));
    EXPECT_EQ(g.getProfile2UnlockNum(3), 3);
    EXPECT_EQ(g.getProfile2UnlockPos(3, 2), 1);
    EXPECT_EQ(mm(3).refreshCode, 2);
    EXPECT_EQ(loadInt("UNLOCK_PROFILE2_POS_03_07", 0), 2);

    for (int q : {0, 1, 3, 4}) g.updateProfile2(3, q, g.getProfile2UnlockNum(3));
    EXPECT_FALSE(g.getUnlockAllProfile2(3));
    g.updateProfile2(3, 6, g.getProfile2UnlockNum(3));
    EXPECT_TRUE(g.getUnlockAllProfile2(3));
    EXPECT_EQ(g.getUnlockAllProfile2Num(), 1);
    // A position beyond 7 is ignored by the order; the same position twice keeps the later.
    g.updateProfile2(4, 0, 9);
    g.updateProfile2(4, 1, 0);
    g.updateProfile2(4, 2, 0);
    EXPECT_EQ(g.getProfile2UnlockSequence(4), (std::vector<int>{2, -1, -1, -1, -1, -1, -1, -1}));
}

TEST_F(CompletionQueries, EndingsStillsAndIcons) {
    GameDataManager& g = restart();
    for (int c = 1; c < 10; ++c) g.unlockEnd(c);
    EXPECT_FALSE(g.getUnlockAllEnd()) << "character 0 is missing";
    g.unlockEnd(0);
    EXPECT_TRUE(g.getUnlockAllEnd());
    EXPECT_FALSE(g.unlockAllEndShown());
    saveText("UNLOCK_ALL_END_SHOWN", "1");
    EXPECT_TRUE(g.unlockAllEndShown());

    saveText("UNLOCK_STILL_M_2", "1");
    saveText("UNLOCK_STILL_M_7", "1");
    EXPECT_EQ(g.getStillUnlockNum(), 2);
    EXPECT_TRUE(g.getUnlockStill(7));

    saveInt("ICON_IN_USE_05", 3);
    mm(5).refreshCode = 0;
    g.updateIcon(5, 2);
    EXPECT_EQ(g.getIconNum(5), 3) << "never lowered";
    EXPECT_EQ(mm(5).refreshCode, 3);
    g.updateIcon(5, 4);
    EXPECT_EQ(g.getIconNum(5), 4);

    g.updateMyIcon(3);
    g.setMyIconInUse(2);
    EXPECT_EQ(g.getMyIconNum(), 3);
    EXPECT_EQ(g.getMyIconInUse(), 2);
}

TEST_F(CompletionQueries, UnlockedAvatarCountOnlyGrows) {
    GameDataManager& g = restart();
    g.updateMyIcon(5);
    // A replay of an earlier story shows a lower avatar; a bare "(popup)" gives 0.
    for (int n : {3, 0, -1, 5}) {
        g.updateMyIcon(n);
        EXPECT_EQ(g.getMyIconNum(), 5) << n;
        EXPECT_EQ(loadInt("MY_ICON_NUM", -1), 5) << n;
    }
    g.updateMyIcon(6);
    EXPECT_EQ(g.getMyIconNum(), 6);
    restart();
    EXPECT_EQ(gdm().getMyIconNum(), 6);
}

TEST_F(CompletionQueries, ContactMilestonesCountPassedStartOffsets) {
    GameDataManager& g = restart();
    EXPECT_EQ(g.allContect(), 0);
    saveText("FirstPlayTime_F", std::to_string(kStart - 90));
    EXPECT_EQ(g.allContect(), 1) << "90 s back: offset 0 passed, 90 not yet";
    clock.advance(1);
    EXPECT_EQ(g.allContect(), 2);
    clock.advance(60000);
    EXPECT_EQ(g.allContect(), 10);
}

}  // namespace
