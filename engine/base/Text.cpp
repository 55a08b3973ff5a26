#include "engine/base/Text.h"

#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include <locale.h>
#include <stdlib.h>

namespace engine {

namespace {
constexpr char32_t kReplacement = 0xFFFD;

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
}  // namespace

bool nextCodePoint(std::string_view text, size_t& pos, char32_t& out) {
    if (pos >= text.size()) return false;
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    unsigned char c = s[pos];
    if (c < 0x80) {
        out = c;
        ++pos;
        return true;
    }
    int len = 0;
    char32_t cp = 0;
    char32_t min = 0;
    if ((c & 0xE0) == 0xC0) {
        len = 2, cp = c & 0x1F, min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        len = 3, cp = c & 0x0F, min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        len = 4, cp = c & 0x07, min = 0x10000;
    } else {
        out = kReplacement;
        ++pos;
        return true;
    }
    if (pos + len > text.size()) {
        out = kReplacement;
        ++pos;
        return true;
    }
    for (int i = 1; i < len; ++i) {
        unsigned char cc = s[pos + i];
        if (!isContinuation(cc)) {
            out = kReplacement;
            ++pos;
            return true;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        out = kReplacement;
        ++pos;
        return true;
    }
    out = cp;
    pos += len;
    return true;
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

size_t utf8CharCount(std::string_view text) {
    size_t n = 0;
    for (char c : text) {
        if (!isContinuation(static_cast<unsigned char>(c))) ++n;
    }
    return n;
}

std::string utf8CutAtByteLimit(std::string_view text, size_t maxBytes) {
    if (text.size() <= maxBytes) return std::string(text);
    size_t end = maxBytes;
    // Back up to the lead byte of the character that would be split.
    while (end > 0 && isContinuation(static_cast<unsigned char>(text[end]))) --end;
    return std::string(text.substr(0, end));
}

std::string utf8DropIncompleteTail(std::string_view text) {
    size_t n = text.size();
    // Look at most three bytes back for the lead byte of the last sequence.
    size_t back = 0;
    while (back < 4 && back < n && isContinuation(static_cast<unsigned char>(text[n - 1 - back]))) ++back;
    if (back == n) return std::string(text);  // nothing but continuation bytes: not ours to judge
    unsigned char lead = static_cast<unsigned char>(text[n - 1 - back]);
    size_t need = 1;
    if ((lead & 0xE0) == 0xC0) need = 2;
    else if ((lead & 0xF0) == 0xE0) need = 3;
    else if ((lead & 0xF8) == 0xF0) need = 4;
    if (need > 1 && back + 1 < need) return std::string(text.substr(0, n - 1 - back));
    return std::string(text);
}

std::u16string utf8ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    size_t pos = 0;
    char32_t cp;
    while (nextCodePoint(text, pos, cp)) {
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::string utf16ToUtf8(const char16_t* text, size_t length) {
    std::string out;
    if (!text) return out;
    out.reserve(length);
    for (size_t i = 0; i < length; ++i) {
        char32_t u = text[i];
        if (u >= 0xD800 && u <= 0xDBFF) {
            if (i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
                char32_t cp = 0x10000 + ((u - 0xD800) << 10) + (text[i + 1] - 0xDC00);
                appendUtf8(out, cp);
                ++i;
            } else {
                appendUtf8(out, kReplacement);
            }
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            appendUtf8(out, kReplacement);
        } else {
            appendUtf8(out, u);
        }
    }
    return out;
}

std::string utf16ToUtf8(std::u16string_view text) { return utf16ToUtf8(text.data(), text.size()); }

std::string replaceAll(std::string_view text, std::string_view pattern, std::string_view value) {
    if (pattern.empty()) return std::string(text);
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    while (true) {
        size_t hit = text.find(pattern, pos);
        if (hit == std::string_view::npos) break;
        out.append(text.substr(pos, hit - pos));
        out.append(value);
        pos = hit + pattern.size();
    }
    out.append(text.substr(pos));
    return out;
}

std::string formatPercentS(std::string_view text, std::string_view arg) {
    std::string out;
    out.reserve(text.size() + arg.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%' && i + 1 < text.size()) {
            if (text[i + 1] == 's') {
                out.append(arg);
                ++i;
                continue;
            }
            if (text[i + 1] == '%') {
                out.push_back('%');
                ++i;
                continue;
            }
        }
        out.push_back(c);
    }
    return out;
}

std::string formatG(double value, int precision) {
    if (precision < 1) precision = 1;
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, precision);
    if (res.ec != std::errc()) return std::string();
    return std::string(buf, res.ptr);
}

namespace {
// Moves `i` past leading blanks and one optional sign; true when the sign was '-'.
bool skipBlanksAndSign(std::string_view text, size_t& i) {
    while (i < text.size() && isBlank(text[i])) ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) return text[i++] == '-';
    return false;
}
}  // namespace

IntParse parseIntPrefix(std::string_view text, int64_t minValue, int64_t maxValue) {
    IntParse r;
    size_t i = 0;
    const bool negative = skipBlanksAndSign(text, i);
    size_t digitsStart = i;
    // Accumulate as a negative number so that INT64_MIN fits.
    int64_t acc = 0;
    bool overflow = false;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        int d = text[i] - '0';
        if (!overflow) {
            if (acc < (INT64_MIN + d) / 10) {
                overflow = true;
            } else {
                acc = acc * 10 - d;
            }
        }
        ++i;
    }
    if (i == digitsStart) return r;
    r.consumed = i;
    if (!overflow) {
        if (negative) {
            r.value = acc;
        } else if (acc == INT64_MIN) {
            overflow = true;
        } else {
            r.value = -acc;
        }
    }
    if (overflow || r.value < minValue || r.value > maxValue) {
        r.status = ParseStatus::Overflow;
        r.value = 0;
        return r;
    }
    r.status = ParseStatus::Ok;
    return r;
}

namespace {
bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool startsWithNoCase(std::string_view text, size_t at, std::string_view word) {
    if (text.size() - at < word.size()) return false;
    for (size_t k = 0; k < word.size(); ++k) {
        char c = text[at + k];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != word[k]) return false;
    }
    return true;
}

// The C locale of the conversion; every other part of the number (its extent, the sign, the
// decimal point) is decided by our own scanner, so nothing of the process locale leaks in.
double convertDecimal(const char* text, bool& outOfRange) {
    errno = 0;
#if defined(__ANDROID__)
    // The phone's C library knows only the C locale: its strtod always reads a '.'.
    double v = std::strtod(text, nullptr);
#else
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    double v = strtod_l(text, nullptr, cLocale);
#endif
    outOfRange = errno == ERANGE;
    return v;
}
}  // namespace

FloatParse parseFloatPrefix(std::string_view text) {
    FloatParse r;
    size_t i = 0;
    const bool negative = skipBlanksAndSign(text, i);
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) return r;
    const size_t start = i;

    if (startsWithNoCase(text, i, "inf") || startsWithNoCase(text, i, "nan")) {
        const bool isNan = startsWithNoCase(text, i, "nan");
        i += 3;
        if (!isNan && startsWithNoCase(text, i, "inity")) i += 5;
        r.consumed = i;
        const double v = isNan ? std::numeric_limits<double>::quiet_NaN() : std::numeric_limits<double>::infinity();
        r.value = negative ? -v : v;
        r.ok = true;
        return r;
    }

    // Digits, an optional fraction, then an exponent only when digits follow its 'e'.
    size_t digits = 0;
    while (i < text.size() && isDigit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) ++i, ++digits;
    }
    if (digits == 0) return r;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t e = i + 1;
        if (e < text.size() && (text[e] == '+' || text[e] == '-')) ++e;
        if (e < text.size() && isDigit(text[e])) {
            while (e < text.size() && isDigit(text[e])) ++e;
            i = e;
        }
    }
    r.consumed = i;
    const std::string number(text.substr(start, i - start));
    bool outOfRange = false;
    const double v = convertDecimal(number.c_str(), outOfRange);
    if (outOfRange && (std::isinf(v) || v == 0.0)) return r;
    r.value = negative ? -v : v;
    r.ok = true;
    return r;
}

}  // namespace engine
