#include <gtest/gtest.h>

#include "engine/render/DrawList.h"
#include "engine/scene/FontLibrary.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/testing/TestApp.h"
#include "engine/ui/RichText.h"

using namespace engine;

namespace {

// Fixed metrics at size 10: ASCII 5 wide, others 10, line height 12.
class LabelTest : public ::testing::Test {
protected:
    void SetUp() override { FontLibrary::instance().setFixedMetrics(true); }
    void TearDown() override { FontLibrary::instance().setFixedMetrics(false); }
    TestApp app;
};

TEST_F(LabelTest, ContentSizeFollowsTheBoxRules) {
    struct Case {
        const char* text;
        Size dims;
        float maxLine;
        Size expected;
        int lines;
    } cases[] = {
        {"abcd", Size(0, 0), 0, Size(20, 12), 1},
        {"あいうえお", Size(30, 0), 0, Size(30, 24), 2},   // wraps, width w, height follows
        {"あいうえお", Size(30, 100), 0, Size(30, 100), 2},  // a fixed box
        {"あいうえお", Size(0, 0), 30, Size(30, 24), 2},     // maximum line width
        {"あ\nい", Size(0, 0), 0, Size(10, 24), 2},
        {"", Size(0, 0), 0, Size(0, 0), 0},
    };
    for (const auto& c : cases) {
        Label* l = Label::createWithSystemFont(c.text, "", 10, c.dims);
        if (c.maxLine > 0) l->setMaxLineWidth(c.maxLine);
        EXPECT_EQ(l->getContentSize(), c.expected) << c.text;
        EXPECT_EQ(l->getLineCount(), c.lines) << c.text;
    }
}

TEST_F(LabelTest, LayoutIsSynchronousAndOutlinesGrowTheBoxButShadowsDoNot) {
    Label* l = Label::createWithTTF("ab", "fonts/HiraPro W3.otf", 10);
    EXPECT_EQ(l->getLabelType(), Label::Type::TTF);
    l->setString("abcdef");
    EXPECT_EQ(l->getContentSize(), Size(30, 12));
    l->setLineHeight(30);
    l->setString("a\nb\nc");
    EXPECT_FLOAT_EQ(l->getContentSize().height, 90);
    l->setLineSpacing(10);
    EXPECT_FLOAT_EQ(l->getContentSize().height, 110);
    Label* o = Label::createWithSystemFont("ab", "", 10);
    o->enableOutline(Color4B(0, 0, 0, 255), 3);
    EXPECT_EQ(o->getContentSize(), Size(16, 18));  // outline adds 2 x size
    o->enableShadow();
    EXPECT_EQ(o->getContentSize(), Size(16, 18));  // a shadow does not
    o->enableGlow(Color4B(255, 0, 0, 255));        // system-font labels have no glow
    EXPECT_FALSE(o->isGlowEnabled());
    l->enableGlow(Color4B(255, 0, 0, 255));
    EXPECT_TRUE(l->isGlowEnabled());
    o->disableEffect();
    EXPECT_FALSE(o->isShadowEnabled());
    EXPECT_EQ(o->getContentSize(), Size(10, 12));
}

TEST_F(LabelTest, CentredLinesAlignWithEachOther) {
    Label* l = Label::createWithSystemFont("あいう\nあ", "", 10, Size::ZERO, TextHAlignment::Center);
    const auto& lines = l->getLayout().lines;
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_FLOAT_EQ(lines[1].x, 10);
}

TEST_F(LabelTest, TextSitsInAFixedBoxByItsVerticalAlignment) {
    Scene* scene = app.runEmptyScene();
    struct Case {
        TextVAlignment v;
        float top;
    } cases[] = {{TextVAlignment::Top, 100}, {TextVAlignment::Center, 56}, {TextVAlignment::Bottom, 12}};
    for (const auto& c : cases) {
        Label* l = Label::createWithSystemFont("ab", "", 10, Size(100, 100), TextHAlignment::Right, c.v);
        l->setAnchorPoint(Vec2::ZERO);
        scene->addChild(l);
        app.step();
        const DrawCommand& q = app.director().getLastDrawList().commands().back();
        EXPECT_FLOAT_EQ(q.vertices[2].y, c.top);
        EXPECT_FLOAT_EQ(q.vertices[2].x, 100);  // right-aligned in the box
        l->removeFromParent();
    }
}

TEST_F(LabelTest, LettersByCodePointIndex) {
    Label* l = Label::createWithSystemFont("a b\nあ", "", 10);
    EXPECT_EQ(l->getStringLength(), 5);
    EXPECT_NE(l->getLetter(0), nullptr);
    EXPECT_EQ(l->getLetter(1), nullptr);  // blank
    EXPECT_EQ(l->getLetter(3), nullptr);  // line break
    Node* last = l->getLetter(4);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(l->getLetter(5), nullptr);  // past the end
    EXPECT_EQ(l->getLetter(-1), nullptr);
    EXPECT_EQ(last->getParent(), l);
    last->setColor(Color3B(255, 0, 0));
    // Drawn letter by letter now, the tinted one in its colour.
    Scene* scene = app.runEmptyScene();
    scene->addChild(l);
    app.step();
    int quads = 0, red = 0;
    for (const auto& c : app.director().getLastDrawList().commands()) {
        if (c.type != DrawCommandType::TextQuad) continue;
        ++quads;
        if (c.color.g == 0 && c.color.r == 255) ++red;
    }
    EXPECT_EQ(quads, 3);
    EXPECT_EQ(red, 1);
    l->removeAllChildren();  // drops the letters: one quad again
    app.step();
    quads = 0;
    for (const auto& c : app.director().getLastDrawList().commands())
        if (c.type == DrawCommandType::TextQuad) ++quads;
    EXPECT_EQ(quads, 1);
}

TEST_F(LabelTest, DrawnColourIsTextColourTimesNodeColourAndOpacity) {
    Scene* scene = app.runEmptyScene();
    Label* l = Label::createWithSystemFont("x", "", 10);
    l->setTextColor(Color4B(51, 51, 51, 255));
    l->setColor(Color3B(255, 128, 0));
    l->setOpacity(128);
    scene->addChild(l);
    app.step();
    const auto& cmds = app.director().getLastDrawList().commands();
    ASSERT_EQ(cmds.size(), 1u);
    // The text colour is in the pixels; the command carries node colour x opacity.
    EXPECT_EQ(cmds[0].color, Color4B(255, 128, 0, 128));
}

TEST_F(LabelTest, DigitAtlasLabel) {
    ASSERT_TRUE(app.makePicture("n/digits.png", 205, 30));  // glyph width 205 / 10 = 20
    Label* l = Label::createWithCharMap("n/digits.png", 20, 30, '0');
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->getLabelType(), Label::Type::CharMap);
    l->setString("120");
    EXPECT_EQ(l->getContentSize(), Size(60, 30));
    l->setString("1a2");  // other characters are skipped
    EXPECT_EQ(l->getContentSize(), Size(40, 30));
    EXPECT_EQ(Label::createWithCharMap("n/missing.png", 20, 30, '0'), nullptr);
    EXPECT_EQ(Label::createWithCharMap("n/digits.png", 0, 30, '0'), nullptr);
    Scene* scene = app.runEmptyScene();
    scene->addChild(l);
    app.step();
    ASSERT_EQ(app.director().getLastDrawList().size(), 2u);
    EXPECT_EQ(app.director().getLastDrawList().commands()[1].sourceRect, Rect(40, 0, 20, 30));
}

// The line breaker asserts on noncharacters; labels and rich text hand it clean code points.
TEST_F(LabelTest, NoncharactersAndInvalidBytesStillDraw) {
    const char* texts[] = {"A\xEF\xBF\xBF", "\xEF\xBF\xBE x", "a\xEF\xB7\x90" "b", "\xF4\x8F\xBF\xBF",
                           "ab\xFF\xC0 cd", "\xEF\xBF\xBF\n\xEF\xBF\xBF"};
    Scene* scene = app.runEmptyScene();
    for (const char* t : texts) {
        Label* l = Label::createWithSystemFont(t, "", 10, Size(20, 0));
        scene->addChild(l);
        EXPECT_GT(l->getContentSize().width, 0) << t;
        ui::RichText* r = ui::RichText::create();
        r->ignoreContentAdaptWithSize(false);
        r->setContentSize(Size(20, 0));
        r->pushBackElement(ui::RichElementText::create(1, Color3B::WHITE, 255, t, "", 10));
        r->formatText();
        scene->addChild(r);
    }
    app.step();
    int quads = 0;
    for (const auto& c : app.director().getLastDrawList().commands())
        if (c.type == DrawCommandType::TextQuad) ++quads;
    EXPECT_GE(quads, 12);
}

// Laid-out texts are kept for reuse: a label built from the cache has the very lines a fresh
// layout gives, for every input the layout reads; a change of fonts makes layouts anew.
TEST_F(LabelTest, ReusedLayoutsEqualFreshOnes) {
    struct Case {
        const char* text;
        float width;
        TextHAlignment align;
        float lineHeight;
    } cases[] = {
        {"short", 0, TextHAlignment::Left, 0},
        {"a few words that wrap", 40, TextHAlignment::Left, 0},
        {"a few words that wrap", 60, TextHAlignment::Center, 0},
        {"a few words that wrap", 60, TextHAlignment::Right, 20},
        {"\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86 mixed", 25, TextHAlignment::Left, 0},
    };
    auto make = [](const Case& c) {
        Label* l = Label::createWithTTF(c.text, "fonts/any.ttf", 10, Size(c.width, 0), c.align);
        if (c.lineHeight > 0) l->setLineHeight(c.lineHeight);
        return l;
    };
    for (const Case& c : cases) {
        Label::clearLayoutCache();
        const TextLayout fresh = make(c)->getLayout();
        const TextLayout reused = make(c)->getLayout();
        ASSERT_EQ(reused.lines.size(), fresh.lines.size()) << c.text << " at " << c.width;
        for (size_t i = 0; i < fresh.lines.size(); ++i) {
            EXPECT_EQ(reused.lines[i].begin, fresh.lines[i].begin);
            EXPECT_EQ(reused.lines[i].end, fresh.lines[i].end);
            EXPECT_EQ(reused.lines[i].x, fresh.lines[i].x);
            EXPECT_EQ(reused.lines[i].top, fresh.lines[i].top);
        }
        EXPECT_EQ(reused.width, fresh.width);
        EXPECT_EQ(reused.height, fresh.height);
    }
    // Same text, other widths: each its own lines.
    EXPECT_NE(make(cases[1])->getLineCount(), make(cases[2])->getLineCount());
    // Other metrics: what was kept under the fixed ones is not served.
    make(cases[1]);
    FontLibrary::instance().setFixedMetrics(false);
    const Size afterSwitch = make(cases[1])->getContentSize();
    Label::clearLayoutCache();
    EXPECT_EQ(make(cases[1])->getContentSize().height, afterSwitch.height);
    FontLibrary::instance().setFixedMetrics(true);
    EXPECT_LE(Label::layoutCacheSize(), Label::kLayoutCacheCapacity);
}

// Rich text flowed from the cache gives the lines of a fresh flow, at each width.
TEST_F(LabelTest, ReusedRichTextFlowsEqualFreshOnes) {
    auto make = [](float width) {
        ui::RichText* rt = ui::RichText::create();
        rt->ignoreContentAdaptWithSize(false);
        rt->setContentSize(Size(width, 0));
        rt->pushBackElement(ui::RichElementText::create(1, Color3B::WHITE, 255, "one two three four", "", 10));
        rt->pushBackElement(ui::RichElementNewLine::create(2, Color3B::WHITE, 255));
        rt->pushBackElement(ui::RichElementText::create(3, Color3B::WHITE, 255, "five", "", 10, ui::RichElementText::BOLD_FLAG));
        rt->formatText();
        return rt;
    };
    for (float width : {30.f, 50.f, 200.f}) {
        ui::RichText::clearFlowCache();
        ui::RichText* fresh = make(width);
        ui::RichText* reused = make(width);
        EXPECT_EQ(reused->getLineCount(), fresh->getLineCount()) << width;
        EXPECT_EQ(reused->getLaidOutSize().width, fresh->getLaidOutSize().width) << width;
        EXPECT_EQ(reused->getLaidOutSize().height, fresh->getLaidOutSize().height) << width;
    }
    EXPECT_GT(make(30)->getLineCount(), make(200)->getLineCount());
}

}  // namespace
