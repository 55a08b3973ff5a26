#include "framework/TrillionNumber.h"

#include <cmath>
#include <cstdio>

#include "engine/base/Text.h"
#include "engine/platform/Device.h"

const int TRILLION_NUMBER_SEPERATOR[2] = {10000, 1000};

const std::array<std::array<std::string, kTrillionUnitColumns>, 2> TRILLION_UNIT_NAME_ARRAY = {{
    {{"", "万", "億", "兆", "京", "垓", "秭", "穰", "溝", "澗", "正", "載", "極"}},
    {{"", "K", "M", "B", "T", "a", "b", "c", "d", "e", "f", "g", "h", "i"}},
}};

int TrillionNumber::myType = 0;

void TrillionNumber::init() { myType = engine::device().languageCode() == 10 ? 0 : 1; }

int64_t TrillionNumber::base() { return TRILLION_NUMBER_SEPERATOR[myType == 0 ? 0 : 1]; }

TrillionNumber TrillionNumber::fromInt(int64_t n) {
    TrillionNumber r;
    r = n;
    return r;
}

TrillionNumber& TrillionNumber::operator=(const TrillionNumber& other) {
    if (this != &other) _limbs = other._limbs;
    return *this;
}

TrillionNumber& TrillionNumber::operator=(int64_t n) {
    const int64_t b = base();
    _limbs.fill(0);
    int64_t c = n < 0 ? 0 : n;
    for (size_t i = 0; i < _limbs.size(); ++i) {
        if (c < b) {
            _limbs[i] = c;
            break;
        }
        _limbs[i] = c % b;
        c /= b;
    }
    return *this;
}

TrillionNumber& TrillionNumber::operator=(const std::string& text) {
    const size_t d = static_cast<size_t>(std::floor(std::log10(static_cast<double>(base()))));
    _limbs.fill(0);
    for (size_t i = 0; i < _limbs.size(); ++i) {
        const size_t fromEnd = d * i;
        if (fromEnd >= text.size()) break;
        const size_t end = text.size() - fromEnd;
        const size_t start = end > d ? end - d : 0;
        engine::IntParse parsed = engine::parseIntPrefix(std::string_view(text).substr(start, end - start));
        _limbs[i] = parsed.ok() ? parsed.value : 0;
    }
    return *this;
}

TrillionNumber TrillionNumber::operator+(const TrillionNumber& o) const {
    const int64_t b = base();
    TrillionNumber r;
    int64_t carry = 0;
    for (size_t i = 0; i < _limbs.size(); ++i) {
        int64_t s = _limbs[i] + carry + o._limbs[i];
        if (s >= b) {
            carry = s / b;
            s %= b;
        } else {
            carry = 0;
        }
        r._limbs[i] = s;
    }
    return r;
}

TrillionNumber TrillionNumber::operator+(int64_t n) const { return *this + fromInt(n); }
TrillionNumber TrillionNumber::operator+=(const TrillionNumber& o) { return *this = *this + o; }
TrillionNumber TrillionNumber::operator+=(int64_t n) { return *this = *this + fromInt(n); }

TrillionNumber TrillionNumber::operator-(const TrillionNumber& o) const {
    TrillionNumber r;
    if (compare(o) < 0) return r;
    const int64_t b = base();
    int64_t borrow = 0;
    for (size_t i = 0; i < _limbs.size(); ++i) {
        int64_t t = _limbs[i] - o._limbs[i] - borrow;
        if (t < 0) {
            t += b;
            borrow = 1;
        } else {
            borrow = 0;
        }
        r._limbs[i] = t;
    }
    return r;
}

TrillionNumber TrillionNumber::operator-(int64_t n) const { return *this - fromInt(n); }
TrillionNumber TrillionNumber::operator-=(const TrillionNumber& o) { return *this = *this - o; }
TrillionNumber TrillionNumber::operator-=(int64_t n) { return *this = *this - fromInt(n); }

TrillionNumber TrillionNumber::operator*(float f) const {
    const int64_t b = base();
    TrillionNumber r;
    int64_t carry = 0;
    for (size_t i = 0; i < _limbs.size(); ++i) {
        int64_t v = carry + static_cast<int64_t>(static_cast<float>(_limbs[i]) * f);
        if (i + 1 < _limbs.size()) {
            // Bring down the fraction the next limb up would leave behind.
            v += static_cast<int64_t>(static_cast<float>(_limbs[i + 1] * b) * f) % b;
        }
        r._limbs[i] = v % b;
        carry = v / b;
    }
    return r;
}

TrillionNumber TrillionNumber::operator*=(float f) { return *this = *this * f; }

int TrillionNumber::compare(const TrillionNumber& o) const {
    for (int i = kTrillionLimbs - 1; i >= 0; --i) {
        const int64_t a = _limbs[static_cast<size_t>(i)];
        const int64_t c = o._limbs[static_cast<size_t>(i)];
        if (a != c) return a > c ? 1 : -1;
    }
    return 0;
}

std::string TrillionNumber::getUnitName(int column) const {
    if (column < 0 || column >= kTrillionUnitColumns) return std::string();
    return TRILLION_UNIT_NAME_ARRAY[myType == 0 ? 0 : 1][static_cast<size_t>(column)];
}

std::string TrillionNumber::toUnitString(int count) const {
    std::string out;
    int written = 0;
    const int wanted = count < 1 ? 1 : count;
    for (int i = kTrillionLimbs - 1; i >= 0 && written < wanted; --i) {
        const int64_t v = _limbs[static_cast<size_t>(i)];
        if (v <= 0) continue;
        out += std::to_string(v);
        out += getUnitName(i);
        ++written;
    }
    return written == 0 ? "0" : out;
}

std::string TrillionNumber::toNumString() const {
    const int width = myType == 0 ? 4 : 3;
    std::string out;
    bool started = false;
    for (int i = kTrillionLimbs - 1; i >= 0; --i) {
        const int64_t v = _limbs[static_cast<size_t>(i)];
        if (!started && v <= 0) continue;
        started = true;
        char buf[32];
        std::snprintf(buf, sizeof buf, "%0*lld", width, static_cast<long long>(v));
        out += buf;
    }
    return started ? out : "0";
}
