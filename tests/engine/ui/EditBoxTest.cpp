#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/testing/TestApp.h"
#include "engine/ui/EditBox.h"

using namespace engine;
using namespace engine::ui;

namespace {

struct Recorder : EditBoxDelegate {
    std::vector<std::string> calls;
    void editBoxEditingDidBegin(EditBox*) override { calls.push_back("began"); }
    void editBoxEditingDidEnd(EditBox*) override { calls.push_back("ended"); }
    void editBoxTextChanged(EditBox*, const std::string& t) override { calls.push_back("changed:" + t); }
    void editBoxReturn(EditBox*) override { calls.push_back("return"); }
    void editBoxEditingDidEndWithAction(EditBox*, EditBoxEndAction a) override {
        calls.push_back(a == EditBoxEndAction::RETURN ? "endAction:return" : "endAction:other");
    }
};

class EditBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(app.makePicture("e/frame.png", 30, 30));
        scene = app.runEmptyScene();
        box = EditBox::create(Size(400, 65), "e/frame.png");
        ASSERT_NE(box, nullptr);
        box->setPosition(Vec2(320, 480));
        box->setDelegate(&rec);
        scene->addChild(box);
    }
    Recorder rec;  // outlives the box, which ends editing when the scene goes
    TestApp app;
    Scene* scene = nullptr;
    EditBox* box = nullptr;
};

TEST_F(EditBoxTest, MaximumLengthCountsCodePoints) {
    box->setMaxLength(8);
    box->typeText("あいうえおかきく");
    EXPECT_EQ(box->getText(), "あいうえおかきく");
    box->insertText("け");  // the ninth is refused
    EXPECT_EQ(box->getText(), "あいうえおかきく");
    box->deleteBackward();
    box->insertText("abc");  // only as far as the limit
    EXPECT_EQ(box->getText(), "あいうえおかきa");
    box->setText("  spaced name  ");  // kept as typed, cut to the limit
    EXPECT_EQ(box->getText(), "  spaced");
}

TEST_F(EditBoxTest, DelegateCallbacksInOrder) {
    app.tap(Vec2(320, 480));  // a click focuses
    EXPECT_TRUE(box->isEditing());
    EXPECT_EQ(EditBox::getFocused(), box);
    box->insertText("ab");
    box->pressReturn();
    EXPECT_FALSE(box->isEditing());
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"began", "changed:ab", "return", "ended", "endAction:return"}));
    rec.calls.clear();
    box->typeText("c");
    EditBox::touchBeganAnywhere(Vec2(10, 10));  // a click elsewhere ends editing without return
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"began", "changed:abc", "ended", "endAction:other"}));
    EXPECT_EQ(EditBox::getFocused(), nullptr);
}

TEST_F(EditBoxTest, PlaceholderAndComposition) {
    box->setPlaceHolder("名前を入力");
    box->setPlaceholderFont("Ariel", 20);
    EXPECT_TRUE(box->getPlaceholderLabel()->isVisible());
    box->openKeyboard();
    box->setComposition("にほ");
    EXPECT_FALSE(box->getPlaceholderLabel()->isVisible());
    EXPECT_EQ(box->getText(), "");  // composing is not typed text yet
    box->insertText("日本");
    EXPECT_EQ(box->getText(), "日本");
    EXPECT_EQ(box->getComposition(), "");
    EXPECT_EQ(EditBox::create(Size(10, 10), "e/missing.png"), nullptr);
}

}  // namespace
