// The friend list: the player's row, the count line, rows in character order that open the
// profile pages, and a list that keeps a sound height on every frame shape.
#include "home/HomeFixture.h"

#include "engine/base/Log.h"
#include "home/ProfileLayer.h"

namespace {

// Checks the friend list of a home screen rebuilt from stored state. Each test seeds the store
// first and then calls startHome, which drops the story facade and builds a new main scene, so
// values saved later would miss the set-up. The checks find labels by their exact text and compare
// positions, heights and the profile page a tap opens. Tests that loop over cases run TearDown and
// SetUp themselves to give each case a fresh app.
class FriendListTest : public HomeFixture {
protected:
    void SetUp() override {
        HomeFixture::SetUp();
        notFirstStart();
        offersQuiet();
    }
    // The first test ends with the player's page still open, so it is closed here while its scene
    // is running, before the base class ends the director.
    void TearDown() override {
        if (ProfileLayer* p = layers()->profileLayer(); p && p->_isOpen) p->closeBtnCallback(nullptr, 0);
        HomeFixture::TearDown();
    }
    // Pads to three digits, so 3 gives "(003)" after the FRIEND_TAG text. The longest int needs 14
    // bytes with brackets and terminator, which fits the buffer.
    std::string countLine(int n) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "(%03d)", n);
        return LocaleManager::getInstance()->getString("FRIEND_TAG", "") + buf;
    }
};

}  // namespace

TEST_F(FriendListTest, RowsFollowCharacterOrderAndOpenTheirProfiles) {
    const int64_t t = now();
    seedCharacter(5, t - 300);
    seedCharacter(0, t - 10);  // newest, but the friend list does not sort by time
    seedCharacter(2, t - 100);
    store()->saveData("myname", std::string("Mika"), true);
    startHome();
    app->step();
    ASSERT_EQ(home->currentTab(), 0);

    engine::Node* page = home->page(0);
    EXPECT_NE(labelWith(page, countLine(3)), nullptr);
    EXPECT_NE(labelWith(page, "Mika"), nullptr);
    EXPECT_NE(labelWith(page, "my profile>"), nullptr);

    engine::ui::ScrollView* list = home->friendScroll();
    const float L = list->getInnerContainerSize().height;
    const int order[3] = {0, 2, 5};
    for (int k = 0; k < 3; ++k) {
        engine::Label* nick = labelWith(list, story()->getName(order[k], true));
        ASSERT_NE(nick, nullptr) << order[k];
        // y counts up from the bottom of the inner container, so rows hang from its top: L - 45, L
        // - 136, L - 227.
        EXPECT_FLOAT_EQ(nick->getPosition().y, L - 45 - 91 * k);
        EXPECT_FLOAT_EQ(nick->getPosition().x, 150);
    }

    app->tapNode(labelWith(list, story()->getName(2, true)));
    ProfileLayer* profile = layers()->profileLayer();
    ASSERT_TRUE(profile->_isOpen);
    // Character 2 is in the second row, so this tells the character's number from the row's index,
    // which would be 1.
    EXPECT_EQ(profile->getCharacterIndex(), 2);
    profile->closeBtnCallback(nullptr, 0);
    app->advance(0.5f);
    // The page must be closed before the next tap, or the check after it could pass on the page
    // left open here.
    ASSERT_FALSE(profile->_isOpen);

    app->tapNode(labelWith(page, "my profile>"));
    ASSERT_TRUE(profile->_isOpen);
    EXPECT_EQ(profile->getCharacterIndex(), -1) << "the player's own page";
}

TEST_F(FriendListTest, OneFriendFillsAViewHighListFromItsTop) {
    seedCharacter(3, now());
    startHome();
    EXPECT_NE(labelWith(home->page(0), countLine(1)), nullptr);
    engine::ui::ScrollView* list = home->friendScroll();
    EXPECT_FLOAT_EQ(list->getInnerContainerSize().height, list->getContentSize().height);
    // One row of the 91 pitch is shorter than the view, so the container takes the view's height
    // and the row still starts 45 below the top.
    EXPECT_FLOAT_EQ(labelWith(list, story()->getName(3, true))->getPosition().y,
                    list->getInnerContainerSize().height - 45);
    EXPECT_FLOAT_EQ(list->getBoundingBox().getMinY(), home->_footerTop);
}

TEST_F(FriendListTest, AnEmptyNameLeavesTheLinkInEnglishInEveryLanguage) {
    for (const char* lang : {"", "sh", "zh"}) {
        SCOPED_TRACE(lang);
        // gtest runs SetUp once before the loop and TearDown once after it, so this order keeps
        // the calls paired.
        TearDown();
        SetUp();
        store()->saveData("SelectLanguage", std::string(lang), true);
        LocaleManager::getInstance()->changeLanguage();
        startHome();
        EXPECT_NE(labelWith(home->page(0), "my profile>"), nullptr);
        EXPECT_NE(labelWith(home->page(0), ""), nullptr) << "the name label, empty";
    }
}

TEST_F(FriendListTest, TheListHeightNeverGoesNegativeOnShortOrWideFrames) {
    struct Case {
        engine::Size frame;
        float inset;
        bool squeezed;  // header and player row reach below the tabs
    };
    for (const Case& c : {Case{{640, 960}, 0, false}, Case{{1280, 1024}, 0, false}, Case{{1080, 2400}, 140, false},
                          Case{{1280, 1024}, 200, true}}) {
        SCOPED_TRACE(std::to_string(c.frame.width) + "x" + std::to_string(c.frame.height));
        TearDown();
        SetUp();
        engine::SafeAreaInsets insets;
        insets.top = c.inset;
        // Must come before startHome, because the scene is laid out from the metrics set here; the
        // base TearDown puts the saved ones back.
        useFrame(c.frame, insets);
        // Ten rows at a pitch of 91 need 910, the smallest container height expected below.
        for (int ch = 0; ch < 10; ++ch) seedCharacter(ch, now() - ch);
        startHome();
        engine::ui::ScrollView* list = home->friendScroll();
        ASSERT_NE(list, nullptr);
        EXPECT_GE(list->getContentSize().height, 0.f);
        if (c.squeezed) { EXPECT_EQ(list->getContentSize().height, 0.f); }
        // With the view squeezed to 0 the container still measures 910, so the rows keep their
        // spacing.
        EXPECT_FLOAT_EQ(list->getInnerContainerSize().height, std::max(910.f, list->getContentSize().height));
    }
}

// A pack holding only the variant picture of an icon (character 0) shows that variant and logs
// no missing picture; a pack holding the plain one (character 6) shows it.
TEST_F(FriendListTest, IconsTakeThePlainPictureOrTheVariantWithoutAMissingPictureLine) {
    std::vector<std::string> reports;
    // Installed before startHome so that lines logged while the page is built are caught. The sink
    // refers to the local vector, so it has to be removed before the test returns.
    engine::setLogSink([&](const std::string& line) {
        if (line.find("character/icon/") != std::string::npos) reports.push_back(line);
    });
    const int64_t t = now();
    seedCharacter(0, t - 100);
    seedCharacter(6, t - 50);
    startHome();
    app->step();
    engine::resetLogSink();
    engine::ui::ScrollView* list = home->friendScroll();
    EXPECT_NE(engine::findByPicture(list, "character/icon/icon_01_01.png"), nullptr);
    EXPECT_NE(engine::findByPicture(list, "character/icon/icon_07.png"), nullptr);
    // Comparing with an empty list, rather than testing for emptiness, makes a failure print the
    // lines that were caught.
    EXPECT_EQ(reports, std::vector<std::string>{});
}
