#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "framework/SmartNumber.h"

namespace {

SmartNumber num(const std::string& digits) {
    SmartNumber n;
    n = digits;
    return n;
}

SmartNumber num(double x) {
    SmartNumber n;
    n = x;
    return n;
}

// mantissa x 1000^exponent, built from digits so that no arithmetic is involved.
SmartNumber scaled(const std::string& lead, int exponent) {
    std::string digits = lead;
    for (int i = 0; i < exponent; ++i) digits += "000";
    return num(digits);
}

void expectValue(const SmartNumber& n, double mantissa, int64_t exponent) {
    EXPECT_NEAR(n.mantissa(), mantissa, 1e-9 * (std::fabs(mantissa) + 1));
    EXPECT_EQ(n.exponent(), exponent);
}

}  // namespace

TEST(SmartNumber, ParsesDigitStrings) {
    struct Case {
        const char* text;
        double mantissa;
        int64_t exponent;
    } cases[] = {
        {"", 0, 0},           {"-5", 0, 0},          {"12.5", 0, 0},       {"1 000", 0, 0},
        {"7", 7, 0},          {"999", 999, 0},       {"12345", 12.345, 1}, {"123456", 123.456, 1},
        {"0999", 0.999, 1},   {"1000000", 1, 2},
        // Only 17 digits count; the rest read as zeros.
        {"12345678901234567999", 12.345678901234567, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        expectValue(num(c.text), c.mantissa, c.exponent);
    }
}

TEST(SmartNumber, AssignsNormalisedDoubles) {
    expectValue(num(-5.0), 0, 0);
    expectValue(num(999.5), 999.5, 0);
    expectValue(num(1000.0), 1, 1);
    expectValue(num(2.5e9), 2.5, 3);
    // Values without a place on the scale count as zero instead of looping forever.
    expectValue(num(INFINITY), 0, 0);
    expectValue(num(NAN), 0, 0);
}

TEST(SmartNumber, AdditionIgnoresOperandsFourStepsSmaller) {
    const SmartNumber big = scaled("500", 5);
    EXPECT_EQ(big + scaled("1", 1), big);
    const SmartNumber changed = big + scaled("1", 2);
    EXPECT_EQ(changed.exponent(), 5);
    EXPECT_GT(changed.mantissa(), 500);
    EXPECT_EQ(scaled("1", 1) + big, big);
    expectValue(num(999.0) + 1.0, 1, 1);
    expectValue(SmartNumber() + scaled("7", 2), 7, 2);
    expectValue(scaled("999", 1) + scaled("2", 1), 1.001, 2);
    expectValue(num(5.0) + (-3.0), 5, 0);

    SmartNumber acc;
    acc += 600.0;
    acc += num(600.0);
    expectValue(acc, 1.2, 1);
}

TEST(SmartNumber, SubtractionStopsAtZero) {
    expectValue(num(5.0) - 7.0, 0, 0);
    expectValue(scaled("1", 2) - scaled("1", 2), 0, 0);
    expectValue(scaled("2", 1) - scaled("1", 1), 1, 1);
    // Borrowing across exponents: 1 000 000 - 1 = 999 999.
    expectValue(scaled("1", 2) - 1.0, 999.999, 1);
    // Four steps apart the smaller operand does not count.
    EXPECT_EQ(scaled("3", 4) - 1.0, scaled("3", 4));
    SmartNumber n = num(10.0);
    n -= 4.0;
    expectValue(n, 6, 0);
}

TEST(SmartNumber, Multiplication) {
    expectValue(scaled("999", 3) * num(999.0), 998.001, 4);
    expectValue(scaled("5", 1) * 0.0001, 0.5, 0);
    expectValue(scaled("1", 2) * 0.5, 500, 1);
    expectValue(num(2.0) * 3000.0, 6, 1);
    // A negative factor is used as it is.
    EXPECT_LT((num(2.0) * -1.0).mantissa(), 0);
    // An infinite factor ends instead of carrying forever.
    EXPECT_TRUE(std::isinf((num(2.0) * INFINITY).mantissa()));
}

TEST(SmartNumber, Division) {
    EXPECT_DOUBLE_EQ(num(10.0) / num(4.0), 2.5);
    EXPECT_DOUBLE_EQ(scaled("3", 2) / num(2.0), 1.5e6);
    EXPECT_DOUBLE_EQ(num(3.0) / scaled("3", 1), 0.001);
    EXPECT_DOUBLE_EQ(num(3.0) / scaled("1", 5), 0);
    EXPECT_EQ(num(5.0) / 0.0, 0);
    EXPECT_EQ(num(5.0) / -2.0, 0);
    EXPECT_EQ(SmartNumber() / num(2.0), 0);
    // A zero mantissa under an exponent is still no divisor.
    EXPECT_EQ(num(5.0) / num("0000"), 0);
}

TEST(SmartNumber, Comparison) {
    EXPECT_TRUE(scaled("1", 2) > scaled("999", 1));
    EXPECT_TRUE(num(5.0) >= num(5.0));
    EXPECT_TRUE(num(4.0) < 5);
    EXPECT_TRUE(num(1000.0) == 1000);
    EXPECT_TRUE(num(0.1 + 0.2) == num(0.3));
    EXPECT_TRUE(num(1.0) != num(1.0001));
    EXPECT_TRUE(num(2.0) * -1.0 == 0);
    EXPECT_TRUE(num(1.0) > -5);
}

TEST(SmartNumber, FullDigitString) {
    EXPECT_EQ(num(1500.0).toString(), "1500");
    EXPECT_EQ(scaled("2", 6).toString(), "2" + std::string(18, '0'));
    EXPECT_EQ(num(2.5).toString(), "3");
    EXPECT_EQ(SmartNumber().toString(), "0");
}

TEST(SmartNumber, UnitText) {
    const SmartNumber b = num("12345000");  // 12.345 x 1000^2
    EXPECT_EQ(b.toStringWithUnit(0), "12b");
    EXPECT_EQ(b.toStringWithUnit(1), "12.3b");
    EXPECT_EQ(b.toStringWithUnit(2), "12b345a");
    EXPECT_EQ(num(1500.0).toStringWithUnit(0), "1a");
    EXPECT_EQ(num(1500.0).toStringWithUnit(1), "1.5a");
    EXPECT_EQ(num(1500.0).toStringWithUnit(2), "1a");
    EXPECT_EQ(num(2000.0).toStringWithUnit(1), "2a");
    for (int style : {0, 1, 2}) EXPECT_EQ(num(999.9).toStringWithUnit(style), "999");
}

TEST(SmartNumber, UnitLettersContinuePastZ) {
    struct Case {
        int64_t index;
        const char* letters;
    } cases[] = {{0, "a"}, {25, "z"}, {26, "aa"}, {27, "ba"}, {51, "za"}, {52, "ab"}};
    for (const Case& c : cases) EXPECT_EQ(SmartNumber::unitLetters(c.index), c.letters) << c.index;
    EXPECT_FALSE(SmartNumber::unitLetters(INT64_MAX).empty());
}

TEST(SmartNumber, SingleLetterStylesPastTheTableUseLetterPairs) {
    // Exponent 27 and 100 lie beyond the 26 single letters.
    EXPECT_EQ(scaled("4", 27).toStringWithUnit(0), "4aa");
    EXPECT_EQ(scaled("4", 100).toStringWithUnit(0), "4vc");
    EXPECT_EQ(scaled("4500", 26).toStringWithUnit(2), "4aa500z");
}
