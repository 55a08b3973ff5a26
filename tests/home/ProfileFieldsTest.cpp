#include <gtest/gtest.h>

#include <string>

#include "engine/testing/TestApp.h"
#include "home/ProfileFixture.h"

namespace {

// A character page over a small text table of its own, measured with the fixed font metrics
// (line height 1.2 x size), so every height below is worked out by hand.
class ProfileFieldsTest : public ProfileFixture {
protected:
    void SetUp() override {
        engine::TestApp::Options o;
        o.frameSize = engine::Size(720, 1280);
        o.epoch = kEpoch;
        o.fixedFontMetrics = true;
        app = std::make_unique<engine::TestApp>(o);
        DataManager::getInstance()->resetLocalSaveKey();
    }
    // Ten summary keys (two more than the page has room for); character 0's summary of side
    // story 0 and its height field can be made three lines high.
    void useTexts(bool tallSummary, bool tallHeight) {
        std::string keys, summaries;
        for (int j = 1; j <= 10; ++j) {
            keys += (j > 1 ? ", " : "") + std::string("\"S") + std::to_string(j) + "\"";
            const std::string first = (j == 1 && tallSummary) ? "a\\nb\\nc" : "s" + std::to_string(j);
            std::string row = "\"" + first + "\"";
            for (int c = 1; c < 10; ++c) row += ", \"s\"";
            summaries += ", \"S" + std::to_string(j) + "\": [[" + row + "], [" + row + "]]";
        }
        std::string height = tallHeight ? "\"1\\n2\\n3\"" : "\"170\"";
        for (int c = 1; c < 10; ++c) height += ", \"170\"";
        const std::string json = "{\"PROFILE2_CONTENT\": [" + keys + "]" + summaries + ", \"HEIGHT\": [[" + height +
                                 "], [" + height + "]]}";
        for (const char* lang : {"ja", "en", "zh", "sh"}) {
            ASSERT_TRUE(app->makeFile(std::string("locale/localized_") + lang + ".json", json));
        }
        LocaleManager::getInstance()->reload();
    }
    engine::Label* label(const std::string& s) {
        return static_cast<engine::Label*>(engine::findByText(profile->getScrollView(), s));
    }
};

}  // namespace

TEST_F(ProfileFieldsTest, TextHeightAndGapsFollowTheTallValueRule) {
    struct Case {
        bool tallSummary, tallHeight;
        int textHeight;
    };
    // name 36, comment 28.8, tag 1 36, values 27.6 (82.8 on three lines), tags 2 and 3 39.6:
    // 240, then 7 x 55.2 -> 625, + 138.6 and 5 x 79.2 -> 1158, + 138.6 and 8 x 79.2 -> 1928,
    // each step truncated. A tall summary adds 39.6 + 82.8 in place of 79.2; a tall section-2
    // value adds nothing, since that part is measured on section 1.
    for (const Case& c : {Case{false, false, 1928}, Case{true, false, 1971}, Case{false, true, 1928}}) {
        SCOPED_TRACE(std::to_string(c.tallSummary) + std::to_string(c.tallHeight));
        useTexts(c.tallSummary, c.tallHeight);
        if (!home) {
            startScene();
            app->advanceClock(2);
            app->step();
            ASSERT_TRUE(data->isUnlock(0));
            data->updateProfile2(0, 0, 0);
        }
        openCharacter(0);
        EXPECT_EQ(profile->getTextHeight(), c.textHeight);
        EXPECT_FLOAT_EQ(profile->getScrollView()->getInnerContainerSize().height, 480.f + c.textHeight + 100);

        // The title after a tall value keeps a tag and a first title of room (39.6 + 28.8),
        // after a short one two tags (79.2).
        engine::Label* summary0 = label(c.tallSummary ? "\ta\nb\nc" : "\ts1");
        engine::Label* title1 = label("FRIEND_PROFILE2_TXT :");
        ASSERT_NE(summary0, nullptr);
        const std::vector<engine::Node*> titles3 = engine::findAll(profile->getScrollView(), [](engine::Node* n) {
            auto* l = dynamic_cast<engine::Label*>(n);
            return l && l->getString() == "FRIEND_PROFILE2_TXT :";
        });
        ASSERT_EQ(titles3.size(), 8u);
        ASSERT_NE(title1, nullptr);
        const float gap = summary0->getPosition().y - summary0->getContentSize().height - titles3[1]->getPosition().y;
        EXPECT_NEAR(gap, c.tallSummary ? 39.6f + 28.8f : 79.2f, 0.01f);

        const std::vector<engine::Node*> titles = engine::findAll(profile->getScrollView(), [](engine::Node* n) {
            auto* l = dynamic_cast<engine::Label*>(n);
            return l && l->getString() == "FRIEND_PROFILE_TXT :";
        });
        ASSERT_EQ(titles.size(), 12u);
        engine::Label* heightValue = label(c.tallHeight ? "\t1\n2\n3" : "\t170");
        ASSERT_NE(heightValue, nullptr);
        const float gap2 = heightValue->getPosition().y - heightValue->getContentSize().height - titles[10]->getPosition().y;
        EXPECT_NEAR(gap2, c.tallHeight ? 39.6f + 28.8f : 79.2f, 0.01f);

        // Ten summary keys fill the eight fields and no more.
        for (int p = 0; p < 8; ++p) EXPECT_FALSE(profile->getProfile2Text(p).empty());
        profile->closeBtnCallback(nullptr, 0);
    }
}
