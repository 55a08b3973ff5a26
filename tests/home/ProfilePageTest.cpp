/*
 * Drives the profile page through taps and checks what the scene then holds: pictures, labels,
 * node order and sizes. Tests write saved values or move the clock first, open a character's page
 * or the player's own through the fixture, then look nodes up again by picture file or by text.
 * The page object and its data are shared by the whole process, so state such as an open page
 * carries over until it is closed. Three fixtures differ in what must be in place before the main
 * scene starts: nothing extra, a screen inset, or finished stories.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/platform/Plugins.h"
#include "engine/scene/Sprite.h"
#include "framework/SmartButton.h"
#include "game/Game.h"
#include "home/ProfileFixture.h"

namespace {

// Helpers that prepare a character's saved picture count and read back what the open page shows.
// The readers return data or pointers taken from the present page, so call them again after
// another opening.
class ProfilePageTest : public ProfileFixture {
protected:
    // Character indices are zero-based in the save keys but one-based in picture files: count 3
    // saved under UNLOCKPIC_M_01 concerns the illust_02_ files. Save before opening the page, as
    // these tests do.
    void setPictures(int c, int n) {
        char key[32];
        std::snprintf(key, sizeof key, "UNLOCKPIC_M_%02d", c);
        DataManager::getInstance()->saveData(key, n, true);
    }
    void setIconVariant(int c, int v) {
        char key[32];
        std::snprintf(key, sizeof key, "ICON_IN_USE_%02d", c);
        DataManager::getInstance()->saveData(key, v, true);
    }
    // Gives one entry per page in page order, with an empty string for a page that has no child,
    // so the size of the result is also the page count. It relies on the picture button being the
    // first child of its page. Without a page view the result is empty.
    std::vector<std::string> pagePictures() {
        std::vector<std::string> out;
        engine::ui::PageView* pv = profile->getPageView();
        if (!pv) return out;
        for (engine::ui::Layout* page : pv->getPages()) {
            engine::Node* b = page->getChildren().empty() ? nullptr : page->getChildren()[0];
            out.push_back(b ? static_cast<SmartButton*>(b)->getNormalFile() : "");
        }
        return out;
    }
    // Picks the buttons by the folder in their file name, not by position, so a thumbnail is still
    // found after a tap has changed its picture.
    std::vector<SmartButton*> thumbnails() {
        std::vector<SmartButton*> out;
        for (engine::Node* n : engine::findAll(profile->getScrollView(), [](engine::Node* n) {
                 auto* b = dynamic_cast<SmartButton*>(n);
                 return b && b->getNormalFile().find("thumbnail_icon") != std::string::npos;
             }))
            out.push_back(static_cast<SmartButton*>(n));
        return out;
    }
};

}  // namespace

TEST_F(ProfilePageTest, EveryCharacterPageOpensShowsItsPicturesAndClosesByItsBackButton) {
    for (int c = 0; c < 10; ++c) setPictures(c, 2);
    for (int c = 0; c < 10; ++c) {
        SCOPED_TRACE(c);
        openCharacter(c);
        ASSERT_TRUE(profile->_isOpen);
        ASSERT_NE(root(), nullptr);
        EXPECT_EQ(root()->getParent(), lm->getMainNode());
        EXPECT_EQ(root()->getLocalZOrder(), 0) << "below the depth-5 overlays";
        EXPECT_EQ(pagesInScene(), 1u);
        EXPECT_TRUE(hasText(text("NICK_NAME", {0, c})));
        const std::vector<std::string> pictures = pagePictures();
        // Characters 4 and 5 were given a count of 2 like the others, yet each shows one fixed
        // picture, so the saved count doesn't decide their pages.
        if (c == 4) {
            EXPECT_EQ(pictures, std::vector<std::string>{"character/illust/profile_top_05.png"});
        } else if (c == 5) {
            EXPECT_EQ(pictures, std::vector<std::string>{"mypage/profile_top_lock.png"});
        } else {
            // For c = 0 this gives illust_01_01.png and illust_01_02.png.
            char p1[64], p2[64];
            std::snprintf(p1, sizeof p1, "character/illust/illust_%02d_01.png", c + 1);
            std::snprintf(p2, sizeof p2, "character/illust/illust_%02d_02.png", c + 1);
            EXPECT_EQ(pictures, (std::vector<std::string>{p1, p2}));
            // The picture on show has no thumbnail, so two pictures leave one.
            EXPECT_EQ(thumbnails().size(), 1u);
        }
        // Closing must clear the open flag, drop the root and take the node out of the scene. The
        // next pass of the loop depends on it, since a page still open would refuse the next
        // character.
        app->tapNode(engine::findByPicture(root(), "mypage/btn_back.png"));
        EXPECT_FALSE(profile->_isOpen);
        EXPECT_EQ(profile->rootNode.get(), nullptr);
        EXPECT_EQ(pagesInScene(), 0u);
    }
}

TEST_F(ProfilePageTest, FriendListRowOpensThePageOfThatCharacter) {
    app->advanceClock(2);
    app->advance(0.2f);
    ASSERT_TRUE(data->isUnlock(0));
    home->changeNodeBtnCallback(nullptr, 0);
    app->step();
    ASSERT_NE(home->friendScroll(), nullptr);
    // The list has to be built before a row can be looked up in it, hence the step after the home
    // screen changes node.
    engine::Node* row = engine::findByPicture(home->friendScroll(), "mypage_friend_off.png");
    ASSERT_NE(row, nullptr);
    app->tapNode(row);
    ASSERT_TRUE(profile->_isOpen);
    EXPECT_EQ(profile->getCharacterIndex(), 0);
}

TEST_F(ProfilePageTest, LockedFieldsShowPlaceholdersUntilTheStoryUnlocksThem) {
    // Character 3 has not started writing: every field of the first two sections is hidden.
    openCharacter(3);
    EXPECT_TRUE(hasText("?歳"));
    EXPECT_EQ(profile->getPageView()->getContentSize().width, 852.f) << "no picture: the one page on the wide size";
    EXPECT_EQ(pagePictures(), std::vector<std::string>{"mypage/profile_top_lock.png"});
    const size_t hidden = engine::findAll(root(), [](engine::Node* n) {
                              auto* l = dynamic_cast<engine::Label*>(n);
                              return l && l->getString() == "??????????";
                          }).size();
    // The comparison is exact and this placeholder has no leading tab, while the one counted next
    // starts with a tab, so neither count includes the other's labels.
    EXPECT_EQ(hidden, 12u);
    const size_t lockedStories = engine::findAll(root(), [](engine::Node* n) {
                                     auto* l = dynamic_cast<engine::Label*>(n);
                                     return l && l->getString() == "\t??????????";
                                 }).size();
    EXPECT_EQ(lockedStories, 8u);
    // The page must be closed here: an open one would refuse the later opening and keep its
    // placeholders.
    app->tapNode(engine::findByPicture(root(), "mypage/btn_back.png"));

    // Once it writes, the fields show; an unlocked side story shows its summary.
    app->advanceClock(100000);
    app->advance(0.2f);
    ASSERT_TRUE(data->isUnlock(3));
    // Field indices are zero-based while summary keys start at 1, so field 2 is the text
    // PROFILE2_SUMMARY_3.
    data->updateProfile2(3, 2, 0);
    openCharacter(3);
    EXPECT_TRUE(hasText(text("AGE", {0, 3}) + "歳"));
    EXPECT_TRUE(hasText("\t" + text("BLOOD", {0, 3})));
    EXPECT_TRUE(hasText("\t" + text("PROFILE2_SUMMARY_3", {0, 3})));
    EXPECT_EQ(profile->getProfile2Text(2), text("PROFILE2_SUMMARY_3", {0, 3}));
}

TEST_F(ProfilePageTest, OpeningTwiceKeepsOnePageAndTheFullPictureLeavesItOpen) {
    setPictures(0, 3);
    openCharacter(0);
    // The second request comes while the page is still open, and the scene must still hold a
    // single page.
    openCharacter(0);
    EXPECT_EQ(pagesInScene(), 1u);
    // Even asked directly, a new opening replaces the page on show.
    profile->showProfile(lm->getMainNode(), false, 0);
    EXPECT_EQ(pagesInScene(), 1u);

    // Full picture: opened by its page, closed by a tap on it; the page stays open.
    engine::ui::PageView* pv = profile->getPageView();
    engine::Node* first = pv->getPages()[0]->getChildren()[0];
    app->tapNode(first);
    SmartButton* full = profile->getFullPicture();
    ASSERT_NE(full, nullptr);
    EXPECT_TRUE(full->isVisible());
    // The full picture is fitted to the height of the safe area. Content size is unscaled, so the
    // height on screen is that size times the vertical scale.
    const float span = Game::SCREEN_SAFE_TOP - Game::SCREEN_SAFE_BOTTOM;
    EXPECT_FLOAT_EQ(full->getScaleY() * full->getContentSize().height, span);
    app->tapNode(full);
    EXPECT_FALSE(full->isVisible());
    EXPECT_TRUE(profile->_isOpen);
    // Comparing the node pointer as well as the character index shows that the page was neither
    // rebuilt nor retargeted.
    engine::Node* page = profile->getPageNode();
    lm->showProfileLayer(false, 5);
    EXPECT_EQ(profile->getPageNode(), page) << "a page on show refuses another opening";
    EXPECT_EQ(profile->getCharacterIndex(), 0);

    // A shorter picture reuses the viewer and is rescaled to the same height.
    profile->showFullPic("character/illust/illust_01_03.png");
    // The viewer is the same button with another file, so its scale has to be worked out again for
    // each picture; keeping the old scale would give a wrong height when the sizes differ.
    EXPECT_EQ(profile->getFullPicture(), full);
    EXPECT_TRUE(full->isVisible());
    EXPECT_EQ(full->getNormalFile(), "character/illust/illust_01_03.png");
    EXPECT_FLOAT_EQ(full->getScaleY() * full->getContentSize().height, span);
}

// A picture that cannot be shown would leave a black backdrop and a cover that nothing takes
// away: nothing is built.
TEST_F(ProfilePageTest, AFullPictureThatCannotBeMadeBuildsNothing) {
    setPictures(0, 3);
    openCharacter(0);
    engine::Node* page = profile->getPageNode();
    // The child count is taken with the page already open, so a backdrop, cover or picture added
    // by the failed call would show as a difference.
    const size_t before = page->getChildrenCount();
    profile->showFullPic("character/illust/no_such_picture.png");
    EXPECT_EQ(profile->getFullPicture(), nullptr);
    EXPECT_EQ(page->getChildrenCount(), before);
}

TEST_F(ProfilePageTest, ThumbnailsSwapWithThePictureOnShow) {
    setPictures(1, 3);
    openCharacter(1);
    std::vector<SmartButton*> thumbs = thumbnails();
    ASSERT_EQ(thumbs.size(), 2u);
    const float SW = Game::SCREEN_SIZE.width;
    // The row is laid out from the right edge: the last thumbnail sits 80 from it and the one
    // before 90 further left, here at SW - 170 and SW - 80.
    EXPECT_FLOAT_EQ(thumbs[0]->getPosition().x, SW - 80 - 90);
    EXPECT_FLOAT_EQ(thumbs[1]->getPosition().x, SW - 80);
    EXPECT_EQ(thumbs[1]->getNormalFile(), "character/thumbnail_icon/illust_02_03.png");

    scrollTo(thumbs[1]);
    app->tapNode(thumbs[1]);
    // Page 0 is on show at first and the thumbnails hold pictures 2 and 3. Tapping the second
    // shows picture 3 (page 2) and leaves picture 1 in its place. Tapping the first shows picture
    // 2 and leaves 3. Tapping the second again shows picture 1 and leaves 2.
    EXPECT_EQ(profile->getCurrentPage(), 2);
    EXPECT_EQ(profile->getPageView()->getCurrentPageIndex(), 2);
    EXPECT_EQ(thumbs[1]->getNormalFile(), "character/thumbnail_icon/illust_02_01.png");
    app->tapNode(thumbs[0]);
    EXPECT_EQ(profile->getCurrentPage(), 1);
    EXPECT_EQ(thumbs[0]->getNormalFile(), "character/thumbnail_icon/illust_02_03.png");
    app->tapNode(thumbs[1]);
    EXPECT_EQ(profile->getCurrentPage(), 0) << "the tapped thumbnail brings back what it showed";
    EXPECT_EQ(thumbs[1]->getNormalFile(), "character/thumbnail_icon/illust_02_02.png");
}

TEST_F(ProfilePageTest, HelpOverlayShowsAndHidesWithItsCover) {
    openCharacter(2);
    SmartButton* cover = profile->getHelpCover();
    ASSERT_NE(cover, nullptr);
    // The cover is built together with the page and starts hidden, so help works by switching
    // visibility and not by adding nodes.
    EXPECT_FALSE(cover->isVisible());
    engine::Node* help = engine::findByPicture(root(), "mypage/profile/btn_help.png");
    scrollTo(help);
    app->tapNode(help);
    EXPECT_TRUE(cover->isVisible());
    EXPECT_TRUE(cover->isEnabled());
    EXPECT_TRUE(engine::findByPicture(root(), "mypage/help/retry.png")->isVisible());
    EXPECT_TRUE(engine::findByPicture(root(), "mypage/help/tweet.png")->isVisible());
    app->tapNode(help);  // the cover lies over everything below the texts
    EXPECT_FALSE(cover->isVisible());
    EXPECT_FALSE(engine::findByPicture(root(), "mypage/help/changePicture.png")->isVisible());
}

TEST_F(ProfilePageTest, RestartQuestionTargetsTheCharacterAndNoLeavesThePage) {
    app->advanceClock(100000);
    app->advance(0.2f);
    openCharacter(1);
    engine::Node* reset = engine::findByPicture(root(), "mypage/profile/btn_reset.png");
    scrollTo(reset);
    app->tapNode(reset);
    // The target is set as soon as the question is put, before any answer.
    EXPECT_EQ(profile->getRetryTarget(), 1);
    // The question hangs on the page node under this name, and a missing child is how the test
    // knows it has closed.
    engine::Node* dialog = profile->getPageNode()->getChildByName("YNNode");
    ASSERT_NE(dialog, nullptr);
    EXPECT_NE(engine::findByText(dialog, text("RETRY_TXT", {0})), nullptr);
    app->tapNode(engine::findByPicture(dialog, "left_on.png"));
    EXPECT_EQ(profile->getPageNode()->getChildByName("YNNode"), nullptr);
    EXPECT_TRUE(profile->_isOpen);
    EXPECT_NE(root(), nullptr);
}

TEST_F(ProfilePageTest, ShareWithoutAScreenReportsAndSharesNothing) {
    openCharacter(0);
    engine::Node* share = engine::findByPicture(root(), "mypage/profile/btn_twitter.png");
    ASSERT_NE(share, nullptr);
    scrollTo(share);
    app->tapNode(share);
    // Frames are run and the main queue is drained before the log is read, so a report that comes
    // later than the tap is counted too.
    app->advance(0.1f);
    app->drainMainQueue();
    EXPECT_TRUE(app->logs().contains("share failed"));
    EXPECT_FALSE(app->logs().contains("share set"));
}

TEST_F(ProfilePageTest, APageAskedForFromTheChatLiesUnderItUntilItCloses) {
    app->advanceClock(2);
    app->advance(0.2f);
    lm->showTalkLayer(0);
    app->advance(0.3f);
    // The chat only raises a flag here; the page opens during the following step.
    lm->talkLayer()->openProfileRequest = true;
    app->step();
    ASSERT_TRUE(profile->_isOpen);
    EXPECT_EQ(profile->getCharacterIndex(), 0);
    const auto& order = lm->getMainNode()->getChildren();
    // Gives a node's index among the main node's children. Siblings of equal depth draw in this
    // order, so a lower index lies underneath.
    const auto at = [&](engine::Node* n) { return std::find(order.begin(), order.end(), n) - order.begin(); };
    EXPECT_LT(at(root()), at(lm->talkLayer())) << "drawn below the chat";
    EXPECT_GT(at(root()), at(home)) << "and above the home screen";

    // Once the chat has closed, the page takes taps.
    lm->talkLayer()->closeBtnCallback(nullptr, 0);
    // Closing the chat takes some frames, and the back button is tapped once the chat is reported
    // gone.
    app->advance(0.3f);
    ASSERT_FALSE(lm->isTalkLayer());
    app->tapNode(engine::findByPicture(root(), "mypage/btn_back.png"));
    EXPECT_FALSE(profile->_isOpen);
}

namespace {

// A phone with a notch: the safe area starts `inset` points below the top. The screen metrics
// are measured once per process, so a case that finds other metrics already taken skips.
class ProfileInsetTest : public ProfileFixture {
protected:
    // Left empty on purpose of order: the inherited set-up would start the scene before the inset
    // is known. Each test calls start() instead, which also sets the page pointer that the
    // inherited TearDown uses.
    void SetUp() override {}
    void start(float inset) {
        engine::TestApp::Options o;
        o.frameSize = engine::Size(720, 1280);
        o.epoch = kEpoch;
        o.insets.top = inset;
        app = std::make_unique<engine::TestApp>(o);
        DataManager::getInstance()->resetLocalSaveKey();
        LocaleManager::getInstance()->reload();
        startScene();
    }
    // `inset` is in frame points; the page sees it in design units (I).
    void expectHeader(float inset, bool deepNotch) {
        start(inset);
        const float I = Game::getInstance()->safeTopInset;
        // The check uses the inset in design units, not the argument. A value of 30 or less skips,
        // and so does one on the wrong side of 90: 50 with deepNotch true skips. The skip leaves
        // this helper after the scene has started, so TearDown still has a page to close.
        if (I <= 30 || (I >= 90) != deepNotch) GTEST_SKIP() << "metrics of an earlier test: inset " << I;
        for (bool mine : {false, true}) {
            SCOPED_TRACE(mine);
            lm->showProfileLayer(mine, mine ? -1 : 0);
            engine::Node* header = engine::findByPicture(root(), "mypage/header_bg.png");
            ASSERT_NE(header, nullptr);
            // An inset of 60 design units, for example, gives a header 109 high.
            EXPECT_NEAR(header->getBoundingBox().size.height, I + 49, 0.01f) << "whatever its picture";
            engine::Node* back = engine::findByPicture(root(), "mypage/btn_back.png");
            EXPECT_NEAR(header->getPosition().y - back->getPosition().y, deepNotch ? 40 : 8, 0.01f);
            // Without this the second pass, for the player's own page, would find the character
            // page open and be refused.
            profile->closeBtnCallback(nullptr, 0);
        }
    }
};

}  // namespace

TEST_F(ProfileInsetTest, AnInsetAbove30MakesTheHeaderInsetPlus49High) { expectHeader(44, false); }

TEST_F(ProfileInsetTest, AnInsetOf90OrMoreDropsTheTitle40) { expectHeader(110, true); }

namespace {

// Two stories already played to their end when the game starts: character 0 at 90 (a good
// end), character 1 at 60 (a bad end).
class ProfileEndedTest : public ProfileFixture {
protected:
    void SetUp() override {
        // Calls the base set-up directly and skips the one in between, which would start the scene
        // before the ended stories are saved.
        GameFixture::SetUp();
        DataManager* store = DataManager::getInstance();
        for (int c : {0, 1}) store->saveData("answered_M_" + std::to_string(c), 999, true);
        store->saveData("motion_M_0", 90, true);
        store->saveData("motion_M_1", 60, true);
        startScene();
    }
};

}  // namespace

TEST_F(ProfileEndedTest, OnlyAGoodEndShowsTheCompleteMark) {
    // Both stories count as finished, so the mark can't depend on that alone; what differs in the
    // saved data is 90 against 60.
    ASSERT_TRUE(data->isFinish(0));
    ASSERT_TRUE(data->isFinish(1));
    openCharacter(0);
    EXPECT_NE(engine::findByPicture(root(), "album/batch_complete.png"), nullptr);
    profile->closeBtnCallback(nullptr, 0);
    openCharacter(1);
    EXPECT_EQ(engine::findByPicture(root(), "album/batch_complete.png"), nullptr);
}

TEST_F(ProfilePageTest, SimplifiedChineseSharesOnWeiboAndUsesItsOwnPictures) {
    DataManager::getInstance()->saveData("SelectLanguage", std::string("sh"), true);
    // The language is switched after the choice is saved and before a page opens, so the pages are
    // built with the new language's pictures.
    LocaleManager::getInstance()->changeLanguage();
    ASSERT_EQ(LocaleManager::getInstance()->getLanguage(), 2);
    openCharacter(0);
    EXPECT_NE(engine::findByPicture(root(), "mypage/profile/btn_weibo.png"), nullptr);
    EXPECT_EQ(engine::findByPicture(root(), "btn_twitter.png"), nullptr);
    EXPECT_NE(engine::findByPicture(root(), "sh/mypage/profile/btn_reset.png"), nullptr);
    profile->closeBtnCallback(nullptr, 0);
    openMine();
    EXPECT_NE(engine::findByPicture(root(), "mypage/my_profile/btn_pro_share.png"), nullptr);
    EXPECT_NE(engine::findByPicture(root(), "sh/mypage/my_profile/btn_pro_rerset.png"), nullptr);
}
