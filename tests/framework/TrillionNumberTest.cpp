#include <gtest/gtest.h>

#include "framework/TrillionNumber.h"

namespace {

class TrillionNumberTest : public ::testing::Test {
protected:
    void TearDown() override { TrillionNumber::myType = 0; }
    static TrillionNumber num(int64_t n) {
        TrillionNumber t;
        t = n;
        return t;
    }
    static TrillionNumber num(const std::string& s) {
        TrillionNumber t;
        t = s;
        return t;
    }
};

TEST_F(TrillionNumberTest, TextFormsInBothBases) {
    struct Case {
        int type;
        int64_t value;
        int count;
        const char* unit;
        const char* digits;
    };
    const Case cases[] = {
        {0, 123456789, 2, "1億2345万", "000123456789"},
        {0, 123456789, 3, "1億2345万6789", "000123456789"},
        {0, 100000005, 2, "1億5", "000100000005"},
        {1, 1234567, 2, "1M234K", "001234567"},
        {1, 5, 1, "5", "005"},
        {1, 0, 2, "0", "0"},
        {0, 0, 0, "0", "0"},
        {1, 1234567, 0, "1M", "001234567"},  // a count below 1 writes one limb
    };
    for (const Case& c : cases) {
        TrillionNumber::myType = c.type;
        TrillionNumber n = num(c.value);
        EXPECT_EQ(n.toUnitString(c.count), c.unit) << c.value;
        EXPECT_EQ(n.toNumString(), c.digits) << c.value;
    }
}

TEST_F(TrillionNumberTest, AssignmentFromNumbersAndText) {
    TrillionNumber::myType = 1;
    TrillionNumber n = num(123456789);
    n = int64_t(5);
    EXPECT_EQ(n.toNumString(), "005");  // higher limbs cleared
    n = int64_t(-7);
    EXPECT_TRUE(n == 0);
    TrillionNumber t = num(std::string("1234567"));
    EXPECT_EQ(t.limb(0), 567);
    EXPECT_EQ(t.limb(1), 234);
    EXPECT_EQ(t.limb(2), 1);
    EXPECT_TRUE(num(std::string("")) == 0);
    // More than 20 groups: only the lowest 20 count.
    TrillionNumber big = num(std::string("7") + std::string(60, '1'));
    EXPECT_EQ(big.limb(19), 111);
    EXPECT_EQ(big.toNumString().size(), 60u);
}

TEST_F(TrillionNumberTest, ArithmeticAndComparison) {
    TrillionNumber::myType = 1;
    TrillionNumber sum = num(999) + int64_t(1);
    EXPECT_EQ(sum.limb(0), 0);
    EXPECT_EQ(sum.limb(1), 1);

    TrillionNumber largest = num(std::string(60, '9'));
    EXPECT_TRUE(largest + int64_t(1) == 0);  // wraps modulo the width

    TrillionNumber a = num(100);
    a -= num(200);
    EXPECT_TRUE(a == 0);
    TrillionNumber b = num(100);
    EXPECT_TRUE((b - num(100)) == 0);
    EXPECT_TRUE(num(1001) - int64_t(2) == 999);

    EXPECT_TRUE((num(3000) * 1.5f) == 4500);
    TrillionNumber c = num(2);
    TrillionNumber copy = (c *= 2.0f);
    EXPECT_TRUE(c == 4);
    EXPECT_TRUE(copy == 4);

    EXPECT_TRUE(num(1) > int64_t(-5));
    EXPECT_TRUE(num(0) == int64_t(-5));
    EXPECT_TRUE(num(1000) > num(999));
    EXPECT_TRUE(num(999) <= num(999));
    EXPECT_TRUE(num(5) != num(6));
}

TEST_F(TrillionNumberTest, ChangingTheTypeReinterpretsLimbs) {
    TrillionNumber::myType = 1;
    TrillionNumber n = num(1234);  // limbs 234, 1 in base 1000
    TrillionNumber::myType = 0;
    EXPECT_EQ(n.toUnitString(2), "1万234");
    EXPECT_EQ(n.getUnitName(13), "");
    EXPECT_EQ(n.getUnitName(12), "極");
    TrillionNumber::myType = 1;
    EXPECT_EQ(n.getUnitName(13), "i");
    EXPECT_EQ(n.getUnitName(26), "");
}

}  // namespace
