#include <gtest/gtest.h>

#include "engine/render/DrawList.h"
#include "engine/scene/FontLibrary.h"
#include "engine/scene/Scene.h"
#include "engine/testing/TestApp.h"
#include "engine/ui/RichText.h"
#include "engine/ui/WebView.h"

using namespace engine;
using namespace engine::ui;

namespace {

class RichTextTest : public ::testing::Test {
protected:
    void SetUp() override { FontLibrary::instance().setFixedMetrics(true); }  // 10 pt: ASCII 5, else 10
    void TearDown() override { FontLibrary::instance().setFixedMetrics(false); }
    RichText* bubble(float width) {
        RichText* r = RichText::create();
        r->ignoreContentAdaptWithSize(false);
        r->setContentSize(Size(width, 0));
        return r;
    }
    TestApp app;
};

TEST_F(RichTextTest, WrapsAcrossElementsAtTheWidth) {
    RichText* r = bubble(50);
    r->pushBackElement(RichElementText::create(1, Color3B(51, 51, 51), 255, "あいう", "", 10));
    r->pushBackElement(RichElementText::create(2, Color3B(51, 51, 51), 255, "えおかき", "", 10,
                                               RichElementText::OUTLINE_FLAG, "", Color3B(51, 51, 51), 1));
    r->formatText();
    EXPECT_EQ(r->getLineCount(), 2);  // 7 characters of 10 in 50
    EXPECT_EQ(r->getContentSize(), Size(50, 24));
    // Newlines and a new-line element break lines.
    RichText* n = bubble(200);
    n->pushBackElement(RichElementText::create(1, Color3B::WHITE, 255, "a\nb", "", 10));
    n->pushBackElement(RichElementNewLine::create(2, Color3B::WHITE, 255));
    n->pushBackElement(RichElementText::create(3, Color3B::WHITE, 255, "c", "", 10));
    n->formatText();
    EXPECT_EQ(n->getLineCount(), 3);
    EXPECT_EQ(n->describeText(), "a\nb\nc");
}

TEST_F(RichTextTest, ALaterSizeMovesTheBoxWithoutRewrapping) {
    RichText* r = bubble(50);
    r->pushBackElement(RichElementText::create(1, Color3B::WHITE, 255, "あいうえおかき", "", 10));
    r->formatText();
    ASSERT_EQ(r->getLineCount(), 2);
    r->setContentSize(Size(30, 24));  // narrowed box
    r->formatText();
    EXPECT_EQ(r->getLineCount(), 2);
    EXPECT_EQ(r->getContentSize(), Size(30, 24));
    // Lines are drawn from the box's top-left.
    Scene* scene = app.runEmptyScene();
    r->setAnchorPoint(Vec2::ZERO);
    r->setPosition(Vec2(100, 100));
    scene->addChild(r);
    app.step();
    float top = 0;
    for (const auto& c : app.director().getLastDrawList().commands())
        if (c.type == DrawCommandType::TextQuad) top = std::max({top, c.vertices[2].y, c.vertices[3].y});
    EXPECT_NEAR(top, 124, 1);
}

TEST(WebViewTest, RecordsAndDrawsAPlaceholderWhenShown) {
    TestApp app;
    Scene* scene = app.runEmptyScene();
    RefPtr<WebView> web(WebView::create());
    web->setBackgroundTransparent();
    web->setContentSize(Size(600, 800));
    web->loadURL("https://apps.example.com/more", true);
    EXPECT_EQ(web->getLastURL(), "https://apps.example.com/more");
    EXPECT_TRUE(web->getLastCleanCachedData());
    scene->addChild(web.get());
    web->setVisible(false);
    app.step();
    EXPECT_EQ(app.director().getLastDrawList().size(), 0u);
    web->setVisible(true);
    app.step();
    EXPECT_GT(app.director().getLastDrawList().size(), 0u);
    web->removeFromParent();
    EXPECT_EQ(web->getParent(), nullptr);
}

}  // namespace
