// The home screen's frame: first and later starts, the tabs and their sound rule, the header
// and footer geometry on phones and tablets, and the language folder of its pictures.
#include "home/HomeFixture.h"

#include <cmath>

#include "engine/scene/Sprite.h"
#include "game/DialogManager.h"
#include "game/RecordingBridge.h"

namespace {

// Checks what surrounds the pages: the tab shown at start, tab switching with its click sound,
// header and footer geometry, the unread badge and the language folder of the pictures. State goes
// into the store and the screen metrics first, then startHome builds the scene from them, and the
// checks read the result through the home layer. Whether notFirstStart was called decides the
// opening tab, 0 with it and 1 without. Tests with case tables restart the whole fixture for each
// case.
class HomeFrameTest : public HomeFixture {};

// Creating one is enough to make the game see a tablet; no call hands it over, so it has to stay
// alive for as long as the answer is needed.
class TabletBridge : public RecordingBridge {
public:
    bool isTablet() override { return true; }
};

}  // namespace

TEST_F(HomeFrameTest, AFirstStartShowsTheTalkListSilentlyAndEveryTabAnswersATap) {
    offersQuiet();
    startHome();
    app->step();
    EXPECT_EQ(home->currentTab(), 1);
    // The default passed is true, so a missing key would fail: the start must really have stored
    // false.
    EXPECT_FALSE(store()->loadData("isFirstTime", true, true));
    EXPECT_EQ(clicks(), 0) << "the first switch happens during set-up";
    EXPECT_EQ(DialogManager::getInstance()->getDialogListener(), home);

    struct Tab {
        int tab;
        const char* title;
        const char* pressed;
    };
    LocaleManager* texts = LocaleManager::getInstance();
    // The screen opens on tab 1, so this order makes each tap a real change and returns to tab 1
    // for the repeat tap below.
    for (const Tab& t : {Tab{0, "PROFILE_TAG", "footer/btn_footer_friend_on.png"},
                         Tab{2, "GIFT_TAG", "footer/btn_footer_present_on.png"},
                         Tab{3, "OTHER_TAG", "footer/btn_footer_other_on.png"},
                         Tab{1, "TALK_TAG", "footer/btn_footer_talk_on.png"}}) {
        SCOPED_TRACE(t.tab);
        // The count runs over the sounds recorded so far, so each tap is measured against the
        // value just before it.
        const int before = clicks();
        app->tapNode(home->tabButton(t.tab));
        EXPECT_EQ(home->currentTab(), t.tab);
        EXPECT_EQ(clicks(), before + 1);
        EXPECT_EQ(home->headerTitle()->getString(), texts->getString(t.title, ""));
        EXPECT_EQ(home->tabButton(t.tab)->getNormalFile(), t.pressed);
        for (int other = 0; other < 4; ++other) {
            EXPECT_EQ(home->page(other)->isVisible(), other == t.tab) << "page " << other;
            if (other != t.tab) {
                EXPECT_EQ(home->tabButton(other)->getNormalFile().find("_on.png"), std::string::npos);
            }
        }
    }

    // The tab already shown: the click sound, nothing else.
    const int before = clicks();
    app->tapNode(home->tabButton(1));
    EXPECT_EQ(clicks(), before + 1);
    EXPECT_EQ(home->currentTab(), 1);
    EXPECT_TRUE(home->page(1)->isVisible());
}

TEST_F(HomeFrameTest, ALaterStartOpensOnTheFriendList) {
    notFirstStart();
    offersQuiet();
    startHome();
    EXPECT_EQ(home->currentTab(), 0);
    EXPECT_TRUE(home->page(0)->isVisible());
    EXPECT_FALSE(home->page(1)->isVisible());
}

TEST_F(HomeFrameTest, HeaderAndFooterFollowTheSafeAreaOnPhonesAndTablets) {
    // The demo header picture is 640 x 98, the tabs 160 x 120.
    struct Case {
        bool tablet;
        float inset;
        float titleDrop;
    };
    // The insets stand on both sides of two limits: 30 and 31 for the header's height, 89 and 90
    // for the title's drop.
    for (const Case& c : {Case{false, 0, 8}, Case{false, 30, 8}, Case{false, 31, 8}, Case{false, 89, 8},
                          Case{false, 90, 40}, Case{true, 0, 8}, Case{true, 90, 40}}) {
        SCOPED_TRACE(std::to_string(c.tablet) + " inset " + std::to_string(c.inset));
        TearDown();
        SetUp();
        // Made after SetUp and before the frame is measured and the scene built, so both happen on
        // a tablet. It is released at the end of the case, before the next TearDown.
        std::unique_ptr<TabletBridge> bridge;
        if (c.tablet) bridge = std::make_unique<TabletBridge>();
        engine::SafeAreaInsets insets;
        insets.top = c.inset;
        useFrame(c.tablet ? engine::Size(1536, 2048) : engine::Size(640, 960), insets);
        offersQuiet();
        seedCharacter(0, now());  // so that the talk page has its list
        startHome();

        const float W = Game::SCREEN_SIZE.width;
        // The header's expected height is worked out from c.inset, so the measured inset has to
        // match it first.
        ASSERT_FLOAT_EQ(Game::getInstance()->safeTopInset, c.inset);
        engine::Sprite* header = home->headerBg();
        ASSERT_NE(header, nullptr);
        // Up to an inset of 30 the picture scales with the width and the inset is added: with W at
        // 640, inset 30 gives 98 + 30 = 128. Above that the height is the inset plus 49 whatever
        // the width, so 31 gives 80 and 90 gives 139.
        const float expectH = c.inset > 30 ? c.inset + 49 : 98 * (W / 640) + c.inset;
        EXPECT_FLOAT_EQ(header->getBoundingBox().size.height, expectH);
        EXPECT_FLOAT_EQ(header->getBoundingBox().getMaxY(), Game::SCREEN_SIZE.height) << "top of the visible area";
        EXPECT_FLOAT_EQ(header->getBoundingBox().size.width, W);
        EXPECT_FLOAT_EQ(home->headerTitle()->getPosition().y, header->getPosition().y - c.titleDrop);

        for (int i = 0; i < 4; ++i) {
            const engine::Rect box = home->tabButton(i)->getBoundingBox();
            if (c.tablet) {
                EXPECT_FLOAT_EQ(box.size.width, W / 4);
                EXPECT_FLOAT_EQ(box.getMaxY(), 195) << "no safe-bottom term on a tablet";
            } else {
                EXPECT_FLOAT_EQ(box.getMaxY(), Game::SCREEN_SAFE_BOTTOM + 185);
            }
            // Tabs lie edge to edge from x = 0; at a width of 160 their centres are 80, 240, 400
            // and 560.
            EXPECT_FLOAT_EQ(box.getMidX(), (i + 0.5f) * box.size.width);
        }
        EXPECT_FLOAT_EQ(home->_footerTop, c.tablet ? 195.f : Game::SCREEN_SAFE_BOTTOM + 185);
        // Every page's list ends on the tabs' top edge.
        const char* names[4] = {"friends", "talk", "album", "settings"};
        engine::ui::ScrollView* lists[4] = {home->friendScroll(), home->talkScroll(), home->albumScroll(),
                                            home->otherScrollView()};
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(names[i]);
            ASSERT_NE(lists[i], nullptr);
            // The list's lower left corner in world coordinates, so lists on different pages
            // compare directly with the tabs. Pages not on show are measured too, without tapping
            // their tabs.
            const engine::Vec2 low = lists[i]->convertToWorldSpace(engine::Vec2::ZERO);
            EXPECT_FLOAT_EQ(low.y, c.tablet ? 195.f : Game::SCREEN_SAFE_BOTTOM + 185);
        }
    }
}

TEST_F(HomeFrameTest, TabBadgesSitOnTheirTabsAndShowDigits) {
    offersQuiet();
    seedCharacter(0, now() - 50, 12);
    startHome();
    engine::Sprite* badge = home->tabBadge(0);
    ASSERT_NE(badge, nullptr);
    // Badge 0 belongs to tab 1, the talk list: the two indexes differ.
    const engine::Vec2 tab = home->tabButton(1)->getPosition();
    EXPECT_FLOAT_EQ(badge->getPosition().x, tab.x + 40);
    EXPECT_FLOAT_EQ(badge->getPosition().y, tab.y + 0.8f * 40);
    EXPECT_TRUE(badge->isVisible());
    engine::Label* number = home->tabBadgeNumber(0);
    EXPECT_EQ(number->getString(), "12");
    // Two cells of the atlas, each a tenth of its width.
    const engine::Size atlas = engine::Sprite::create("footer/num_footer_batch.png")->getContentSize();
    // The cell width is cut to a whole number before it is doubled: an atlas 164 wide would give
    // cells of 16 and a number 32 wide, not 32.8.
    EXPECT_FLOAT_EQ(number->getContentSize().width, 2 * static_cast<int>(atlas.width / 10));
    EXPECT_FLOAT_EQ(number->getContentSize().height, atlas.height);
    EXPECT_EQ(number->getPosition(), badge->getPosition());
}

TEST_F(HomeFrameTest, ThePictureFolderComesOnlyFromKnownLanguages) {
    struct Case {
        const char* stored;
        const char* prefix;
    };
    // The last two values are not known languages, so they must give an empty prefix and leave
    // picture names starting with "footer/" instead of carrying the stored text into the path.
    for (const Case& c : {Case{"", ""}, Case{"sh", "sh/"}, Case{"zh", "zh/"}, Case{"../x", ""}, Case{"/etc", ""}}) {
        SCOPED_TRACE(c.stored);
        TearDown();
        SetUp();
        store()->saveData("SelectLanguage", std::string(c.stored), true);
        // The language is taken up before startHome, since the tab pictures get their names when
        // the scene is built.
        LocaleManager::getInstance()->changeLanguage();
        offersQuiet();
        startHome();
        EXPECT_EQ(home->languagePrefix(), c.prefix);
        // Without notFirstStart the screen opens on tab 1, so tab 0 shows its "_off" picture.
        EXPECT_EQ(home->tabButton(0)->getNormalFile(), std::string(c.prefix) + "footer/btn_footer_friend_off.png");
    }
}
