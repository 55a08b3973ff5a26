// The talk list: rank and geometry of the rows, badges, the preview line, rebuilds that
// replace the page whole and keep the scroll position, and the row taps.
#include "home/HomeFixture.h"

#include <cmath>

#include "chat/Profile2Layer.h"
#include "chat/TalkLayer.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Layout.h"

namespace {

class TalkListTest : public HomeFixture {
protected:
    // The row of character c: its nickname label lies 10 above the row's centre line.
    // (The offer row may show the same nickname; the character rows come after it.)
    float rowY(int c) {
        const std::string nick = story()->getName(c, true);
        auto all = engine::findAll(home->talkScroll(), [&](engine::Node* n) {
            auto* l = dynamic_cast<engine::Label*>(n);
            return l && l->getString() == nick;
        });
        engine::Node* name = all.empty() ? nullptr : all.back();
        EXPECT_NE(name, nullptr) << "no row for " << c;
        return name ? name->getPosition().y - 10 : NAN;
    }
    int count(engine::Node* root, const std::string& picture) {
        return static_cast<int>(engine::findAll(root, [&](engine::Node* n) {
                                    return engine::describeNode(n).find(picture) != std::string::npos;
                                }).size());
    }
};

}  // namespace

TEST_F(TalkListTest, RowsRankByNewestMessageUnderBothOfferRowsWithTheirBadges) {
    const int64_t t = now();
    seedCharacter(3, t - 200, 3);
    seedCharacter(7, t - 10, 12);
    seedCharacter(2, t - 100, 0, true);  // tie with 4: the lower index first
    seedCharacter(4, t - 100, 2, true);  // unread beats the unanswered mark
    // Double speed ran out long ago, so the offer row is due; a question is pending and unread.
    store()->saveData("lastVideoTime", std::to_string(t - 1000), true);
    store()->saveData("lastProfile2Time", std::to_string(t), true);
    store()->saveData("PROFILE2_SHOW_CNUM", 3, true);
    store()->saveData("PROFILE2_SHOW_QNUM", 1, true);
    startHome();
    app->step();
    ASSERT_TRUE(home->isSpeedOfferShown());
    ASSERT_TRUE(home->_profile2Ready);

    engine::ui::ScrollView* list = home->talkScroll();
    ASSERT_NE(list, nullptr);
    const float V = std::trunc(Game::SCREEN_SIZE.height - home->headerBg()->getBoundingBox().size.height - home->_footerTop);
    const float L = std::max(V, 6 * 118.f);
    EXPECT_FLOAT_EQ(list->getContentSize().height, V);
    EXPECT_FLOAT_EQ(list->getInnerContainerSize().height, L);

    // Offer row, question row, then the characters by rank 7, 2, 4, 3.
    engine::Node* movie = engine::findByPicture(list, "talk/btn_movie.png");
    ASSERT_NE(movie, nullptr);
    EXPECT_FLOAT_EQ(movie->getPosition().y, L - 59);
    engine::Node* ask = labelWith(list, LocaleManager::getInstance()->getString("ASK_SECRET", ""));
    ASSERT_NE(ask, nullptr);
    EXPECT_FLOAT_EQ(ask->getPosition().y - 10, L - 1.5f * 118);
    const int byRank[4] = {7, 2, 4, 3};
    for (int r = 0; r < 4; ++r) EXPECT_FLOAT_EQ(rowY(byRank[r]), L - (r + 2.5f) * 118) << "rank " << r;

    // Row badges: 12 and 3 and 2 unread, the unanswered mark only where nothing is unread.
    auto digits = engine::findAll(list, [](engine::Node* n) {
        auto* l = dynamic_cast<engine::Label*>(n);
        return l && l->getLabelType() == engine::Label::Type::CharMap;
    });
    std::vector<std::string> shown;
    for (engine::Node* d : digits) shown.push_back(static_cast<engine::Label*>(d)->getString());
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<std::string>{"1", "12", "2", "3"})) << "the question row's 1 included";
    EXPECT_EQ(count(list, "talk/batch_unanswered.png"), 1);
    // The tab badge: every unread message plus the unread question.
    EXPECT_TRUE(home->tabBadge(0)->isVisible());
    EXPECT_EQ(home->tabBadgeNumber(0)->getString(), "18");

    // Everything read and the question read: the tab badge goes.
    for (int c : {3, 7, 4}) store()->saveData("Readed_M_" + std::to_string(c), 0, true);
    store()->saveData("PROFILE2_READED_03_01", true, true);
    home->_refreshLevel = 1;
    app->step();
    EXPECT_FALSE(home->tabBadge(0)->isVisible());
    EXPECT_FALSE(home->tabBadgeNumber(0)->isVisible());
}

TEST_F(TalkListTest, TheQuestionRowAloneStandsAtTheTop) {
    seedCharacter(0, now() - 5, 0);
    offersQuiet();
    store()->saveData("PROFILE2_SHOW_CNUM", 0, true);
    store()->saveData("PROFILE2_SHOW_QNUM", 2, true);
    startHome();
    app->step();
    const float L = home->talkScroll()->getInnerContainerSize().height;
    engine::Node* ask = labelWith(home->talkScroll(), LocaleManager::getInstance()->getString("ASK_SECRET", ""));
    ASSERT_NE(ask, nullptr);
    EXPECT_FLOAT_EQ(ask->getPosition().y - 10, L - 59);
    EXPECT_FLOAT_EQ(rowY(0), L - 1.5f * 118);
}

TEST_F(TalkListTest, ARebuildReplacesThePageWholeAndAnEmptyListHoldsNoView) {
    offersQuiet();
    startHome();
    app->step();
    EXPECT_EQ(home->talkScroll(), nullptr) << "nobody writes yet";
    const size_t children = home->getChildrenCount();
    for (int i = 0; i < 50; ++i) {
        home->_refreshLevel = 1;
        app->step();
    }
    EXPECT_EQ(home->getChildrenCount(), children);

    TearDown();
    SetUp();
    seedCharacter(1, now(), 1);
    offersQuiet();
    startHome();
    app->step();
    const size_t withList = home->getChildrenCount();
    EXPECT_EQ(withList, children);
    for (int i = 0; i < 50; ++i) {
        home->_refreshLevel = 1;
        app->step();
    }
    EXPECT_EQ(home->getChildrenCount(), withList);
    ASSERT_NE(home->talkScroll(), nullptr);
    EXPECT_EQ(home->talkScroll()->getParent() ? home->talkScroll()->getParent()->getParent() : nullptr, home);
}

TEST_F(TalkListTest, TheListKeepsItsScrollPositionAcrossRebuilds) {
    for (int c = 0; c < 10; ++c) seedCharacter(c, now() - 100 * c, 0);
    offersQuiet();
    startHome();
    app->step();
    // The unanswered-badge timers of the ten characters settle first.
    app->advance(1.0f);
    engine::ui::ScrollView* list = home->talkScroll();
    ASSERT_GT(list->getInnerContainerSize().height, list->getContentSize().height);
    EXPECT_FLOAT_EQ(home->talkScrollPercent(), 0);

    const int builds = home->talkRebuilds();
    const engine::Rect box = list->getBoundingBox();
    app->drag(engine::Vec2(box.getMidX(), box.getMidY() - 100), engine::Vec2(box.getMidX(), box.getMidY() + 60), 8);
    app->advance(0.2f);
    const float kept = home->talkScrollPercent();
    ASSERT_EQ(home->talkRebuilds(), builds);
    ASSERT_GT(kept, 5.f);
    ASSERT_LT(kept, 100.f);

    home->_refreshLevel = 1;
    app->step();
    app->step();
    app->step();
    EXPECT_NE(home->talkScroll(), list) << "a new list";
    EXPECT_NEAR(home->talkScroll()->getScrolledPercentVertical(), kept, 0.5f);

    // Pulled past either end (before it springs back): remembered as 0 or 100.
    list = home->talkScroll();
    const engine::Rect b2 = list->getBoundingBox();
    app->drag(engine::Vec2(b2.getMidX(), b2.getMidY() + 200), engine::Vec2(b2.getMidX(), b2.getMidY() - 300), 8);
    EXPECT_FLOAT_EQ(home->talkScrollPercent(), 0.f);
    app->advance(1.0f);
    list->jumpToBottom();
    app->step();
    app->drag(engine::Vec2(b2.getMidX(), b2.getMidY() - 300), engine::Vec2(b2.getMidX(), b2.getMidY() + 200), 8);
    EXPECT_FLOAT_EQ(home->talkScrollPercent(), 100.f);
}

TEST(TalkListPreview, AMarkerIsCutButANameWithABarStaysWhole) {
    struct Case {
        const char* preview;
        const char* name;
        const char* shown;
    };
    for (const Case& c : {Case{"updateIcon|New icon!", "Mika", "New icon!"}, Case{"Hello there", "Mika", "Hello there"},
                          Case{"Hi a|b, how are you?", "a|b", "Hi a|b, how are you?"},
                          Case{"updateIcon|Hi a|b!", "a|b", "Hi a|b!"}, Case{"a|b", "a|b", "a|b"},
                          Case{"UNLOCK_JOB_0|I bake.", "x|y", "I bake."}, Case{"", "", ""}}) {
        SCOPED_TRACE(c.preview);
        EXPECT_EQ(MainLayer::previewLine(c.preview, c.name), c.shown);
    }
}

TEST_F(TalkListTest, APlayerNamedWithABarSeesTheWholeFirstLine) {
    store()->saveData("myname", std::string("a|b"), true);
    store()->saveData("FirstPlayTime_F", std::to_string(now()), true);
    offersQuiet();
    startHome();
    app->advanceClock(2);
    app->step();
    app->step();
    ASSERT_TRUE(story()->isUnlock(0));
    const std::string preview = story()->getLastMessage(0);
    ASSERT_NE(preview.find("a|b"), std::string::npos) << preview;
    engine::Node* line = engine::findByText(home->talkScroll(), "a|b");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(static_cast<engine::Label*>(line)->getString(), preview);
}

TEST_F(TalkListTest, RowTapsOpenTheChatAndTheSideStoryOnceEach) {
    seedCharacter(4, now() - 5, 1);
    offersQuiet();
    store()->saveData("PROFILE2_SHOW_CNUM", 4, true);
    store()->saveData("PROFILE2_SHOW_QNUM", 6, true);
    startHome();
    app->step();

    engine::Node* name = labelWith(home->talkScroll(), story()->getName(4, true));
    ASSERT_NE(name, nullptr);
    app->tapNode(name);
    app->advance(0.3f);
    ASSERT_TRUE(layers()->isTalkLayer());
    EXPECT_EQ(layers()->getCurrentChara(), 4);
    EXPECT_EQ(layers()->talkLayer()->getPosition().x, 0);
    // A second call while the chat shows opens nothing again.
    const int before = clicks();
    home->talkBtnCallback(nullptr, 4);
    EXPECT_EQ(clicks(), before);
    resetOverlayScreens();

    engine::Node* ask = labelWith(home->talkScroll(), LocaleManager::getInstance()->getString("ASK_SECRET", ""));
    ASSERT_NE(ask, nullptr);
    app->tapNode(ask);
    app->advance(0.3f);
    ASSERT_TRUE(layers()->isProfile2Layer());
    EXPECT_EQ(layers()->getCurrentChara(), 4);
    const int again = clicks();
    home->profile2BtnCallback(4, 6);
    EXPECT_EQ(clicks(), again);
}

TEST_F(TalkListTest, OrderAndBadgesFollowTheStoriesAsTheyAdvance) {
    const int64_t t0 = now();
    store()->saveData("FirstPlayTime_F", std::to_string(t0), true);
    offersQuiet();
    startHome();
    auto at = [&](int64_t s) {
        app->advanceClock(t0 + s - now());
        app->advance(0.5f);
    };
    at(2);
    ASSERT_TRUE(story()->isUnlock(0));
    EXPECT_EQ(home->tabBadgeNumber(0)->getString(), std::to_string(story()->readed(0, false, false, 0)));
    EXPECT_TRUE(home->tabBadge(0)->isVisible());

    // Character 1 starts writing at 90 s; its first message is the newest.
    at(95);
    ASSERT_TRUE(story()->isUnlock(1));
    ASSERT_GT(std::stoll(story()->getNewestTime(1)), std::stoll(story()->getNewestTime(0)));
    const float L = home->talkScroll()->getInnerContainerSize().height;
    EXPECT_FLOAT_EQ(rowY(1), L - 59);
    EXPECT_FLOAT_EQ(rowY(0), L - 177);
    const int unread = story()->readed(0, false, false, 0) + story()->readed(1, false, false, 0);
    EXPECT_EQ(home->tabBadgeNumber(0)->getString(), std::to_string(unread));

    // Reading character 1's chat takes its count off the tab at the next rebuild.
    app->tapNode(labelWith(home->talkScroll(), story()->getName(1, true)));
    app->advance(0.5f);
    ASSERT_TRUE(layers()->isTalkLayer());
    EXPECT_EQ(story()->readed(1, false, false, 0), 0);
    EXPECT_EQ(home->tabBadgeNumber(0)->getString(), std::to_string(story()->readed(0, false, false, 0)));
}
