#include "framework/DataEncryptor.h"

#include <cstdint>
#include <vector>

#include "engine/platform/Base64.h"
#include "engine/platform/Xxtea.h"
#include "engine/platform/Hashids.h"

namespace {

const size_t kHashMinLength = 8;
const char* const kHashAlphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

bool allDigits(const std::string& s, size_t from) {
    for (size_t i = from; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
    }
    return true;
}

// The decimal number that `digits` reads as, modulo 26 (the only use of it), so that long
// texts cannot overflow.
int mod26(const std::string& digits) {
    int r = 0;
    for (char c : digits) r = (r * 10 + (c - '0')) % 26;
    return r;
}

int posMod(int v, int m) { return ((v % m) + m) % m; }

void swapPairs(std::vector<int>& w) {
    for (size_t i = 0; i + 1 < w.size(); i += 2) std::swap(w[i], w[i + 1]);
}

}  // namespace

DataEncryptor* DataEncryptor::getInstance() {
    static DataEncryptor instance;
    return &instance;
}

std::string DataEncryptor::encrypt(const std::string& text, const std::string& key) const {
    // The text's words, then one word holding its length.
    std::vector<uint32_t> block = engine::packWordsLE(text);
    block.push_back(static_cast<uint32_t>(text.size()));
    engine::xxteaEncrypt(block.data(), block.size(), engine::xxteaKeyFromBytes(key));
    return engine::base64Encode(engine::unpackWordsLE(block.data(), block.size()));
}

std::string DataEncryptor::decrypt(const std::string& base64, const std::string& key) const {
    std::string bytes;
    if (!engine::base64Decode(base64, bytes)) return std::string();
    std::vector<uint32_t> block = engine::packWordsLE(bytes);
    const size_t w = block.size();
    if (w < 2) return std::string();
    engine::xxteaDecrypt(block.data(), w, engine::xxteaKeyFromBytes(key));
    const uint64_t m = block[w - 1];
    // A length that does not fit the block is what a wrong key or a damaged text gives.
    if (m + 7 < 4 * w || m + 4 > 4 * w) return std::string();
    return engine::unpackWordsLE(block.data(), w).substr(0, static_cast<size_t>(m));
}

std::string DataEncryptor::toHash(const std::string& hex, const std::string& salt) const {
    return engine::Hashids(salt, kHashMinLength, kHashAlphabet).encodeHex(hex);
}

std::string DataEncryptor::fromHash(const std::string& code, const std::string& salt) const {
    return engine::Hashids(salt, kHashMinLength, kHashAlphabet).decodeHex(code);
}

std::string DataEncryptor::toHashDigit(const std::string& digits, int letterOffset,
                                       int digitOffset) const {
    if (letterOffset < 0 || letterOffset > 25) letterOffset = 0;
    if (digitOffset < 0 || digitOffset > 9) digitOffset = 0;
    const size_t len = digits.size();
    if (len < 3 || !allDigits(digits, 0)) return std::string();
    const int d = 10 * (digits[0] - '0') + (digits[1] - '0');
    if (d > 25) return std::string();

    std::vector<int> w(len - 2);
    for (size_t j = 0; j < w.size(); ++j) {
        w[j] = (digits[j + 2] - '0' + digitOffset + static_cast<int>(j)) % 10;
    }
    swapPairs(w);
    if (w.size() > 1) {
        for (size_t j = 0; j + 1 < w.size(); ++j) w[j] = (w[j] + w.back()) % 10;
    }
    std::string s;
    for (int v : w) s.push_back(static_cast<char>('0' + v));
    const char letter = static_cast<char>('A' + (d + letterOffset + mod26(s)) % 26);
    return std::string(1, letter) + s;
}

std::string DataEncryptor::fromHashDigit(const std::string& code, int letterOffset,
                                         int digitOffset) const {
    if (letterOffset < 0 || letterOffset > 25) letterOffset = 0;
    if (digitOffset < 0 || digitOffset > 9) digitOffset = 0;
    if (code.size() < 3) return std::string();
    if (code[0] < 'A' || code[0] > 'Z' || !allDigits(code, 1)) return std::string();
    const std::string s = code.substr(1);
    const int c = code[0] - 'A';
    const int d = posMod(c - letterOffset - mod26(s), 26);

    std::vector<int> w;
    for (char ch : s) w.push_back(ch - '0');
    for (size_t j = 0; j + 1 < w.size(); ++j) w[j] = posMod(w[j] - w.back(), 10);
    swapPairs(w);
    std::string out;
    out.push_back(static_cast<char>('0' + d / 10));
    out.push_back(static_cast<char>('0' + d % 10));
    for (size_t j = 0; j < w.size(); ++j) {
        out.push_back(static_cast<char>('0' + posMod(w[j] - digitOffset - static_cast<int>(j), 10)));
    }
    return out;
}
