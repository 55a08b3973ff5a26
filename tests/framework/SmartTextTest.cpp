#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/testing/TestApp.h"
#include "framework/SmartText.h"

using engine::Color3B;
using engine::Color4B;

namespace {

std::string ranges(const SmartText* t) {
    std::string out;
    for (const SmartText::TagRange& r : t->getTagRanges()) {
        out += "{" + r.name + "," + std::to_string(r.first) + "," + std::to_string(r.end) + "}";
    }
    return out;
}

std::string tag(const std::string& name, const std::string& body) { return "{tag=\"" + name + "\"}" + body + "{/tag}"; }

class SmartTextTest : public ::testing::Test {
protected:
    SmartText* make(const std::string& text) {
        SmartText* t = SmartText::create(text, "", 20);
        scene->addChild(t);
        return t;
    }
    engine::Label* label(SmartText* t) { return static_cast<engine::Label*>(t->getVirtualRenderer()); }

    engine::TestApp app;
    engine::Scene* scene = app.runEmptyScene();
};

}  // namespace

TEST_F(SmartTextTest, ParsesColourTags) {
    struct Case {
        const char* what;
        std::string text;
        std::string shown;
        std::string ranges;
    } cases[] = {
        {"one tag", "Hello " + tag("red", "world") + "!", "Hello world!", "{red,6,11}"},
        {"tags in a row", tag("a", "ab") + "-" + tag("b", "cd"), "ab-cd", "{a,0,2}{b,3,5}"},
        {"same name twice", tag("k", "x") + "y" + tag("k", "z"), "xyz", "{k,0,1}{k,2,3}"},
        {"nested", "{tag=\"a\"}x{tag=\"b\"}y{/tag}z{/tag}", "xyz", "{a,0,11}{b,1,3}"},
        {"empty name and stretch", "a" + tag("", "") + "b", "ab", "{,1,1}"},
        {"stray markers stay", "a\"}b{/tag}c", "a\"}b{/tag}c", ""},
        {"code points, not bytes", "\xE3\x81\x82" + tag("j", "\xE3\x81\x84\xE3\x81\x86") + "!",
         "\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86!", "{j,1,3}"},
        {"no end marker", tag("a", "x") + "{tag=\"b\"}y", "ERROR", "{a,0,1}"},
        {"no name end", "{tag=\"b", "ERROR", ""},
        // The name end before the tag leaves the tag past the end once removed: plain text.
        {"name end before a trailing tag", "\"}{tag=\"", "\"}{tag=\"", ""},
        {"same after other tags", tag("a", "x") + "\"}{tag=\"", tag("a", "x") + "\"}{tag=\"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SmartText* t = make(c.text);
        EXPECT_EQ(t->getString(), c.shown);
        EXPECT_EQ(ranges(t), c.ranges);
    }
}

TEST_F(SmartTextTest, UnchangedAndInvalidTextsKeepTheEarlierRanges) {
    SmartText* t = make("a" + tag("x", "b"));
    EXPECT_EQ(ranges(t), "{x,1,2}");
    t->setString("ab");  // the shown text already
    EXPECT_EQ(ranges(t), "{x,1,2}");
    t->setString("a\xFF" + tag("y", "b"));  // not UTF-8
    EXPECT_EQ(t->getString(), "ab");
    EXPECT_EQ(ranges(t), "{x,1,2}");
    t->setString("a" + tag("y", "b"));  // differs only in the tag
    EXPECT_EQ(ranges(t), "{y,1,2}");
    t->setString("plain");
    EXPECT_EQ(ranges(t), "");
    EXPECT_EQ(t->getStringLength(), 5);
}

TEST_F(SmartTextTest, ColoursByTagAndAroundTags) {
    SmartText* t = make(tag("k", "ab") + "cd" + tag("k", "e") + "f");  // abcdef
    t->setTextColor("k", Color3B(255, 0, 0));
    t->setTextColor(Color4B(0, 0, 255, 10));
    t->setTextColor("none", Color3B(0, 255, 0));
    const char* expected[] = {"red", "red", "blue", "blue", "red", "blue"};
    for (int i = 0; i < 6; ++i) {
        ASSERT_NE(t->getLetter(i), nullptr) << i;
        const Color3B c = t->getLetter(i)->getColor();
        EXPECT_EQ(c.r == 255 ? "red" : c.b == 255 ? "blue" : "other", std::string(expected[i])) << i;
    }
    // The label's own text colour stays while tags are present.
    EXPECT_EQ(t->getTextColor().b, 255);
    EXPECT_EQ(t->getTextColor().r, 255);
    EXPECT_EQ(t->getLetter(6), nullptr);
    EXPECT_EQ(t->getLetter(-1), nullptr);

    // Without tags the base colour is the label's text colour; new text drops letter colours.
    t->setString("gh");
    t->setTextColor(Color4B(1, 2, 3, 4));
    EXPECT_EQ(t->getTextColor().g, 2);
    EXPECT_EQ(t->getLetter(0)->getColor().r, 255);
}

TEST_F(SmartTextTest, RangesPastTheShownTextColourOnlyItsLetters) {
    SmartText* t = make("{tag=\"a\"}x{tag=\"b\"}y{/tag}z{/tag}");  // {a,0,11} over three letters
    t->setTextColor("a", Color3B(255, 0, 0));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(t->getLetter(i)->getColor(), Color3B(255, 0, 0)) << i;
    t->setTextColor(Color4B(0, 0, 255, 255));  // every letter is tagged
    for (int i = 0; i < 3; ++i) EXPECT_EQ(t->getLetter(i)->getColor(), Color3B(255, 0, 0)) << i;
}

TEST_F(SmartTextTest, FontsEffectsAndContentSize) {
    SmartText* t = make("Size");
    EXPECT_EQ(t->getType(), 0);
    EXPECT_EQ(t->getFontSize(), 20);
    t->enableGlow(Color4B(255, 0, 0, 255));  // system font: nothing
    EXPECT_EQ(t->getLabelEffectType(), engine::LabelEffect::Normal);

    const engine::Size plain = t->getContentSize();
    EXPECT_GT(plain.width, 0);
    t->enableShadow(Color4B(1, 2, 3, 255), engine::Size(2, -2), 3);
    EXPECT_TRUE(t->isShadowEnabled());
    EXPECT_EQ(t->getShadowBlurRadius(), 3);
    t->enableOutline(Color4B(9, 8, 7, 255), 2);
    EXPECT_EQ(t->getLabelEffectType(), engine::LabelEffect::Outline);
    EXPECT_EQ(t->getEffectColor().r, 9);
    const engine::Size outlined = t->getContentSize();
    EXPECT_GT(outlined.width, plain.width);
    t->disableEffect(engine::LabelEffect::Shadow);
    EXPECT_FALSE(t->isShadowEnabled());
    EXPECT_EQ(t->getContentSize(), outlined);
    t->disableEffect(engine::LabelEffect::Outline);
    EXPECT_EQ(t->getContentSize(), plain);

    t->setFontSize(40);
    EXPECT_GT(t->getContentSize().height, plain.height);
    t->setTextAreaSize(engine::Size(300, 80));
    EXPECT_EQ(t->getContentSize(), engine::Size(300, 80));
    EXPECT_EQ(t->getTextAreaSize(), engine::Size(300, 80));
}

TEST_F(SmartTextTest, AFontFileNameSwitchesToTheFontFileKind) {
    std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    if (!in) GTEST_SKIP() << "no DejaVu Sans installed";
    std::ostringstream bytes;
    bytes << in.rdbuf();
    ASSERT_TRUE(app.makeFile("fonts/test.ttf", bytes.str()));

    SmartText* t = make("Glow");
    t->setFontName("fonts/test.ttf");
    EXPECT_EQ(t->getType(), 1);
    EXPECT_EQ(label(t)->getFontName(), "fonts/test.ttf");
    EXPECT_EQ(label(t)->getFontSize(), 20);
    t->enableGlow(Color4B(0, 255, 0, 255));
    EXPECT_EQ(t->getLabelEffectType(), engine::LabelEffect::Glow);
    EXPECT_EQ(t->getEffectColor().g, 255);
    t->setFontSize(30);
    EXPECT_EQ(label(t)->getFontSize(), 30);

    t->setFontName("Not a file");
    EXPECT_EQ(t->getType(), 0);
    EXPECT_EQ(label(t)->getFontName(), "Not a file");
}

TEST_F(SmartTextTest, ACustomSizeScalesTheLabelAndPressGrowsIt) {
    SmartText* t = make("Press");
    t->ignoreContentAdaptWithSize(false);
    t->setContentSize(engine::Size(200, 100));
    t->setTouchEnabled(true);
    t->setTouchScaleChangeEnabled(true);
    t->setPosition(engine::Vec2(300, 300));
    app.step();
    engine::Label* l = label(t);
    EXPECT_EQ(l->getDimensions(), engine::Size(200, 100));
    EXPECT_FLOAT_EQ(l->getScaleX(), 1.0f);
    EXPECT_EQ(l->getPosition(), engine::Vec2(100, 50));

    app.touchBegin(0, engine::Vec2(300, 300));
    app.step();
    EXPECT_FLOAT_EQ(l->getScaleX(), 1.5f);
    app.touchEnd(0, engine::Vec2(300, 300));
    app.step();
    EXPECT_FLOAT_EQ(l->getScaleY(), 1.0f);
}

TEST_F(SmartTextTest, ClonesShowTheTextWithoutRanges) {
    SmartText* t = make("a" + tag("x", "bc"));
    t->enableOutline(Color4B(5, 5, 5, 255), 1);
    t->enableShadow(Color4B(6, 6, 6, 255), engine::Size(1, -1), 2);
    auto* copy = dynamic_cast<SmartText*>(t->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getString(), "abc");
    EXPECT_TRUE(copy->getTagRanges().empty());
    EXPECT_EQ(copy->getFontSize(), 20);
    EXPECT_EQ(copy->getOutlineSize(), 1);
    EXPECT_TRUE(copy->isShadowEnabled());
    EXPECT_EQ(copy->getContentSize(), t->getContentSize());
}

TEST_F(SmartTextTest, TheWidgetFactoryKnowsIt) {
    engine::ui::Widget* w = engine::ui::Widget::createInstance("SmartText");
    ASSERT_NE(dynamic_cast<SmartText*>(w), nullptr);
    EXPECT_EQ(static_cast<SmartText*>(w)->getFontName(), "Thonburi");
}
