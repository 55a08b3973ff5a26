#include <gtest/gtest.h>

#include "engine/platform/Base64.h"
#include "framework/DataEncryptor.h"

namespace {
DataEncryptor& codec() { return *DataEncryptor::getInstance(); }
}  // namespace

// Ciphertexts computed once with an independent implementation of the published cipher; they
// pin the stored byte format (packing, length word, Base64) that existing stores hold.
TEST(DataEncryptor, KnownCiphertexts) {
    struct Case {
        const char* text;
        const char* key;
        const char* cipher;
    };
    const Case cases[] = {
        {"3.141592", "dEmO-kEy-012", "0hyp/y12cZ9SNAKO"},
        {"a", "dEmO-kEy-012", "Hi9eqhM8b3U="},
        // Only the first 16 key bytes count.
        {"名前😀 and more text", "0123456789abcdefXYZ", "+fJhy4l7ejnhT8+qDR8sC8jF7tDoZwlX4zx22w=="},
        {"名前😀 and more text", "0123456789abcdef", "+fJhy4l7ejnhT8+qDR8sC8jF7tDoZwlX4zx22w=="},
        // The empty text is a lone length word of zero, left as it is.
        {"", "k", "AAAAAA=="},
        {"", "dEmO-kEy-012", "AAAAAA=="},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(codec().encrypt(c.text, c.key), c.cipher) << c.text;
        EXPECT_EQ(codec().decrypt(c.cipher, c.key), c.text) << c.text;
    }
}

TEST(DataEncryptor, CiphertextLengthFollowsTheBlock) {
    // 1-4 bytes: two words (8 bytes, 12 Base64 characters); 5-8 bytes: three words.
    for (int n = 1; n <= 8; ++n) {
        const std::string text(static_cast<size_t>(n), 'x');
        const std::string c = codec().encrypt(text, "dEmO-kEy-012");
        EXPECT_EQ(c.size(), n <= 4 ? 12u : 16u) << n;
        EXPECT_EQ(codec().decrypt(c, "dEmO-kEy-012"), text);
    }
    // Bytes of every value, including NUL, survive.
    std::string all;
    for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(i));
    EXPECT_EQ(codec().decrypt(codec().encrypt(all, "short"), "short"), all);
}

TEST(DataEncryptor, InvalidCiphertextsGiveTheEmptyText) {
    const std::string good = codec().encrypt("hello world", "dEmO-kEy-012");
    std::string flipped = good;
    flipped[3] = flipped[3] == 'A' ? 'B' : 'A';
    const char* cases[] = {
        "not base64!",
        "AAAA",                              // 3 bytes: fewer than two words
        "AAAAAA==",                          // a lone word: nothing to decipher
        "AAAAAAAAAAA=",                      // 8 zero bytes: the length word does not fit
        "QUJD",                              // "ABC"
    };
    for (const char* c : cases) EXPECT_EQ(codec().decrypt(c, "dEmO-kEy-012"), "") << c;
    EXPECT_EQ(codec().decrypt(good, "another-key!"), "");
    EXPECT_EQ(codec().decrypt(flipped, "dEmO-kEy-012"), "");
    EXPECT_EQ(codec().decrypt("", "dEmO-kEy-012"), "");
}

TEST(DataEncryptor, DigitCode) {
    // Worked by hand: d = 12, w = 3 5 7 9 1 3 5 -> swapped 5 3 9 7 3 1 5 -> plus the last digit
    // 0 8 4 2 8 6 5; letter (12 + 842865) mod 26 = 9.
    EXPECT_EQ(codec().toHashDigit("123456789", 0, 0), "J0842865");
    EXPECT_EQ(codec().fromHashDigit("J0842865", 0, 0), "123456789");

    // Round trips for 4 to 11 digits, several offsets; an offset out of range counts as 0.
    const char* texts[] = {"0000", "2599", "1234", "25000000000", "09876543210", "123456789", "2411"};
    const int offsets[][2] = {{0, 0}, {3, 7}, {25, 9}, {13, 1}};
    for (const char* t : texts) {
        for (const auto& o : offsets) {
            const std::string code = codec().toHashDigit(t, o[0], o[1]);
            ASSERT_EQ(code.size(), std::string(t).size() - 1) << t;
            EXPECT_GE(code[0], 'A');
            EXPECT_LE(code[0], 'Z');
            EXPECT_EQ(codec().fromHashDigit(code, o[0], o[1]), t) << t << " " << o[0] << "/" << o[1];
        }
        EXPECT_EQ(codec().toHashDigit(t, 26, 10), codec().toHashDigit(t, 0, 0));
        EXPECT_EQ(codec().toHashDigit(t, -1, -5), codec().toHashDigit(t, 0, 0));
    }
    // Both offsets change the code.
    EXPECT_NE(codec().toHashDigit("123456789", 1, 0), codec().toHashDigit("123456789", 0, 0));
    EXPECT_NE(codec().toHashDigit("123456789", 0, 1), codec().toHashDigit("123456789", 0, 0));
}

TEST(DataEncryptor, DigitCodeRefusals) {
    for (const char* t : {"", "1", "12", "2600", "99123", "12a4"}) {
        EXPECT_EQ(codec().toHashDigit(t, 0, 0), "") << t;
    }
    for (const char* c : {"", "A", "A1", "a123", "A1b3"}) {
        EXPECT_EQ(codec().fromHashDigit(c, 0, 0), "") << c;
    }
    // Texts longer than 11 digits still round-trip (no 32-bit overflow).
    const std::string longText = "1234567890123456789012345";
    EXPECT_EQ(codec().fromHashDigit(codec().toHashDigit(longText, 4, 4), 4, 4), longText);
}

TEST(DataEncryptor, HashCodes) {
    // The code's settings (minimum length 8, digits and capitals) pinned by a reference code.
    EXPECT_EQ(codec().toHash("deadbeef", "demo-salt1"), "EE4WO48B8");
    EXPECT_EQ(codec().fromHash("EE4WO48B8", "demo-salt1"), "deadbeef");
    const std::string hex = "0123456789abcdef0123456789abcdef";
    const std::string code = codec().toHash(hex, "other-salt");
    EXPECT_GE(code.size(), 8u);
    EXPECT_EQ(code.find_first_not_of("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::string::npos);
    EXPECT_EQ(codec().fromHash(code, "other-salt"), hex);
    EXPECT_EQ(codec().fromHash(code, "demo-salt1"), "");
    EXPECT_EQ(codec().toHash("", "demo-salt1"), "");
}
