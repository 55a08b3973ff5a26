#include <gtest/gtest.h>

#include "engine/platform/Base64.h"
#include "engine/platform/Xxtea.h"

using namespace engine;

TEST(Base64, Rfc4648Vectors) {
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, coded] : vectors) {
        EXPECT_EQ(base64Encode(plain), coded);
        std::string back;
        ASSERT_TRUE(base64Decode(coded, back)) << coded;
        EXPECT_EQ(back, plain);
    }
    // All byte values, both alphabet extras.
    std::string all;
    for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(i));
    std::string back;
    ASSERT_TRUE(base64Decode(base64Encode(all), back));
    EXPECT_EQ(back, all);
    EXPECT_EQ(base64Encode("\xFB\xFF"), "+/8=");
}

TEST(Base64, RejectsBadInput) {
    for (const char* bad : {"Zg=", "Zg", "Z===", "Zm9v!A==", "Zg==Zg==", "Zm=v", "Zm9v\n", "=AAA", "AA=A"}) {
        std::string out = "junk";
        EXPECT_FALSE(base64Decode(bad, out)) << bad;
        EXPECT_TRUE(out.empty());
    }
}

TEST(Xxtea, PublishedVectors) {
    struct Vector {
        XxteaKey key;
        std::vector<uint32_t> plain, cipher;
    };
    const XxteaKey zero{0, 0, 0, 0};
    const XxteaKey k1{0x00112233, 0x44556677, 0x8899AABB, 0xCCDDEEFF};
    const Vector vectors[] = {
        {zero, {0, 0}, {0x053704AB, 0x575D8C80}},
        {zero, {0x01020304, 0x05060708}, {0xE6911910, 0x0C35DCDA}},
        {k1, {0x01020304, 0x05060708}, {0x961D49FC, 0x61FF12D6}},
        {k1, {0x01234567, 0x89ABCDEF}, {0x34354989, 0xDD7D1A7A}},
        {zero, {0, 0, 0}, {0x5E3CD3F0, 0xE109E3CE, 0x79D7C945}},
        {k1, {0x01234567, 0x89ABCDEF, 0x01234567}, {0xEBC5DD46, 0xBE0FEE71, 0xC6BF7193}},
        {zero, {0x00010203, 0x04050607, 0x08090A0B, 0x0C0D0E0F}, {0xAF5CFB0E, 0xAE73552B, 0x1D968A9F, 0x5CB94509}},
        {k1, {0x01234567, 0x89ABCDEF, 0x01234567, 0x89ABCDEF}, {0x2B4AB1A4, 0x0E487B6D, 0x9A3AACC7, 0xE4132216}},
    };
    for (const auto& v : vectors) {
        std::vector<uint32_t> w = v.plain;
        xxteaEncrypt(w.data(), w.size(), v.key);
        EXPECT_EQ(w, v.cipher);
        xxteaDecrypt(w.data(), w.size(), v.key);
        EXPECT_EQ(w, v.plain);
    }
}

TEST(Xxtea, SingleWordUnchangedAndLongBlocksRoundTrip) {
    const XxteaKey key = xxteaKeyFromBytes("demo-key");
    uint32_t one = 0x12345678;
    xxteaEncrypt(&one, 1, key);
    EXPECT_EQ(one, 0x12345678u);
    std::vector<uint32_t> w(100);
    for (size_t i = 0; i < w.size(); ++i) w[i] = static_cast<uint32_t>(i * 2654435761u);
    std::vector<uint32_t> c = w;
    xxteaEncrypt(c.data(), c.size(), key);
    EXPECT_NE(c, w);
    xxteaDecrypt(c.data(), c.size(), key);
    EXPECT_EQ(c, w);
}

TEST(Xxtea, KeyAndWordPackingAreLittleEndian) {
    XxteaKey k = xxteaKeyFromBytes("abcdefghijklmnopqrst");  // only 16 bytes count
    EXPECT_EQ(k[0], 0x64636261u);
    EXPECT_EQ(k[3], 0x706F6E6Du);
    XxteaKey shortKey = xxteaKeyFromBytes("ab");
    EXPECT_EQ(shortKey, (XxteaKey{0x6261, 0, 0, 0}));
    std::vector<uint32_t> w = packWordsLE("abcde");
    EXPECT_EQ(w, (std::vector<uint32_t>{0x64636261u, 0x65u}));
    EXPECT_EQ(unpackWordsLE(w.data(), w.size()), std::string("abcde\0\0\0", 8));
}
