/*
 * Opens the consent form and checks its layout and the effect of each answer. The first test
 * pushes the form over an empty scene once per answer, taps the button, then looks at the stored
 * value, the call recorded by the bridge and the scene left running. The second swaps in a text
 * file with a very long description and measures the label without pushing the form.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/testing/ScreenGeometry.h"
#include "engine/testing/TreeQuery.h"
#include "framework/CommonFunction.h"
#include "viewers/ConsentScene.h"
#include "viewers/ViewerFixture.h"

namespace {

// Records the consent the Java side is told.
class ConsentBridge : public CommonFunction {
public:
    ConsentBridge() { CommonFunction::setInstance(this); }
    // Unregisters before the object dies, since the bridge is a local of the loop body and the
    // global pointer would otherwise dangle.
    ~ConsentBridge() override { CommonFunction::setInstance(nullptr); }
    void setUserConsent(bool consent) override { told.push_back(consent); }
    std::vector<bool> told;
};

class ConsentSceneTest : public ViewerFixture {
protected:
    bool withOverlayScreens() const override { return false; }
};

}  // namespace

TEST_F(ConsentSceneTest, EitherAnswerIsStoredToldAndClosesTheForm) {
    setLanguage(LocaleManager::kEnglish);
    app->runEmptyScene();
    app->step();
    for (const bool agree : {true, false}) {
        SCOPED_TRACE(agree);
        // A new bridge per pass starts with an empty list, so the comparison below also fails if
        // an answer is told twice.
        ConsentBridge bridge;
        engine::Director* director = engine::Director::getInstance();
        engine::Scene* base = director->getRunningScene();
        ConsentScene* form = ConsentScene::create();
        ASSERT_NE(form, nullptr);
        director->pushScene(form);
        app->step();
        ASSERT_EQ(director->getRunningScene(), form);

        engine::Node* title = engine::findByText(form, "Chat Story Demo");
        ASSERT_NE(title, nullptr);
        EXPECT_FLOAT_EQ(title->getPositionY(), Game::SCREEN_SAFE_TOP - 50);
        for (engine::Node* n : form->getChildren()) {
            // The half unit of slack absorbs rounding in the measured width.
            EXPECT_LE(n->getContentSize().width, 0.8f * Game::SCREEN_SIZE.width + 0.5f) << n->describeText();
            // No text is cut: each stands wholly on the screen.
            const engine::Rect box = engine::worldBox(n);
            EXPECT_GE(box.getMinX(), 0.f) << n->describeText();
            EXPECT_LE(box.getMaxX(), Game::SCREEN_SIZE.width) << n->describeText();
        }
        if (agree) { EXPECT_FALSE(screenshot("consent", "form").empty()); }

        engine::Node* button = engine::findByText(form, agree ? "Yes" : "No");
        ASSERT_NE(button, nullptr);
        app->tapNode(button);
        app->step();
        // The default of -1 tells an answer that was never stored from a stored "No", which is 0.
        EXPECT_EQ(DataManager::getInstance()->loadData("KEY_USER_CONSENT", -1, true), agree ? 1 : 0);
        EXPECT_EQ(bridge.told, std::vector<bool>{agree});
        EXPECT_EQ(director->getRunningScene(), base);
    }
}

TEST_F(ConsentSceneTest, ALongDescriptionWrapsWithinTheForm) {
    setLanguage(LocaleManager::kEnglish);
    std::string longText;
    // Forty times five characters gives 200, meant to be too long for one line.
    for (int i = 0; i < 40; ++i) longText += "word ";
    ASSERT_TRUE(app->makeFile("locale/localized_en.json",
                              "{\"FONTS_SMART_TEXT\": \"fonts/HiraPro W3.otf\", \"TEXT_CONSENT_DESC\": \"" + longText + "\"}"));
    // The reload must come before the form is created, so that the form is built from the new
    // text.
    LocaleManager::getInstance()->reload();
    ConsentScene* form = ConsentScene::create();
    engine::Label* description = static_cast<engine::Label*>(engine::findByText(form, "word word"));
    ASSERT_NE(description, nullptr);
    EXPECT_GT(description->getLineCount(), 1);
    EXPECT_LE(description->getContentSize().width, 0.8f * Game::SCREEN_SIZE.width + 0.5f);
}
