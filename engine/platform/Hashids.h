#pragma once
// Hashids: short codes for lists of non-negative numbers under a salt, a minimum length and an
// alphabet, following the published scheme (so codes match other implementations of it).
// Salt and alphabet are taken byte by byte, which matches the reference for ASCII texts.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Hashids {
public:
    static constexpr const char* kDefaultAlphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890";
    static constexpr const char* kDefaultSeparators = "cfhistuCFHISTU";

    // An alphabet with fewer than 16 distinct characters, or holding a space or a NUL, or
    // separators that leave fewer than two characters to write numbers with, leave the
    // object invalid: it then encodes to "" and decodes to nothing.
    explicit Hashids(std::string salt = "", size_t minLength = 0, std::string alphabet = kDefaultAlphabet,
                     std::string separators = kDefaultSeparators);

    bool isValid() const { return _valid; }

    std::string encode(const std::vector<uint64_t>& numbers) const;
    // The numbers of a code; empty for a code that this configuration did not produce.
    std::vector<uint64_t> decode(std::string_view code) const;

    // Hex mode: the hex digits (other characters are skipped) are cut into groups of 12,
    // each read as the hex number "1" + group; "" when there are no hex digits.
    std::string encodeHex(std::string_view hex) const;
    // Lower-case hex, each group without its leading 1; "" for an invalid code.
    std::string decodeHex(std::string_view code) const;

private:
    std::string encodeChecked(const std::vector<uint64_t>& numbers) const;

    bool _valid = false;
    std::string _salt;
    size_t _minLength = 0;
    std::string _alphabet;
    std::string _separators;
    std::string _guards;
};

}  // namespace engine
