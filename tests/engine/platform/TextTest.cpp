#include <gtest/gtest.h>

#include <cmath>

#include <clocale>
#include <locale>
#include <string>

#include "engine/base/Text.h"

using namespace engine;

TEST(Text, Utf8CountCutAndTail) {
    const std::string s = "a\xC3\xA9\xE5\x90\x8D\xF0\x9F\x98\x80";  // a é 名 😀 : 1+2+3+4 bytes
    EXPECT_EQ(utf8CharCount(s), 4u);
    EXPECT_EQ(utf8CharCount(""), 0u);
    // Limits that fall inside a character back up to its start.
    EXPECT_EQ(utf8CutAtByteLimit(s, 2), "a");
    EXPECT_EQ(utf8CutAtByteLimit(s, 3), "a\xC3\xA9");
    EXPECT_EQ(utf8CutAtByteLimit(s, 5), "a\xC3\xA9");
    EXPECT_EQ(utf8CutAtByteLimit(s, 9), "a\xC3\xA9\xE5\x90\x8D");
    EXPECT_EQ(utf8CutAtByteLimit(s, 10), s);
    EXPECT_EQ(utf8CutAtByteLimit(s, 0), "");
    // Incomplete trailing sequences are dropped; complete ones stay.
    EXPECT_EQ(utf8DropIncompleteTail(s), s);
    EXPECT_EQ(utf8DropIncompleteTail(s.substr(0, 9)), "a\xC3\xA9\xE5\x90\x8D");
    EXPECT_EQ(utf8DropIncompleteTail(s.substr(0, 7)), "a\xC3\xA9\xE5\x90\x8D");
    EXPECT_EQ(utf8DropIncompleteTail(s.substr(0, 5)), "a\xC3\xA9");
    EXPECT_EQ(utf8DropIncompleteTail("ab\xC3"), "ab");
}

TEST(Text, Utf16RoundTripAndReplacement) {
    const std::string s = "\xE5\x90\x8D\xE5\x89\x8D\xF0\x9F\x98\x80";  // 名前😀
    std::u16string u = utf8ToUtf16(s);
    ASSERT_EQ(u.size(), 4u);
    EXPECT_EQ(u[2], 0xD83D);
    EXPECT_EQ(u[3], 0xDE00);
    EXPECT_EQ(utf16ToUtf8(u), s);

    struct Case {
        std::string in;
        std::u16string out;
    };
    const Case cases[] = {
        {"a\xFF" "b", u"a\uFFFDb"},              // invalid byte
        {"\xC0\x80", u"\uFFFD\uFFFD"},          // overlong NUL
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // encoded surrogate
        {"\xE5\x90", u"\uFFFD\uFFFD"},          // truncated
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
    };
    for (const auto& c : cases) EXPECT_EQ(utf8ToUtf16(c.in), c.out) << c.in;

    // Lone surrogates in UTF-16 become U+FFFD.
    const char16_t lone[] = {u'x', 0xD800, u'y', 0xDC00};
    EXPECT_EQ(utf16ToUtf8(lone, 4), "x\xEF\xBF\xBDy\xEF\xBF\xBD");
    EXPECT_EQ(utf16ToUtf8(nullptr, 3), "");
}

TEST(Text, ReplaceAllNeverRescansTheValue) {
    EXPECT_EQ(replaceAll("Hi %name, %name!", "%name", "Ann"), "Hi Ann, Ann!");
    EXPECT_EQ(replaceAll("%name", "%name", "%name%name"), "%name%name");
    EXPECT_EQ(replaceAll("aaa", "aa", "a"), "aa");
    EXPECT_EQ(replaceAll("none", "%name", "x"), "none");
    EXPECT_EQ(replaceAll("abc", "", "x"), "abc");
}

TEST(Text, FormatPercentSTakesNothingElseAsAFormat) {
    struct Case {
        const char* text;
        const char* arg;
        const char* out;
    } cases[] = {
        {"Hello %s!", "Ann", "Hello Ann!"},
        {"100%% sure", "x", "100% sure"},
        {"%d items", "x", "%d items"},
        {"%n%p", "x", "%n%p"},
        {"ends with %", "x", "ends with %"},
        {"%s and %s", "A", "A and A"},
        {"<%s>", "%s%%", "<%s%%>"},
        {"", "x", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(formatPercentS(c.text, c.arg), c.out) << c.text;
}

TEST(Text, FormatGMatchesCLocalePrintf) {
    const double values[] = {3.141592, 1.0, 1e7, 0.1, -2.5, 123456789.0, 1e-5, 0.0, 3.141592652345678, 1e300};
    for (double v : values) {
        for (int prec : {7, 16}) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%.*g", prec, v);
            EXPECT_EQ(formatG(v, prec), buf) << v;
        }
    }
    EXPECT_EQ(formatG(3.141592f, 7), "3.141592");
    EXPECT_EQ(formatG(1e7, 7), "1e+07");
}

TEST(Text, ParseIntPrefix) {
    struct Case {
        const char* text;
        ParseStatus status;
        int64_t value;
    } cases[] = {
        {"42", ParseStatus::Ok, 42},
        {"  -17x", ParseStatus::Ok, -17},
        {"+8", ParseStatus::Ok, 8},
        {"12ab", ParseStatus::Ok, 12},
        {"", ParseStatus::NoDigits, 0},
        {"abc", ParseStatus::NoDigits, 0},
        {"-", ParseStatus::NoDigits, 0},
        {" - 1", ParseStatus::NoDigits, 0},
        {"9223372036854775807", ParseStatus::Ok, INT64_MAX},
        {"-9223372036854775808", ParseStatus::Ok, INT64_MIN},
        {"9223372036854775808", ParseStatus::Overflow, 0},
        {"99999999999999999999999", ParseStatus::Overflow, 0},
    };
    for (const auto& c : cases) {
        IntParse r = parseIntPrefix(c.text);
        EXPECT_EQ(r.status, c.status) << c.text;
        EXPECT_EQ(r.value, c.value) << c.text;
    }
    EXPECT_EQ(parseIntPrefix("2147483648", INT32_MIN, INT32_MAX).status, ParseStatus::Overflow);
    EXPECT_EQ(parseIntPrefix("-2147483648", INT32_MIN, INT32_MAX).value, INT32_MIN);
}

TEST(Text, ParseFloatPrefix) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {"3.141592", true, 3.141592}, {" -1.5e3z", true, -1500}, {"+.5", true, 0.5},  {"1e", true, 1},
        {"7.", true, 7},              {"abc", false, 0},        {"", false, 0},       {".", false, 0},
        {"--1", false, 0},            {"1,5", true, 1},         {"1e999", false, 0},
        {"1e-400", false, 0},         {"2.5E+2x", true, 250},   {"0x10", true, 0},    {"1e+", true, 1},
        {"-Infinity", true, -INFINITY}, {"inf", true, INFINITY}, {"0.1", true, 0.1},
        {"123456789012345678901234567890", true, 1.2345678901234568e29},
        {"2.2250738585072014e-308", true, 2.2250738585072014e-308},
    };
    for (const auto& c : cases) {
        FloatParse r = parseFloatPrefix(c.text);
        EXPECT_EQ(r.ok, c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(r.value, c.value) << c.text;
        }
    }
    EXPECT_EQ(parseFloatPrefix("0x10").consumed, 1u);
    EXPECT_EQ(parseFloatPrefix(" 1e+").consumed, 2u);
    EXPECT_EQ(parseFloatPrefix("-2.5E+2x").consumed, 7u);
    EXPECT_TRUE(std::isnan(parseFloatPrefix("nan").value));
}

TEST(Text, NumberFormsIgnoreACommaDecimalLocale) {
    // A global locale with a decimal comma must not leak into the text forms.
    const char* names[] = {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE", "nl_NL.UTF-8"};
    const char* set = nullptr;
    for (const char* n : names) {
        if (std::setlocale(LC_ALL, n)) {
            set = n;
            break;
        }
    }
    struct CommaPunct : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
    };
    std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
    EXPECT_EQ(formatG(3.141592, 7), "3.141592");
    EXPECT_DOUBLE_EQ(parseFloatPrefix("3.141592").value, 3.141592);
    std::locale::global(previous);
    if (set) std::setlocale(LC_ALL, "C");
}
