#include <gtest/gtest.h>

#include <sstream>

#include "engine/platform/Hashids.h"

using engine::Hashids;

namespace {
struct Vector {
    const char* kind;
    const char* salt;
    size_t minLength;
    const char* alphabet;
    const char* input;
    const char* code;
};
const Vector kVectors[] = {
#include "HashidsVectors.inc"
};

std::vector<uint64_t> parseList(const std::string& s) {
    std::vector<uint64_t> out;
    std::stringstream ss(s);
    std::string item;
    while (std::getline(ss, item, ',')) out.push_back(std::stoull(item));
    return out;
}

Hashids make(const Vector& v) {
    return *v.alphabet ? Hashids(v.salt, v.minLength, v.alphabet) : Hashids(v.salt, v.minLength);
}

std::string lower(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
}  // namespace

TEST(Hashids, MatchesTheReferenceImplementation) {
    for (const auto& v : kVectors) {
        Hashids h = make(v);
        ASSERT_TRUE(h.isValid()) << v.salt;
        SCOPED_TRACE(std::string(v.kind) + " salt=" + v.salt + " min=" + std::to_string(v.minLength) + " in=" + v.input);
        if (std::string(v.kind) == "n") {
            EXPECT_EQ(h.encode(parseList(v.input)), v.code);
            EXPECT_EQ(h.decode(v.code), parseList(v.input));
        } else {
            EXPECT_EQ(h.encodeHex(v.input), v.code);
            // Decoding gives each 12-digit group back in lower case (leading zeros kept).
            EXPECT_EQ(h.decodeHex(v.code), lower(v.input));
        }
        EXPECT_GE(std::string(v.code).size(), v.minLength);
    }
}

TEST(Hashids, RejectsForeignCodesAndBadConfigurations) {
    Hashids h("demo-salt1", 8, "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    std::string code = h.encodeHex("deadbeef");
    ASSERT_FALSE(code.empty());
    EXPECT_EQ(h.decodeHex(code), "deadbeef");
    EXPECT_EQ(Hashids("other-salt", 8, "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ").decodeHex(code), "");
    std::string tampered = code;
    tampered[3] = tampered[3] == 'A' ? 'B' : 'A';
    EXPECT_TRUE(h.decode(tampered).empty() || h.encode(h.decode(tampered)) == tampered);
    EXPECT_TRUE(h.decode("").empty());
    EXPECT_TRUE(h.decode("!!!!!!!!").empty());
    EXPECT_TRUE(h.decode("abcdefgh").empty());  // lower case is outside this alphabet
    // Non-hex characters are skipped; no digits at all gives "".
    EXPECT_EQ(h.encodeHex("de-ad-be-ef"), code);
    EXPECT_EQ(h.encodeHex("xyz"), "");
    EXPECT_EQ(h.encode({}), "");

    EXPECT_FALSE(Hashids("s", 0, "abcdefghijklmno").isValid());   // 15 characters
    EXPECT_FALSE(Hashids("s", 0, "abcdefgh ijklmnopq").isValid());  // a space
    EXPECT_EQ(Hashids("s", 0, "abc").encode({1}), "");
}

// Configurations that used to divide by zero (a NUL character code) or never finish writing a
// number (a one-character alphabet once the separators are taken out) are refused.
TEST(Hashids, UnusableConfigurationsAreRefusedNotRun) {
    const std::string withNul = std::string("abcdefghijklmnop") + '\0';
    struct Case {
        const char* what;
        Hashids h;
    } cases[] = {
        {"NUL in the alphabet", Hashids("s", 0, withNul, std::string(1, '\0'))},
        {"NUL among letters", Hashids("", 10, withNul)},
        {"one letter left", Hashids("s", 0, "abcdefghijklmnop", "abcdefghijklmno")},
        {"one letter left, padded", Hashids("", 20, "abcdefghijklmnop", "bcdefghijklmnop")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(c.h.isValid());
        EXPECT_EQ(c.h.encode({0, 1, 123456789}), "");
        EXPECT_TRUE(c.h.decode("abcabc").empty());
        EXPECT_EQ(c.h.decodeHex("abcabc"), "");
    }
    // Two letters left is still a working configuration.
    Hashids two("s", 0, "abcdefghijklmnop", "abcdefghijklmn");
    ASSERT_TRUE(two.isValid());
    EXPECT_EQ(two.decode(two.encode({7, 42})), (std::vector<uint64_t>{7, 42}));
}
