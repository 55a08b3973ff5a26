// Hashids under a configuration from the input (salt, minimum length, alphabet, separators)
// and the digit code: decode(encode(x)) = x wherever a configuration is accepted, a refused
// one gives the empty results, and nothing hangs or divides by zero.
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "engine/platform/Hashids.h"
#include "framework/DataEncryptor.h"

namespace {
std::string lowerHexDigits(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c >= '0' && c <= '9') out.push_back(c);
        else if (c >= 'a' && c <= 'f') out.push_back(c);
        else if (c >= 'A' && c <= 'F') out.push_back(static_cast<char>(c - 'A' + 'a'));
    }
    return out;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::world();
    fuzz::Input in(data, size);
    const std::string salt = in.field('\n');
    const size_t minLength = in.byte() % 64;
    std::string alphabet = in.field('\n');
    std::string separators = in.field('\n');
    if (alphabet.empty()) alphabet = engine::Hashids::kDefaultAlphabet;
    if (separators == "-") separators = engine::Hashids::kDefaultSeparators;
    std::vector<uint64_t> numbers;
    for (int i = 0, n = 1 + in.byte() % 5; i < n; ++i) numbers.push_back(in.u64() >> (in.byte() % 64));
    const std::string code = in.field('\n');
    const std::string rest(in.rest());

    engine::Hashids h(salt, minLength, alphabet, separators);
    const std::string encoded = h.encode(numbers);
    if (h.isValid()) {
        fuzz::check(!encoded.empty(), "a valid configuration encoded nothing");
        fuzz::check(encoded.size() >= minLength, "shorter than the minimum length");
        fuzz::check(h.decode(encoded) == numbers, "decode(encode(x)) != x");
    } else {
        fuzz::check(encoded.empty() && h.decode(code).empty(), "a refused configuration gave a result");
    }
    (void)h.decode(code);
    (void)h.decodeHex(code);
    const std::string hexCode = h.encodeHex(rest);
    if (h.isValid() && !hexCode.empty())
        fuzz::check(h.decodeHex(hexCode) == lowerHexDigits(rest), "decodeHex(encodeHex(x)) != x");

    // The store's own codes.
    const DataEncryptor* e = DataEncryptor::getInstance();
    const std::string hash = e->toHash(rest, salt);
    if (!hash.empty()) fuzz::check(e->fromHash(hash, salt) == lowerHexDigits(rest), "fromHash(toHash(x)) != x");
    (void)e->fromHash(code, salt);
    const int letter = static_cast<int>(minLength) - 5, digit = static_cast<int>(numbers.size()) * 3 - 4;
    const std::string digits = e->toHashDigit(code, letter, digit);
    // Three digits give a two-character code, which the decoder refuses (codes have at least
    // three characters); every longer text comes back.
    if (digits.size() >= 3) fuzz::check(e->fromHashDigit(digits, letter, digit) == code, "digit code round trip");
    (void)e->fromHashDigit(code, letter, digit);
    return 0;
}
