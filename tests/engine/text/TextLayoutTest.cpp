#include <gtest/gtest.h>

#include "engine/scene/TextLayout.h"

using namespace engine;

namespace {

// Fixed metrics at size 10: ASCII 5 points, everything else 10, line height 12.
class TextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        FontLibrary::instance().reset();
        FontLibrary::instance().setFixedMetrics(true);
    }
    void TearDown() override { FontLibrary::instance().reset(); }

    std::vector<std::string> lines(const std::string& text, float width) {
        TextLayoutParams p;
        p.font = FontLibrary::instance().font("", 10);
        p.maxWidth = width;
        TextLayout l = layoutText(text, p);
        std::vector<std::string> out;
        for (const auto& line : l.lines) out.push_back(text.substr(line.begin, line.end - line.begin));
        return out;
    }
};

using Lines = std::vector<std::string>;

TEST_F(TextLayoutTest, LineBreaking) {
    struct Case {
        const char* text;
        float width;
        Lines expected;
    } cases[] = {
        {"abc", 0, {"abc"}},
        {"ab cd", 15, {"ab", "cd"}},
        {"ab cd", 25, {"ab cd"}},
        {"abcdefgh", 20, {"abcd", "efgh"}},          // a word longer than the width
        {"a\n\nb", 0, {"a", "", "b"}},
        {"a\n", 0, {"a", ""}},
        {"あいうえ", 20, {"あい", "うえ"}},           // between any two CJK characters
        {"あいう。", 30, {"あい", "う。"}},           // closing punctuation never starts a line
        {"あい」え", 20, {"あ", "い」", "え"}},
        {"あ「いう", 20, {"あ", "「い", "う"}},        // an opening bracket never ends a line
        {"あいっ", 20, {"あ", "いっ"}},                // nor does a small kana start one
        {"あいー", 20, {"あ", "いー"}},
        {"日本語 text", 30, {"日本語", "text"}},
        {"  indented", 0, {"  indented"}},
        {"", 10, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(lines(c.text, c.width), c.expected) << c.text;
}

TEST_F(TextLayoutTest, SizesAlignmentAndSpacing) {
    TextLayoutParams p;
    p.font = FontLibrary::instance().font("", 10);
    p.maxWidth = 30;
    p.align = TextHAlignment::Center;
    p.lineHeight = 30;
    p.lineSpacing = 10;
    TextLayout l = layoutText("あいうえお", p);  // "あいう" / "えお"
    ASSERT_EQ(l.lines.size(), 2u);
    EXPECT_FLOAT_EQ(l.width, 30);
    EXPECT_FLOAT_EQ(l.height, 2 * 30 + 10);
    EXPECT_FLOAT_EQ(l.lines[1].width, 20);
    EXPECT_FLOAT_EQ(l.lines[1].x, 5);  // centred against the wider line
    EXPECT_FLOAT_EQ(l.lines[1].top, 40);

    p.align = TextHAlignment::Right;
    p.boxWidth = 50;
    l = layoutText("あいうえお", p);
    EXPECT_FLOAT_EQ(l.width, 50);
    EXPECT_FLOAT_EQ(l.lines[0].x, 20);
    EXPECT_FLOAT_EQ(l.lines[1].x, 30);
}

TEST_F(TextLayoutTest, LetterBoxesSkipBlanksAndBreaks) {
    TextLayoutParams p;
    p.font = FontLibrary::instance().font("", 10);
    std::string text = "a b\nあ";
    TextLayout l = layoutText(text, p);
    auto boxes = letterBoxes(text, l, *p.font);
    ASSERT_EQ(boxes.size(), 5u);
    EXPECT_EQ(boxes[0].line, 0);
    EXPECT_EQ(boxes[1].line, -1);  // blank
    EXPECT_FLOAT_EQ(boxes[2].x, 10);
    EXPECT_EQ(boxes[3].line, -1);  // line break
    EXPECT_EQ(boxes[4].line, 1);
    EXPECT_FLOAT_EQ(boxes[4].width, 10);
}

TEST(TextLayoutRealFontTest, JapaneseIsMeasuredWithTheInstalledFace) {
    FontLibrary::instance().reset();
    TextLayoutParams p;
    p.font = FontLibrary::instance().font("fonts/HiraPro W3.otf", 24);
    ASSERT_NE(p.font->ttf(), nullptr);
    p.maxWidth = 200;
    TextLayout l = layoutText("こんにちは、世界。今日はいい天気ですね。", p);
    EXPECT_GE(l.lines.size(), 2u);
    for (const auto& line : l.lines) {
        EXPECT_LE(line.width, 200.01f);
        EXPECT_GT(line.width, 100);
    }
    // Full-width characters advance by about the font size.
    EXPECT_NEAR(measureText(*p.font, "日本語"), 72, 3);
}

TEST(TextLayoutDecodeTest, InvalidBytesBecomeReplacementCharacters) {
    auto cps = decodeUtf8("a\xE3\x81\x82\xFF\xE3\x81");
    ASSERT_EQ(cps.size(), 5u);
    EXPECT_EQ(cps[1].value, 0x3042u);
    EXPECT_EQ(cps[2].value, 0xFFFDu);
    EXPECT_EQ(cps[3].value, 0xFFFDu);
    EXPECT_EQ(cps[4].value, 0xFFFDu);
}

}  // namespace
