#pragma once
// A non-negative whole number of 20 limbs for scores that outgrow 64 bits, with a short text
// form using unit names (1億2345万, 1M234K) and a full digit form. The limb base comes from the
// process-wide type: 10000 for a Japanese device, 1000 otherwise.
#include <array>
#include <cstdint>
#include <string>

constexpr int kTrillionLimbs = 20;
constexpr int kTrillionUnitColumns = 27;
extern const int TRILLION_NUMBER_SEPERATOR[2];
extern const std::array<std::array<std::string, kTrillionUnitColumns>, 2> TRILLION_UNIT_NAME_ARRAY;

class TrillionNumber {
public:
    static int myType;  // 0: base 10000, 1: base 1000
    static void init();

    TrillionNumber() = default;
    TrillionNumber(const TrillionNumber&) = default;
    TrillionNumber& operator=(const TrillionNumber& other);
    TrillionNumber& operator=(int64_t n);
    TrillionNumber& operator=(const std::string& text);

    TrillionNumber operator+(const TrillionNumber& o) const;
    TrillionNumber operator+(int64_t n) const;
    TrillionNumber operator+=(const TrillionNumber& o);
    TrillionNumber operator+=(int64_t n);
    TrillionNumber operator-(const TrillionNumber& o) const;
    TrillionNumber operator-(int64_t n) const;
    TrillionNumber operator-=(const TrillionNumber& o);
    TrillionNumber operator-=(int64_t n);
    TrillionNumber operator*(float f) const;
    TrillionNumber operator*=(float f);

    bool operator>(const TrillionNumber& o) const { return compare(o) > 0; }
    bool operator>=(const TrillionNumber& o) const { return compare(o) >= 0; }
    bool operator<(const TrillionNumber& o) const { return compare(o) < 0; }
    bool operator<=(const TrillionNumber& o) const { return compare(o) <= 0; }
    bool operator==(const TrillionNumber& o) const { return compare(o) == 0; }
    bool operator!=(const TrillionNumber& o) const { return compare(o) != 0; }
    bool operator>(int64_t n) const { return compare(fromInt(n)) > 0; }
    bool operator>=(int64_t n) const { return compare(fromInt(n)) >= 0; }
    bool operator<(int64_t n) const { return compare(fromInt(n)) < 0; }
    bool operator<=(int64_t n) const { return compare(fromInt(n)) <= 0; }
    bool operator==(int64_t n) const { return compare(fromInt(n)) == 0; }
    bool operator!=(int64_t n) const { return compare(fromInt(n)) != 0; }

    std::string getUnitName(int column) const;
    std::string toUnitString(int count) const;
    std::string toNumString() const;

    int64_t limb(int i) const { return _limbs[static_cast<size_t>(i)]; }

private:
    static int64_t base();
    static TrillionNumber fromInt(int64_t n);
    int compare(const TrillionNumber& o) const;

    std::array<int64_t, kTrillionLimbs> _limbs{};
};
