#pragma once
// Text helpers shared by the whole project: UTF-8 handling, the two safe ways of filling
// texts that come from outside ("%name" replacement and "%s" formats), and locale-free
// number text forms.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// ---- UTF-8 ----

// Decodes the code point starting at `pos` and advances `pos` past it. Invalid or incomplete
// sequences (overlong forms, surrogates, values above U+10FFFF, stray continuation bytes)
// yield U+FFFD and advance by one byte. Returns false at the end of the text.
bool nextCodePoint(std::string_view text, size_t& pos, char32_t& out);

// Appends the UTF-8 form of `cp` (invalid code points become U+FFFD).
void appendUtf8(std::string& out, char32_t cp);

// The character count used for letter counters: every byte that is not a continuation byte.
size_t utf8CharCount(std::string_view text);

// The longest prefix of at most `maxBytes` bytes that does not split a character.
std::string utf8CutAtByteLimit(std::string_view text, size_t maxBytes);

// Drops an incomplete multi-byte sequence at the very end of the text, if any.
std::string utf8DropIncompleteTail(std::string_view text);

// UTF-8 <-> UTF-16. Invalid bytes and lone surrogates become U+FFFD.
std::u16string utf8ToUtf16(std::string_view text);
std::string utf16ToUtf8(std::u16string_view text);
std::string utf16ToUtf8(const char16_t* text, size_t length);

// ---- filling texts ----

// Replaces every `pattern` left to right; the search continues behind the inserted value, so
// the value itself is never searched again. An empty pattern leaves the text unchanged.
std::string replaceAll(std::string_view text, std::string_view pattern, std::string_view value);

// Every "%s" becomes `arg`, "%%" becomes "%", everything else (other "%" sequences, a
// trailing "%") is copied literally. The argument is inserted as it stands.
std::string formatPercentS(std::string_view text, std::string_view arg);

// ---- numbers (independent of the process locale) ----

// The C-locale "%.<precision>g" form of `value` (precision 7 for floats, 16 for doubles).
std::string formatG(double value, int precision);

enum class ParseStatus { Ok, NoDigits, Overflow };

struct IntParse {
    int64_t value = 0;
    ParseStatus status = ParseStatus::NoDigits;
    size_t consumed = 0;  // bytes read, blanks included; 0 without digits
    bool ok() const { return status == ParseStatus::Ok; }
};
// Skips leading blanks (space, \t, \n, \v, \f, \r), an optional sign, then decimal digits;
// stops at the first other character ("12ab" gives 12). Overflow is checked against the
// range [minValue, maxValue] (64-bit by default; pass the 32-bit limits for int reads).
IntParse parseIntPrefix(std::string_view text, int64_t minValue = INT64_MIN, int64_t maxValue = INT64_MAX);

struct FloatParse {
    double value = 0;
    bool ok = false;
    size_t consumed = 0;
};
// A C-locale decimal number with optional sign, fraction and exponent after leading blanks;
// reading stops at the first character that cannot continue it. Also takes "inf", "infinity"
// and "nan" as the C library does.
FloatParse parseFloatPrefix(std::string_view text);

}  // namespace engine
