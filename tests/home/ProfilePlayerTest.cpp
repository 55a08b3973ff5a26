/*
 * Plays the player's own profile page by real taps and checks both the labels on it and the values
 * left in the store. A test first stores what it needs, because the page takes its figures and
 * buttons when it is opened, and then opens it from the friend list, through openMine or through
 * showProfileLayer with index -1. Changes of name or avatar also go past the page: the home
 * screen's build counter must rise, and the chat must use the new name. Tests that open the page
 * twice close it in between.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/scene/Sprite.h"
#include "engine/ui/EditBox.h"
#include "framework/SmartButton.h"
#include "game/Game.h"
#include "home/ProfileFixture.h"

namespace {

// The finders search the scene at every call and keep nothing, so they can be used again after a
// page was closed and reopened.
class ProfilePlayerTest : public ProfileFixture {
protected:
    engine::Node* changeButton() { return engine::findByPicture(root(), "btn_name_change.png"); }
    // The search starts at the name panel, so a button elsewhere on the page with the same picture
    // is not returned.
    engine::Node* confirmButton() { return engine::findByPicture(profile->getChangeNameNode(), "btn_name_off.png"); }
    // Keeps the order in which findAll meets the nodes; the avatar test relies on entry 0 being
    // the left button and entry 1 the right one.
    std::vector<SmartButton*> avatarButtons() {
        std::vector<SmartButton*> out;
        for (engine::Node* n : engine::findAll(root(), [](engine::Node* n) {
                 auto* b = dynamic_cast<SmartButton*>(n);
                 return b && b->getNormalFile().find("icon_mypage_") != std::string::npos;
             }))
            out.push_back(static_cast<SmartButton*>(n));
        return out;
    }
    // Returns the first avatar picture that is not the face of a choice button, or null when there
    // is none.
    engine::Sprite* avatar() {
        for (engine::Node* n : engine::findAll(root(), [](engine::Node* n) {
                 auto* s = dynamic_cast<engine::Sprite*>(n);
                 // A button's picture may itself be a sprite with an avatar file, hence the look
                 // at the parent. A sprite without a parent passes, since dynamic_cast of null
                 // gives null.
                 return s && !dynamic_cast<SmartButton*>(n->getParent()) &&
                        s->getTexturePath().find("icon_mypage_") != std::string::npos;
             }))
            return static_cast<engine::Sprite*>(n);
        return nullptr;
    }
};

}  // namespace

TEST_F(ProfilePlayerTest, TheFriendListsPlayerRowOpensThePageAndItsBackButtonClosesIt) {
    home->changeNodeBtnCallback(nullptr, 0);
    app->step();
    std::vector<engine::Node*> rows = engine::findAll(home->page(0), [](engine::Node* n) {
        auto* b = dynamic_cast<SmartButton*>(n);
        return b && b->getNormalFile() == "mypage/mypage_friend_off.png";
    });
    ASSERT_FALSE(rows.empty());
    engine::Node* mine = rows[0];
    app->tapNode(mine);
    ASSERT_TRUE(profile->_isOpen);
    // Index -1 marks the player's own page; characters count from 0.
    EXPECT_EQ(profile->getCharacterIndex(), -1);
    EXPECT_TRUE(hasText(text("PROFILE_TAG", {})));
    app->tapNode(engine::findByPicture(root(), "mypage/btn_back.png"));
    EXPECT_FALSE(profile->_isOpen);
    EXPECT_EQ(pagesInScene(), 0u);
}

// The first tap confirms an untouched, empty field, then five names go through the same panel. The
// bar, the percent signs and the outer spaces must come back unchanged; only the length is cut.
TEST_F(ProfilePlayerTest, NameChangeRefusesAnEmptyNameAndStoresAnyOtherAsTyped) {
    DataManager* store = DataManager::getInstance();
    store->saveData("myname", std::string("Aoi"), true);
    openMine();
    app->tapNode(changeButton());
    engine::ui::EditBox* field = profile->getNameField();
    ASSERT_NE(field, nullptr);
    // The limit counts characters, not bytes: ten kana are cut to eight, which take 24 bytes in
    // UTF-8.
    EXPECT_EQ(field->getMaxLength(), 8);

    app->tapNode(confirmButton());
    const std::string warning = text("NAME_WARNING", {});
    EXPECT_EQ(profile->getNameWarningLabel()->getString(), warning);
    EXPECT_TRUE(profile->getChangeNameNode()->isVisible()) << "the panel stays open";
    EXPECT_EQ(store->loadData("myname", "", true), "Aoi");

    struct Case {
        const char* typed;
        const char* stored;
    };
    for (const Case& c : {Case{"a|b", "a|b"}, Case{"%s%d", "%s%d"}, Case{" sp ", " sp "},
                          Case{"123456789", "12345678"}, Case{"あいうえおかきくけこ", "あいうえおかきく"}}) {
        SCOPED_TRACE(c.typed);
        // On the first turn the panel is still open from the refusal; later turns find it closed
        // by the previous confirmation.
        if (!profile->getChangeNameNode()->isVisible()) app->tapNode(changeButton());
        field->setText("");
        field->typeText(c.typed);
        const int friendBuilds = home->friendBuilds();
        app->tapNode(confirmButton());
        EXPECT_EQ(store->loadData("myname", "", true), c.stored);
        EXPECT_EQ(profile->getPlayerNameLabel()->getString(), c.stored);
        EXPECT_FALSE(profile->getChangeNameNode()->isVisible());
        EXPECT_FALSE(field->isVisible());
        EXPECT_GT(home->friendBuilds(), friendBuilds) << "the friend list is rebuilt";
    }
    // The refusal's warning stays for the rest of the opening.
    app->tapNode(changeButton());
    EXPECT_EQ(profile->getNameWarningLabel()->getString(), warning);
    // The dimmed cover closes the panel without a change.
    field->setText("Other");
    app->tap(engine::Vec2(20, 20));
    EXPECT_FALSE(profile->getChangeNameNode()->isVisible());
    // Still the name from the last turn of the loop, not the "Other" left in the field.
    EXPECT_EQ(store->loadData("myname", "", true), "あいうえおかきく");
}

TEST_F(ProfilePlayerTest, TheNameConfirmButtonSitsOnTheNamePlateUnderTheField) {
    openMine();
    app->tapNode(changeButton());
    engine::Node* plate = engine::findByPicture(profile->getChangeNameNode(), "frame_player_name.png");
    engine::Node* confirm = confirmButton();
    ASSERT_NE(plate, nullptr);
    ASSERT_NE(confirm, nullptr);
    // Plate, button and field may have different parents, so their places are compared in world
    // coordinates: two opposite corners of the plate against the centre of the button.
    const engine::Vec2 lo = plate->convertToWorldSpace(engine::Vec2(0, 0));
    const engine::Vec2 hi = plate->convertToWorldSpace(engine::Vec2(plate->getContentSize().width, plate->getContentSize().height));
    const engine::Vec2 at = confirm->convertToWorldSpace(
        engine::Vec2(confirm->getContentSize().width / 2, confirm->getContentSize().height / 2));
    EXPECT_GT(at.x, lo.x);
    EXPECT_LT(at.x, hi.x);
    EXPECT_GT(at.y, lo.y) << "the button stays on the plate, away from the reset and share buttons";
    engine::ui::EditBox* field = profile->getNameField();
    EXPECT_LT(at.y, field->getParent()->convertToWorldSpace(field->getPosition()).y);
    // A tap there takes the typed name.
    field->typeText("Rin");
    app->tap(at);
    EXPECT_EQ(DataManager::getInstance()->loadData("myname", "", true), "Rin");
    EXPECT_FALSE(profile->getChangeNameNode()->isVisible());
}

TEST_F(ProfilePlayerTest, TheNewNameShowsInTheFriendListAndInTheNextChatBubble) {
    openMine();
    app->tapNode(changeButton());
    profile->getNameField()->typeText("a|b");
    app->tapNode(confirmButton());
    app->tapNode(engine::findByPicture(root(), "mypage/btn_back.png"));
    home->changeNodeBtnCallback(nullptr, 0);
    app->step();
    app->step();
    EXPECT_NE(engine::findByText(home->page(0), "a|b"), nullptr);

    // Character 0's first message greets the player by name.
    app->advanceClock(2);
    app->advance(0.2f);
    lm->showTalkLayer(0);
    app->advance(0.3f);
    // A reader that split the stored name at the bar would show "Hi a" and find no match here.
    EXPECT_NE(engine::findByText(lm->talkLayer(), "Hi a|b!"), nullptr);
}

// A tap exchanges the avatar in use with the one on the button. Starting with 1 in use and 2 and 3
// on the buttons, the left tap gives 2 in use and 1 on the left, the right tap gives 3 in use and
// 2 on the right, and the left tap then brings back 1.
TEST_F(ProfilePlayerTest, AvatarButtonsSwapWithTheAvatarInUse) {
    DataManager::getInstance()->saveData("MY_ICON_NUM", 3, true);
    openMine();
    std::vector<SmartButton*> buttons = avatarButtons();
    ASSERT_EQ(buttons.size(), 2u);
    const float SW = Game::SCREEN_SIZE.width;
    EXPECT_FLOAT_EQ(buttons[0]->getPosition().x, SW - 140);
    EXPECT_FLOAT_EQ(buttons[1]->getPosition().x, SW - 50);
    EXPECT_EQ(buttons[0]->getNormalFile(), "mypage/my_profile/icon_mypage_02.png");

    const int friendBuilds = home->friendBuilds();
    app->tapNode(buttons[0]);
    EXPECT_EQ(data->getMyIconInUse(), 2);
    EXPECT_GT(home->friendBuilds(), friendBuilds) << "the friend list is rebuilt";
    EXPECT_EQ(buttons[0]->getNormalFile(), "mypage/my_profile/icon_mypage_01.png");
    ASSERT_NE(avatar(), nullptr);
    EXPECT_EQ(avatar()->getTexturePath(), "mypage/my_profile/icon_mypage_02.png");
    app->tapNode(buttons[1]);
    EXPECT_EQ(data->getMyIconInUse(), 3);
    EXPECT_EQ(buttons[1]->getNormalFile(), "mypage/my_profile/icon_mypage_02.png");
    app->tapNode(buttons[0]);
    EXPECT_EQ(data->getMyIconInUse(), 1) << "the same button brings the earlier avatar back";

    app->tapNode(engine::findByPicture(root(), "mypage/btn_back.png"));
    DataManager::getInstance()->saveData("MY_ICON_NUM", 1, true);
    openMine();
    EXPECT_TRUE(avatarButtons().empty()) << "one avatar: nothing to choose";
}

TEST_F(ProfilePlayerTest, StatisticsShowDefaultsCountsAndAClampedPlayTime) {
    struct Case {
        const char* startDate;  // null: not stored
        int64_t firstPlayOffset;
        const char* playTime;
    };
    DataManager* store = DataManager::getInstance();
    store->saveData("UNLOCKPIC_M_00", 2, true);
    store->saveData("UNLOCKPIC_M_07", 1, true);
    const int64_t now = engine::clock().nowEpoch();
    // The case without a date has to come first: a stored startDate stays for the later turns. The
    // offsets are seconds: 3725 is 3600 + 120 + 5, 360000 is 100 hours and widens the hour field,
    // and a start 100 seconds ahead counts as zero.
    for (const Case& c : {Case{nullptr, 0, "00:00:00"}, Case{"2024/01/02", -3725, "01:02:05"},
                          Case{"2024/01/02", -360000, "100:00:00"}, Case{"2024/01/02", 100, "00:00:00"}}) {
        SCOPED_TRACE(c.playTime);
        if (c.startDate) store->saveData("startDate", std::string(c.startDate), true);
        store->saveData("FirstPlayTime_F", std::to_string(now + c.firstPlayOffset), true);
        app->step();  // the stories catch up first; the counts below are of this moment
        lm->showProfileLayer(true, -1);
        EXPECT_TRUE(hasText(c.startDate ? c.startDate : "00/00/00"));
        int pictures = 0;
        for (int k = 0; k < 10; ++k) pictures += data->getUnlockNum(k);
        char counts[2][16];
        std::snprintf(counts[0], sizeof counts[0], "%02d/10", data->allContect());
        std::snprintf(counts[1], sizeof counts[1], "%02d/31", pictures);
        // Levels 2 and 1 were stored above; the catching up may add more, so this is a lower
        // bound.
        EXPECT_GE(pictures, 3);
        EXPECT_TRUE(hasText(counts[0]));
        EXPECT_TRUE(hasText(counts[1])) << "three pictures a character, a fourth for character 8";
        EXPECT_TRUE(hasText(c.playTime));
        profile->closeBtnCallback(nullptr, 0);
    }

    // Every good ending: all pictures, none more (a stored level past the last counts its last).
    for (int k = 0; k < 10; ++k) store->saveData("UNLOCKPIC_M_0" + std::to_string(k), k == 8 ? 4 : 3, true);
    // Nine characters give 27 and character 8 gives 4, so 31 is reached only if this 9 counts as
    // 3.
    store->saveData("UNLOCKPIC_M_03", 9, true);
    lm->showProfileLayer(true, -1);
    EXPECT_TRUE(hasText("31/31"));
    profile->closeBtnCallback(nullptr, 0);
}

TEST_F(ProfilePlayerTest, ResetRestartsEveryStoryAndClosesThePage) {
    app->advanceClock(200000);
    app->advance(0.5f);
    DataManager* store = DataManager::getInstance();
    // A value other than 50, so that the reset has something to undo.
    store->saveData("MOTION_00", 70, true);
    openMine();
    app->tapNode(engine::findByPicture(root(), "btn_pro_rerset.png"));
    EXPECT_EQ(profile->getRetryTarget(), -1);
    engine::Node* dialog = profile->getPageNode()->getChildByName("YNNode");
    ASSERT_NE(dialog, nullptr);
    // Yes runs inside its own button's click and removes that button with the page.
    app->tapNode(engine::findByPicture(dialog, "right_on.png"));
    EXPECT_FALSE(profile->_isOpen);
    EXPECT_EQ(profile->rootNode.get(), nullptr);
    EXPECT_EQ(pagesInScene(), 0u);
    for (int c = 0; c < 10; ++c) {
        EXPECT_EQ(data->getAnswered(c), 0);
        EXPECT_EQ(data->getMotion(c), 50);
    }
    // Frames after the page is gone: anything scheduled that still uses one of its nodes would run
    // here.
    app->advance(0.2f);
}
