#include "framework/SmartNumber.h"

#include <cmath>
#include <cstdio>

const char* const kSmartUnits[26] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
                                     "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z"};

namespace {

double pow10(int64_t n) { return std::pow(10.0, static_cast<double>(n)); }

// Whole numbers as digits, without grouping or decimals (locale-independent).
std::string wholeText(double x) {
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.0f", x);
    return buf;
}

}  // namespace

SmartNumber SmartNumber::fromDouble(double x) {
    SmartNumber n;
    // NaN and infinity have no place in the scale either; they count as 0 like negatives.
    if (!(x > 0) || !std::isfinite(x)) return n;
    while (x >= 1000) {
        x /= 1000;
        ++n._exponent;
    }
    n._mantissa = x;
    return n;
}

SmartNumber SmartNumber::nonNegative() const { return _mantissa < 0 ? SmartNumber() : *this; }

void SmartNumber::carryUp() {
    // A non-finite mantissa would never drop below 1000.
    while (_mantissa >= 1000 && std::isfinite(_mantissa)) {
        _mantissa /= 1000;
        ++_exponent;
    }
}

SmartNumber& SmartNumber::operator=(double x) { return *this = fromDouble(x); }

SmartNumber& SmartNumber::operator=(const std::string& digits) {
    *this = SmartNumber();
    if (digits.empty()) return *this;
    for (char c : digits) {
        if (c < '0' || c > '9') return *this;
    }
    const int64_t n = static_cast<int64_t>(digits.size());
    const int64_t m = n < 17 ? n : 17;
    uint64_t lead = 0;
    for (int64_t i = 0; i < m; ++i) lead = lead * 10 + static_cast<uint64_t>(digits[static_cast<size_t>(i)] - '0');
    if (n <= 3) {
        _mantissa = static_cast<double>(lead);
        return *this;
    }
    int64_t e = n / 3;
    if (n % 3 == 0) --e;
    const int64_t g = n - 3 * e;
    _exponent = e;
    _mantissa = static_cast<double>(lead) / pow10(m - g);
    return *this;
}

// ---- addition ----

SmartNumber SmartNumber::operator+(const SmartNumber& other) const {
    const SmartNumber a = nonNegative();
    const SmartNumber b = other.nonNegative();
    if (a.isZero()) return b;
    const int64_t d = a._exponent - b._exponent;
    if (d >= 4) return a;
    if (d <= -4) return b;
    SmartNumber r;
    if (d >= 0) {
        r._exponent = a._exponent;
        r._mantissa = a._mantissa + b._mantissa / pow10(3 * d);
    } else {
        r._exponent = b._exponent;
        r._mantissa = b._mantissa + a._mantissa / pow10(-3 * d);
    }
    r.carryUp();
    return r;
}

SmartNumber SmartNumber::operator+(double b) const { return *this + fromDouble(b); }
SmartNumber& SmartNumber::operator+=(const SmartNumber& b) { return *this = *this + b; }
SmartNumber& SmartNumber::operator+=(double b) { return *this = *this + b; }

// ---- subtraction ----

SmartNumber SmartNumber::operator-(const SmartNumber& other) const {
    const SmartNumber a = nonNegative();
    const SmartNumber b = other.nonNegative();
    if (a < b) return SmartNumber();
    const int64_t d = a._exponent - b._exponent;
    if (d >= 4) return a;
    SmartNumber r;
    if (d == 0) {
        r._exponent = a._exponent;
        r._mantissa = a._mantissa - b._mantissa;
        while (r._exponent > 0 && r._mantissa < 1) {
            r._mantissa *= 1000;
            --r._exponent;
        }
        return r;
    }
    r._exponent = b._exponent;
    r._mantissa = a._mantissa * pow10(3 * d) - b._mantissa;
    r.carryUp();
    return r;
}

SmartNumber SmartNumber::operator-(double b) const { return *this - fromDouble(b); }
SmartNumber& SmartNumber::operator-=(const SmartNumber& b) { return *this = *this - b; }
SmartNumber& SmartNumber::operator-=(double b) { return *this = *this - b; }

// ---- multiplication ----

SmartNumber SmartNumber::operator*(const SmartNumber& b) const {
    SmartNumber r;
    r._exponent = _exponent + b._exponent;
    r._mantissa = _mantissa * b._mantissa;
    r.carryUp();
    return r;
}

SmartNumber SmartNumber::operator*(double d) const {
    SmartNumber r = *this;
    r._mantissa *= d;
    if (d < 1) {
        while (r._exponent > 0 && r._mantissa < 1) {
            r._mantissa *= 1000;
            --r._exponent;
        }
    } else {
        r.carryUp();
    }
    return r;
}

SmartNumber& SmartNumber::operator*=(const SmartNumber& b) { return *this = *this * b; }
SmartNumber& SmartNumber::operator*=(double d) { return *this = *this * d; }

// ---- division ----

double SmartNumber::operator/(const SmartNumber& other) const {
    const SmartNumber a = nonNegative();
    const SmartNumber b = other.nonNegative();
    // A zero mantissa under any exponent is no divisor.
    if (a.isZero() || b.isZero() || b._mantissa == 0) return 0;
    const int64_t d = a._exponent - b._exponent;
    if (d == 0) return a._mantissa / b._mantissa;
    if (d > 0) return a._mantissa * pow10(3 * d) / b._mantissa;
    if (d >= -4) return a._mantissa / (pow10(-3 * d) * b._mantissa);
    return 0;
}

double SmartNumber::operator/(double b) const { return *this / fromDouble(b); }

// ---- comparison ----

bool SmartNumber::operator>(const SmartNumber& other) const {
    const SmartNumber a = nonNegative(), b = other.nonNegative();
    if (a._exponent != b._exponent) return a._exponent > b._exponent;
    return a._mantissa > b._mantissa;
}

bool SmartNumber::operator>=(const SmartNumber& other) const {
    const SmartNumber a = nonNegative(), b = other.nonNegative();
    if (a._exponent != b._exponent) return a._exponent > b._exponent;
    return a._mantissa >= b._mantissa;
}

bool SmartNumber::operator<(const SmartNumber& other) const { return other > *this; }
bool SmartNumber::operator<=(const SmartNumber& other) const { return other >= *this; }

bool SmartNumber::operator==(const SmartNumber& other) const {
    const SmartNumber a = nonNegative(), b = other.nonNegative();
    if (a._exponent != b._exponent) return false;
    const double diff = std::fabs(a._mantissa - b._mantissa);
    return diff <= std::fabs(a._mantissa + b._mantissa) * 2.220446049250313e-16 * 8 ||
           diff < 2.2250738585072014e-308;
}

// ---- text ----

std::string SmartNumber::toString() const {
    const int64_t k = _exponent < 4 ? _exponent : 4;
    std::string out = wholeText(std::round(_mantissa * std::pow(1000.0, static_cast<double>(k))));
    for (int64_t e = 4; e < _exponent; ++e) out += "000";
    return out;
}

std::string SmartNumber::unitLetters(int64_t n) {
    if (n < 0) return std::string();
    std::string out = kSmartUnits[n % 26];
    // floor(n / 26^p) step by step, so that no power of 26 overflows.
    for (int64_t q = n / 26; q > 0; q /= 26) {
        const int64_t i = q % 26 - 1;
        if (i < 0) break;
        out += kSmartUnits[i];
    }
    return out;
}

std::string SmartNumber::toStringWithUnit(int style) const {
    const double whole = std::trunc(_mantissa);
    const double frac = _mantissa - whole;
    std::string out = wholeText(whole);
    const int64_t e = _exponent;
    if (e < 1) return out;
    if (style == 1) {
        if (frac != 0) out += "." + wholeText(std::trunc(frac * 10));
        return out + unitLetters(e - 1);
    }
    // The single letters end at z; above that the letters go on as for style 1, never past the table.
    out += unitLetters(e - 1);
    if (style >= 2 && frac != 0 && e >= 2) out += wholeText(std::trunc(frac * 1000)) + unitLetters(e - 2);
    return out;
}
