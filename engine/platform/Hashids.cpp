#include "engine/platform/Hashids.h"

#include <cmath>

namespace engine {

namespace {
constexpr double kSeparatorDiv = 3.5;
constexpr size_t kGuardDiv = 12;
constexpr size_t kMinAlphabet = 16;

// The scheme's consistent shuffle of `alphabet` keyed by `salt`.
std::string shuffle(std::string alphabet, std::string_view salt) {
    if (salt.empty() || alphabet.size() < 2) return alphabet;
    size_t v = 0;
    size_t p = 0;
    for (size_t i = alphabet.size() - 1; i > 0; --i, ++v) {
        v %= salt.size();
        size_t integer = static_cast<unsigned char>(salt[v]);
        p += integer;
        size_t j = (integer + v + p) % i;
        std::swap(alphabet[i], alphabet[j]);
    }
    return alphabet;
}

std::string toAlphabet(uint64_t input, const std::string& alphabet) {
    std::string out;
    const uint64_t n = alphabet.size();
    do {
        out.insert(out.begin(), alphabet[input % n]);
        input /= n;
    } while (input > 0);
    return out;
}

bool fromAlphabet(std::string_view input, const std::string& alphabet, uint64_t& out) {
    out = 0;
    const uint64_t n = alphabet.size();
    for (char c : input) {
        size_t pos = alphabet.find(c);
        if (pos == std::string::npos) return false;
        if (out > (UINT64_MAX - pos) / n) return false;
        out = out * n + pos;
    }
    return true;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

Hashids::Hashids(std::string salt, size_t minLength, std::string alphabet, std::string separators)
    : _salt(std::move(salt)), _minLength(minLength) {
    std::string unique;
    for (char c : alphabet) {
        if (unique.find(c) == std::string::npos) unique.push_back(c);
    }
    // A NUL would give a zero character code, the divisor of the separator choice.
    if (unique.size() < kMinAlphabet || unique.find(' ') != std::string::npos ||
        unique.find('\0') != std::string::npos)
        return;

    // Separators are taken from the alphabet only, and leave it.
    std::string seps;
    for (char c : separators) {
        if (unique.find(c) != std::string::npos && seps.find(c) == std::string::npos) seps.push_back(c);
    }
    std::string rest;
    for (char c : unique) {
        if (seps.find(c) == std::string::npos) rest.push_back(c);
    }
    seps = shuffle(seps, _salt);

    if (seps.empty() || static_cast<double>(rest.size()) / seps.size() > kSeparatorDiv) {
        size_t sepsLength = static_cast<size_t>(std::ceil(rest.size() / kSeparatorDiv));
        if (sepsLength == 1) sepsLength = 2;
        if (sepsLength > seps.size()) {
            size_t diff = sepsLength - seps.size();
            seps += rest.substr(0, diff);
            rest = rest.substr(diff);
        } else {
            seps = seps.substr(0, sepsLength);
        }
    }
    rest = shuffle(rest, _salt);

    size_t guardCount = (rest.size() + kGuardDiv - 1) / kGuardDiv;
    if (rest.size() < 3) {
        _guards = seps.substr(0, guardCount);
        seps = seps.substr(guardCount);
    } else {
        _guards = rest.substr(0, guardCount);
        rest = rest.substr(guardCount);
    }
    _alphabet = rest;
    _separators = seps;
    // A one-character alphabet cannot write a number down (the digit loop never ends), so a
    // configuration whose separators take all but one character is refused.
    _valid = _alphabet.size() >= 2 && !_separators.empty() && !_guards.empty();
}

std::string Hashids::encode(const std::vector<uint64_t>& numbers) const {
    if (!_valid || numbers.empty()) return std::string();
    return encodeChecked(numbers);
}

std::string Hashids::encodeChecked(const std::vector<uint64_t>& numbers) const {
    std::string alphabet = _alphabet;
    uint64_t idInt = 0;
    for (size_t i = 0; i < numbers.size(); ++i) idInt += numbers[i] % (i + 100);

    std::string ret(1, alphabet[idInt % alphabet.size()]);
    const char lottery = ret[0];
    for (size_t i = 0; i < numbers.size(); ++i) {
        uint64_t number = numbers[i];
        std::string buffer = std::string(1, lottery) + _salt + alphabet;
        alphabet = shuffle(alphabet, std::string_view(buffer).substr(0, alphabet.size()));
        std::string last = toAlphabet(number, alphabet);
        ret += last;
        if (i + 1 < numbers.size()) {
            uint64_t charCode = static_cast<unsigned char>(last[0]) + i;
            uint64_t extra = number % charCode;
            ret.push_back(_separators[extra % _separators.size()]);
        }
    }

    if (ret.size() < _minLength) {
        size_t prefix = (idInt + static_cast<unsigned char>(ret[0])) % _guards.size();
        ret.insert(ret.begin(), _guards[prefix]);
        if (ret.size() < _minLength) {
            size_t suffix = (idInt + static_cast<unsigned char>(ret[2])) % _guards.size();
            ret.push_back(_guards[suffix]);
        }
    }

    size_t half = alphabet.size() / 2;
    while (ret.size() < _minLength) {
        alphabet = shuffle(alphabet, alphabet);
        ret = alphabet.substr(half) + ret + alphabet.substr(0, half);
        if (ret.size() > _minLength) {
            size_t excess = ret.size() - _minLength;
            ret = ret.substr(excess / 2, _minLength);
        }
    }
    return ret;
}

std::vector<uint64_t> Hashids::decode(std::string_view code) const {
    std::vector<uint64_t> result;
    if (!_valid || code.empty()) return result;

    // Split at the guards: the numbers are in the middle part (or the only one).
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (size_t i = 0; i < code.size(); ++i) {
        if (_guards.find(code[i]) != std::string::npos) {
            parts.push_back(code.substr(start, i - start));
            start = i + 1;
        }
    }
    parts.push_back(code.substr(start));
    size_t index = (parts.size() == 2 || parts.size() == 3) ? 1 : 0;
    std::string_view breakdown = parts[index];
    if (breakdown.empty()) return result;

    const char lottery = breakdown[0];
    breakdown.remove_prefix(1);
    std::vector<std::string_view> subs;
    start = 0;
    for (size_t i = 0; i < breakdown.size(); ++i) {
        if (_separators.find(breakdown[i]) != std::string::npos) {
            subs.push_back(breakdown.substr(start, i - start));
            start = i + 1;
        }
    }
    subs.push_back(breakdown.substr(start));

    std::string alphabet = _alphabet;
    for (std::string_view sub : subs) {
        std::string buffer = std::string(1, lottery) + _salt + alphabet;
        alphabet = shuffle(alphabet, std::string_view(buffer).substr(0, alphabet.size()));
        uint64_t n;
        if (!fromAlphabet(sub, alphabet, n)) return {};
        result.push_back(n);
    }
    // Only a code this configuration would produce counts.
    if (result.empty() || encodeChecked(result) != code) return {};
    return result;
}

std::string Hashids::encodeHex(std::string_view hex) const {
    std::string digits;
    for (char c : hex) {
        if (hexValue(c) >= 0) digits.push_back(c);
    }
    if (digits.empty()) return std::string();
    std::vector<uint64_t> numbers;
    for (size_t i = 0; i < digits.size(); i += 12) {
        uint64_t v = 1;
        for (size_t j = i; j < i + 12 && j < digits.size(); ++j) v = (v << 4) | static_cast<uint64_t>(hexValue(digits[j]));
        numbers.push_back(v);
    }
    return encode(numbers);
}

std::string Hashids::decodeHex(std::string_view code) const {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    for (uint64_t n : decode(code)) {
        std::string group;
        while (n > 0) {
            group.insert(group.begin(), kHex[n & 15]);
            n >>= 4;
        }
        if (!group.empty()) out += group.substr(1);
    }
    return out;
}

}  // namespace engine
