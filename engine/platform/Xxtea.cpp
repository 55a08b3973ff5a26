#include "engine/platform/Xxtea.h"

namespace engine {

namespace {
constexpr uint32_t kDelta = 0x9E3779B9u;

inline uint32_t mx(uint32_t sum, uint32_t y, uint32_t z, size_t p, uint32_t e, const XxteaKey& k) {
    return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (k[(p & 3) ^ e] ^ z));
}
}  // namespace

void xxteaEncrypt(uint32_t* v, size_t n, const XxteaKey& k) {
    if (n < 2) return;
    uint32_t rounds = static_cast<uint32_t>(6 + 52 / n);
    uint32_t sum = 0;
    uint32_t z = v[n - 1];
    do {
        sum += kDelta;
        uint32_t e = (sum >> 2) & 3;
        size_t p;
        for (p = 0; p < n - 1; ++p) {
            uint32_t y = v[p + 1];
            z = v[p] += mx(sum, y, z, p, e, k);
        }
        uint32_t y = v[0];
        z = v[n - 1] += mx(sum, y, z, p, e, k);
    } while (--rounds);
}

void xxteaDecrypt(uint32_t* v, size_t n, const XxteaKey& k) {
    if (n < 2) return;
    uint32_t rounds = static_cast<uint32_t>(6 + 52 / n);
    uint32_t sum = rounds * kDelta;
    uint32_t y = v[0];
    do {
        uint32_t e = (sum >> 2) & 3;
        size_t p;
        for (p = n - 1; p > 0; --p) {
            uint32_t z = v[p - 1];
            y = v[p] -= mx(sum, y, z, p, e, k);
        }
        uint32_t z = v[n - 1];
        y = v[0] -= mx(sum, y, z, p, e, k);
        sum -= kDelta;
    } while (--rounds);
}

XxteaKey xxteaKeyFromBytes(std::string_view keyBytes) {
    XxteaKey k{0, 0, 0, 0};
    for (size_t i = 0; i < 16 && i < keyBytes.size(); ++i) {
        k[i / 4] |= uint32_t(static_cast<unsigned char>(keyBytes[i])) << (8 * (i % 4));
    }
    return k;
}

std::vector<uint32_t> packWordsLE(std::string_view bytes) {
    std::vector<uint32_t> w((bytes.size() + 3) / 4, 0);
    for (size_t i = 0; i < bytes.size(); ++i) {
        w[i / 4] |= uint32_t(static_cast<unsigned char>(bytes[i])) << (8 * (i % 4));
    }
    return w;
}

std::string unpackWordsLE(const uint32_t* words, size_t n) {
    std::string out(n * 4, '\0');
    for (size_t i = 0; i < n * 4; ++i) out[i] = static_cast<char>((words[i / 4] >> (8 * (i % 4))) & 0xFF);
    return out;
}

}  // namespace engine
