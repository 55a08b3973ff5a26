#pragma once
// A very large non-negative quantity of an incremental game: a floating mantissa scaled by a
// power of 1000 (value = mantissa x 1000^exponent), with arithmetic, comparison, parsing from
// a string of digits, the full digit string and a short form with letter units (12.3b).
//
// Normal form: 1 <= mantissa < 1000 under a positive exponent, 0 <= mantissa < 1000 under
// exponent 0. Negative inputs count as 0 everywhere except multiplication by a double, which
// uses its factor unchanged. The exponent never goes below 0.
#include <cstdint>
#include <string>

// The unit letters "a" to "z" (unit 1 is "a").
extern const char* const kSmartUnits[26];

class SmartNumber {
public:
    SmartNumber() = default;

    SmartNumber& operator=(double x);
    // Digits only ("12345" is 12.345 x 1000^1); anything else gives 0.
    SmartNumber& operator=(const std::string& digits);

    SmartNumber operator+(const SmartNumber& b) const;
    SmartNumber operator+(double b) const;
    SmartNumber& operator+=(const SmartNumber& b);
    SmartNumber& operator+=(double b);
    SmartNumber operator-(const SmartNumber& b) const;
    SmartNumber operator-(double b) const;
    SmartNumber& operator-=(const SmartNumber& b);
    SmartNumber& operator-=(double b);
    SmartNumber operator*(const SmartNumber& b) const;
    SmartNumber operator*(double d) const;
    SmartNumber& operator*=(const SmartNumber& b);
    SmartNumber& operator*=(double d);
    double operator/(const SmartNumber& b) const;
    double operator/(double b) const;

    bool operator>(const SmartNumber& b) const;
    bool operator>=(const SmartNumber& b) const;
    bool operator<(const SmartNumber& b) const;
    bool operator<=(const SmartNumber& b) const;
    bool operator==(const SmartNumber& b) const;
    bool operator!=(const SmartNumber& b) const { return !(*this == b); }
    bool operator>(int64_t b) const { return *this > fromDouble(static_cast<double>(b)); }
    bool operator>=(int64_t b) const { return *this >= fromDouble(static_cast<double>(b)); }
    bool operator<(int64_t b) const { return *this < fromDouble(static_cast<double>(b)); }
    bool operator<=(int64_t b) const { return *this <= fromDouble(static_cast<double>(b)); }
    bool operator==(int64_t b) const { return *this == fromDouble(static_cast<double>(b)); }
    bool operator!=(int64_t b) const { return !(*this == b); }

    // All digits: 1.5 x 1000^1 is "1500".
    std::string toString() const;
    // Style 1: one decimal and the unit ("12.3b"); style 2 and above: the unit, then the next
    // three digits with the unit below ("12b345a"); other styles: the unit alone ("12b").
    std::string toStringWithUnit(int style) const;
    // The letters of unit index n (0 is "a"); the lowest letter comes first: 26 is "aa".
    static std::string unitLetters(int64_t n);

    double mantissa() const { return _mantissa; }
    int64_t exponent() const { return _exponent; }

private:
    static SmartNumber fromDouble(double x);
    // The operand as arithmetic and comparison see it: a negative value counts as 0.
    SmartNumber nonNegative() const;
    bool isZero() const { return _mantissa == 0 && _exponent == 0; }
    void carryUp();

    double _mantissa = 0;
    int64_t _exponent = 0;
};
