/*
 * Opens the game's yes/no dialog on an empty scene and checks its parts, its layout and which
 * answer a tap gives. Callbacks append letters to one shared string, so a single comparison shows
 * which answers came, how often and in what order. Parts are reached by their child index, which
 * ties these tests to the order in which the dialog adds its children. A further form of the
 * dialog goes to the Java side, and a recording bridge catches it.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "framework/DataManager.h"
#include "game/Game.h"
#include "game/GameFixture.h"
#include "game/RecordingBridge.h"

namespace {

class YesNoDialogTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        scene = app->runEmptyScene();
        app->step();
    }

    // Steps one frame before looking the dialog up by name on its parent. `tag` goes in front of
    // the answer letter, so with tag "b" a yes adds "by", which tells two open dialogs apart.
    engine::Node* open(engine::Node* parent, const std::string& title, bool swap, std::string tag = "") {
        Game::getInstance()->showYNDialog(
            parent, title, "message", "YES", "NO", [this, tag](engine::Ref*) { answers += tag + "y"; },
            [this, tag](engine::Ref*) { answers += tag + "n"; }, swap);
        app->step();
        return parent->getChildByName("YNNode");
    }

    // The children of the dialog in the order they are added.
    static engine::Node* part(engine::Node* dialog, size_t i) { return dialog->getChildren().at(i); }
    // Indexes in the two-answer form: 0 cover, 1 panel, 2 title, 3 message, 4 left button, 5 right
    // button, 6 yes label, 7 no label. The cast is unchecked, so pass only 2, 3, 6 or 7.
    static engine::Label* label(engine::Node* dialog, size_t i) { return static_cast<engine::Label*>(part(dialog, i)); }

    engine::Scene* scene = nullptr;
    std::string answers;
};

}  // namespace

TEST_F(YesNoDialogTest, BuildsEightPartsAtDepthTen) {
    engine::Node* d = open(scene, "title", false);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->getLocalZOrder(), 10);
    ASSERT_EQ(d->getChildrenCount(), 8u);
    EXPECT_EQ(label(d, 6)->getString(), "YES");
    EXPECT_EQ(label(d, 7)->getString(), "NO");
    // The two buttons are fully transparent at rest, but they still take taps, as the next test
    // shows.
    EXPECT_EQ(part(d, 4)->getOpacity(), 0);
    EXPECT_EQ(part(d, 5)->getOpacity(), 0);
}

TEST_F(YesNoDialogTest, SidesFollowTheSwapFlag) {
    for (bool swap : {false, true}) {
        answers.clear();
        // The dialog of the first round is still open in the second; opening again on the same
        // parent replaces it.
        engine::Node* d = open(scene, "title", swap);
        engine::Node* left = part(d, 4);
        engine::Node* right = part(d, 5);
        // The yes label stands on the button that answers yes.
        const float yesX = label(d, 6)->getPosition().x;
        // The button's x is its left edge, so half the width is added to reach the centre on which
        // the label stands.
        const float rightCentre = right->getPosition().x + right->getContentSize().width * 0.5f;
        const float leftCentre = left->getPosition().x + left->getContentSize().width * 0.5f;
        EXPECT_FLOAT_EQ(yesX, swap ? leftCentre : rightCentre);
        app->tapNode(right);
        // Without the swap the right button is yes, so right then left gives "yn"; with it the
        // same taps give "ny".
        EXPECT_EQ(answers, swap ? "n" : "y");
        app->tapNode(left);
        EXPECT_EQ(answers, swap ? "ny" : "yn");
        // The dialog stays until a caller removes it.
        EXPECT_EQ(scene->getChildByName("YNNode"), d);
    }
}

TEST_F(YesNoDialogTest, CoverTapCallsNothing) {
    open(scene, "title", false);
    // A point in the corner of the screen, on the cover and away from both buttons.
    app->tap(engine::Vec2(10, 10));
    EXPECT_EQ(answers, "");
    EXPECT_NE(scene->getChildByName("YNNode"), nullptr);
}

TEST_F(YesNoDialogTest, ASecondDialogReplacesTheFirstOnItsParentOnly) {
    engine::Node* other = engine::Node::create();
    scene->addChild(other);
    // A dialog under another parent must survive, because the replacement looks only at the parent
    // it is given.
    engine::Node* onOther = open(other, "t", false, "o");
    open(scene, "t", false, "a");
    engine::Node* second = open(scene, "t", false, "b");
    int onScene = 0;
    // The comparison counts as 1 or 0, so the sum is the number of dialogs left directly on the
    // scene.
    for (engine::Node* c : scene->getChildren()) onScene += c->getName() == "YNNode";
    EXPECT_EQ(onScene, 1);
    EXPECT_EQ(other->getChildByName("YNNode"), onOther);
    app->tapNode(part(second, 5));
    EXPECT_EQ(answers, "by");
}

TEST_F(YesNoDialogTest, MessageLayoutWithAndWithoutTitle) {
    engine::Node* d = open(scene, "title", false);
    engine::Node* panel = part(d, 1);
    engine::Label* title = label(d, 2);
    engine::Label* message = label(d, 3);
    EXPECT_FLOAT_EQ(message->getFontSize(), 20);
    // Anchored at its top edge, the message grows downwards and stays clear of the title above it.
    EXPECT_FLOAT_EQ(message->getAnchorPoint().y, 1.f);
    EXPECT_LT(message->getPosition().y, title->getPosition().y);

    // This replaces the first dialog, so the old pointers must not be used any more: `panel` and
    // `message` are fetched again, and `title` is not touched below.
    d = open(scene, "", false);
    panel = part(d, 1);
    message = label(d, 3);
    EXPECT_FLOAT_EQ(message->getFontSize(), 26);
    EXPECT_FLOAT_EQ(message->getLineHeight(), 30);
    EXPECT_FLOAT_EQ(message->getAnchorPoint().y, 0.5f);
    // With no title the message is centred on a point one fifth of the panel's height above the
    // panel's own position: a panel at y 480 and 300 high puts it at 540.
    EXPECT_NEAR(message->getPosition().y, panel->getPosition().y + panel->getContentSize().height * 0.2f, 0.01);
}

TEST_F(YesNoDialogTest, FontFollowsTheChosenLanguage) {
    struct Case {
        const char* choice;
        const char* font;
    } cases[] = {{"", "fonts/HiraPro W3.otf"},
                 {"sh", "fonts/GenSekiGothicTW-Regular.ttf"},
                 {"zh", "fonts/GenSekiGothicTW-Regular.ttf"}};
    for (const Case& c : cases) {
        // The choice is stored before the dialog is opened, as the fonts are checked on a freshly
        // built dialog for each language.
        DataManager::getInstance()->saveData("SelectLanguage", c.choice, true);
        engine::Node* d = open(scene, "title", false);
        for (size_t i : {2u, 3u, 6u, 7u}) EXPECT_EQ(label(d, i)->getFontName(), c.font) << c.choice;
    }
}

TEST_F(YesNoDialogTest, NativeFormAsksTheJavaSide) {
    RecordingBridge bridge;
    Game::getInstance()->showYNDialog("t", "m", "y", "n");
    // The default is false, so true shows that the native form stored the flag.
    EXPECT_TRUE(DataManager::getInstance()->loadData("noInterResume", false, true));
    EXPECT_EQ(bridge.with("yn "), (std::vector<std::string>{"yn t|m|y|n"}));
    EXPECT_EQ(scene->getChildByName("YNNode"), nullptr);
}

TEST_F(YesNoDialogTest, AnAnswerMayReplaceOrRemoveItsOwnDialog) {
    // The tapped button goes away inside its own callback.
    Game::getInstance()->showYNDialog(
        scene, "t", "m", "Y", "N",
        [this](engine::Ref*) {
            answers += "y";
            // Opening on the same parent takes away the dialog whose button is still running this
            // callback, so the button's code must survive its own removal.
            Game::getInstance()->showYNDialog(
                scene, "second", "m", "Y", "N", [this](engine::Ref*) { answers += "2y"; },
                [this](engine::Ref*) { answers += "2n"; }, false);
        },
        [this](engine::Ref*) {
            answers += "n";
            scene->removeChildByName("YNNode");
        },
        false);
    app->step();
    // Fetched for this tap only; afterwards the pointer belongs to a replaced dialog, and the
    // second one is looked up anew.
    engine::Node* first = scene->getChildByName("YNNode");
    app->tapNode(part(first, 5));
    EXPECT_EQ(answers, "y");
    app->step();
    engine::Node* second = scene->getChildByName("YNNode");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(label(second, 2)->getString(), "second");
    app->tapNode(part(second, 4));
    // The first tap adds "y" and the second dialog's no adds "2n". A plain "n" would mean that the
    // first dialog's callback had answered.
    EXPECT_EQ(answers, "y2n");
}

// A notice with one answer (an empty no text) answers yes anywhere along the panel's bottom
// field, shows its answer in the middle of it and no empty second field.
TEST_F(YesNoDialogTest, OneAnswerTakesTheWholeFieldAcrossThePanel) {
    Game::getInstance()->showYNDialog(
        scene, "title", "message", "OK", "", [this](engine::Ref*) { answers += "y"; },
        [this](engine::Ref*) { answers += "n"; }, false);
    app->step();
    engine::Node* d = scene->getChildByName("YNNode");
    ASSERT_NE(d, nullptr);
    engine::Node* panel = part(d, 1);
    EXPECT_NE(panel->describePicture().find("frame_notice.png"), std::string::npos) << panel->describePicture();
    const engine::Rect box = panel->getBoundingBox();
    int labels = 0;
    for (engine::Node* n : d->getChildren())
        if (auto* l = dynamic_cast<engine::Label*>(n); l && l->getString() == "OK") {
            ++labels;
            EXPECT_FLOAT_EQ(l->getPosition().x, box.getMidX());
        }
    EXPECT_EQ(labels, 1);
    // Two fewer than the usual eight: the second button and its label are not made.
    EXPECT_EQ(d->getChildrenCount(), 6u) << "cover, panel, title, message, one button, its label";
    // Three taps, 20 inside the left edge, in the middle and 20 inside the right edge, all 20
    // above the panel's bottom. The dialog stays open after an answer, so they add up to "yyy".
    for (const float x : {box.getMinX() + 20, box.getMidX(), box.getMaxX() - 20}) app->tap(engine::Vec2(x, box.getMinY() + 20));
    EXPECT_EQ(answers, "yyy");
}
