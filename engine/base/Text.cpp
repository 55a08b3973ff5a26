#include "engine/base/Text.h"

#include <charconv>
#include <cmath>
#include <cstring>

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

FloatParse parseFloatPrefix(std::string_view text) {
    FloatParse r;
    size_t i = 0;
    const bool negative = skipBlanksAndSign(text, i);
    // from_chars takes no '+' and would accept a second '-': hand it the unsigned part only.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) return r;
    double v = 0;
    auto res = std::from_chars(text.data() + i, text.data() + text.size(), v, std::chars_format::general);
    if (res.ptr == text.data() + i) return r;
    r.consumed = static_cast<size_t>(res.ptr - text.data());
    if (res.ec == std::errc::result_out_of_range) return r;
    r.value = negative ? -v : v;
    r.ok = true;
    return r;
}

}  // namespace engine
